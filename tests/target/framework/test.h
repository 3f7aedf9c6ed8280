// A small test framework for on-target test images. Tests register themselves, in any number;
// main runs them in order and reports through the emulator's debug log, ending with one line
// "N passed, N failed". A failing check names its file, line, the expected and the actual value.
// A case that ends with more memory in use than it began with (heap, video-memory blocks) fails
// and names the difference, unless it declared with keep_memory() that it means to keep it.
#pragma once

#include <cstdint>

namespace target_test {

using TestFn = void (*)();

// One registered case; the registrations form a list in the order they were made.
struct Registration {
  Registration(const char* name, TestFn fn);
  const char* name;
  TestFn fn;
  Registration* next = nullptr;
};

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool check(bool ok, const char* file, int line, const char* what);
bool check_eq(long long expected, long long actual, const char* file, int line, const char* what);
bool check_str(const char* expected, const char* actual, const char* file, int line,
               const char* what);

// Declares that the running case means to keep the memory it takes (a reset that forgets records
// without releasing them, a table left for the next case): its leak check is skipped.
void keep_memory();

// What a case run by run_nested came to: its failures, and the first failure line.
struct Outcome {
  int failures;
  char first_failure[160];
};
// Runs `fn` as a case of its own, leak check included, from inside the running case: its failure
// lines are kept in the result instead of being logged and do not count for the running case.
// For tests of the framework itself.
Outcome run_nested(TestFn fn);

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
#define TEST_CASE(name)                                                                 \
  static void name();                                                                   \
  static ::target_test::Registration TARGET_TEST_CAT(registration_, name){#name, name}; \
  static void name()

#define CHECK(condition) \
  ::target_test::check(static_cast<bool>(condition), __FILE__, __LINE__, #condition)
#define CHECK_EQ(expected, actual)                                                          \
  ::target_test::check_eq(static_cast<long long>(expected), static_cast<long long>(actual), \
                          __FILE__, __LINE__, #actual)
#define CHECK_STR(expected, actual) \
  ::target_test::check_str((expected), (actual), __FILE__, __LINE__, #actual)
