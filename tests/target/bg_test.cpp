// Background layers on the console: control registers, display control, scrolling, rotation,
// reset and release, and the reports.
#include "library/bg.h"
#include "assert_screen.h"
#include "framework/test.h"
#include "library/hw/hw.h"
#include "library/memory.h"

namespace {

constexpr const char* BG_FILE = "library/bg.cpp";

std::uint16_t peek(std::uintptr_t address) { return target_test::peek_io(address); }
std::int32_t peek32(std::uintptr_t address) {
  return static_cast<std::int32_t>(std::uint32_t{peek(address)} | std::uint32_t{peek(address + 2)}
                                                                      << 16);
}

// The affine registers of rotation layer `Layer` as the hardware holds them.
struct Affine {
  std::int16_t pa, pb, pc, pd;
  std::int32_t x, y;
};
template <unsigned Layer>
Affine affine() {
  const hw::BgAffineRegisters r = hw::bg_affine<Layer>();
  auto peek16 = [](std::uintptr_t address) { return static_cast<std::int16_t>(peek(address)); };
  return {peek16(r.pa.address), peek16(r.pb.address), peek16(r.pc.address),
          peek16(r.pd.address), peek32(r.x.address),  peek32(r.y.address)};
}

// The application's layer 1: a 256-colour set at block 0 and a 64 × 64 text map at block 12.
void dice_layer(std::uint16_t bgno) {
  vev_bg[bgno].ti = vev_InitTileEmptySet(190, 1, 1);
  vev_bg[bgno].mi = vev_InitMapEmptySet(3, 0);
}

}  // namespace

TEST_CASE(reset_empties_memory_and_unsets_every_layer) {
  for (unsigned n = 0; n < 4; ++n) {
    vev_bg[n] =
        BgLayer{reinterpret_cast<MapSetInfo*>(4), reinterpret_cast<TileSetInfo*>(8), 1, 1, 3, 7, 9};
    hw::BGCNT[n].write(0xFFFF);
  }
  hw::DISPCNT.write(0x1F43);
  vev_AllocMemVram(1024, 0);
  hw::BG_VRAM.write16(5000, 0x1234);
  vev_ResetBg();
  for (unsigned n = 0; n < 4; ++n) {
    const BgLayer& l = vev_bg[n];
    CHECK(l.mi == nullptr && l.ti == nullptr);
    CHECK_EQ(0, l.mosaic | l.visible | l.prio);
    CHECK_EQ(n == 2 ? 120 : 0, l.rot_x);
    CHECK_EQ(n == 2 ? 80 : 0, l.rot_y);
    // The six fields cleared; bits 4–5 and (on layers 2 and 3, the only ones that have it) the
    // wrap-around bit kept.
    CHECK_EQ(n < 2 ? 0x0030 : 0x2030, hw::BGCNT[n].read());
  }
  CHECK_EQ(0x1043, hw::DISPCNT.read());  // layers off, everything else kept
  CHECK_EQ(0, vev_memvram_alloctable[0]);
  CHECK_EQ(0, hw::BG_VRAM.read16(5000));
}

TEST_CASE(dice_layer_control_register) {
  vev_ResetBg();
  hw::BGCNT[1].write(0);
  hw::DISPCNT.write(0);
  dice_layer(1);
  CHECK_EQ(12, vev_bg[1].mi->first_block);
  vev_InitBg(1, 1, 2, 0);
  CHECK_EQ(0xCC82, hw::BGCNT[1].read());
  CHECK_EQ(0x0200, hw::DISPCNT.read());
  CHECK_EQ(1, vev_bg[1].visible);
  CHECK_EQ(2, vev_bg[1].prio);

  // Again with priority 1 then 2; bits 4–5 are never written; mosaic on.
  hw::BGCNT[1].write(0x0030);
  vev_InitBg(1, 1, 1, 0);
  vev_InitBg(1, 0, 2, 1);
  CHECK_EQ(0xCC82 | 0x0030 | 0x0040, hw::BGCNT[1].read());
  CHECK_EQ(0, hw::DISPCNT.read());  // not visible: switched off

  // Oversize field values stay in their fields.
  vev_InitBg(1, 1, 7, 2);
  CHECK_EQ(0xCC83 | 0x0030 | 0x0040, hw::BGCNT[1].read());

  // The wrap-around bit of a rotation-capable layer is left as it is.
  vev_bg[3] = vev_bg[1];
  hw::BGCNT[3].write(0x2000);
  vev_InitBg(3, 0, 2, 0);
  CHECK_EQ(0xEC82, hw::BGCNT[3].read());
  vev_InitBg(5, 1, 0, 0);  // no such layer
  CHECK_EQ(0x0200, hw::DISPCNT.read());
  vev_DeInitBg(1);
  vev_ResetBg();  // layer 3 shares layer 1's records, released just now
}

TEST_CASE(init_without_tile_set_or_map_reports_and_programs_nothing) {
  vev_ResetBg();
  vev_bg[0].mi = vev_InitMapEmptySet(0, 0);
  hw::BGCNT[0].write(0x1234);
  hw::DISPCNT.write(0);
  assert_screen::arm();
  vev_InitBg(0, 1, 2, 0);
  CHECK(assert_screen::shows(
      "vev_InitBg: You need to set up the map and tile info (.mi and .ti) before running initbg!",
      "vev_bg[bgno].ti!=0 && vev_bg[bgno].mi!=0", BG_FILE, 60));
  CHECK_EQ(0x1234, hw::BGCNT[0].read());
  CHECK_EQ(0x0403, hw::DISPCNT.read());  // as the report left it
  assert_screen::disarm();
  vev_DeInitBg(0);
}

TEST_CASE(rotation_map_with_16_colour_tiles_reports_then_programs) {
  vev_ResetBg();
  vev_bg[2].ti = vev_InitTileEmptySet(16, 0, 1);
  vev_bg[2].mi = vev_InitMapEmptySet(0, 1);
  hw::BGCNT[2].write(0);
  assert_screen::arm();
  vev_InitBg(2, 1, 0, 0);
  CHECK(assert_screen::shows(
      "vev_InitBg: You cannot set a rotation map and 16 color tile sets in the GBA! use 256col.",
      "!(vev_bg[bgno].mi->map_rot==1 && vev_bg[bgno].ti->col_mode==0)", BG_FILE, 61));
  CHECK_EQ(0x0100, hw::BGCNT[2].read());  // screen base 1, 16 colours, size 0
  CHECK(hw::DISPCNT.read() & hw::dispcnt::BG2);
  assert_screen::disarm();
  vev_DeInitBg(2);
}

TEST_CASE(layer_type_by_mode) {
  const std::uint8_t want[3][4] = {{0, 0, 0, 0}, {0, 0, 1, 0xFF}, {0xFF, 0xFF, 1, 1}};
  for (std::uint16_t mode = 0; mode < 3; ++mode) {
    hw::DISPCNT.write(static_cast<std::uint16_t>(0x0100 | mode));
    for (std::uint8_t bg = 0; bg < 4; ++bg) CHECK_EQ(want[mode][bg], vev_GetBgType(bg));
    CHECK_EQ(0xFF, vev_GetBgType(4));
  }
  hw::DISPCNT.write(4);
  assert_screen::arm();
  CHECK_EQ(0xFF, vev_GetBgType(2));
  CHECK(assert_screen::shows("vev_GetBgRotType: you can only run this in BGMode 0-2",
                             "F_DISCNT_BGMODE_GET<3", BG_FILE, 143));
  assert_screen::disarm();
}

TEST_CASE(video_mode_and_visibility) {
  hw::DISPCNT.write(0x0300);
  vev_SetBgMode(4);
  CHECK_EQ(0x0704, hw::DISPCNT.read());  // mode 4, BG2 on, layers kept
  vev_SetBgMode(0);
  CHECK_EQ(0x0700, hw::DISPCNT.read());  // bit 10 stays
  vev_SetBgMode(9);                      // only the mode field changes
  CHECK_EQ(0x0701, hw::DISPCNT.read());

  vev_ResetBg();
  hw::DISPCNT.write(0);
  vev_SetBgVisible(3, 1);
  CHECK_EQ(0x0800, hw::DISPCNT.read());
  CHECK_EQ(1, vev_bg[3].visible);
  vev_SetBgVisible(3, 0);
  CHECK_EQ(0, hw::DISPCNT.read());
  CHECK_EQ(0, vev_bg[3].visible);
  vev_SetBgVisible(4, 1);
  CHECK_EQ(0, hw::DISPCNT.read());
}

TEST_CASE(scrolling_writes_the_layers_offsets_only) {
  for (unsigned n = 0; n < 4; ++n)
    vev_SetBgXY(static_cast<std::uint16_t>(n), static_cast<std::int16_t>(n), 7);
  vev_SetBgXY(1, 0, 160);
  vev_SetBgXY(0, -3, 160);
  vev_SetBgXY(4, 99, 99);
  const std::uint16_t want[4][2] = {{0x1FD, 160}, {0, 160}, {2, 7}, {3, 7}};
  for (unsigned n = 0; n < 4; ++n) {
    CHECK_EQ(want[n][0], peek(hw::BGHOFS[n].address) & hw::BG_OFFSET_MASK);
    CHECK_EQ(want[n][1], peek(hw::BGVOFS[n].address) & hw::BG_OFFSET_MASK);
  }
}

TEST_CASE(rotation_about_the_layers_rotation_point) {
  vev_ResetBg();
  vev_RotBg(2, 0, 120, 80, 256);
  Affine a = affine<2>();
  CHECK_EQ(256, a.pa);
  CHECK_EQ(0, a.pb);
  CHECK_EQ(0, a.pc);
  CHECK_EQ(256, a.pd);
  CHECK_EQ(0, a.x);
  CHECK_EQ(0, a.y);

  vev_RotBg(2, 90, 0, 0, 256);
  a = affine<2>();
  CHECK_EQ(0, a.pa);
  CHECK_EQ(255, a.pb);
  CHECK_EQ(-255, a.pc);
  CHECK_EQ(0, a.pd);
  CHECK_EQ(30720, a.x);
  CHECK_EQ(20480, a.y);

  vev_bg[3].rot_x = 64;
  vev_RotBg(3, 450, 0, 0, 512);  // 90 degrees, half size
  CHECK_EQ(510, affine<3>().pb);
  CHECK_EQ(64 * 256, affine<3>().x);

  // Layers 0 and 1 have no affine registers: nothing is written anywhere.
  hw::BGCNT[0].write(0x1111);
  hw::BGCNT[1].write(0x0222);
  vev_RotBg(0, 45, 1, 2, 300);
  vev_RotBg(1, 45, 1, 2, 300);
  CHECK_EQ(0x1111, hw::BGCNT[0].read());
  CHECK_EQ(0x0222, hw::BGCNT[1].read());
  CHECK_EQ(510, affine<3>().pb);
}

TEST_CASE(deinit_releases_both_records_and_hides_the_layer) {
  vev_ResetBg();
  dice_layer(1);
  vev_InitBg(1, 1, 2, 0);
  const std::uint16_t cnt = hw::BGCNT[1].read();
  vev_DeInitBg(1);
  for (std::uint8_t e : vev_memvram_alloctable) CHECK_EQ(0, e);
  CHECK(vev_bg[1].mi == nullptr && vev_bg[1].ti == nullptr);
  CHECK_EQ(0, vev_bg[1].visible);
  CHECK_EQ(0, hw::DISPCNT.read() & hw::dispcnt::BG1);
  CHECK_EQ(cnt, hw::BGCNT[1].read());

  // Only a map, or nothing at all: what is there is released.
  vev_bg[0].mi = vev_InitMapEmptySet(0, 0);
  vev_DeInitBg(0);
  vev_DeInitBg(0);
  vev_DeInitBg(7);
  for (std::uint8_t e : vev_memvram_alloctable) CHECK_EQ(0, e);
  CHECK(vev_bg[0].mi == nullptr);
}
