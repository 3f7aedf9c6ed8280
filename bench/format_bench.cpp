// Benchmarks of the library's formatter, beside the C library's sprintf on the same texts.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "bench.h"
#include "debug/mbv2lib.h"
#include "library/hw/debug_port.h"

namespace {

using Formatter = int (*)(char* buf, const char* fmt, ...);

constexpr std::uint32_t REPEATS = 8;
char text[256];

// The library's vsprintf behind a variadic front end, as the text system calls it.
int library_sprintf(char* buf, const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  const int n = vsprintf(buf, fmt, ap);
  va_end(ap);
  return n;
}

// The intro's version line.
__attribute__((noinline)) void format_version(Formatter f) { f(text, "v%d.%d", 2, 8); }

// A debug line of thirty conversions: plain, padded, signed, hexadecimal, octal, strings,
// characters and short and long qualifiers.
__attribute__((noinline)) void format_line(Formatter f) {
  f(text,
    "%d %d %d %u %x %X %o %c %s %5d|%-5d|%05d %+d % d %.3d %8.3d %#x %#o %s %-8s|%8s %hd %ld %lu "
    "%c%c %i %3u %02x %08X",
    12, -345, 67890, 4000000000u, 0xBEEF, 0xCAFE, 0755, 'A', "frame", 42, 42, -42, 7, 7, 5, 5, 255,
    8, "tile", "map", "bg", 0x12345678, -1234567L, 4294967295UL, 'o', 'k', -99, 7, 10, 0xF00D);
}

std::uint32_t time_repeated(void (*fn)(Formatter), Formatter f, bench::Stopwatch& sw) {
  sw.start();
  for (std::uint32_t i = 0; i < REPEATS; ++i) fn(f);
  sw.stop();
  return sw.elapsed();
}

}  // namespace

BENCHMARK(vsprintf_version, "vsprintf v%d.%d", REPEATS) {
  time_repeated(format_version, library_sprintf, sw);
}

BENCHMARK(sprintf_version, "newlib sprintf v%d.%d", REPEATS) {
  time_repeated(format_version, std::sprintf, sw);
}

BENCHMARK(vsprintf_line, "vsprintf 30 conversions", REPEATS) {
  time_repeated(format_line, library_sprintf, sw);
}

BENCHMARK(sprintf_line, "newlib sprintf 30 conversions", REPEATS) {
  time_repeated(format_line, std::sprintf, sw);
}

// Both formatters in one run; the figure is the library's time in percent of newlib's.
BENCHMARK(vsprintf_line_ratio, "vsprintf 30 conversions, % of newlib", 1) {
  bench::Stopwatch ours;
  bench::Stopwatch newlib;
  char newlib_text[sizeof text];
  time_repeated(format_line, std::sprintf, newlib);
  std::strcpy(newlib_text, text);
  time_repeated(format_line, library_sprintf, ours);
  if (std::strcmp(text, newlib_text) != 0)
    hw::debug_port::print("vsprintf and newlib sprintf differ on the benchmark line");
  sw.record(newlib.elapsed() == 0 ? 0 : ours.elapsed() * 100 / newlib.elapsed());
}
