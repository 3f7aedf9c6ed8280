// The dice screen's heaviest text drawing, shared by the cell benchmarks.
#pragma once

#include "library/zozedo.h"

// 237 blank characters drawn as the application draws text: four cells a character, 15
// characters a row, continuation rows from tile column 1.
template <void (*SetTile)(std::uint8_t, std::uint8_t, std::uint8_t, std::uint16_t) = vev_SetMapTile>
[[gnu::always_inline]] inline void draw_blanks() {
  unsigned x = 0;
  unsigned y = 20;
  for (unsigned ch = 0; ch < 237; ++ch) {
    SetTile(1, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0);
    SetTile(1, static_cast<std::uint8_t>(x + 1), static_cast<std::uint8_t>(y), 1);
    SetTile(1, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y + 1), 2);
    SetTile(1, static_cast<std::uint8_t>(x + 1), static_cast<std::uint8_t>(y + 1), 3);
    if (x >= 28) {
      y += 2;
      x = 1;
    } else {
      x += 2;
    }
  }
}

// The same 948 cells as drawn from fast internal RAM: what the cell write itself costs, with the
// least a call can cost around it.
VEV_FAST_CALL void draw_blanks_fast();
VEV_FAST_CALL void draw_blanks_fast_cpp();
