// Benchmarks in emulated cycles. Each benchmark gets a stopwatch made of timers 1 and 2 cascaded
// (timer 1 counts every cycle, timer 2 counts its overflows); the framework reports
// "bench <name>\t<cycles>" lines that the runner turns into a table and build/bench.json.
#pragma once

#include <cstdint>

namespace bench {

class Stopwatch {
 public:
  void start();
  void stop();
  // Hands over a figure measured some other way; it is reported as it stands.
  void record(std::uint32_t cycles) {
    elapsed_ = cycles;
    exact_ = true;
  }
  std::uint32_t elapsed() const { return elapsed_; }
  bool exact() const { return exact_; }

 private:
  std::uint32_t elapsed_ = 0;
  bool exact_ = false;
};

// A benchmark starts and stops the stopwatch around what it measures; `divisor` turns a total
// into a mean per item.
using BenchFn = void (*)(Stopwatch&);

// One registered benchmark; the registrations form a list in the order they were made.
struct Registration {
  Registration(const char* name, std::uint32_t divisor, BenchFn fn);
  const char* name;
  std::uint32_t divisor;
  BenchFn fn;
  Registration* next = nullptr;
};

}  // namespace bench

#define BENCH_CAT2(a, b) a##b
#define BENCH_CAT(a, b) BENCH_CAT2(a, b)
// BENCHMARK(fn_name, "operation name", divisor) { sw.start(); ...; sw.stop(); }
#define BENCHMARK(fn_name, label, divisor)                                                       \
  static void fn_name(::bench::Stopwatch& sw);                                                   \
  static ::bench::Registration BENCH_CAT(bench_registration_, fn_name){label, divisor, fn_name}; \
  static void fn_name(::bench::Stopwatch& sw)
