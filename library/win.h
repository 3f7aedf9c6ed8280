// Windows: a table of the two rectangular windows and the object window, pushed into the window
// registers, and each window's switch in the display control register.
#pragma once

#include <cstdint>

// One window. Every field is 32 bits, of which the low 16 reach the registers.
struct WinRecord {
  std::uint32_t x1;              // left edge, in pixels (windows 0 and 1)
  std::uint32_t y1;              // top edge, in lines
  std::uint32_t x2;              // right edge, exclusive
  std::uint32_t y2;              // bottom edge, exclusive
  std::uint32_t inside_on_for;   // layers shown inside: bit 0 … 3 BG0 … BG3, bit 4 objects
  std::uint32_t outside_on_for;  // layers shown outside all windows (window 0's record only)
  std::uint32_t spare;           // stored, never used
};

// Window 0, window 1, the object window. All zero at start-up and after vev_InitWin.
extern WinRecord vev_win[3];

// Sets every field of the three records to 0. Touches no register.
void vev_InitWin();
// Switches window `winno` (0, 1, 2 = object window) on, stores its record and writes all window
// registers from the table (vev_CopyWinToHW). Edges 0 … 255, layer masks 0 … 63: a larger value
// runs into the neighbouring field. `inside_on_for` above 31 or `winno` above 2 shows the
// assertion screen; the record is then stored all the same, except for a `winno` above 2, which
// changes nothing.
void vev_CreateWin(std::uint32_t winno, std::uint32_t x1, std::uint32_t y1, std::uint32_t x2,
                   std::uint32_t y2, std::uint32_t inside_on_for, std::uint32_t outside_on_for,
                   std::uint32_t spare);
// Switches window `winno` off; its record and the window registers stay. Above 2: nothing.
void vev_DeleteWin(std::uint32_t winno);
// Writes WIN0H, WIN0V, WIN1H, WIN1V, WININ and WINOUT, in this order, from the three records.
void vev_CopyWinToHW();

namespace vev::win {

// Two 8-bit register fields in one 16-bit value, `high` in bits 8–15, combined without masking.
constexpr std::uint16_t pair(std::uint32_t low, std::uint32_t high, unsigned high_shift) {
  return static_cast<std::uint16_t>((low & 0xFFFFu) | (high & 0xFFFFu) << high_shift);
}

}  // namespace vev::win
