// The floor of the OAM copy: a plain word loop, ARM code in fast internal RAM.
#include "obj_bench.h"

#include "library/hw/memories.h"

void copy_words_to_oam(const std::uint32_t* src, unsigned words) {
  volatile std::uint32_t* dst = hw::OAM.words();
  for (unsigned k = 0; k < words; ++k) dst[k] = src[k];
}
