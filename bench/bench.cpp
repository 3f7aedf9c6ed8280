// The benchmark image's runner.
#include "bench.h"

#include <cstdio>

#include "library/hw/debug_port.h"
#include "library/hw/registers.h"

namespace bench {
namespace {

constexpr int kMaxBenchmarks = 64;

struct Entry {
  const char* name;
  std::uint32_t divisor;
  BenchFn fn;
};

Entry entries[kMaxBenchmarks];
int entry_count = 0;

}  // namespace

Registration::Registration(const char* name, std::uint32_t divisor, BenchFn fn) {
  if (entry_count < kMaxBenchmarks) entries[entry_count++] = {name, divisor == 0 ? 1 : divisor, fn};
}

// Out of line, so the calibration below pays the same call costs as every benchmark.
__attribute__((noinline)) void Stopwatch::start() {
  hw::TMCNT_H[1].write(0);
  hw::TMCNT_H[2].write(0);
  hw::TMCNT_L[1].write(0);
  hw::TMCNT_L[2].write(0);
  hw::TMCNT_H[2].write(hw::tmcnt::ENABLE | hw::tmcnt::CASCADE);
  hw::TMCNT_H[1].write(hw::tmcnt::ENABLE);
}

__attribute__((noinline)) void Stopwatch::stop() {
  hw::TMCNT_H[1].write(0);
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
  for (int i = 0; i < entry_count; ++i) {
    Stopwatch sw;
    entries[i].fn(sw);
    const std::uint32_t cycles = sw.exact()                ? sw.elapsed()
                                 : sw.elapsed() > overhead ? sw.elapsed() - overhead
                                                           : 0;
    snprintf(line, sizeof line, "bench %s\t%lu", entries[i].name,
             static_cast<unsigned long>((cycles + entries[i].divisor / 2) / entries[i].divisor));
    hw::debug_port::print(line);
  }
  hw::debug_port::print("0 passed, 0 failed");
  for (;;) {
  }
}
