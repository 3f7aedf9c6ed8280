// Memory services: the background video memory block allocator and the checked heap allocation.
#include "memory.h"

#include <cstdlib>

#include "assert.h"
#include "hw/memory.h"

std::uint8_t vev_memvram_alloctable[32];

namespace vev {

__attribute__((section(".iwram.zero_vram"), target("arm"), noinline)) void zero_vram(
    std::uint32_t byte_offset, std::uint32_t words) {
  volatile std::uint32_t* p = hw::VRAM.words() + byte_offset / 4;
  std::uint32_t blocks = words / 8;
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
