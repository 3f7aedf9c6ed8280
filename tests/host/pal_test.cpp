// Colour packing and fade arithmetic.
#include "library/pal.h"

#include <gtest/gtest.h>

namespace {

using vev::pal::fade_colour;
using vev::pal::rgb;
using vev::pal::shift_colour;

TEST(Palette, EightBitComponentsLoseTheirLowBits) {
  // Each component keeps its top five bits: 255 gives 31 red and 128 gives 16 green (16 << 5 is
  // 0x200), while 7 gives 0 blue.
  EXPECT_EQ(0x021F, vev::pal::rgb_from_8bit(255, 128, 7));
  EXPECT_EQ(0x7FFF, vev::pal::rgb_from_8bit(255, 255, 255));
  // 8 >> 3 is 1 but 7 >> 3 is 0, so a value just under a multiple of 8 rounds down.
  EXPECT_EQ(rgb(1, 0, 0), vev::pal::rgb_from_8bit(8, 7, 0));
}

TEST(FadePal, DarkensComponentsAboveTheStepOnly) {
  std::uint16_t c = rgb(10, 1, 0);
  c = fade_colour(c, 1);
  EXPECT_EQ(rgb(9, 1, 0), c);
  EXPECT_EQ(rgb(8, 1, 0), fade_colour(c, 1));
  EXPECT_EQ(rgb(1, 1, 1), fade_colour(rgb(1, 1, 1), 1));  // never changes
  // Only components above the step lose it: 31 and 8 drop by 4, while 3 stays.
  EXPECT_EQ(rgb(27, 3, 4), fade_colour(rgb(31, 3, 8), 4));
  EXPECT_EQ(rgb(31, 0, 0), fade_colour(0x801F, 0));  // bit 15 dropped
}

TEST(FadePalCol, AddsTheStepAndStopsAtZero) {
  EXPECT_EQ(rgb(0, 6, 27), shift_colour(rgb(2, 10, 31), -4));
  // Each of 3, 4 and 2 minus 4 reaches zero or below and is held at 0.
  EXPECT_EQ(0, shift_colour(rgb(3, 4, 2), -4));
  EXPECT_EQ(rgb(5, 5, 5), shift_colour(rgb(3, 3, 3), 2));
}

// A brightening step (negative for vev_FadePal, positive for vev_FadePalCol) holds each
// component at 31: whatever one field holds, its neighbours come out as they would beside 0.
TEST(Fades, ComponentsNeverRunIntoTheNextField) {
  for (int step = -128; step <= 127; ++step) {
    // These are reference results for black, so a field leaking into a neighbour shows as masked
    // bits that differ from these.
    const std::uint16_t fade_of_zero = fade_colour(0, step);
    const std::uint16_t shift_of_zero = shift_colour(0, step);
    for (unsigned v = 0; v < 32; ++v) {
      for (unsigned field = 0; field < 3; ++field) {
        // Puts v in one field alone, so field 1 with v 3 gives 0x0060.
        const auto c = static_cast<std::uint16_t>(v << (5 * field));
        const std::uint16_t others = static_cast<std::uint16_t>(0x7FFF & ~(31u << (5 * field)));
        ASSERT_EQ(fade_of_zero & others, fade_colour(c, step) & others) << step << " " << v;
        ASSERT_EQ(shift_of_zero & others, shift_colour(c, step) & others) << step << " " << v;
        ASSERT_EQ(0, fade_colour(c, step) & 0x8000);
        ASSERT_EQ(0, shift_colour(c, step) & 0x8000);
      }
    }
  }
  // 30 + 5 stops at 31, and 0 rises to 5 because 0 is above a step of −5.
  EXPECT_EQ(rgb(31, 31, 5), fade_colour(rgb(30, 31, 0), -5));
  EXPECT_EQ(rgb(31, 31, 31), shift_colour(rgb(29, 31, 31), 3));
}

}  // namespace
