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

namespace {

namespace st = vev::sram;

// The allocation table at the start of save memory, one byte access an entry.
struct SramTable {
  struct Entry {
    unsigned k;
    operator std::uint8_t() const { return hw::SRAM.read(k); }
    Entry& operator=(std::uint8_t value) {
      hw::SRAM.write(k, value);
      return *this;
    }
  };
  Entry operator[](unsigned k) const { return {k}; }
};

}  // namespace

void vev_InitMemSRAM() {
  hw::WAITCNT.set_bits(hw::waitcnt::SRAM_8_CYCLES);
  for (unsigned k = 0; k < st::RESERVED; ++k) hw::SRAM.write(k, vev::blocktable::CONTINUES);
}

std::int32_t vev_AllocMemSRAM(std::uint32_t size) {
  SramTable table;
  const std::uint32_t n = st::blocks_for(size);
  const unsigned start = n > st::BLOCK_COUNT
                             ? st::BLOCK_COUNT
                             : vev::blocktable::first_fit(table, st::BLOCK_COUNT, st::RESERVED,
                                                          static_cast<unsigned>(n));
  if (start == st::BLOCK_COUNT) {
    VEV_ASSERT_AS(false, "VEV SRAM manager: no space available for request! Deallocate first.", "0",
                  152);
    return -1;
  }
  vev::blocktable::mark_run(table, start, static_cast<unsigned>(n));
  return static_cast<std::int32_t>(start);
}

void vev_DeAllocMemSRAM(std::int32_t index) {
  if (index < 0) return;
  SramTable table;
  const vev::blocktable::Release result = vev::blocktable::release_run(
      table, st::BLOCK_COUNT, st::RESERVED, static_cast<unsigned>(index));
  VEV_ASSERT_AS(result != vev::blocktable::Release::NoEndMark,
                "SRAM manager: Out of bounds! Mem-Manager Data corrupt!", "i<512", 164);
}

void* vev_Malloc(std::size_t size) {
  void* p = std::malloc(size);
  if (p == nullptr) VEV_ASSERT_AS(false, "vev_malloc : Memory full.", "0", 63);
  return p;
}
