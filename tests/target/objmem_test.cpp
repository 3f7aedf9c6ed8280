// Object graphics memory on the console: the cleared memories, where allocations go in tiled and
// bitmap modes, the picture copy, reference counts, and the reports with what a dismissed one
// leaves behind.
#include <cstdint>

#include "assert_screen.h"
#include "framework/test.h"
#include "library/hw/hw.h"
#include "library/memory.h"
#include "library/obj.h"
#include "obj_state.h"

namespace {

constexpr const char* FILE_NAME = "library/memory.cpp";

// A picture of 64 × 64 pixels at 8 bits, the largest graphic: word k holds k × 0x01010101 + 7.
alignas(4) std::uint32_t picture[1024];
void draw_picture() {
  for (unsigned k = 0; k < 1024; ++k) picture[k] = k * 0x01010101u + 7;
}

// Words of object video memory from block `block` on that hold the picture's first words.
unsigned words_matching(unsigned block, unsigned words) {
  unsigned n = 0;
  while (n < words && hw::OBJ_VRAM.read32(block * 8 + n) == picture[n]) ++n;
  return n;
}

}  // namespace

TEST_CASE(init_frees_every_block_and_clears_oam_and_object_video_memory) {
  NoObjects none;
  for (unsigned k = 0; k < 1024; ++k) vev_memobj_alloctable[k] = vev_memobj_refcnt[k] = 1;
  for (unsigned k = 0; k < 512; ++k) hw::OAM.write16(k, 0xABCD);
  for (unsigned k = 0; k < hw::OBJ_VRAM.size_u16; ++k) hw::OBJ_VRAM.write16(k, 0x1234);
  hw::BG_VRAM.write16(hw::BG_VRAM.size_u16 - 1, 0x5A5A);
  vev_InitMemObj();
  unsigned dirty = 0;
  for (unsigned k = 0; k < 1024; ++k) dirty += vev_memobj_alloctable[k] | vev_memobj_refcnt[k];
  CHECK_EQ(0u, dirty);
  for (unsigned k = 0; k < 512; ++k) dirty += hw::OAM.read16(k) != 0;
  CHECK_EQ(0u, dirty);
  for (unsigned k = 0; k < hw::OBJ_VRAM.size_u16; ++k) dirty += hw::OBJ_VRAM.read16(k) != 0;
  CHECK_EQ(0u, dirty);
  CHECK_EQ(0x5A5A, hw::BG_VRAM.read16(hw::BG_VRAM.size_u16 - 1));  // background memory stays
}

TEST_CASE(allocations_start_at_block_0_in_tiled_modes_and_512_in_bitmap_modes) {
  NoObjects none;
  CHECK_EQ(0, vev_AllocMemObj(0, 0, 0));
  CHECK_EQ(1, vev_AllocMemObj(0, 0, 0));
  CHECK_EQ(2, vev_AllocMemObj(0, 0, 0));
  const std::uint16_t modes[] = {3, 4, 5};
  for (const std::uint16_t mode : modes) {
    NoObjects::reset();
    hw::DISPCNT.write(mode);
    CHECK_EQ(512, vev_AllocMemObj(0, 0, 0));
    CHECK_EQ(513, vev_AllocMemObj(1, 0, 1));  // 16×8 at 256 colours: four blocks
    CHECK_EQ(0xFF, vev_memobj_alloctable[516]);
    CHECK_EQ(0, vev_memobj_alloctable[0]);
  }
  hw::DISPCNT.write(2);
  CHECK_EQ(0, vev_AllocMemObj(0, 3, 1));  // 64×64 at 256 colours: 128 blocks
  CHECK_EQ(0xFF, vev_memobj_alloctable[127]);
  CHECK_EQ(1, vev_memobj_refcnt[127]);
}

TEST_CASE(created_graphics_hold_their_picture_and_one_reference) {
  NoObjects none;
  draw_picture();
  const std::uint16_t a = vev_CreateObjGfx(picture, 0, 2, 0);  // 32×32, 16 colours
  const std::uint16_t b = vev_CreateObjGfx(picture, 2, 1, 1);  // 8×32, 256 colours
  CHECK_EQ(0, a);
  CHECK_EQ(16, b);
  CHECK_EQ(128u, words_matching(a, 1024));
  CHECK_EQ(64u, words_matching(b, 1024));
  CHECK_EQ(0u, hw::OBJ_VRAM.read32(24 * 8));  // nothing past the graphic
  CHECK_EQ(1, vev_memobj_refcnt[a]);
  vev_ReAllocMemObj(b);
  for (unsigned k = 16; k < 24; ++k) CHECK_EQ(2, vev_memobj_refcnt[k]);
  vev_DeleteObjGfx(b);
  for (unsigned k = 16; k < 24; ++k) CHECK_EQ(1, vev_memobj_refcnt[k]);
  vev_DeleteObjGfx(b);
  vev_DeleteObjGfx(a);
  CHECK_EQ(0u, obj_blocks_in_use());
  CHECK_EQ(128u, words_matching(a, 1024));  // the picture is not cleared

  hw::DISPCNT.write(3);
  CHECK_EQ(512, vev_CreateObjGfx(picture, 0, 0, 1));  // beside the bitmap
  CHECK_EQ(16u, words_matching(512, 1024));
}

TEST_CASE(full_memory_reports_and_marks_nothing) {
  NoObjects none;
  for (int k = 0; k < 15; ++k) CHECK_EQ(k * 64, vev_AllocMemObj(0, 3, 0));
  CHECK_EQ(960, vev_AllocMemObj(1, 3, 0));  // 32 blocks
  CHECK_EQ(992, vev_AllocMemObj(0, 2, 1));  // the last 32: ends exactly at block 1023
  CHECK_EQ(0xFF, vev_memobj_alloctable[1023]);
  vev_DeAllocMemObj(992);
  CHECK_EQ(992, vev_AllocMemObj(0, 2, 0));  // 16 blocks, 16 left above them
  ObjSnapshot::take();
  assert_screen::arm();
  const std::uint16_t got = vev_AllocMemObj(1, 3, 0);  // 32 wanted
  CHECK(assert_screen::shows("vev_MemAllocObj Exceeded OAM Memory usage, deallocate first!",
                             "i+cnt<1025", FILE_NAME, 247));
  CHECK_EQ(vev::NO_GFX, got);
  CHECK(ObjSnapshot::same());
  assert_screen::disarm();
  hw::DISPCNT.write(0);
  CHECK_EQ(1008, vev_AllocMemObj(0, 2, 0));  // what fits is still found
}

TEST_CASE(releasing_what_has_no_reference_reports_and_changes_nothing) {
  NoObjects none;
  vev_AllocMemObj(0, 1, 0);  // 0 … 3
  ObjSnapshot::take();
  const std::uint16_t blocks[] = {4, 1023, 1024, vev::NO_GFX};
  for (const std::uint16_t block : blocks) {
    assert_screen::arm();
    vev_DeAllocMemObj(block);
    if (!CHECK(assert_screen::shows(
            "vev_deallocmemobj OAM GFX block already deleted / was never allocated",
            "vev_memobj_refcnt[first_block]>0", FILE_NAME, 284)))
      target_test::log("block %u", block);
    CHECK(ObjSnapshot::same());
  }
  // Inside a graphic: counted, but no graphic starts there; nothing is reported or changed.
  assert_screen::arm();
  vev_DeAllocMemObj(2);
  CHECK(!assert_screen::shown());
  CHECK(ObjSnapshot::same());
  assert_screen::disarm();
}

TEST_CASE(a_graphic_without_end_mark_reports_and_is_left_alone) {
  NoObjects none;
  for (unsigned k = 1000; k < 1024; ++k) vev_memobj_alloctable[k] = vev_memobj_refcnt[k] = 1;
  ObjSnapshot::take();
  assert_screen::arm();
  vev_DeAllocMemObj(1000);
  CHECK(assert_screen::shows("vev_deallocmemobj fatal, mail me", "i<1023", FILE_NAME, 301));
  CHECK(ObjSnapshot::same());
  vev_ReAllocMemObj(1000);  // no walk past the table either
  CHECK(ObjSnapshot::same());
  assert_screen::disarm();
  for (unsigned k = 1000; k < 1024; ++k) vev_memobj_alloctable[k] = vev_memobj_refcnt[k] = 0;
}
