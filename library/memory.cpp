// Memory services: the block allocators of background video memory, object video memory (with
// reference counts) and save memory, and the checked heap allocation.
#include "memory.h"

#include <cstdlib>

#include "assert.h"
#include "dma.h"
#include "hw/memories.h"
#include "hw/registers.h"

// One entry per 2 KiB block of background video memory, in the states defined in vev::memvram.
std::uint8_t vev_memvram_alloctable[32];

// Must run before any allocation; it also zeroes all of background video memory, size_bytes/4
// words.
void vev_InitMemVram() {
  for (std::uint8_t& entry : vev_memvram_alloctable) entry = vev::memvram::FREE;
  vev::zero_vram(0, hw::BG_VRAM.size_bytes / 4);
}

std::uint8_t vev_AllocMemVram(std::uint16_t size_u16, std::uint8_t cbb_only) {
  namespace mv = vev::memvram;
  // The number of blocks the request of size_u16 halfwords needs.
  const std::uint8_t n = mv::blocks_for(size_u16);
  const std::uint8_t start = mv::find_run(vev_memvram_alloctable, n, cbb_only != 0);
  if (start == vev::NO_BLOCK) {
    VEV_ASSERT_AS(false, "vev_MemAllocVram BG mem full, deallocate first!", "((i+cnt)<32)", 377);
    return vev::NO_BLOCK;
  }
  // The run is marked only once one is found, so a failed request leaves the table as it was.
  mv::mark_run(vev_memvram_alloctable, start, n);
  return start;
}

// Frees the run that starts at first_block; a run with no end mark in the table shows the
// assertion screen.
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
  // A proxy so that the block-table operations can index save memory as an array, each read and
  // write being a single byte access.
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

// The wait states are set before the first access to save memory; only the reserved entries are
// written (as CONTINUES, so the table's own blocks are never handed out), and the other entries
// keep what save memory holds.
void vev_InitMemSRAM() {
  hw::WAITCNT.set_bits(hw::waitcnt::SRAM_8_CYCLES);
  for (unsigned k = 0; k < st::RESERVED; ++k) hw::SRAM.write(k, vev::blocktable::CONTINUES);
}

// Returns the first block number, or -1 after the assertion screen; a request larger than the
// whole memory skips the search and fails.
std::int32_t vev_AllocMemSRAM(std::uint32_t size) {
  SramTable table;
  const std::uint32_t n = st::blocks_for(size);
  const unsigned start = n > st::BLOCK_COUNT
                             ? st::BLOCK_COUNT
                             : vev::blocktable::first_fit(table, st::BLOCK_COUNT, st::RESERVED,
                                                          static_cast<unsigned>(n));
  // BLOCK_COUNT is what first_fit gives when no run fits.
  if (start == st::BLOCK_COUNT) {
    VEV_ASSERT_AS(false, "VEV SRAM manager: no space available for request! Deallocate first.", "0",
                  152);
    return -1;
  }
  vev::blocktable::mark_run(table, start, static_cast<unsigned>(n));
  return static_cast<std::int32_t>(start);
}

// A negative index, the failure result of vev_AllocMemSRAM, is ignored.
void vev_DeAllocMemSRAM(std::int32_t index) {
  if (index < 0) return;
  SramTable table;
  const vev::blocktable::Release result = vev::blocktable::release_run(
      table, st::BLOCK_COUNT, st::RESERVED, static_cast<unsigned>(index));
  VEV_ASSERT_AS(result != vev::blocktable::Release::NoEndMark,
                "SRAM manager: Out of bounds! Mem-Manager Data corrupt!", "i<512", 164);
}

// A null result is still returned, after the assertion screen, so callers must test it.
void* vev_Malloc(std::size_t size) {
  void* p = std::malloc(size);
  if (p == nullptr) VEV_ASSERT_AS(false, "vev_malloc : Memory full.", "0", 63);
  return p;
}

// --- Object graphics memory ---

std::uint8_t vev_memobj_alloctable[1024];
// A block's count of references; vev_DeAllocMemObj refuses a block whose count is 0.
std::uint8_t vev_memobj_refcnt[1024];

namespace {

namespace mo = vev::memobj;
namespace bt = vev::blocktable;

}  // namespace

namespace vev::memobj {

// The offset is in halfwords, block times half a graphics block's bytes; the count is in 32-bit
// words.
void copy_to_block(std::uint16_t block, const void* src, std::uint16_t words) {
  dma3_copy(hw::OBJ_VRAM.halfwords() + block * (hw::oam::GFX_BLOCK_BYTES / 2), src, words,
            DmaUnit::Word);
}

}  // namespace vev::memobj

// zero_vram takes offsets from the start of video memory, so object memory's offset is its base
// minus VRAM's.
void vev_InitMemObj() {
  for (unsigned b = 0; b < mo::BLOCK_COUNT; ++b) {
    vev_memobj_alloctable[b] = bt::FREE;
    vev_memobj_refcnt[b] = 0;
  }
  for (std::size_t w = 0; w < hw::OAM.size_bytes / 4; ++w) hw::OAM.write32(w, 0);
  vev::zero_vram(hw::OBJ_VRAM.base - hw::VRAM.base, hw::OBJ_VRAM.size_bytes / 4);
}

// Returns the first block, or NO_GFX: silently for a shape and size with no block count, after the
// assertion screen when no run fits. The search start depends on the display mode DISPCNT holds at
// call time.
std::uint16_t vev_AllocMemObj(std::uint8_t obj_shape, std::uint8_t obj_size,
                              std::uint8_t col_mode) {
  const unsigned n = mo::blocks_for(obj_shape, obj_size, col_mode);
  if (n == 0) return vev::NO_GFX;
  const unsigned from = mo::first_block_for_mode(hw::dispcnt::MODE.of(hw::DISPCNT.read()));
  const std::uint16_t start = mo::alloc(vev_memobj_alloctable, vev_memobj_refcnt, n, from);
  if (start == vev::NO_GFX)
    VEV_ASSERT_AS(false, "vev_MemAllocObj Exceeded OAM Memory usage, deallocate first!",
                  "i+cnt<1025", 247);
  return start;
}

// True only when add_reference reports the block as taken.
bool vev::memobj::retain(std::uint16_t block) {
  return bt::add_reference(vev_memobj_alloctable, vev_memobj_refcnt, BLOCK_COUNT, 0, block) ==
         bt::Retain::Taken;
}

// Adds one reference; a failure is not reported.
void vev_ReAllocMemObj(std::uint16_t first_block) { mo::retain(first_block); }

// A count of 0 is caught here, before drop_reference, so a second delete shows the assertion
// screen and leaves the tables untouched.
void vev_DeAllocMemObj(std::uint16_t first_block) {
  const bool referenced = first_block < mo::BLOCK_COUNT && vev_memobj_refcnt[first_block] > 0;
  VEV_ASSERT_AS(referenced, "vev_deallocmemobj OAM GFX block already deleted / was never allocated",
                "vev_memobj_refcnt[first_block]>0", 284);
  if (!referenced) return;
  const bt::Release result =
      bt::drop_reference(vev_memobj_alloctable, vev_memobj_refcnt, mo::BLOCK_COUNT, 0, first_block);
  VEV_ASSERT_AS(result != bt::Release::NoEndMark, "vev_deallocmemobj fatal, mail me", "i<1023",
                301);
}

// col_mode and the shape and size are cut to 8 bits; the size table index is shape*4+size, e.g.
// shape 1, size 2 gives 6.
std::uint16_t vev_CreateObjGfx(const void* src, std::uint16_t obj_shape, std::uint16_t obj_size,
                               std::uint16_t col_mode) {
  const bool colours_256 = static_cast<std::uint8_t>(col_mode) != 0;
  const std::uint16_t slot =
      vev_AllocMemObj(static_cast<std::uint8_t>(obj_shape), static_cast<std::uint8_t>(obj_size),
                      colours_256 ? 1 : 0);
  if (slot == vev::NO_GFX) return slot;
  const unsigned index =
      static_cast<std::uint8_t>(obj_shape) * 4u + static_cast<std::uint8_t>(obj_size);
  mo::copy_to_block(slot, src, mo::words_for(index, colours_256));
  return slot;
}

// Drops one reference; the blocks are freed only when drop_reference finds none left.
void vev_DeleteObjGfx(std::uint16_t gfx_slot) { vev_DeAllocMemObj(gfx_slot); }
