// Benchmarks of the dice screen: the worst rolls, from the command to both result texts drawn, and
// one cursor-on tick of the timer handler. The screen is set up as the application sets it up,
// with the timer handler installed and timer 3 running, so a tick may land inside a roll as it
// does in play.
#include "app/dice.h"
#include "app/draw.h"
#include "app/layout.h"
#include "app/screen.h"
#include "bench.h"
#include "library/zozedo.h"

namespace {

constexpr int ROLLS = 100;  // about 6 million cycles: at least one timer tick lands in a roll

void set_up_dice_screen() {
  vev_ResetBg();
  vev_SetBgMode(0);
  pipkit::build_layers();
  pipkit_DrawText(pipkit::TEXT_LAYER, pipkit::TITLE_ROW, 0, pipkit::TITLE);
  pipkit_RebuildAll();
  pipkit::blank_roll_rows();
  vev_StartIntHandler(6, Timer3Function);
  pipkit::start_timer3();
}

// Leaves no interrupt running into the benchmarks that follow.
void tear_down_dice_screen() {
  pipkit::stop_timer3();
  vev_StopIntHandler(6);
  vev_ResetBg();
}

// The worst of ROLLS rolls in a row from a fresh screen (each after the one before, as in play).
std::uint32_t worst_roll(std::int32_t count, std::int32_t sides, std::int32_t modifier) {
  set_up_dice_screen();
  std::uint32_t worst = 0;
  for (int i = 0; i < ROLLS; ++i) {
    bench::Stopwatch sw;
    sw.start();
    rolldice(count, sides, modifier);
    sw.stop();
    if (sw.elapsed() > worst) worst = sw.elapsed();
  }
  tear_down_dice_screen();
  return worst;
}

}  // namespace

BENCHMARK(roll_30d100, "rolldice 30D100+0", 1) { sw.record(worst_roll(30, 100, 0)); }

BENCHMARK(roll_99d100, "rolldice 99D100+99", 1) { sw.record(worst_roll(99, 100, 99)); }

BENCHMARK(cursor_on_tick, "Timer3Function on", 1) {
  set_up_dice_screen();
  frames = 1;  // a cursor-off tick first, as in play
  Timer3Function();
  frames = 2;
  sw.start();
  Timer3Function();
  sw.stop();
  tear_down_dice_screen();
}
