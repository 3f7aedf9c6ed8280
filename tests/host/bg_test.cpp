// Layer kinds by video mode and the affine registers of a rotated layer.
#include "library/bg.h"

#include <gtest/gtest.h>

namespace {

using vev::bg::layer_type;
using vev::bg::rot_layer_params;

TEST(LayerType, ByModeAndLayer) {
  const std::uint8_t want[3][4] = {{0, 0, 0, 0}, {0, 0, 1, 0xFF}, {0xFF, 0xFF, 1, 1}};
  for (unsigned mode = 0; mode < 3; ++mode)
    for (unsigned bg = 0; bg < 4; ++bg)
      EXPECT_EQ(want[mode][bg], layer_type(mode, bg)) << mode << "," << bg;
  EXPECT_EQ(0xFF, layer_type(3, 2));  // bitmap modes and absent layers read no table
  EXPECT_EQ(0xFF, layer_type(7, 0));
  EXPECT_EQ(0xFF, layer_type(0, 4));
}

TEST(RotBg, ScreenCentreAndQuarterTurn) {
  const auto id = rot_layer_params(0, 120, 80, 120, 80, 256);
  EXPECT_EQ((vev::AffineParams{0, 0, 256, 0, 0, 256}.x), id.x);
  EXPECT_EQ(0, id.y);
  EXPECT_EQ(256, id.pa);
  EXPECT_EQ(0, id.pb);
  EXPECT_EQ(0, id.pc);
  EXPECT_EQ(256, id.pd);

  const auto q = rot_layer_params(90, 0, 0, 120, 80, 256);
  EXPECT_EQ(30720, q.x);
  EXPECT_EQ(20480, q.y);
  EXPECT_EQ(0, q.pa);
  EXPECT_EQ(255, q.pb);
  EXPECT_EQ(-255, q.pc);
  EXPECT_EQ(0, q.pd);

  const auto wrapped = rot_layer_params(450, 0, 0, 120, 80, 256);  // taken modulo 360
  EXPECT_EQ(q.x, wrapped.x);
  EXPECT_EQ(q.pb, wrapped.pb);
}

// With one scale factor for both axes the layer rotation writes what vev_RotBgEx writes for the
// same map point.
TEST(RotBg, MatchesRotBgExWithEqualScales) {
  for (std::uint16_t angle = 0; angle < 360; angle += 7) {
    for (std::int32_t zoom : {64, 256, 300, 1000}) {
      for (std::int16_t mx : {0, 64, 120, 1000}) {
        const auto a =
            rot_layer_params(angle, 120, 80, mx, static_cast<std::int16_t>(mx / 2), zoom);
        const auto b = vev::rot_bg_params(angle, 120, 80, static_cast<std::uint16_t>(mx),
                                          static_cast<std::uint16_t>(mx / 2), zoom, zoom);
        EXPECT_EQ(b.x, a.x);
        EXPECT_EQ(b.y, a.y);
        EXPECT_EQ(b.pa, a.pa);
        EXPECT_EQ(b.pb, a.pb);
        EXPECT_EQ(b.pc, a.pc);
        EXPECT_EQ(b.pd, a.pd);
      }
    }
  }
}

TEST(RotBg, NegativeRotationPointShiftsArithmetically) {
  const auto p = rot_layer_params(0, 0, 0, -3, -1, 256);
  EXPECT_EQ(-3 * 256, p.x);
  EXPECT_EQ(-256, p.y);
}

}  // namespace
