// Tile-font text: every character is a block of 2 × 2 tiles of the layer's tile set, the glyph of
// character ch starting at tile 4 × (ch − 32). Text rows are two tile rows, text columns two tile
// columns; after a character at tile column 28 or beyond the text goes on at tile column 1 of the
// next text row, so continuation rows sit one tile to the right.
//
// The layout and the drawing decisions are templates over a cell writer, so the host tests run
// them on a map of their own; the image draws through vev_SetMapTile from fast internal RAM
// (draw.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pipkit {

inline constexpr std::int32_t WRAP_TILE_COLUMN = 28;
inline constexpr std::int32_t CONTINUATION_TILE_COLUMN = 1;
inline constexpr unsigned ROW_CHARACTERS = 15;  // characters of a text row from column 0

// Where the next character goes, in tiles.
struct TextCursor {
  std::int32_t x, y;
  constexpr void advance() {
    if (x >= WRAP_TILE_COLUMN) {
      y += 2;
      x = CONTINUATION_TILE_COLUMN;
    } else {
      x += 2;
    }
  }
};
constexpr TextCursor text_cursor(std::int32_t row, std::int32_t column) {
  return {2 * column, 2 * row};
}

// The four cells of character `ch` at the cursor, top-left, top-right, bottom-left, bottom-right.
// SetCell is called as set_cell(x, y, tile) with x and y cut to 8 bits, as the map cell write
// takes them.
template <typename SetCell>
inline void draw_glyph(SetCell& set_cell, TextCursor at, unsigned char ch) {
  const auto tile = static_cast<std::uint16_t>(4u * ch - 128u);
  const auto x = static_cast<std::uint8_t>(at.x);
  const auto y = static_cast<std::uint8_t>(at.y);
  set_cell(x, y, tile);
  set_cell(static_cast<std::uint8_t>(x + 1), y, static_cast<std::uint16_t>(tile + 1));
  set_cell(x, static_cast<std::uint8_t>(y + 1), static_cast<std::uint16_t>(tile + 2));
  set_cell(static_cast<std::uint8_t>(x + 1), static_cast<std::uint8_t>(y + 1),
           static_cast<std::uint16_t>(tile + 3));
}

template <typename SetCell>
void draw_text(SetCell& set_cell, std::int32_t row, std::int32_t column, const char* text) {
  if (text == nullptr) return;
  TextCursor at = text_cursor(row, column);
  for (; *text != '\0'; ++text) {
    draw_glyph(set_cell, at, static_cast<unsigned char>(*text));
    at.advance();
  }
}

// A fixed run of character cells from (row, column), wrapping like any text, that remembers what
// it shows: drawing a text into it writes only the cells whose character changes, and blanks the
// cells after the text to the end of the run. Before its first drawing it shows nothing known, so
// the first drawing writes every cell. Each area belongs to one context (the main loop or the
// timer handler).
struct TextArea {
  std::uint8_t row;
  std::uint8_t column;
  std::uint8_t cells;
  char* shown;  // `cells` characters; '\0' = not known
};

// Draws `text` (cut to the area's cells) into the area, then blanks the rest of the area.
template <typename SetCell>
void update_area(SetCell& set_cell, TextArea& area, const char* text) {
  TextCursor at = text_cursor(area.row, area.column);
  bool ended = text == nullptr;
  for (unsigned i = 0; i < area.cells; ++i) {
    if (!ended && text[i] == '\0') ended = true;
    const char ch = ended ? ' ' : text[i];
    if (area.shown[i] != ch) {
      draw_glyph(set_cell, at, static_cast<unsigned char>(ch));
      area.shown[i] = ch;
    }
    at.advance();
  }
}

// Storage and geometry of one area.
template <std::size_t Cells>
struct TextAreaOf {
  static_assert(Cells > 0 && Cells < 256);
  char shown[Cells] = {};
  TextArea area;
  constexpr TextAreaOf(std::uint8_t row, std::uint8_t column)
      : area{row, column, static_cast<std::uint8_t>(Cells), shown} {}
  TextAreaOf(const TextAreaOf&) = delete;
  TextAreaOf& operator=(const TextAreaOf&) = delete;
};

}  // namespace pipkit
