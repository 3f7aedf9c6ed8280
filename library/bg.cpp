// Background layers.
#include "bg.h"

#include "assert.h"
#include "hw/registers.h"
#include "memory.h"

namespace {

// Bounds both vev_bg and the BGCNT array; every entry point taking a layer number returns at once
// for 4 or above.
constexpr unsigned LAYER_COUNT = 4;

using namespace hw::bgcnt;

// BGnCNT's fields in the order vev_InitBg programs them. The wrap-around bit is never written.
constexpr hw::Field16 CNT_FIELDS[] = {PRIORITY,    CHAR_BASE,   SCREEN_BASE,
                                      COLOURS_256, SCREEN_SIZE, MOSAIC};

// One field of BGnCNT: cleared, then set to `value` (cut to the field's width); two separate
// read-modify-writes, the other bits kept.
void set_field(unsigned bgno, hw::Field16 field, unsigned value) {
  // Clearing first matters: a field holding 3 (binary 11) set to 1 by OR alone would stay 11;
  // cleared, it becomes 01.
  hw::BGCNT[bgno].clear_bits(field.mask());
  hw::BGCNT[bgno].set_bits(field.bits(value));
}

// The layer's display bit is cleared unconditionally, then set again only when `on` holds, so both
// directions take one path.
void show_layer(unsigned bgno, bool on) {
  hw::DISPCNT.clear_bits(hw::dispcnt::bg(bgno));
  if (on) hw::DISPCNT.set_bits(hw::dispcnt::bg(bgno));
}

}  // namespace

void vev_InitBg(std::uint16_t bgno, std::uint16_t visible, std::uint16_t prio,
                std::uint16_t mosaic) {
  if (bgno >= LAYER_COUNT) return;
  BgLayer& layer = vev_bg[bgno];
  // The record's fields are stored before the check below, so a call rejected for a missing .ti or
  // .mi still updates visible, prio and mosaic.
  layer.visible = visible != 0 ? 1 : 0;
  layer.prio = prio;
  layer.mosaic = mosaic;
  if (layer.ti == nullptr || layer.mi == nullptr) {
    VEV_ASSERT_AS(
        false,
        "vev_InitBg: You need to set up the map and tile info (.mi and .ti) before running initbg!",
        "vev_bg[bgno].ti!=0 && vev_bg[bgno].mi!=0", 60);
    return;
  }
  VEV_ASSERT_AS(
      !(layer.mi->map_rot == 1 && layer.ti->col_mode == 0),
      "vev_InitBg: You cannot set a rotation map and 16 color tile sets in the GBA! use 256col.",
      "!(vev_bg[bgno].mi->map_rot==1 && vev_bg[bgno].ti->col_mode==0)", 61);
  // The fields are written in the order of CNT_FIELDS, the same list vev_ResetBg clears.
  set_field(bgno, PRIORITY, prio);
  set_field(bgno, CHAR_BASE, layer.ti->cbb);
  set_field(bgno, SCREEN_BASE, layer.mi->first_block);
  set_field(bgno, COLOURS_256, layer.ti->col_mode != 0 ? 1 : 0);
  set_field(bgno, SCREEN_SIZE, layer.mi->map_size);
  set_field(bgno, MOSAIC, mosaic != 0 ? 1 : 0);
  show_layer(bgno, layer.visible != 0);
}

void vev_DeInitBg(std::uint16_t bgno) {
  if (bgno >= LAYER_COUNT) return;
  BgLayer& layer = vev_bg[bgno];
  // The tile set and map are released before the pointers are cleared, since the pointers are what
  // the release calls receive.
  vev_DeInitTileSet(layer.ti);
  vev_DeInitMapSet(layer.mi);
  layer.visible = 0;
  show_layer(bgno, false);
  layer.mi = nullptr;
  layer.ti = nullptr;
}

void vev_ResetBg() {
  vev_InitMemVram();
  // Records are reset to their defaults first; the register loop then clears only the fields
  // vev_InitBg programs.
  for (BgLayer& layer : vev_bg) layer = BgLayer{};
  for (unsigned n = 0; n < LAYER_COUNT; ++n) {
    for (const hw::Field16 field : CNT_FIELDS) hw::BGCNT[n].clear_bits(field.mask());
    hw::DISPCNT.clear_bits(hw::dispcnt::bg(n));
  }
  // 120 and 80 are half of the 240 × 160 screen, so layer 2 rotates about the screen's centre by
  // default.
  vev_bg[2].rot_x = 120;
  vev_bg[2].rot_y = 80;
}

std::uint8_t vev_GetBgType(std::uint8_t bgno) {
  const unsigned mode = hw::dispcnt::MODE.of(hw::DISPCNT.read());
  VEV_ASSERT_AS(mode < 3, "vev_GetBgRotType: you can only run this in BGMode 0-2",
                "F_DISCNT_BGMODE_GET<3", 143);
  return vev::bg::layer_type(mode, bgno);
}

void vev_SetBgMode(std::uint8_t mode) {
  // The value is cut to the mode field first, so the test below sees exactly the mode that was
  // written.
  const std::uint16_t m = hw::dispcnt::MODE.bits(mode);
  hw::DISPCNT.clear_bits(hw::dispcnt::MODE.mask());
  hw::DISPCNT.set_bits(m);
  // Bitmap modes draw through BG2, so its display bit is switched on; other layer bits are left as
  // they were.
  if (hw::dispcnt::MODE.of(m) > 2) hw::DISPCNT.set_bits(hw::dispcnt::BG2);
}

void vev_SetBgVisible(std::uint16_t bgno, std::uint16_t visible) {
  if (bgno >= LAYER_COUNT) return;
  vev_bg[bgno].visible = visible != 0 ? 1 : 0;
  show_layer(bgno, visible != 0);
}

void vev_SetBgXY(std::uint16_t bgno, std::int16_t x, std::int16_t y) {
  if (bgno >= LAYER_COUNT) return;
  // A negative offset is written as its 16-bit pattern: -1 becomes 0xFFFF.
  hw::BGHOFS[bgno].write(static_cast<std::uint16_t>(x));
  hw::BGVOFS[bgno].write(static_cast<std::uint16_t>(y));
}

void vev_RotBg(std::uint8_t bgno, std::uint16_t angle, std::int32_t cx, std::int32_t cy,
               std::int32_t zoom) {
  if (!vev::has_affine_registers(bgno)) return;
  // rot_x and rot_y come from the layer's record, which vev_ResetBg sets to (120, 80) for layer 2.
  vev::write_affine(
      bgno, vev::bg::rot_layer_params(angle, cx, cy, vev_bg[bgno].rot_x, vev_bg[bgno].rot_y, zoom));
}
