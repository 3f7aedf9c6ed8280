// The fixed-point sine tables and the affine parameters of a rotation layer.
#include "library/rot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SineTables, EveryEntryIsTheTruncatedFormula) {
  for (int i = 0; i < 360; ++i) {
    const long double a = i * 3.14159L / 180.0L;
    EXPECT_EQ(SIN_SFP32[static_cast<std::size_t>(i)],
              static_cast<std::int32_t>(256.0L * std::sin(a)))
        << i;
    EXPECT_EQ(COS_SFP32[static_cast<std::size_t>(i)],
              static_cast<std::int32_t>(256.0L * std::cos(a)))
        << i;
  }
}

TEST(RotBgParams, KnownTransforms) {
  struct Case {
    std::uint16_t angle;
    std::int32_t cx, cy;
    std::uint16_t mx, my;
    std::int32_t zx, zy;
    vev::AffineParams want;
  } const cases[] = {
      {0, 0, 0, 0, 0, 256, 256, {0, 0, 256, 0, 0, 256}},    // identity
      {90, 0, 0, 0, 0, 256, 256, {0, 0, 0, 255, -255, 0}},  // quarter turn
      {360, 0, 0, 0, 0, 256, 256, {0, 0, 256, 0, 0, 256}},  // taken modulo 360
      {450, 0, 0, 0, 0, 256, 256, {0, 0, 0, 255, -255, 0}},
      // Unequal zooms: cx is scaled by zoom_y, cy by zoom_x.
      // a = 512*10>>8 = 20, b = 128*4>>8 = 2; X = (5<<8) - 256*20 = -3840; Y = (7<<8) - 256*2 =
      // 1280
      {0, 10, 4, 5, 7, 128, 512, {-3840, 1280, 128, 0, 0, 512}},
  };
  for (const auto& c : cases) {
    const vev::AffineParams p = vev::rot_bg_params(c.angle, c.cx, c.cy, c.mx, c.my, c.zx, c.zy);
    EXPECT_EQ(p.x, c.want.x) << c.angle;
    EXPECT_EQ(p.y, c.want.y) << c.angle;
    EXPECT_EQ(p.pa, c.want.pa) << c.angle;
    EXPECT_EQ(p.pb, c.want.pb) << c.angle;
    EXPECT_EQ(p.pc, c.want.pc) << c.angle;
    EXPECT_EQ(p.pd, c.want.pd) << c.angle;
  }
}

}  // namespace
