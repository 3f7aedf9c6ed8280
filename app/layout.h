// Where the dice screen's texts sit on layer 1 and what each event draws there: the labels and the
// cursor, a cursor tick, a roll. Hardware-free: the drawing goes through the caller's
// draw_area(area, text) and draw_text(row, column, text), so the host tests replay the same
// sequences on a map of their own.
#pragma once

#include <cstdint>

#include "dice.h"
#include "roll.h"
#include "text.h"

namespace pipkit {

inline constexpr std::int32_t TITLE_ROW = 0;
inline constexpr const char TITLE[] = "GBA Tumbler";
inline constexpr std::uint8_t RESULT_ROW = 9;
inline constexpr std::uint8_t DETAIL_ROW = 10;
inline constexpr std::uint8_t DETAIL_RESULT_ROW = 19;
inline constexpr std::uint8_t CURSOR_COLUMN = 0;
inline constexpr std::uint8_t LABEL_COLUMN = 1;
inline constexpr std::uint8_t LABEL_CELLS = 14;  // text columns 1 to 14: a label and its blank
// The blank a roll's detail view starts from: 15 rows of 15 characters and 12 more (rows 10–25).
inline constexpr unsigned DETAIL_BLANK_CELLS = 237;

// The text areas of the screen. The timer handler owns the cursors and the labels (after the
// start-up drawing), the main loop the results and the detail, so no area is drawn from two
// contexts.
struct ScreenAreas {
  TextAreaOf<1> cursors[LINE_COUNT];
  TextAreaOf<LABEL_CELLS> labels[LINE_COUNT];
  TextAreaOf<RESULT_CELLS> result;         // row 9, on the main screen
  TextAreaOf<RESULT_CELLS> detail_result;  // row 19, at the bottom of the detail view
  TextAreaOf<DETAIL_CELLS> detail;         // rows 10 to 18

  constexpr ScreenAreas()
      : cursors{{1, CURSOR_COLUMN}, {2, CURSOR_COLUMN}, {3, CURSOR_COLUMN}, {4, CURSOR_COLUMN},
                {5, CURSOR_COLUMN}, {6, CURSOR_COLUMN}, {7, CURSOR_COLUMN}, {8, CURSOR_COLUMN}},
        labels{{1, LABEL_COLUMN}, {2, LABEL_COLUMN}, {3, LABEL_COLUMN}, {4, LABEL_COLUMN},
               {5, LABEL_COLUMN}, {6, LABEL_COLUMN}, {7, LABEL_COLUMN}, {8, LABEL_COLUMN}},
        result{RESULT_ROW, 0},
        detail_result{DETAIL_RESULT_ROW, 0},
        detail{DETAIL_ROW, 0} {}
  ScreenAreas(const ScreenAreas&) = delete;
  ScreenAreas& operator=(const ScreenAreas&) = delete;
};

// The label of `line` (1 … 8) from the table, blanked to text column 14.
template <typename DrawArea>
void draw_label(DrawArea& draw_area, ScreenAreas& areas, const DiceTable& table, unsigned line) {
  char label[LABEL_CAPACITY];
  const DiceLine values = line_values(table, line);
  format_label(label, values.count, values.modifier, values.sides);
  draw_area(areas.labels[line - 1].area, label);
}

// All eight labels, lines 1 to 8.
template <typename DrawArea>
void draw_all_labels(DrawArea& draw_area, ScreenAreas& areas, const DiceTable& table) {
  for (unsigned line = 1; line <= LINE_COUNT; ++line) draw_label(draw_area, areas, table, line);
}

// One timer tick: with `frame_counter` odd the cursor column of all eight lines is blanked; with
// it even ">" goes before line `selected` and its label is redrawn. A selection outside 1 … 8
// draws nothing.
template <typename DrawArea>
void cursor_tick(DrawArea& draw_area, ScreenAreas& areas, std::uint8_t frame_counter,
                 std::uint8_t selected, const DiceTable& table) {
  if ((frame_counter & 1u) != 0) {
    for (auto& cursor : areas.cursors) draw_area(cursor.area, " ");
    return;
  }
  if (!valid_line(selected)) return;
  draw_area(areas.cursors[selected - 1].area, ">");
  draw_label(draw_area, areas, table, selected);
}

// A roll's texts: the detail from row 10, then the result on rows 9 and 19, each blanked to the
// end of its area.
template <typename DrawArea>
void draw_roll(DrawArea& draw_area, ScreenAreas& areas, const RollTexts& texts) {
  draw_area(areas.detail.area, texts.detail);
  draw_area(areas.result.area, texts.result);
  draw_area(areas.detail_result.area, texts.result);
}

// Rows 9 to 25 as a roll leaves them, but blank: the detail blank from row 10 (whose continuation
// rows sit one tile right), then the detail and result areas blank on top.
template <typename DrawArea, typename DrawText>
void blank_roll_rows(DrawArea& draw_area, DrawText& draw_text, ScreenAreas& areas) {
  char blank[DETAIL_BLANK_CELLS + 1];
  for (unsigned i = 0; i < DETAIL_BLANK_CELLS; ++i) blank[i] = ' ';
  blank[DETAIL_BLANK_CELLS] = '\0';
  draw_text(DETAIL_ROW, 0, blank);
  draw_area(areas.detail.area, "");
  draw_area(areas.result.area, "");
  draw_area(areas.detail_result.area, "");
}

}  // namespace pipkit
