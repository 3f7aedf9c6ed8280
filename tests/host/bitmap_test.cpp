// Line drawing and the mode-4 pixel byte.
#include "library/bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using Pixels = std::vector<std::pair<int, int>>;

Pixels line(int x1, int y1, int x2, int y2) {
  Pixels p;
  vev::bitmap::for_each_line_pixel(x1, y1, x2, y2,
                                   [&](std::int32_t x, std::int32_t y) { p.emplace_back(x, y); });
  return p;
}

TEST(PutLine, PixelSequences) {
  struct Case {
    int x1, y1, x2, y2;
    Pixels want;
  } const cases[] = {
      {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {3, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
      {0, 0, 0, 0, {{0, 0}}},
      {5, 3, 5, 0, {{5, 3}, {5, 2}, {5, 1}, {5, 0}}},
      // Shallow, then the same line drawn backwards: a different set of pixels.
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      // Steep, both directions.
      {0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {2, 4, 0, 0, {{2, 4}, {1, 3}, {1, 2}, {0, 1}, {0, 0}}},
      // Ties (decision variable 0) take the diagonal step.
      {0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
      {2, 1, 0, 0, {{2, 1}, {1, 0}, {0, 0}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
      {-2, 1, 1, -1, {{-2, 1}, {-1, 0}, {0, 0}, {1, -1}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, line(c.x1, c.y1, c.x2, c.y2))
        << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
}

// Every line starts and ends at its end points, has one pixel per step along its longer axis and
// moves at most one pixel in each direction per step.
TEST(PutLine, ConnectedFromEndToEnd) {
  for (int x2 = -9; x2 <= 9; ++x2) {
    for (int y2 = -9; y2 <= 9; ++y2) {
      const Pixels p = line(0, 0, x2, y2);
      ASSERT_EQ(std::max(std::abs(x2), std::abs(y2)) + 1, static_cast<int>(p.size()));
      EXPECT_EQ(std::make_pair(0, 0), p.front());
      EXPECT_EQ(std::make_pair(x2, y2), p.back());
      for (std::size_t i = 1; i < p.size(); ++i) {
        ASSERT_LE(std::abs(p[i].first - p[i - 1].first), 1);
        ASSERT_LE(std::abs(p[i].second - p[i - 1].second), 1);
      }
    }
  }
  // The whole range of 16-bit coordinates: no overflow in the decision variable or the count.
  const Pixels wide = line(-32768, 5, 32767, -3);
  EXPECT_EQ(65536u, wide.size());
  EXPECT_EQ(std::make_pair(32767, -3), wide.back());
  const Pixels screen = line(0, 0, 239, 159);
  EXPECT_EQ(240u, screen.size());
}

TEST(PutPixel, Mode4ReplacesOneByteOfTheUnit) {
  EXPECT_EQ(0x0734, vev::bitmap::with_pixel_byte(0x1234, 3, 7));  // odd x: high byte
  EXPECT_EQ(0x1207, vev::bitmap::with_pixel_byte(0x1234, 2, 7));  // even x: low byte
  EXPECT_EQ(0xFF00, vev::bitmap::with_pixel_byte(0xFFFF, 0, 0));
}

}  // namespace
