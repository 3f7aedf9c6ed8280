// The benchmark image's runner.
#include "bench.h"

#include <cstdio>

#include "library/hw/debug_port.h"
#include "library/hw/registers.h"

namespace bench {
namespace {

// Head of the registration list. It stays null until the first Registration is constructed, and
// the runner walks from it in registration order.
Registration* first_benchmark = nullptr;
// Points at the link the next registration fills: the head while the list is empty, then the
// newest registration's `next`. This makes each append constant-time, with no walk.
Registration** last_link = &first_benchmark;

}  // namespace

// A divisor of 0 becomes 1, so the runner's rounding division can never divide by zero.
Registration::Registration(const char* label, std::uint32_t items, BenchFn bench_fn)
    : name(label), divisor(items == 0 ? 1 : items), fn(bench_fn) {
  *last_link = this;
  last_link = &next;
}

// Out of line, so the calibration below pays the same call costs as every benchmark.
__attribute__((noinline)) void Stopwatch::start() {
  // Both timers are stopped before their counters are written. Timer 2 is enabled before timer 1,
  // so the cascade is already counting when timer 1 starts.
  hw::TMCNT_H[1].write(0);
  hw::TMCNT_H[2].write(0);
  hw::TMCNT_L[1].write(0);
  hw::TMCNT_L[2].write(0);
  hw::TMCNT_H[2].write(hw::tmcnt::ENABLE | hw::tmcnt::CASCADE);
  hw::TMCNT_H[1].write(hw::tmcnt::ENABLE);
}

// Stopping timer 1 also freezes timer 2, because timer 2 counts only timer 1's overflows.
__attribute__((noinline)) void Stopwatch::stop() {
  hw::TMCNT_H[1].write(0);
  // Timer 2 supplies the high half; for example, timer 2 at 1 and timer 1 at 0x0010 give 65552
  // cycles.
  elapsed_ = (std::uint32_t{hw::TMCNT_L[2].read()} << 16) | hw::TMCNT_L[1].read();
}

}  // namespace bench

int main() {
  using namespace bench;
  // What starting and stopping alone costs, taken off every figure.
  Stopwatch calibration;
  calibration.start();
  calibration.stop();
  const std::uint32_t overhead = calibration.elapsed();

  char line[128];
  for (const Registration* b = first_benchmark; b != nullptr; b = b->next) {
    Stopwatch sw;
    b->fn(sw);
    // A figure handed over with record() is reported as it stands. A timed figure has the
    // calibration overhead taken off, floored at 0 so the unsigned subtraction cannot wrap.
    const std::uint32_t cycles = sw.exact()                ? sw.elapsed()
                                 : sw.elapsed() > overhead ? sw.elapsed() - overhead
                                                           : 0;
    // Adding half the divisor rounds to nearest: 1000 cycles over 3 items gives (1000 + 1) / 3 =
    // 333.
    snprintf(line, sizeof line, "bench %s\t%lu", b->name,
             static_cast<unsigned long>((cycles + b->divisor / 2) / b->divisor));
    hw::debug_port::print(line);
  }
  hw::debug_port::print("0 passed, 0 failed");
  for (;;) {
  }
}
