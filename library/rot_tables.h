// Fixed-point sine and cosine of whole degrees, 8 fraction bits (256 = 1.0), built at compile time.
// Entry i is 256 × sin(i × p / 180) (cosine likewise) truncated toward zero, with p = 3.14159, so
// the quarter-turn values are 255 and −255 rather than ±256.
#pragma once

#include <array>
#include <cstdint>

namespace vev::rot_detail {

inline constexpr double P = 3.14159;

// sin(x) for |x| ≤ 2p, by its series after reduction to [−p/2, p/2] in double precision.
// The reduction uses the true π so the result is the sine of x itself.
constexpr double sine(double x) {
  constexpr double pi = 3.14159265358979323846;
  while (x > pi) x -= 2 * pi;
  while (x < -pi) x += 2 * pi;
  if (x > pi / 2) x = pi - x;
  if (x < -pi / 2) x = -pi - x;
  double term = x;
  double sum = x;
  for (int n = 1; n < 30; ++n) {
    term *= -x * x / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

constexpr std::int32_t to_fixed(double v) { return static_cast<std::int32_t>(v * 256.0); }

constexpr std::array<std::int32_t, 360> make_table(bool cosine) {
  std::array<std::int32_t, 360> t{};
  for (int i = 0; i < 360; ++i) {
    const double a = i * P / 180.0;
    t[static_cast<unsigned>(i)] = to_fixed(cosine ? sine(a + 3.14159265358979323846 / 2) : sine(a));
  }
  return t;
}

}  // namespace vev::rot_detail

// Sine and cosine of 0 … 359 degrees in 8.8 fixed point (256 = 1).
inline constexpr std::array<std::int32_t, 360> SIN_SFP32 = vev::rot_detail::make_table(false);
inline constexpr std::array<std::int32_t, 360> COS_SFP32 = vev::rot_detail::make_table(true);

static_assert(COS_SFP32[0] == 256);
static_assert(SIN_SFP32[90] == 255);
static_assert(COS_SFP32[180] == -255);
static_assert(SIN_SFP32[270] == -255);
static_assert(SIN_SFP32[1] == 4);
static_assert(SIN_SFP32[11] == 48);
static_assert(SIN_SFP32[0] == 0 && SIN_SFP32[180] == 0);
