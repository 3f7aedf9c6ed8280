// Background palette helpers: ranges of the 256 background colours set to one colour or
// inverted. A range runs from entry `start` to entry `end` − 1; a range whose end is not above
// its start is empty, and entry 255 lies outside every range.
#pragma once

#include <cstdint>

#include "library/hw/memories.h"
#include "library/pal.h"
#include "library/start/fast_call.h"

// Sets entries start … end − 1 to the colour of the 8-bit components (their low three bits
// dropped).
void hel_PalBgClearEx(std::uint8_t start, std::uint8_t end, std::uint8_t red, std::uint8_t green,
                      std::uint8_t blue);
// Entries 0 … 254 black; entry 255 keeps its colour.
void hel_PalBgClear256();
// The 16 entries of bank `bank` black: entries (16 × bank) mod 256 to (16 × bank + 16) mod 256,
// so bank 15, whose range ends at 0, changes nothing, and bank 16 + n acts as bank n.
void hel_PalBgClear16(std::uint8_t bank);
// Replaces each entry start … end − 1 by its inverse: every component c becomes 31 − c, bit 15
// becomes 0.
void hel_PalBgInvertEx(std::uint8_t start, std::uint8_t end);
// Inverts entries 0 … 254; entry 255 keeps its colour.
void hel_PalBgInvert256();
// Inverts the 16 entries of bank `bank`, the range of hel_PalBgClear16.
void hel_PalBgInvert16(std::uint8_t bank);

namespace hel::pal {

struct Range {
  std::uint8_t start;
  std::uint8_t end;  // excluded
};

// Bank `bank`'s range, both ends taken modulo 256: bank 15 ends at 0 and is empty.
constexpr Range bank_range(std::uint8_t bank) {
  return {static_cast<std::uint8_t>(16u * bank), static_cast<std::uint8_t>(16u * bank + 16u)};
}

// The colour of three 8-bit components.
constexpr std::uint16_t colour_of(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return vev::pal::rgb_from_8bit(red, green, blue);
}

// Every 5-bit component c becomes 31 − c; bit 15 becomes 0.
constexpr std::uint16_t inverse(std::uint16_t colour) {
  constexpr std::uint16_t COMPONENTS =
      hw::colour::RED.mask() | hw::colour::GREEN.mask() | hw::colour::BLUE.mask();
  return static_cast<std::uint16_t>(~colour & COMPONENTS);
}

// The loops over palette entries `start` … `end` − 1 (empty when end ≤ start), one 16-bit read or
// write per entry; `entries` is anything indexable by entry number.
template <typename Entries>
constexpr void set_range(Entries&& entries, Range r, std::uint16_t colour) {
  for (unsigned i = r.start; i < r.end; ++i) entries[i] = colour;
}

template <typename Entries>
constexpr void invert_range(Entries&& entries, Range r) {
  for (unsigned i = r.start; i < r.end; ++i) entries[i] = inverse(entries[i]);
}

// The same loops over background palette memory, from fast internal RAM.
VEV_FAST_CALL void set_bg_range(Range r, std::uint16_t colour);
VEV_FAST_CALL void invert_bg_range(Range r);

}  // namespace hel::pal
