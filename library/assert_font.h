// The assertion screen's own 4×5 pixel font and the text layout that draws with it. Pure code:
// the drawing takes a pixel sink, so the same layout runs on the console and in host tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vev::assert_font {

inline constexpr std::size_t GLYPH_COUNT = 53;
inline constexpr int GLYPH_WIDTH = 4;
inline constexpr int GLYPH_HEIGHT = 5;
inline constexpr int PITCH = 5;         // columns from one glyph (or space) to the next
inline constexpr int LINE_STEP = 6;     // pixel rows from a wrapped line to the next
inline constexpr int WRAP_AFTER = 235;  // a column past this starts a new line
inline constexpr int SCREEN_WIDTH = 240;
inline constexpr int SCREEN_HEIGHT = 160;

// Each glyph as drawn: five rows of four pixels, '#' ink, '.' untouched.
inline constexpr const char* GLYPH_ART[GLYPH_COUNT] = {
    "#####..######..##..#",  // 0 A a
    "#####..####.#..#####",  // 1 B b
    ".####...#...#....###",  // 2 C c
    "###.#..##..##..####.",  // 3 D d
    "#####...#####...####",  // 4 E e
    "#####...###.#...#...",  // 5 F f
    "#####...#.###..#####",  // 6 G g
    "#..##..######..##..#",  // 7 H h
    "..#...#...#...#...#.",  // 8 I i
    "...#...#...##..#####",  // 9 J j
    "#..##.#.##..#.#.#..#",  // 10 K k
    "#...#...#...#...####",  // 11 L l
    "##.######..##..##..#",  // 12 M m
    "#..###.##.###..##..#",  // 13 N n
    "#####..##..##..#####",  // 14 O o
    "#####..######...#...",  // 15 P p
    "#####..##..#####...#",  // 16 Q q
    "#####..######.#.#..#",  // 17 R r
    "#####...####...#####",  // 18 S s
    "####..#...#...#...#.",  // 19 T t
    ".#.#.#.#.#.#.#.#.###",  // 20 U u
    ".#.#.#.#.#.#.#.#..#.",  // 21 V v
    "#..##..##..#######.#",  // 22 W w
    "#..###.#..#..#.##..#",  // 23 X x
    "#..#.##..##..#..#...",  // 24 Y y
    "####...######...####",  // 25 Z z
    "#####..##..##..#####",  // 26 0
    ".##.#.#...#...#.####",  // 27 1
    "####...######...####",  // 28 2
    "####...#.###...#####",  // 29 3
    "#..##..#####...#...#",  // 30 4
    "#####...####...#####",  // 31 5
    "#####...#####..#####",  // 32 6
    "####...#.###..#...#.",  // 33 7
    "#####..######..#####",  // 34 8
    "#####..#####...#####",  // 35 9
    ".................#..",  // 36 full stop
    ".........#.......#..",  // 37 colon
    ".............#..#...",  // 38 comma
    ".#..#...#...#....#..",  // 39 opening parenthesis
    "..#....#...#...#..#.",  // 40 closing parenthesis
    ".......#..#..#..#...",  // 41 slash
    "....#....#....#....#",  // 42 backslash
    "####################",  // 43 every other byte
    "......#..###..#.....",  // 44 plus
    ".........###........",  // 45 minus
    ".....###.....###....",  // 46 equals
    ".....#.#..#..#.#....",  // 47 asterisk
    "###.#.#.##.##.#..#.#",  // 48 ampersand
    "..#...#...#...#...#.",  // 49 vertical bar
    "..........#..#....#.",  // 50 less-than
    ".........#....#..#..",  // 51 greater-than
    "................####",  // 52 underscore
};

// The font as the assertion module stores it: 20 bytes a glyph, rows top to bottom, 4 bytes a
// row; 0 is an ink pixel, 1 leaves the pixel unchanged.
inline constexpr auto font = [] {
  std::array<std::uint8_t, GLYPH_COUNT * 20> bytes{};
  for (std::size_t g = 0; g < GLYPH_COUNT; ++g) {
    for (std::size_t k = 0; k < 20; ++k) bytes[g * 20 + k] = GLYPH_ART[g][k] == '#' ? 0 : 1;
  }
  return bytes;
}();

// The same glyphs as bit masks, bit 4 × row + column set for ink, for drawing with one load a
// glyph.
inline constexpr auto ink_masks = [] {
  std::array<std::uint32_t, GLYPH_COUNT> masks{};
  for (std::size_t g = 0; g < GLYPH_COUNT; ++g) {
    for (std::size_t k = 0; k < 20; ++k) {
      if (font[g * 20 + k] == 0) masks[g] |= 1u << k;
    }
  }
  return masks;
}();

}  // namespace vev::assert_font

// Glyph indices of the punctuation characters.
inline constexpr std::uint8_t DOT_INDEX = 36;
inline constexpr std::uint8_t COLON_INDEX = 37;
inline constexpr std::uint8_t COMMA_INDEX = 38;
inline constexpr std::uint8_t BRACE_OPEN_INDEX = 39;
inline constexpr std::uint8_t BRACE_CLOSE_INDEX = 40;
inline constexpr std::uint8_t SLASH_INDEX = 41;
inline constexpr std::uint8_t BACK_SLASH_INDEX = 42;
inline constexpr std::uint8_t UNKNOWN_CHARACTER_INDEX = 43;
inline constexpr std::uint8_t PLUS_INDEX = 44;
inline constexpr std::uint8_t MINUS_INDEX = 45;
inline constexpr std::uint8_t EQUALS_INDEX = 46;
inline constexpr std::uint8_t TIMES_INDEX = 47;
inline constexpr std::uint8_t AMPERSAND_INDEX = 48;
inline constexpr std::uint8_t PIPELINE_INDEX = 49;
inline constexpr std::uint8_t LESS_THAN_INDEX = 50;
inline constexpr std::uint8_t GREATER_THAN_INDEX = 51;
inline constexpr std::uint8_t UNDERSCORE_INDEX = 52;

namespace vev::assert_font {

// The glyph of one byte: letters of either case, digits, sixteen punctuation characters; every
// other byte (the high-bit ones included) is the solid block.
constexpr std::uint8_t glyph_index(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a');
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(26 + c - '0');
  switch (c) {
    case '.':
      return DOT_INDEX;
    case ':':
      return COLON_INDEX;
    case ',':
      return COMMA_INDEX;
    case '(':
      return BRACE_OPEN_INDEX;
    case ')':
      return BRACE_CLOSE_INDEX;
    case '/':
      return SLASH_INDEX;
    case '\\':
      return BACK_SLASH_INDEX;
    case '+':
      return PLUS_INDEX;
    case '-':
      return MINUS_INDEX;
    case '=':
      return EQUALS_INDEX;
    case '*':
      return TIMES_INDEX;
    case '&':
      return AMPERSAND_INDEX;
    case '|':
      return PIPELINE_INDEX;
    case '<':
      return LESS_THAN_INDEX;
    case '>':
      return GREATER_THAN_INDEX;
    case '_':
      return UNDERSCORE_INDEX;
    default:
      return UNKNOWN_CHARACTER_INDEX;
  }
}

// Lays `text` out from (x, y) and calls plot(pixel_index) for every ink pixel, pixel_index being
// y * 240 + x in the bitmap. A space advances 5 columns; a glyph is drawn and advances 5 columns,
// and a column past 235 then wraps to the string's own start column 6 rows lower. A glyph that a
// run of spaces has carried past column 235 wraps before it is drawn, so no glyph is split across
// pixel rows. Pixels right of column 239 or below row 159 are not plotted.
template <class Plot>
[[gnu::always_inline]] inline void draw_string(int x, int y, const char* text, Plot&& plot) {
  int cx = x;
  int row = y;
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == ' ') {
      cx += PITCH;
      continue;
    }
    if (cx > WRAP_AFTER && cx != x) {
      cx = x;
      row += LINE_STEP;
    }
    std::uint32_t ink = ink_masks[glyph_index(c)];
    for (int j = 0; j < GLYPH_HEIGHT; ++j, ink >>= GLYPH_WIDTH) {
      const int py = row + j;
      if (py < 0 || py >= SCREEN_HEIGHT) continue;
      for (int i = 0; i < GLYPH_WIDTH; ++i) {
        const int px = cx + i;
        if (((ink >> i) & 1u) != 0 && px >= 0 && px < SCREEN_WIDTH) plot(py * SCREEN_WIDTH + px);
      }
    }
    cx += PITCH;
    if (cx > WRAP_AFTER) {
      cx = x;
      row += LINE_STEP;
    }
  }
}

// Decimal text of an assertion's number: "+" and the digits for a positive number, "0" for
// zero, "-" and the digits for a negative one. `out` holds at least 12 bytes.
constexpr void format_number(std::int32_t number, char* out) {
  char digits[10] = {};
  int n = 0;
  std::uint32_t magnitude =
      number < 0 ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int k = 0;
  if (number > 0) out[k++] = '+';
  if (number < 0) out[k++] = '-';
  while (n > 0) out[k++] = digits[--n];
  out[k] = '\0';
}

}  // namespace vev::assert_font
