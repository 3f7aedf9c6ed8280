// The dice screen's heaviest text drawing, shared by the cell benchmarks.
#pragma once

#include "library/zozedo.h"

// 237 blank characters drawn as the application draws text: four cells a character, 15
// characters a row, continuation rows from tile column 1.
[[gnu::always_inline]] inline void draw_blanks() {
  unsigned x = 0;
  unsigned y = 20;
  for (unsigned ch = 0; ch < 237; ++ch) {
    vev_SetMapTile(1, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0);
    vev_SetMapTile(1, static_cast<std::uint8_t>(x + 1), static_cast<std::uint8_t>(y), 1);
    vev_SetMapTile(1, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y + 1), 2);
    vev_SetMapTile(1, static_cast<std::uint8_t>(x + 1), static_cast<std::uint8_t>(y + 1), 3);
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
