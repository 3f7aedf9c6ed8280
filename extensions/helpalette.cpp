// Background palette helpers.
#include "helpalette.h"

using hel::pal::Range;

// Both ends are excluded-end indices, so end 255 leaves entry 255 unchanged; no Range can reach
// 256.
void hel_PalBgClearEx(std::uint8_t start, std::uint8_t end, std::uint8_t red, std::uint8_t green,
                      std::uint8_t blue) {
  hel::pal::set_bg_range(Range{start, end}, hel::pal::colour_of(red, green, blue));
}

void hel_PalBgClear256() { hel_PalBgClearEx(0, 255, 0, 0, 0); }

void hel_PalBgClear16(std::uint8_t bank) {
  // bank_range wraps modulo 256: bank 15 gives start 240, end 0, an empty range, so nothing is
  // cleared.
  const Range r = hel::pal::bank_range(bank);
  hel_PalBgClearEx(r.start, r.end, 0, 0, 0);
}

void hel_PalBgInvertEx(std::uint8_t start, std::uint8_t end) {
  hel::pal::invert_bg_range(Range{start, end});
}

void hel_PalBgInvert256() { hel_PalBgInvertEx(0, 255); }

void hel_PalBgInvert16(std::uint8_t bank) {
  const Range r = hel::pal::bank_range(bank);
  hel_PalBgInvertEx(r.start, r.end);
}
