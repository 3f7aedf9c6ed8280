// The on-target test runner.
#include "test.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "library/hw/debug_port.h"

namespace target_test {
namespace {

constexpr int kMaxTests = 128;

struct Entry {
  const char* name;
  TestFn fn;
};

Entry tests[kMaxTests];
int test_count = 0;
int failures_in_test = 0;

// Decimal and hex text of a 64-bit value (the small printf has no long long).
void format_value(long long v, char* out, std::size_t size) {
  char digits[24];
  int n = 0;
  unsigned long long m =
      v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  do {
    digits[n++] = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m != 0);
  char decimal[26];
  int k = 0;
  if (v < 0) decimal[k++] = '-';
  while (n > 0) decimal[k++] = digits[--n];
  decimal[k] = '\0';
  snprintf(out, size, "%s (0x%lx)", decimal, static_cast<unsigned long>(v));
}

}  // namespace

Registration::Registration(const char* name, TestFn fn) {
  if (test_count < kMaxTests) tests[test_count++] = {name, fn};
}

void log(const char* format, ...) {
  char line[hw::debug_port::BUFFER_SIZE];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  hw::debug_port::print(line);
}

bool check(bool ok, const char* file, int line, const char* what) {
  if (!ok) {
    ++failures_in_test;
    log("FAIL %s:%d: %s", file, line, what);
  }
  return ok;
}

bool check_eq(long long expected, long long actual, const char* file, int line, const char* what) {
  if (expected != actual) {
    ++failures_in_test;
    char want[48];
    char got[48];
    format_value(expected, want, sizeof want);
    format_value(actual, got, sizeof got);
    log("FAIL %s:%d: %s: expected %s, actual %s", file, line, what, want, got);
  }
  return expected == actual;
}

bool check_str(const char* expected, const char* actual, const char* file, int line,
               const char* what) {
  const bool ok = actual != nullptr && std::strcmp(expected, actual) == 0;
  if (!ok) {
    ++failures_in_test;
    log("FAIL %s:%d: %s: expected \"%s\", actual \"%s\"", file, line, what, expected,
        actual != nullptr ? actual : "(null)");
  }
  return ok;
}

std::uint16_t peek_io(std::uintptr_t address) {
  volatile std::uint16_t value = 0xDEAD;
  char line[64];
  snprintf(line, sizeof line, "@peekio %lx %lx", static_cast<unsigned long>(address),
           static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(&value)));
  hw::debug_port::print(line);
  return value;
}

void hold_keys(std::uint16_t keys) {
  char line[32];
  snprintf(line, sizeof line, "@keys %x", static_cast<unsigned>(keys));
  hw::debug_port::print(line);
}

std::uint32_t emulated_cycles() {
  volatile std::uint32_t value = 0;
  char line[64];
  snprintf(line, sizeof line, "@cycles %lx",
           static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(&value)));
  hw::debug_port::print(line);
  return value;
}

}  // namespace target_test

int main() {
  using namespace target_test;
  int passed = 0;
  int failed = 0;
  for (int i = 0; i < test_count; ++i) {
    failures_in_test = 0;
    tests[i].fn();
    if (failures_in_test == 0) {
      ++passed;
    } else {
      ++failed;
      log("FAILED %s", tests[i].name);
    }
  }
  log("%d passed, %d failed", passed, failed);
  for (;;) {
  }
}
