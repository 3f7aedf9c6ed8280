// Windows.
#include "win.h"

#include "assert.h"
#include "hw/registers.h"

// Indexed by window number; vev_CreateWin fills one entry and vev_CopyWinToHW reads all three, so
// the registers always show every stored record.
WinRecord vev_win[3] = {};

namespace {

// Bounds both window_bit and the guard in vev_CreateWin, so no switch bit and no record exists
// past index 2.
constexpr std::uint32_t WINDOW_COUNT = 3;

// Window `winno`'s switch in DISPCNT; 0 for a window that does not exist.
std::uint16_t window_bit(std::uint32_t winno) {
  // Window n's switch is WIN0 shifted left by n (window 2 gets WIN0 << 2); an out-of-range number
  // yields 0, which makes the DISPCNT clear and set calls change nothing.
  return winno < WINDOW_COUNT ? static_cast<std::uint16_t>(hw::dispcnt::WIN0 << winno) : 0;
}

// `low` in the low byte, `high` in `high_field`, without masking either.
std::uint16_t pair(std::uint32_t low, std::uint32_t high, hw::Field16 high_field) {
  // The field supplies only its shift; the field width is not applied to `high`.
  return vev::win::pair(low, high, high_field.shift);
}

}  // namespace

void vev_InitWin() {
  for (WinRecord& w : vev_win) w = WinRecord{};
}

void vev_CreateWin(std::uint32_t winno, std::uint32_t x1, std::uint32_t y1, std::uint32_t x2,
                   std::uint32_t y2, std::uint32_t inside_on_for, std::uint32_t outside_on_for,
                   std::uint32_t spare) {
  // Clearing and then setting leaves this window's switch on and every other DISPCNT bit as it
  // was.
  hw::DISPCNT.clear_bits(window_bit(winno));
  hw::DISPCNT.set_bits(window_bit(winno));
  VEV_ASSERT_AS(inside_on_for <= 31, "vev_CreateWin: turned_on_for has an illegal input value",
                "inside_on_for<32", 93);
  VEV_ASSERT_AS(winno <= 2, "vev_CreateWin: winno has an illegal input value", "winno<3", 94);
  VEV_ASSERT_AS(winno <= 2, "vev_CreateWin: winno has an illegal input value", "winno<3", 95);
  // Returning here keeps an out-of-range winno from indexing past vev_win after its assertions.
  if (winno >= WINDOW_COUNT) return;  // no record beyond the third
  vev_win[winno] = WinRecord{x1, y1, x2, y2, inside_on_for, outside_on_for, spare};
  // All six registers are rewritten, so the other windows' stored records are written again too.
  vev_CopyWinToHW();
}

void vev_DeleteWin(std::uint32_t winno) { hw::DISPCNT.clear_bits(window_bit(winno)); }

void vev_CopyWinToHW() {
  // The exclusive right edge goes in the low byte and the left edge in START; for x1 16 and x2 200
  // the value is 200 | 16 << START.shift.
  hw::WIN0H.write(pair(vev_win[0].x2, vev_win[0].x1, hw::winedge::START));
  hw::WIN0V.write(pair(vev_win[0].y2, vev_win[0].y1, hw::winedge::START));
  hw::WIN1H.write(pair(vev_win[1].x2, vev_win[1].x1, hw::winedge::START));
  hw::WIN1V.write(pair(vev_win[1].y2, vev_win[1].y1, hw::winedge::START));
  hw::WININ.write(pair(vev_win[0].inside_on_for, vev_win[1].inside_on_for, hw::winin::WIN1));
  // Only window 0's outside mask is written; the outside_on_for of window 1 and the object window
  // never reach a register.
  hw::WINOUT.write(pair(vev_win[0].outside_on_for, vev_win[2].inside_on_for, hw::winout::OBJ_WIN));
}
