// The text system's tables: which font tile each character code shows, and what the font
// recolouring makes of each pixel value.
#include "library/text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using vev::text::make_font_lookup;
using vev::text::recolour_table;

TEST(FontLookup, EveryCodeAsTheFontLaysItOut) {
  const auto lookup = make_font_lookup();
  const char* const glyphs = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!?/.,\":$()-";
  for (unsigned c = 0; c < 256; ++c) {
    unsigned want = 0;  // the blank tile: space, NUL, and every code without a glyph
    const char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const char* at = c == 0 ? nullptr : std::strchr(glyphs, upper);
    if (at != nullptr) want = static_cast<unsigned>(at - glyphs) + 1;
    EXPECT_EQ(want, lookup.tile[c]) << "code " << c;
  }
  // The drawn examples A, b, 1, ! as tiles 1, 2, 28, 37; NUL stays within the 48 tiles.
  EXPECT_EQ((std::array<unsigned, 5>{1, 2, 28, 37, 0}),
            (std::array<unsigned, 5>{lookup.tile['A'], lookup.tile['b'], lookup.tile['1'],
                                     lookup.tile['!'], lookup.tile[0]}));
}

TEST(RecolourTable, ForeAndBackReplaceTheirColoursAndEverythingElseClears) {
  struct Case {
    std::uint8_t fore_col, back_col, fore, back;
    std::initializer_list<std::pair<unsigned, unsigned>> mapped;  // value -> new value; others 0
  } const cases[] = {
      {1, 2, 3, 4, {{1, 3}, {2, 4}}},  // after vev_InitText
      {3, 4, 5, 6, {{3, 5}, {4, 6}}},  // and again
      {9, 9, 1, 2, {{9, 3}}},          // one colour for both: OR-ed
      {0, 7, 5, 6, {{0, 5}, {7, 6}}},  // colour 0 is a colour like any other
      {255, 254, 0, 0, {}},            // everything to 0
      {2, 1, 0x81, 0x18, {{2, 0x81}, {1, 0x18}}},
  };
  for (const Case& c : cases) {
    const auto t = recolour_table(c.fore_col, c.back_col, c.fore, c.back);
    for (unsigned v = 0; v < 256; ++v) {
      unsigned want = 0;
      for (const auto& [from, to] : c.mapped)
        if (from == v) want = to;
      EXPECT_EQ(want, t.to[v]) << "value " << v << " with fore_col " << int{c.fore_col};
    }
  }
}

}  // namespace
