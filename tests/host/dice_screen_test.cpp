// The dice screen's text on layer 1: where the tile font puts each character, and that the text
// areas, which write only the cells that change, leave the map exactly as drawing every text in
// full would.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "app/layout.h"

namespace {

using namespace pipkit;

// A 64 × 64 map; cells outside it are left alone, as the map cell write does.
struct FakeMap {
  std::array<std::uint16_t, 64 * 64> cells{};
  int writes = 0;
  void operator()(std::uint8_t x, std::uint8_t y, std::uint16_t tile) {
    ++writes;
    if (x < 64 && y < 64) cells[y * 64u + x] = tile;
  }
  std::uint16_t at(unsigned x, unsigned y) const { return cells[y * 64u + x]; }
  // The character whose top-left tile is at (x, y), '?' if the four tiles are not one glyph.
  char glyph_at(unsigned x, unsigned y) const {
    const unsigned t = at(x, y);
    if (t % 4 != 0 || at(x + 1, y) != t + 1 || at(x, y + 1) != t + 2 || at(x + 1, y + 1) != t + 3)
      return '?';
    return static_cast<char>(32 + t / 4);
  }
};

// Plain drawing and area drawing on one fake map.
struct Screen {
  FakeMap map;
  void operator()(std::int32_t row, std::int32_t column, const char* text) {
    draw_text(map, row, column, text);
  }
  void operator()(TextArea& area, const char* text) { update_area(map, area, text); }
};

TEST(TileFont, EmptyTextDrawsNothing) {
  FakeMap map;
  draw_text(map, 3, 3, "");
  draw_text(map, 3, 3, nullptr);
  EXPECT_EQ(0, map.writes);
}

TEST(TileFont, TitleCoversTileColumnsZeroToTwentyOne) {
  FakeMap map;
  map.cells.fill(0xFFFF);
  draw_text(map, 0, 0, "GBA Tumbler");
  EXPECT_EQ(44, map.writes);
  for (unsigned i = 0; i < 11; ++i) EXPECT_EQ("GBA Tumbler"[i], map.glyph_at(2 * i, 0)) << i;
  EXPECT_EQ(0xFFFF, map.at(22, 0));
  EXPECT_EQ(0xFFFF, map.at(0, 2));
  EXPECT_EQ(0u, map.at(6, 0)) << "the space is tiles 0 to 3";
  EXPECT_EQ(3u, map.at(7, 1));
}

TEST(TileFont, ContinuationRowsStartOneTileRight) {
  FakeMap map;
  map.cells.fill(0xFFFF);
  draw_text(map, 9, 0, "ABCDEFGHIJKLMNOP");  // 16 characters
  EXPECT_EQ('O', map.glyph_at(28, 18));
  EXPECT_EQ('P', map.glyph_at(1, 20));
  EXPECT_EQ(0xFFFF, map.at(0, 20));

  map.cells.fill(0xFFFF);
  draw_text(map, 2, 10, "abcdefghijklmnopqrstuv");  // five on row 2, fifteen on row 3, then row 4
  EXPECT_EQ('e', map.glyph_at(28, 4));
  EXPECT_EQ('f', map.glyph_at(1, 6));
  EXPECT_EQ('t', map.glyph_at(29, 6)) << "a continuation row ends at tile column 29";
  EXPECT_EQ('u', map.glyph_at(1, 8));
  EXPECT_EQ('v', map.glyph_at(3, 8));
}

TEST(TextArea, WritesOnlyWhatChangesAndBlanksTheRest) {
  FakeMap map;
  char shown[LABEL_CELLS] = {};
  TextArea area{4, LABEL_COLUMN, LABEL_CELLS, shown};
  update_area(map, area, "10D10+0");
  EXPECT_EQ(4 * LABEL_CELLS, map.writes) << "the first drawing writes every cell";
  map.writes = 0;
  update_area(map, area, "10D10+0");
  EXPECT_EQ(0, map.writes);
  update_area(map, area, "9D10+0");  // every character moves one cell left
  EXPECT_EQ(4 * 7, map.writes);
  std::string row;
  for (unsigned c = 0; c < LABEL_CELLS; ++c) row += map.glyph_at(2 + 2 * c, 8);
  EXPECT_EQ("9D10+0        ", row);
}

// The screen drawn as plainly as possible: every text in full, a label or a result followed by
// spaces to text column 14, a roll's detail view blanked with 237 spaces first.
struct PlainScreen {
  FakeMap map;
  void text(std::int32_t row, std::int32_t column, const std::string& s) {
    draw_text(map, row, column, s.c_str());
  }
  void padded(std::int32_t row, std::int32_t column, const std::string& s) {
    text(row, column, s + std::string(15 - column - s.size(), ' '));
  }
  void label(const DiceTable& table, unsigned line) {
    char label[LABEL_CAPACITY];
    const DiceLine v = line_values(table, line);
    format_label(label, v.count, v.modifier, v.sides);
    padded(static_cast<std::int32_t>(line), 1, label);
  }
  void tick(std::uint8_t frame_counter, std::uint8_t selected, const DiceTable& table) {
    if (frame_counter & 1) {
      for (std::int32_t row = 1; row <= 8; ++row) text(row, 0, " ");
    } else {
      text(selected, 0, ">");
      label(table, selected);
    }
  }
  void roll(const RollTexts& texts) {
    text(10, 0, std::string(237, ' '));
    text(10, 0, texts.detail);
    padded(9, 0, texts.result);
    padded(19, 0, texts.result);
  }
};

TEST(DiceScreenAreas, LeaveTheMapAsDrawingEveryTextInFull) {
  std::mt19937 random_engine(2024);
  auto uniform = [&](int lowest, int highest) {
    return std::uniform_int_distribution<int>(lowest, highest)(random_engine);
  };
  DiceTable table = {{4, 6, 8, 10, 12, 20, 100, 50}, {1, 1, 1, 1, 1, 1, 1, 1}, {}};
  PlainScreen plain;
  Screen fast;
  ScreenAreas areas;
  plain.text(0, 0, TITLE);
  fast(0, 0, TITLE);
  for (unsigned line = 1; line <= 8; ++line) plain.label(table, line);
  draw_all_labels(fast, areas, table);
  blank_roll_rows(fast, fast, areas);  // blank cells where the plain screen has none yet

  DiceGenerator generator;
  bool rolled = false;
  int fast_writes = 0;
  int plain_writes = 0;
  for (int event = 0; event < 3000; ++event) {
    const auto line = static_cast<unsigned>(uniform(1, 8));
    table[ROW_COUNT][line - 1] = uniform(0, 3) == 0 ? uniform(1, 99) : uniform(1, 12);
    table[ROW_MODIFIER][line - 1] = uniform(0, 99);
    if (line == 8) table[ROW_SIDES][7] = uniform(1, 99);
    fast.map.writes = plain.map.writes = 0;
    if (uniform(0, 2) == 0) {
      RollTexts texts;
      generator.stir(static_cast<std::uint32_t>(event));
      const DiceLine v = line_values(table, line);
      build_roll_texts(
          texts, [&] { return generator.draw(); }, v.count, v.sides, v.modifier);
      plain.roll(texts);
      draw_roll(fast, areas, texts);
      rolled = true;
    } else {
      const auto frame_counter = static_cast<std::uint8_t>(uniform(0, 255));
      plain.tick(frame_counter, static_cast<std::uint8_t>(line), table);
      cursor_tick(fast, areas, frame_counter, static_cast<std::uint8_t>(line), table);
    }
    fast_writes += fast.map.writes;
    plain_writes += plain.map.writes;
    // Before the first roll only the rows above the result differ: blank cells against none.
    const std::size_t compared = rolled ? fast.map.cells.size() : 18u * 64u;
    for (std::size_t i = 0; i < compared; ++i)
      ASSERT_EQ(plain.map.cells[i], fast.map.cells[i])
          << "event " << event << ", cell (" << i % 64 << ", " << i / 64 << ")";
  }
  EXPECT_LT(fast_writes * 3, plain_writes) << "most cells keep their character";
}

}  // namespace
