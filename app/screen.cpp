// The handlers, the commands and the roll of the dice screen: the decisions come from dice.h,
// roll.h and layout.h; this file reads the keys, the counters and the timer, and draws on layer 1
// through the text areas, which write only the cells that change.
#include "screen.h"

#include "assets.h"
#include "dice.h"
#include "draw.h"
#include "layout.h"
#include "library/zozedo.h"
#include "roll.h"

volatile std::uint8_t newframe = 0;
volatile std::uint8_t frames = 0;
std::uint8_t key = 0;
std::uint8_t keypressed = 0;

namespace {

constinit pipkit::ScreenAreas areas;

// TM3CNT_H: prescaler field (bits 0–1; 1 = system clock / 64), overflow interrupt, start.
constexpr std::uint16_t TIMER_PRESCALER = 0x0003;
constexpr std::uint16_t TIMER_PRESCALER_64 = 0x0001;
constexpr std::uint16_t TIMER_IRQ = 1u << 6;
constexpr std::uint16_t TIMER_START = 1u << 7;

constexpr std::uint16_t FONT_SIZE_U16 = 12160;    // 380 tiles of 64 bytes
constexpr std::uint16_t PICTURE_SIZE_U16 = 6144;  // 192 tiles

// Draws through the text areas on layer 1, from fast internal RAM.
struct OnTextLayer {
  void operator()(pipkit::TextArea& area, const char* text) const {
    pipkit::draw_area(pipkit::TEXT_LAYER, area, text);
  }
  void operator()(std::int32_t row, std::int32_t column, const char* text) const {
    pipkit_DrawText(pipkit::TEXT_LAYER, row, column, text);
  }
};

void scroll_both_layers(std::int16_t y) {
  vev_SetBgXY(pipkit::TEXT_LAYER, 0, y);
  vev_SetBgXY(pipkit::PICTURE_LAYER, 0, y);
}

}  // namespace

void hblFunc() {
  newframe = 1;
  frames = static_cast<std::uint8_t>(frames + 1);
}

void Timer3Function() {
  OnTextLayer draw;
  pipkit::cursor_tick(draw, areas, frames, selectedline, dicearray);
}

void pipkit_RebuildAll() {
  OnTextLayer draw;
  pipkit::draw_all_labels(draw, areas, dicearray);
}

void rolldice(std::int32_t count, std::int32_t sides, std::int32_t modifier) {
  const std::uint8_t frame_counter = frames;
  rand_seed(frame_counter);
  pipkit::dice_generator.stir(pipkit::roll_moment(frame_counter, hw::TM3CNT_L.read()));
  pipkit::RollTexts texts;
  pipkit::throw_dice(texts, pipkit::dice_generator, count, sides, modifier);
  OnTextLayer draw;
  pipkit::draw_roll(draw, areas, texts);
}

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
  hw::TM3CNT_H.clear_bits(TIMER_PRESCALER);
  hw::TM3CNT_H.set_bits(TIMER_PRESCALER_64);
  hw::TM3CNT_H.set_bits(TIMER_IRQ);
  hw::TM3CNT_H.set_bits(TIMER_START);
}

void stop_timer3() {
  hw::TM3CNT_H.clear_bits(TIMER_START);
  hw::TM3CNT_H.clear_bits(TIMER_IRQ);
}

void main_loop_pass() {
  record_keys([] { return hw::KEYINPUT.read(); }, [] { scroll_both_layers(DETAIL_SCROLL_Y); }, key,
              keypressed);
  if (keypressed == 0 && key != 0) ProcessInput();
  newframe = 0;
}

void blank_roll_rows() {
  OnTextLayer draw;
  pipkit::blank_roll_rows(draw, draw, areas);
}

}  // namespace pipkit
