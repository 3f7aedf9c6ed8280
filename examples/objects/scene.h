// The objects demonstration's still scene, shared by the program that shows it and the test that
// checks its picture: where each object stands, its pixels (palette indices, 0 transparent) and
// the palette.
#pragma once

#include <cstdint>

namespace scene {

// Colour `index` of the object palette; 16-colour bank b uses indices 16b … 16b + 15.
constexpr std::uint16_t obj_colour(unsigned index) {
  return static_cast<std::uint16_t>((index * 7u % 32u) | (index / 8u % 32u) << 5 |
                                    (31u - index % 32u) << 10);
}
inline constexpr std::uint16_t BACKDROP = 0x1084;  // dark grey

// A 32×32 16-colour square: a checker of colours 1 and 2 in 8-pixel cells with a transparent
// diagonal band, so what stands behind shows through.
constexpr unsigned square_pixel(unsigned x, unsigned y) {
  const unsigned d = x > y ? x - y : y - x;
  if (d < 3) return 0;
  return ((x / 8 + y / 8) & 1u) != 0 ? 2 : 1;
}

// A 16×16 256-colour tile of many colours with a transparent 4×4 hole in the middle.
constexpr unsigned gradient_pixel(unsigned x, unsigned y) {
  if (x >= 6 && x < 10 && y >= 6 && y < 10) return 0;
  return 32 + y * 13 + x;
}

struct Placed {
  int x, y;
  unsigned size;     // width and height in pixels
  bool colours_256;  // else 16 colours
  unsigned bank;     // 16-colour palette bank
};

// The shown objects in draw order, front first: the second square stands in front of the first,
// which it overlaps; the gradient and its clone overlap too. A hidden square sits at HIDDEN.
inline constexpr Placed SHOWN[] = {
    {56, 52, 32, false, 2},  // square B, moved in front of A
    {40, 40, 32, false, 1},  // square A
    {150, 90, 16, true, 0},  // gradient C
    {158, 98, 16, true, 0},  // its clone, behind it
};
inline constexpr Placed HIDDEN = {120, 30, 32, false, 3};

// The palette index at (x, y) of a placed object, 0 where it is transparent.
constexpr unsigned index_at(const Placed& p, int x, int y) {
  const auto u = static_cast<unsigned>(x - p.x);
  const auto v = static_cast<unsigned>(y - p.y);
  if (x < p.x || y < p.y || u >= p.size || v >= p.size) return 0;
  if (p.colours_256) return gradient_pixel(u, v);
  const unsigned n = square_pixel(u, v);
  return n == 0 ? 0 : p.bank * 16 + n;
}

// The colour the scene shows at screen pixel (x, y).
constexpr std::uint16_t colour_at(int x, int y) {
  for (const Placed& p : SHOWN) {
    const unsigned index = index_at(p, x, y);
    if (index != 0) return obj_colour(index);
  }
  return BACKDROP;
}

}  // namespace scene
