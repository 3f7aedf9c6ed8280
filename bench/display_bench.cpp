// Benchmarks of the assertion screen and the rotation registers.
#include "bench.h"
#include "library/zozedo.h"

// The runner holds a key throughout, so the call returns as soon as the report is drawn.
BENCHMARK(assert_screen_draw, "assert screen draw", 1) {
  sw.start();
  AssertImplementation(0, "Benchmark message text", "benchmark!=0", "bench/display_bench.cpp", 40);
  sw.stop();
}

BENCHMARK(rot_bg_ex, "vev_RotBgEx", 1) {
  sw.start();
  vev_RotBgEx(2, 45, 120, 80, 64, 64, 300, 200);
  sw.stop();
}
