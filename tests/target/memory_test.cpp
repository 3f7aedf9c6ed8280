// The video memory allocator and the checked heap allocation on the console: the cleared video
// memory, the reports and what a dismissed report leaves behind.
#include <cstdlib>
#include <cstring>

#include "assert_screen.h"
#include "framework/test.h"
#include "library/hw/hw.h"
#include "library/memory.h"
#include "vram_table.h"

namespace {

constexpr const char* FILE_NAME = "library/memory.cpp";

}  // namespace

// Every halfword of background video memory is made nonzero (i | 1 is never zero) and every block
// is marked, so any nonzero halfword or mark left after init is a failure; the word in object
// video memory must keep its value.
TEST_CASE(init_frees_every_block_and_clears_background_video_memory_only) {
  for (std::size_t i = 0; i < hw::BG_VRAM.size_u16; ++i)
    hw::BG_VRAM.write16(i, static_cast<std::uint16_t>(i | 1));
  hw::OBJ_VRAM.write16(0, 0x5A5A);
  for (std::uint8_t& e : vev_memvram_alloctable) e = 1;
  vev_InitMemVram();
  for (std::uint8_t e : vev_memvram_alloctable) CHECK_EQ(0, e);
  std::size_t dirty = 0;
  for (std::size_t i = 0; i < hw::BG_VRAM.size_u16; ++i) dirty += hw::BG_VRAM.read16(i) != 0;
  CHECK_EQ(0, dirty);
  CHECK_EQ(0x5A5A, hw::OBJ_VRAM.read16(0));
}

TEST_CASE(dice_screen_requests_take_their_blocks) {
  vev_InitMemVram();
  // Blocks are 1024 bytes, taken first fit and rounded up: 12160 bytes need 12 blocks (0 to 11),
  // then 4096 bytes take blocks 12 to 15, 6144 take 16 to 21 and 4096 take 22 to 25; the last
  // block of each allocation carries the end mark 0xFF, the next one stays 0.
  CHECK_EQ(0, vev_AllocMemVram(12160, 1));
  CHECK_EQ(12, vev_AllocMemVram(4096, 0));
  CHECK_EQ(16, vev_AllocMemVram(6144, 1));
  CHECK_EQ(22, vev_AllocMemVram(4096, 0));
  CHECK_EQ(0xFF, vev_memvram_alloctable[11]);
  CHECK_EQ(0xFF, vev_memvram_alloctable[25]);
  CHECK_EQ(0, vev_memvram_alloctable[26]);
  // The release clears from block 12 up to its end mark, so the next one-block request finds block
  // 12 first.
  vev_DeAllocMemVram(12);
  for (int b = 12; b < 16; ++b) CHECK_EQ(0, vev_memvram_alloctable[b]);
  CHECK_EQ(12, vev_AllocMemVram(1, 0));
  vev_InitMemVram();
}

TEST_CASE(full_memory_reports_and_returns_no_block_marking_nothing) {
  vev_InitMemVram();
  // 31 blocks and then one more fill all 32, so any further request fails the bound check and
  // nothing is marked.
  CHECK_EQ(0, vev_AllocMemVram(31 * 1024, 0));
  CHECK_EQ(31, vev_AllocMemVram(1024, 0));  // the last block, without a report
  const TableCopy before = table();
  assert_screen::arm();
  const std::uint8_t got = vev_AllocMemVram(1, 0);
  CHECK(assert_screen::shows("vev_MemAllocVram BG mem full, deallocate first!", "((i+cnt)<32)",
                             FILE_NAME, 377));
  CHECK_EQ(vev::NO_BLOCK, got);
  CHECK(table_is(before));

  // "No block" is recognised by the release: nothing changes, nothing is reported.
  hw::VRAM.write16(assert_screen::MARK_PIXEL, assert_screen::MARK);
  vev_DeAllocMemVram(got);
  CHECK(!assert_screen::shown());
  CHECK(table_is(before));
  assert_screen::disarm();
  vev_InitMemVram();
}

TEST_CASE(release_without_end_mark_reports_and_touches_nothing) {
  vev_InitMemVram();
  // Blocks 20 to 31 are marked in use but none carries the end mark 0xFF, so the release runs past
  // the last block, reports and clears nothing.
  for (int b = 20; b < 32; ++b) vev_memvram_alloctable[b] = 1;
  const TableCopy before = table();
  assert_screen::arm();
  vev_DeAllocMemVram(20);
  CHECK(assert_screen::shows(
      "Out of bounds, something is wrong with your deallocation, make sure allocation was correct",
      "i<32", FILE_NAME, 402));
  CHECK(table_is(before));
  assert_screen::disarm();
  vev_InitMemVram();
}

TEST_CASE(release_of_a_block_that_starts_no_allocation_changes_nothing) {
  vev_InitMemVram();
  vev_AllocMemVram(3 * 1024, 0);  // 0 … 2
  vev_AllocMemVram(2 * 1024, 0);  // 3 … 4
  const TableCopy before = table();
  assert_screen::arm();
  // Blocks inside an allocation (1, 2, 4), a free block (5), the free last block (31) and a number
  // past the table (40) are all ignored, with no report.
  for (int block : {1, 2, 4, 5, 31, 40}) vev_DeAllocMemVram(static_cast<std::uint8_t>(block));
  CHECK(!assert_screen::shown());
  CHECK(table_is(before));
  assert_screen::disarm();
  // Releasing the two real starts empties the table again.
  vev_DeAllocMemVram(0);
  vev_DeAllocMemVram(3);
}

TEST_CASE(checked_allocation_reports_an_exhausted_heap) {
  assert_screen::arm();
  // A small request succeeds without a report, and its memory is given back with std::free.
  void* p = vev_Malloc(16);
  CHECK(p != nullptr);
  CHECK(!assert_screen::shown());
  std::free(p);
  CHECK(vev_Malloc(0x100000) == nullptr);  // more than all of external work RAM
  CHECK(assert_screen::shows("vev_malloc : Memory full.", "0", FILE_NAME, 63));
  assert_screen::disarm();
}
