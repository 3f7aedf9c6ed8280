// The dice screen's set-up, its timer, the commands and the main loop's pass; the handlers and
// the drawing are in screen.iwram.cpp.
#include "screen.h"

#include "assets.h"
#include "dice.h"
#include "draw.h"
#include "layout.h"
#include "library/zozedo.h"
#include "roll.h"

namespace {

constexpr unsigned CURSOR_TIMER = 3;

constexpr std::uint16_t FONT_SIZE_U16 = 12160;    // 380 tiles of 64 bytes
constexpr std::uint16_t PICTURE_SIZE_U16 = 6144;  // 192 tiles

void scroll_both_layers(std::int16_t y) {
  vev_SetBgXY(pipkit::TEXT_LAYER, 0, y);
  vev_SetBgXY(pipkit::PICTURE_LAYER, 0, y);
}

}  // namespace

void ProcessInput() {
  switch (pipkit::apply_command(key, dicearray, selectedline)) {
    case pipkit::Effect::Roll: {
      const pipkit::DiceLine values = pipkit::line_values(dicearray, selectedline);
      rolldice(values.count, values.sides, values.modifier);
      break;
    }
    case pipkit::Effect::ScrollHome:
      scroll_both_layers(0);
      break;
    case pipkit::Effect::None:
      break;
  }
  key = 0;
}

namespace pipkit {

void build_layers() {
  vev_LoadBGPal(working_background_Palette, 256);
  vev_bg[pipkit::TEXT_LAYER].ti = vev_InitTileSet(myfont_Tiles, FONT_SIZE_U16, 1, 1);
  vev_bg[pipkit::TEXT_LAYER].mi = vev_InitMapEmptySet(3, 0);
  vev_bg[pipkit::PICTURE_LAYER].ti =
      vev_InitTileSet(working_background_Tiles, PICTURE_SIZE_U16, 1, 1);
  vev_bg[pipkit::PICTURE_LAYER].mi = vev_InitMapEmptySet(3, 0);
  MapFragmentInfo* picture = vev_InitMapFragment(working_background_Map, 12, 16, 0, 0, 12, 16, 0);
  vev_InsertMapFragment(picture, pipkit::PICTURE_LAYER, 18, 4);
  vev_DeInitMapFragment(picture);  // the entries are in the map now
  vev_InitBg(pipkit::TEXT_LAYER, 1, 2, 0);
  vev_InitBg(pipkit::PICTURE_LAYER, 1, 3, 0);
}

// Timer 3 overflows every 65,536 × 64 cycles, exactly a quarter of a second (the reload value
// stays 0), in four read-modify-write steps.
void start_timer3() {
  hw::TMCNT_H[CURSOR_TIMER].clear_bits(hw::tmcnt::PRESCALE.mask());
  hw::TMCNT_H[CURSOR_TIMER].set_bits(hw::tmcnt::PRESCALE_64);
  hw::TMCNT_H[CURSOR_TIMER].set_bits(hw::tmcnt::IRQ);
  hw::TMCNT_H[CURSOR_TIMER].set_bits(hw::tmcnt::ENABLE);
}

void stop_timer3() {
  hw::TMCNT_H[CURSOR_TIMER].clear_bits(hw::tmcnt::ENABLE);
  hw::TMCNT_H[CURSOR_TIMER].clear_bits(hw::tmcnt::IRQ);
}

void main_loop_pass() {
  record_keys([] { return hw::KEYINPUT.read(); }, [] { scroll_both_layers(DETAIL_SCROLL_Y); }, key,
              keypressed);
  if (keypressed == 0 && key != 0) ProcessInput();
  newframe = 0;
}

}  // namespace pipkit
