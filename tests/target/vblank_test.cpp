// vev_WaitVBlank on the console: from any scan line, polling (no interrupt), halting (the
// vertical-blank interrupt on), woken on every line (the horizontal-blank interrupt too), and with
// the interrupt enabled but IME off, it returns in the first lines of the next vertical blank:
// never in the blank it was called in, never a frame late.
#include <cstdint>

#include "framework/test.h"
#include "library/hw/hw.h"
#include "library/int.h"

namespace {

constexpr unsigned CYCLES_PER_LINE = 1232;
constexpr unsigned TIMER_UNIT = 64;  // cycles a count at PRESCALE_64

volatile std::uint32_t vblanks;
volatile std::uint32_t hblanks;
void count_vblank() { vblanks = vblanks + 1; }
void count_hblank() { hblanks = hblanks + 1; }

enum class Setup { Polled, VBlankIrq, VBlankAndHBlankIrqs, VBlankEnabledImeOff };
constexpr Setup SETUPS[] = {Setup::Polled, Setup::VBlankIrq, Setup::VBlankAndHBlankIrqs,
                            Setup::VBlankEnabledImeOff};

void set_up(Setup setup) {
  vev_InitIntrTable();
  vev_StopIntHandler(0);
  vev_StopIntHandler(1);
  hw::IF.acknowledge(hw::irq::VBLANK | hw::irq::HBLANK);
  if (setup == Setup::Polled) return;
  vev_StartIntHandler(0, count_vblank);
  if (setup == Setup::VBlankAndHBlankIrqs) vev_StartIntHandler(1, count_hblank);
  if (setup == Setup::VBlankEnabledImeOff) hw::IME.write(0);
}

void tear_down() {
  vev_StopIntHandler(0);
  vev_StopIntHandler(1);
  hw::IME.write(0);
  hw::TMCNT_H[2].write(0);
}

void wait_for_line(unsigned line) {
  while (hw::VCOUNT.read() != line) {
  }
}

// Timer 2 counts 64-cycle units from 0 (at most 14 frames).
void start_timer() {
  hw::TMCNT_H[2].write(0);
  hw::TMCNT_L[2].write(0);
  hw::TMCNT_H[2].write(hw::tmcnt::ENABLE | hw::tmcnt::PRESCALE_64);
}
unsigned lines_elapsed() { return hw::TMCNT_L[2].read() * TIMER_UNIT / CYCLES_PER_LINE; }

// Lines from the start of line `line` to the start of the next vertical blank after it.
unsigned lines_to_next_vblank(unsigned line) {
  const unsigned first = hw::vcount::VBLANK_FIRST;
  return line < first ? first - line : hw::vcount::LINES - line + first;
}

bool near(unsigned expected, unsigned actual) {
  return actual + 1 >= expected && actual <= expected + 1;
}

}  // namespace

TEST_CASE(returns_at_the_start_of_the_next_vertical_blank_from_any_line) {
  static constexpr unsigned LINES[] = {0, 100, 158, 159, 160, 161, 200, 227};
  for (const Setup setup : SETUPS) {
    for (const unsigned line : LINES) {
      set_up(setup);
      wait_for_line(line);
      start_timer();
      const std::uint32_t vblanks_before = vblanks;
      vev_WaitVBlank();
      const unsigned end_line = hw::VCOUNT.read();
      const unsigned took = lines_elapsed();
      const std::uint32_t handled = vblanks - vblanks_before;
      tear_down();
      bool ok = CHECK(end_line == 160 || end_line == 161);
      ok = CHECK(near(lines_to_next_vblank(line), took)) && ok;
      // The handler ran for the blank waited for (from line 160 on, the blank of that line may
      // be counted too).
      if (setup == Setup::VBlankIrq || setup == Setup::VBlankAndHBlankIrqs)
        ok = CHECK(handled == 1 || (line >= 160 && handled == 2)) && ok;
      if (!ok)
        target_test::log("  setup %d, called on line %u: returned on line %u after %u lines",
                         static_cast<int>(setup), line, end_line, took);
    }
  }
}

TEST_CASE(successive_waits_are_one_frame_apart) {
  constexpr unsigned FRAMES = 5;
  for (const Setup setup : SETUPS) {
    set_up(setup);
    vev_WaitVBlank();
    start_timer();
    for (unsigned i = 0; i < FRAMES; ++i) vev_WaitVBlank();
    const unsigned took = lines_elapsed();
    tear_down();
    if (!CHECK(near(FRAMES * hw::vcount::LINES, took)))
      target_test::log("  setup %d: %u waits took %u lines", static_cast<int>(setup), FRAMES, took);
  }
}
