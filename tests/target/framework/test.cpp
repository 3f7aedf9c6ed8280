// The on-target test runner.
#include "test.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "leaks.h"
#include "library/hw/debug_port.h"

namespace target_test {
namespace {

// Cases are appended to this list as their constructors run, and main walks it from here, so cases
// run in registration order; last_link points at the link to fill next, so appending needs no
// walk.
Registration* first_case = nullptr;
Registration** last_link = &first_case;

// The case running now. A nested run (run_nested) keeps its failure lines in `captured`.
struct CaseState {
  int failures = 0;
  bool keeps_memory = false;
  char* captured = nullptr;
  std::size_t captured_size = 0;
};
CaseState outermost;
// fail and keep_memory act on whatever case this points at; run_case points it at its own state
// and restores it afterwards.
CaseState* running = &outermost;

// Decimal and hex text of a 64-bit value (the small printf has no long long).
void format_value(long long v, char* out, std::size_t size) {
  char digits[24];
  int n = 0;
  // Negating in unsigned arithmetic avoids overflow on the smallest long long; for v = -5, m is 5
  // and the text becomes "-5".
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
  // The hex part shows v converted to unsigned long, so a negative value prints as its
  // two's-complement bits of that width.
  snprintf(out, size, "%s (0x%lx)", decimal, static_cast<unsigned long>(v));
}

// Counts a failure of the running case and logs its line (a nested run keeps its first one).
void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
void fail(const char* format, ...) {
  CaseState& state = *running;
  char line[hw::debug_port::BUFFER_SIZE];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // Outermost cases print every failure to the debug port; a nested run copies only its first
  // failure line into the caller's buffer and just counts the rest.
  if (state.captured == nullptr) {
    hw::debug_port::print(line);
  } else if (state.failures == 0) {
    snprintf(state.captured, state.captured_size, "%s", line);
  }
  ++state.failures;
}

// Runs one case in `state`, then fails it if it kept memory without saying so.
void run_case(TestFn fn, CaseState& state) {
  // Saving the outer pointer lets run_nested start a case from inside a running one; failures in
  // the inner fn are counted in the inner state only.
  CaseState* const outer = running;
  running = &state;
  // Only net growth between the two measurements fails the case, so memory taken and given back
  // inside fn is not reported.
  const leaks::Usage before = leaks::measure();
  fn();
  const leaks::Usage after = leaks::measure();
  char growth[128];
  if (!state.keeps_memory && leaks::describe_growth(before, after, growth, sizeof growth))
    fail("FAIL %s", growth);
  running = outer;
}

}  // namespace

Registration::Registration(const char* case_name, TestFn case_fn) : name(case_name), fn(case_fn) {
  *last_link = this;
  // The next registration will be written into this object's `next`.
  last_link = &next;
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
  if (!ok) fail("FAIL %s:%d: %s", file, line, what);
  return ok;
}

bool check_eq(long long expected, long long actual, const char* file, int line, const char* what) {
  if (expected != actual) {
    char want[48];
    char got[48];
    format_value(expected, want, sizeof want);
    format_value(actual, got, sizeof got);
    fail("FAIL %s:%d: %s: expected %s, actual %s", file, line, what, want, got);
  }
  return expected == actual;
}

bool check_str(const char* expected, const char* actual, const char* file, int line,
               const char* what) {
  const bool ok = actual != nullptr && std::strcmp(expected, actual) == 0;
  if (!ok) {
    fail("FAIL %s:%d: %s: expected \"%s\", actual \"%s\"", file, line, what, expected,
         actual != nullptr ? actual : "(null)");
  }
  return ok;
}

// The flag belongs to the case running now and is read by run_case after fn returns.
void keep_memory() { running->keeps_memory = true; }

Outcome run_nested(TestFn fn) {
  Outcome outcome{};
  CaseState state;
  // The failure line is written straight into `outcome`, which is returned with the count.
  state.captured = outcome.first_failure;
  state.captured_size = sizeof outcome.first_failure;
  run_case(fn, state);
  outcome.failures = state.failures;
  return outcome;
}

std::uint16_t peek_io(std::uintptr_t address) {
  // Being volatile, `value` is read again after print, so a write to its address during the print
  // is returned; 0xDEAD comes back if nothing wrote it.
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
  leaks::settle_library_state();
  int passed = 0;
  int failed = 0;
  for (const Registration* c = first_case; c != nullptr; c = c->next) {
    CaseState state;
    run_case(c->fn, state);
    if (state.failures == 0) {
      ++passed;
    } else {
      ++failed;
      log("FAILED %s", c->name);
    }
  }
  log("%d passed, %d failed", passed, failed);
  // main never returns; the summary line is the last output.
  for (;;) {
  }
}
