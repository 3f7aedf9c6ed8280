// The handlers, the commands and the roll of the dice screen. Every text goes through a text area
// that draws only the cells that change; the timer handler owns the cursor and label areas, the
// main loop the result and detail areas, so the two never share one.
#include "screen.h"

#include "dice.h"
#include "library/zozedo.h"
#include "roll.h"
#include "text.h"

volatile std::uint8_t newframe = 0;
volatile std::uint8_t frames = 0;
std::uint8_t key = 0;
std::uint8_t keypressed = 0;

namespace {

using pipkit::TextAreaOf;

constinit TextAreaOf<1> cursors[pipkit::LINE_COUNT] = {{1, 0}, {2, 0}, {3, 0}, {4, 0},
                                                       {5, 0}, {6, 0}, {7, 0}, {8, 0}};
constinit TextAreaOf<pipkit::LABEL_CELLS> labels[pipkit::LINE_COUNT] = {
    {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}};
constinit TextAreaOf<pipkit::RESULT_CELLS> result_main{pipkit::RESULT_ROW, 0};
constinit TextAreaOf<pipkit::RESULT_CELLS> result_detail{pipkit::DETAIL_RESULT_ROW, 0};
constinit TextAreaOf<pipkit::DETAIL_CELLS> detail{pipkit::DETAIL_ROW, 0};

void draw_label(unsigned line) {
  char label[pipkit::LABEL_CAPACITY];
  const pipkit::DiceLine values = pipkit::line_values(dicearray, line);
  pipkit::format_label(label, values.count, values.modifier, values.sides);
  pipkit::draw_area(pipkit::TEXT_LAYER, labels[line - 1].area, label);
}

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
  if ((frames & 1u) != 0) {
    for (auto& cursor : cursors) pipkit::draw_area(pipkit::TEXT_LAYER, cursor.area, " ");
    return;
  }
  const std::uint8_t line = selectedline;
  if (!pipkit::valid_line(line)) return;
  pipkit::draw_area(pipkit::TEXT_LAYER, cursors[line - 1].area, ">");
  draw_label(line);
}

void pipkit_RebuildAll() {
  for (unsigned line = 1; line <= pipkit::LINE_COUNT; ++line) draw_label(line);
}

void rolldice(std::int32_t count, std::int32_t sides, std::int32_t modifier) {
  const std::uint8_t frame_counter = frames;
  rand_seed(frame_counter);
  pipkit::dice_generator.stir(pipkit::roll_moment(frame_counter, hw::TM3CNT_L.read()));
  pipkit::RollTexts texts;
  pipkit::throw_dice(texts, pipkit::dice_generator, count, sides, modifier);
  pipkit::draw_area(pipkit::TEXT_LAYER, detail.area, texts.detail);
  pipkit::draw_area(pipkit::TEXT_LAYER, result_main.area, texts.result);
  pipkit::draw_area(pipkit::TEXT_LAYER, result_detail.area, texts.result);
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

void main_loop_pass() {
  record_keys([] { return hw::KEYINPUT.read(); }, [] { scroll_both_layers(DETAIL_SCROLL_Y); }, key,
              keypressed);
  if (keypressed == 0 && key != 0) ProcessInput();
  newframe = 0;
}

void blank_roll_rows() {
  char blank[DETAIL_BLANK_CELLS + 1];
  for (unsigned i = 0; i < DETAIL_BLANK_CELLS; ++i) blank[i] = ' ';
  blank[DETAIL_BLANK_CELLS] = '\0';
  pipkit_DrawText(TEXT_LAYER, DETAIL_ROW, 0, blank);
  draw_area(TEXT_LAYER, detail.area, "");
  draw_area(TEXT_LAYER, result_main.area, "");
  draw_area(TEXT_LAYER, result_detail.area, "");
}

}  // namespace pipkit
