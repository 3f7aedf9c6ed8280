// Benchmarks of the text system: a line of text into the map, and the font recolouring.
#include "bench.h"
#include "library/zozedo.h"

namespace {

// The start-up intro's text layer: layer 0 in mode 0 after a reset.
void set_up_text() {
  vev_ResetBg();
  vev_SetBgMode(0);
  vev_InitText(0);
}

}  // namespace

BENCHMARK(draw_text_30, "vev_DrawText 30 characters", 1) {
  set_up_text();
  sw.start();
  vev_DrawText(0, 10, "THE QUICK BROWN FOX JUMPS OVER");
  sw.stop();
  vev_DeInitText();
}

BENCHMARK(draw_text_30_formatted, "vev_DrawText 30 characters, 7 conversions", 1) {
  set_up_text();
  sw.start();
  vev_DrawText(0, 10, "ROLL %2d: %3dD%-3d+%02d = %5d %c%c", 7, 12, 100, 5, 617, '!', '!');
  sw.stop();
  vev_DeInitText();
}

BENCHMARK(set_text_col, "vev_SetTextCol", 1) {
  set_up_text();
  sw.start();
  vev_SetTextCol(3, 4);
  sw.stop();
  vev_DeInitText();
}
