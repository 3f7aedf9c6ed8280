// The handlers, the roll and the drawing of the dice screen, in fast internal RAM: the decisions
// come from dice.h, roll.h and layout.h; this file reads the counters and the timer and draws on
// layer 1 through the text areas, which write only the cells that change.
#include "screen.h"

#include "draw.h"
#include "layout.h"
#include "library/zozedo.h"

volatile std::uint8_t newframe = 0;
volatile std::uint8_t frames = 0;
std::uint8_t key = 0;
std::uint8_t keypressed = 0;

namespace {

constinit pipkit::ScreenAreas areas;

// Draws through the text areas on layer 1, from fast internal RAM.
struct OnTextLayer {
  void operator()(pipkit::TextArea& area, const char* text) const {
    pipkit::draw_area(pipkit::TEXT_LAYER, area, text);
  }
  void operator()(std::int32_t row, std::int32_t column, const char* text) const {
    pipkit_DrawText(pipkit::TEXT_LAYER, row, column, text);
  }
};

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
  pipkit::dice_generator.stir(pipkit::roll_moment(frame_counter, hw::TMCNT_L[3].read()));
  pipkit::RollTexts texts;
  pipkit::throw_dice(texts, pipkit::dice_generator, count, sides, modifier);
  OnTextLayer draw;
  pipkit::draw_roll(draw, areas, texts);
}

namespace pipkit {

void blank_roll_rows() {
  OnTextLayer draw;
  pipkit::blank_roll_rows(draw, draw, areas);
}

}  // namespace pipkit
