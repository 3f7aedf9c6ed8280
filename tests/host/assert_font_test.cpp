// Layout and glyph choice of the assertion screen's text.
#include "library/assert_font.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace vev::assert_font;

// Renders text into a 240×160 grid of '.' with '#' where ink lands.
struct Canvas {
  std::vector<char> pixels = std::vector<char>(240 * 160, '.');
  int plots = 0;
  void draw(int x, int y, const char* text) {
    draw_string(x, y, text, [this](int index) {
      ASSERT_GE(index, 0);
      ASSERT_LT(index, 240 * 160);
      pixels[static_cast<std::size_t>(index)] = '#';
      ++plots;
    });
  }
  std::string glyph_at(int x, int y) const {
    std::string s;
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 4; ++i) s += pixels[static_cast<std::size_t>((y + j) * 240 + x + i)];
    return s;
  }
};

TEST(AssertFont, GlyphIndexTable) {
  struct Case {
    unsigned char c;
    std::uint8_t glyph;
  } const cases[] = {
      {'A', 0},  {'a', 0},  {'Z', 25},  {'z', 25},  {'0', 26},  {'9', 35}, {'.', 36}, {':', 37},
      {',', 38}, {'(', 39}, {')', 40},  {'/', 41},  {'\\', 42}, {'[', 43}, {']', 43}, {'!', 43},
      {'"', 43}, {'+', 44}, {'-', 45},  {'=', 46},  {'*', 47},  {'&', 48}, {'|', 49}, {'<', 50},
      {'>', 51}, {'_', 52}, {0x80, 43}, {0xFF, 43}, {'@', 43},  {'{', 43},
  };
  for (const auto& c : cases) EXPECT_EQ(glyph_index(c.c), c.glyph) << "character " << int{c.c};
}

TEST(AssertFont, FontBytesAreZeroForInk) {
  // Glyph 43 (solid block) is all ink; 36 (full stop) has one ink pixel at row 5, column 2.
  for (int k = 0; k < 20; ++k) EXPECT_EQ(font[43 * 20 + k], 0);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(font[36 * 20 + k], k == 17 ? 0 : 1) << k;
}

TEST(AssertFont, DrawsGlyphsOnAFivePixelPitch) {
  Canvas canvas;
  canvas.draw(10, 10, "Ab 1");
  EXPECT_EQ(canvas.glyph_at(10, 10), GLYPH_ART[0]);
  EXPECT_EQ(canvas.glyph_at(15, 10), GLYPH_ART[1]);
  EXPECT_EQ(canvas.glyph_at(20, 10), "....................");  // the space draws nothing
  EXPECT_EQ(canvas.glyph_at(25, 10), GLYPH_ART[27]);
}

TEST(AssertFont, LongLineWrapsToItsOwnStartColumn) {
  // From column 30, the 42nd glyph ends a row and the 43rd starts at column 30, 6 rows lower.
  Canvas canvas;
  canvas.draw(30, 20, std::string(43, 'X').c_str());
  EXPECT_EQ(canvas.glyph_at(30 + 41 * 5, 20), GLYPH_ART[23]);
  EXPECT_EQ(canvas.glyph_at(30, 26), GLYPH_ART[23]);
  EXPECT_EQ(canvas.glyph_at(35, 26), "....................");
}

TEST(AssertFont, GlyphCarriedPastTheEdgeBySpacesWrapsWhole) {
  // 41 glyphs reach column 235; a space carries the column to 240 without a wrap; the next glyph
  // starts the new line instead of straddling two pixel rows.
  Canvas canvas;
  const std::string text = std::string(41, 'I') + " I";
  canvas.draw(30, 20, text.c_str());
  EXPECT_EQ(canvas.glyph_at(30, 26), GLYPH_ART[8]);
  for (int y = 20; y < 25; ++y)
    EXPECT_EQ(canvas.pixels[static_cast<std::size_t>(y * 240 + 239)], '.');
  EXPECT_EQ(canvas.plots, 42 * 5);
}

TEST(AssertFont, NothingLandsOutsideTheBitmap) {
  struct Case {
    int x, y;
    const char* text;
  } const cases[] = {
      {238, 10, "MMMM"},           // starts at the right edge: clipped columns
      {10, 157, "MMMM"},           // bottom rows clipped
      {200, 150, "WWWWWWWWWWWW"},  // wraps below the screen
      {0, 0, "  "},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.draw(c.x, c.y, c.text);  // the sink asserts every index is inside
  }
  Canvas edge;
  edge.draw(238, 10, "M");
  EXPECT_EQ(edge.plots, 2 + 2 + 1 + 1 + 1);  // only columns 238 and 239 of "##.#/####/#..#..."
}

TEST(AssertFont, NumberText) {
  struct Case {
    std::int32_t n;
    const char* text;
  } const cases[] = {
      {40, "+40"}, {1, "+1"},  {2147483647, "+2147483647"},
      {0, "0"},    {-7, "-7"}, {-2147483647 - 1, "-2147483648"},
  };
  for (const auto& c : cases) {
    char out[12];
    format_number(c.n, out);
    EXPECT_STREQ(out, c.text);
  }
}

}  // namespace
