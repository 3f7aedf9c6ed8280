// Windows and colour effects on the console: the register values of window and blending set-ups,
// window switches, the window table's reset, and the reports.
#include "assert_screen.h"
#include "framework/test.h"
#include "library/assert.h"
#include "library/fx.h"
#include "library/hw/hw.h"
#include "library/vev.h"
#include "library/win.h"

namespace {

constexpr const char* WIN_FILE = "library/win.cpp";

template <typename Register>
std::uint16_t peek(const Register&) {
  return target_test::peek_io(Register::address_v);
}

struct WindowRegisters {
  std::uint16_t win0h, win0v, win1h, win1v, winin, winout;
};

WindowRegisters window_registers() {
  return {peek(hw::WIN0H), peek(hw::WIN0V), peek(hw::WIN1H),
          peek(hw::WIN1V), peek(hw::WININ), peek(hw::WINOUT)};
}

bool same(const WindowRegisters& a, const WindowRegisters& b) {
  return a.win0h == b.win0h && a.win0v == b.win0v && a.win1h == b.win1h && a.win1v == b.win1v &&
         a.winin == b.winin && a.winout == b.winout;
}

bool record_is(unsigned winno, const WinRecord& want) {
  const WinRecord& r = vev_win[winno];
  return r.x1 == want.x1 && r.y1 == want.y1 && r.x2 == want.x2 && r.y2 == want.y2 &&
         r.inside_on_for == want.inside_on_for && r.outside_on_for == want.outside_on_for &&
         r.spare == want.spare;
}

bool table_is_zero() {
  for (unsigned w = 0; w < 3; ++w)
    if (!record_is(w, WinRecord{})) return false;
  return true;
}

}  // namespace

TEST_CASE(window_0_alone) {
  vev_InitWin();
  hw::DISPCNT.write(0x0403);
  vev_CreateWin(0, 8, 16, 232, 144, 0x13, 0x01, 0);
  CHECK_EQ(0x2403, hw::DISPCNT.read());
  const WindowRegisters r = window_registers();
  CHECK_EQ(0x08E8, r.win0h);
  CHECK_EQ(0x1090, r.win0v);
  CHECK_EQ(0, r.win1h);  // windows never created contribute zeros
  CHECK_EQ(0, r.win1v);
  CHECK_EQ(0x0013, r.winin);
  CHECK_EQ(0x0001, r.winout);
  CHECK(record_is(0, WinRecord{8, 16, 232, 144, 0x13, 0x01, 0}));
}

TEST_CASE(object_window_and_window_1) {
  vev_InitWin();
  hw::DISPCNT.write(0);
  vev_CreateWin(2, 0, 0, 0, 0, 0x10, 0, 0);
  CHECK_EQ(0x8000, hw::DISPCNT.read());
  CHECK_EQ(0x1000, peek(hw::WINOUT));
  // Window 1's rectangle and mask reach the registers; its outside mask and the object window's
  // rectangle do not. The spare value is stored only.
  vev_CreateWin(1, 1, 2, 3, 4, 0x1F, 0x3F, 77);
  vev_CreateWin(2, 9, 9, 9, 9, 0x10, 0x3F, 0);
  const WindowRegisters r = window_registers();
  CHECK_EQ(0, r.win0h);
  CHECK_EQ(0x0103, r.win1h);
  CHECK_EQ(0x0204, r.win1v);
  CHECK_EQ(0x1F00, r.winin);
  CHECK_EQ(0x1000, r.winout);
  CHECK_EQ(77u, vev_win[1].spare);
  CHECK_EQ(0xC000, hw::DISPCNT.read());
}

TEST_CASE(delete_switches_one_window_off) {
  vev_InitWin();
  hw::DISPCNT.write(0x0104);
  vev_CreateWin(0, 1, 1, 2, 2, 1, 1, 0);
  vev_CreateWin(1, 1, 1, 2, 2, 1, 1, 0);
  vev_CreateWin(2, 1, 1, 2, 2, 1, 1, 0);
  CHECK_EQ(0xE104, hw::DISPCNT.read());
  const WindowRegisters before = window_registers();
  vev_DeleteWin(1);
  CHECK_EQ(0xA104, hw::DISPCNT.read());
  CHECK(same(before, window_registers()));  // the registers and the record stay
  CHECK(record_is(1, WinRecord{1, 1, 2, 2, 1, 1, 0}));
  vev_CreateWin(1, 1, 1, 2, 2, 1, 1, 0);
  CHECK_EQ(0xE104, hw::DISPCNT.read());
  vev_DeleteWin(3);  // no such window
  vev_DeleteWin(0xFFFFFFFF);
  CHECK_EQ(0xE104, hw::DISPCNT.read());
}

TEST_CASE(large_values_run_into_the_neighbouring_field) {
  vev_InitWin();
  vev_CreateWin(0, 0x10, 0, 0x1FF, 0x10000, 0, 0, 0);  // only the low 16 bits are read
  CHECK_EQ(0x11FF, peek(hw::WIN0H));
  CHECK_EQ(0, peek(hw::WIN0V));
}

TEST_CASE(mask_above_31_reports_and_the_record_still_gets_it) {
  vev_InitWin();
  hw::DISPCNT.write(0);
  assert_screen::arm();
  vev_CreateWin(0, 8, 16, 232, 144, 32, 0x01, 0);
  CHECK(assert_screen::shows("vev_CreateWin: turned_on_for has an illegal input value",
                             "inside_on_for<32", WIN_FILE, 93));
  assert_screen::disarm();
  CHECK(record_is(0, WinRecord{8, 16, 232, 144, 32, 0x01, 0}));
  CHECK_EQ(0x0020, peek(hw::WININ));
}

TEST_CASE(window_number_above_2_reports_and_writes_no_record) {
  for (std::uint32_t winno : {3u, 4u, 19u, 0xFFFFFFFFu}) {
    vev_InitWin();
    vev_CreateWin(1, 1, 2, 3, 4, 5, 6, 7);
    const WindowRegisters before = window_registers();
    assert_screen::arm();
    vev_CreateWin(winno, 9, 9, 9, 9, 9, 9, 9);
    // Two checks of the number: the second report is the one on screen.
    CHECK(assert_screen::shows("vev_CreateWin: winno has an illegal input value", "winno<3",
                               WIN_FILE, 95));
    assert_screen::disarm();
    CHECK(record_is(0, WinRecord{}));
    CHECK(record_is(1, WinRecord{1, 2, 3, 4, 5, 6, 7}));
    CHECK(record_is(2, WinRecord{}));
    CHECK(same(before, window_registers()));
  }
  // With the report switched off the display control shows that no window switch moved.
  _zozedo_assert_to_dbgshow = 1;
  hw::DISPCNT.write(0x0403);
  vev_CreateWin(3, 9, 9, 9, 9, 9, 9, 9);
  vev_CreateWin(0xFFFFFFFF, 9, 9, 9, 9, 9, 9, 9);
  _zozedo_assert_to_dbgshow = 0;
  CHECK_EQ(0x0403, hw::DISPCNT.read());
  CHECK(record_is(0, WinRecord{}));
}

TEST_CASE(init_and_library_reset_clear_the_window_table) {
  for (WinRecord& w : vev_win) w = WinRecord{1, 2, 3, 4, 5, 6, 7};
  vev_InitWin();
  CHECK(table_is_zero());
  for (WinRecord& w : vev_win) w = WinRecord{1, 2, 3, 4, 5, 6, 7};
  intro_done = 1;  // the reset runs once the library is in use
  vev_ResetAll();
  CHECK(table_is_zero());
}

TEST_CASE(blend_registers) {
  struct Case {
    std::uint16_t first, second, mode, want;
  } const cases[] = {
      {0x24, 0x24, 3, 0x24E4},
      {0x24, 0x24, 0, 0x2424},
      {0x24, 0x24, 2, 0x24A4},
      {0x01, 0x3E, 1, 0x3E41},
  };
  for (const Case& c : cases) {
    vev_SetFxMode(c.first, c.second, c.mode);
    CHECK_EQ(c.want, hw::BLDCNT.read());
  }
  vev_SetFxAlphaLevel(12, 4);
  CHECK_EQ(0x040C, hw::BLDALPHA.read());
  vev_SetFxBrightnessLevel(16);
  CHECK_EQ(16, peek(hw::BLDY));
  vev_SetFxBrightnessLevel(5);
  CHECK_EQ(5, peek(hw::BLDY));
}

TEST_CASE(effect_above_3_reports_and_stays_in_its_field) {
  assert_screen::arm();
  vev_SetFxMode(0x24, 0x24, 4);
  CHECK(assert_screen::shows("No such FX_MODE. Set to 0-3", "!(fx_mode>3)", "library/fx.cpp", 78));
  assert_screen::disarm();
  CHECK_EQ(0x2424, hw::BLDCNT.read());  // effect 4 cut to its two bits: none
}
