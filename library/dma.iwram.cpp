// The fast video-memory clear, ARM code in fast internal RAM.
#include "dma.h"
#include "hw/memories.h"

namespace vev {

void zero_vram(std::uint32_t byte_offset, std::uint32_t words) {
  volatile std::uint32_t* p = hw::VRAM.words() + byte_offset / 4;
  // Each loop pass stores r4 to r7 twice, 8 words (32 bytes); the rest follow one by one. For 20
  // words: 2 passes, then 4 single stores.
  std::uint32_t blocks = words / 8;
  // Needed because with 0 blocks the subtract would wrap and the loop would not stop at zero.
  if (blocks != 0) {
    asm volatile(
        "mov r4, #0\n\t"
        "mov r5, #0\n\t"
        "mov r6, #0\n\t"
        "mov r7, #0\n"
        "1:\n\t"
        "stmia %0!, {r4-r7}\n\t"
        "stmia %0!, {r4-r7}\n\t"
        "subs %1, %1, #1\n\t"
        "bne 1b"
        : "+r"(p), "+r"(blocks)
        :
        : "r4", "r5", "r6", "r7", "memory", "cc");
  }
  for (std::uint32_t k = words % 8; k != 0; --k) *p++ = 0;
}

}  // namespace vev
