// Memory services: the background video memory block allocator and the checked heap allocation.
#include "memory.h"

#include <cstdlib>

#include "assert.h"
#include "dma.h"
#include "hw/memories.h"

std::uint8_t vev_memvram_alloctable[32];

void vev_InitMemVram() {
  for (std::uint8_t& entry : vev_memvram_alloctable) entry = vev::memvram::FREE;
  vev::zero_vram(0, hw::BG_VRAM.size_bytes / 4);
}

std::uint8_t vev_AllocMemVram(std::uint16_t size_u16, std::uint8_t cbb_only) {
  namespace mv = vev::memvram;
  const std::uint8_t n = mv::blocks_for(size_u16);
  const std::uint8_t start = mv::find_run(vev_memvram_alloctable, n, cbb_only != 0);
  if (start == vev::NO_BLOCK) {
    VEV_ASSERT_AS(false, "vev_MemAllocVram BG mem full, deallocate first!", "((i+cnt)<32)", 377);
    return vev::NO_BLOCK;
  }
  mv::mark_run(vev_memvram_alloctable, start, n);
  return start;
}

void vev_DeAllocMemVram(std::uint8_t first_block) {
  const vev::memvram::Release result =
      vev::memvram::release_run(vev_memvram_alloctable, first_block);
  VEV_ASSERT_AS(
      result != vev::memvram::Release::NoEndMark,
      "Out of bounds, something is wrong with your deallocation, make sure allocation was correct",
      "i<32", 402);
}

void* vev_Malloc(std::size_t size) {
  void* p = std::malloc(size);
  if (p == nullptr) VEV_ASSERT_AS(false, "vev_malloc : Memory full.", "0", 63);
  return p;
}
