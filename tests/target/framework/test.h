// A small test framework for on-target test images. Tests register themselves; main runs them in
// order and reports through the emulator's debug log, ending with one line "N passed, N failed".
// A failing check names its file, line, the expected and the actual value.
#pragma once

#include <cstdint>

namespace target_test {

using TestFn = void (*)();

struct Registration {
  Registration(const char* name, TestFn fn);
};

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool check(bool ok, const char* file, int line, const char* what);
bool check_eq(long long expected, long long actual, const char* file, int line, const char* what);
bool check_str(const char* expected, const char* actual, const char* file, int line,
               const char* what);

// The value of a register as the hardware holds it, write-only ones included: the runner reads it
// from the emulator's register file and writes it back into the program's memory.
std::uint16_t peek_io(std::uintptr_t address);
// Holds `keys` (KEYINPUT bits, set = held) from now on, until the next call; 0 releases them all.
void hold_keys(std::uint16_t keys);
// Emulated cycles since reset (low 32 bits), from the runner.
std::uint32_t emulated_cycles();

}  // namespace target_test

#define TARGET_TEST_CAT2(a, b) a##b
#define TARGET_TEST_CAT(a, b) TARGET_TEST_CAT2(a, b)
#define TEST_CASE(name)                                                                       \
  static void name();                                                                         \
  static const ::target_test::Registration TARGET_TEST_CAT(registration_, name){#name, name}; \
  static void name()

#define CHECK(condition) \
  ::target_test::check(static_cast<bool>(condition), __FILE__, __LINE__, #condition)
#define CHECK_EQ(expected, actual)                                                          \
  ::target_test::check_eq(static_cast<long long>(expected), static_cast<long long>(actual), \
                          __FILE__, __LINE__, #actual)
#define CHECK_STR(expected, actual) \
  ::target_test::check_str((expected), (actual), __FILE__, __LINE__, #actual)
