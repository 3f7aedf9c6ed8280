// Palette clearing and inverting over ranges of the background palette.
#include "extensions/helpalette.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using hel::pal::bank_range;
using hel::pal::colour_of;
using hel::pal::inverse;
using hel::pal::Range;
using Palette = std::array<std::uint16_t, 256>;

// Each entry is 0x8000 | i * 97. The product stays below 0x8000 (255 * 97 = 24735), so bit 15 is
// set in every entry and no two entries are equal. A write to any wrong entry therefore shows up
// as a changed value.
Palette numbered() {
  Palette p{};
  for (unsigned i = 0; i < 256; ++i) p[i] = static_cast<std::uint16_t>(0x8000 | i * 97);
  return p;
}

// Entries [start, end) hold `inside(old)`, all others their old colour.
template <typename F>
void expect_only_range(const Palette& before, const Palette& after, unsigned start, unsigned end,
                       F inside) {
  // Every entry is checked, not only the range, so a write past either end of the range fails too.
  for (unsigned i = 0; i < 256; ++i) {
    const bool in = i >= start && i < end;
    EXPECT_EQ(in ? inside(before[i]) : before[i], after[i]) << "entry " << i;
  }
}

// Each 8-bit component is shifted right by three into a 5-bit field: red at bit 0, green at bit 5,
// blue at bit 10. For example, 8 >> 3 = 1, 15 >> 3 = 1 and 255 >> 3 = 31.
TEST(PalBgClear, ComponentsLoseTheirLowThreeBits) {
  EXPECT_EQ(0, colour_of(7, 0, 0));
  EXPECT_EQ(1, colour_of(8, 0, 0));
  EXPECT_EQ(1 << 5, colour_of(0, 15, 7));
  EXPECT_EQ(31 << 10, colour_of(0, 0, 255));
  EXPECT_EQ(0x7FFF, colour_of(255, 255, 255));
}

// The range end is exclusive. bank_range(14) is 14 * 16 = 224 up to 240, and bank 15's end wraps
// to 0, which is not above its start of 240, so nothing changes.
TEST(PalBgClear, RangesEndBeforeTheirEnd) {
  struct Case {
    Range r;
    unsigned start, end;  // entries changed
  } const cases[] = {
      {{0, 255}, 0, 255},  // the 256 routine: entry 255 keeps its colour
      {bank_range(0), 0, 16},  {bank_range(14), 224, 240},
      {bank_range(15), 0, 0},                     // ends at 0: nothing
      {bank_range(16), 0, 16},                    // taken modulo 256
      {{10, 10}, 0, 0},        {{20, 10}, 0, 0},  // end not above start
      {{254, 255}, 254, 255},
  };
  for (const Case& c : cases) {
    const Palette before = numbered();
    Palette set = before;
    // Both routines must honour exactly the same entries of the same range.
    hel::pal::set_range(set, c.r, 0x7FFF);
    expect_only_range(before, set, c.start, c.end, [](std::uint16_t) { return 0x7FFF; });
    Palette inverted = before;
    hel::pal::invert_range(inverted, c.r);
    expect_only_range(before, inverted, c.start, c.end, inverse);
  }
}

// Each component c becomes 31 - c (1, 2, 31 gives 30, 29, 0) and bit 15 always ends up 0.
TEST(PalBgInvert, ComponentsMirrorAndBit15Clears) {
  EXPECT_EQ(vev::pal::rgb(30, 29, 0), inverse(vev::pal::rgb(1, 2, 31)));
  EXPECT_EQ(0x7FFF, inverse(0x8000));
  EXPECT_EQ(0, inverse(0xFFFF));
  // Every 16-bit value is tried. ASSERT stops at the first failure instead of printing thousands
  // of messages.
  for (unsigned c = 0; c < 0x10000; ++c) {
    const auto colour = static_cast<std::uint16_t>(c);
    ASSERT_EQ(colour & 0x7FFF, inverse(inverse(colour))) << c;  // twice: back, bit 15 left 0
  }
}

}  // namespace
