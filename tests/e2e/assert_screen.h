// Reads the assertion screen back as text: each 5-pixel cell of a row is matched against the
// assertion font (ink in one colour on black).
#pragma once

#include <string>

#include "library/assert_font.h"
#include "tools/runner/emulator.h"

namespace e2e {

// The text of one report row drawn from (x, y), up to the screen's right edge; a blank cell reads
// as a space, a cell that matches no glyph as '?'. Trailing spaces are dropped.
inline std::string read_assert_row(const gbaemu::Emulator& emu, int x, int y,
                                   std::uint16_t colour) {
  static constexpr char kGlyphChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.:,()/\\#+-=*&|<>_";
  std::string text;
  for (int cx = x; cx + 4 <= 240; cx += 5) {
    std::string cell;
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 4; ++i) cell += emu.pixel_bgr555(cx + i, y + j) == colour ? '#' : '.';
    char c = '?';
    if (cell == std::string(20, '.')) c = ' ';
    for (std::size_t g = 0; g < vev::assert_font::GLYPH_COUNT && c == '?'; ++g)
      if (cell == vev::assert_font::GLYPH_ART[g]) c = kGlyphChars[g];
    text += c;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace e2e
