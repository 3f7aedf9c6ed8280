// The on-target test framework itself: a case that keeps memory fails with the difference unless
// it says it means to, and every registered case runs, however many there are.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/test.h"
#include "library/memory.h"

namespace {

void* kept_heap;
std::uint8_t kept_block = vev::NO_BLOCK;

void keeps_heap() { kept_heap = std::malloc(40); }
void keeps_a_block() { kept_block = vev_AllocMemVram(1, 0); }
void keeps_both() {
  keeps_heap();
  keeps_a_block();
}
void keeps_both_and_says_so() {
  target_test::keep_memory();
  keeps_both();
}
void* volatile taken;  // through a volatile, so that the compiler keeps each malloc and free

void gives_back_what_it_takes() {
  taken = std::malloc(40);
  std::free(taken);
  vev_DeAllocMemVram(vev_AllocMemVram(1, 0));
}
void gives_back_more_than_it_takes() {
  std::free(kept_heap);
  vev_DeAllocMemVram(kept_block);
}

// What a block of 40 bytes adds to the heap in use.
unsigned long heap_cost_of_40_bytes() {
  const int before = mallinfo().uordblks;
  taken = std::malloc(40);
  const int after = mallinfo().uordblks;
  std::free(taken);
  return static_cast<unsigned long>(after - before);
}

void give_back_kept() {
  std::free(kept_heap);
  kept_heap = nullptr;
  if (kept_block != vev::NO_BLOCK) vev_DeAllocMemVram(kept_block);
  kept_block = vev::NO_BLOCK;
}

}  // namespace

TEST_CASE(a_case_that_keeps_memory_fails_with_the_difference_unless_it_says_so) {
  const unsigned long heap = mallinfo().uordblks;
  const unsigned long cost = heap_cost_of_40_bytes();
  char heap_growth[64];
  std::snprintf(heap_growth, sizeof heap_growth, "heap bytes in use +%lu (%lu, then %lu)", cost,
                heap, heap + cost);
  const char* const block_growth = "video-memory blocks in use +1 (0, then 1)";
  char both[160];
  std::snprintf(both, sizeof both, "FAIL leaked: %s; %s", heap_growth, block_growth);
  char heap_only[96];
  std::snprintf(heap_only, sizeof heap_only, "FAIL leaked: %s", heap_growth);
  char block_only[96];
  std::snprintf(block_only, sizeof block_only, "FAIL leaked: %s", block_growth);

  struct Case {
    const char* name;
    target_test::TestFn fn;
    const char* failure;  // null: the case passes
  } const cases[] = {
      {"heap", keeps_heap, heap_only},
      {"block", keeps_a_block, block_only},
      {"both", keeps_both, both},
      {"both, said so", keeps_both_and_says_so, nullptr},
      {"balanced", gives_back_what_it_takes, nullptr},
  };
  for (const Case& c : cases) {
    const target_test::Outcome outcome = target_test::run_nested(c.fn);
    give_back_kept();
    if (!CHECK_EQ(c.failure != nullptr ? 1 : 0, outcome.failures)) target_test::log("%s", c.name);
    if (c.failure != nullptr) CHECK_STR(c.failure, outcome.first_failure);
  }

  // Memory that an earlier case kept and this one gives back is no failure either.
  keeps_both();
  CHECK_EQ(0, target_test::run_nested(gives_back_more_than_it_takes).failures);
  kept_heap = nullptr;
  kept_block = vev::NO_BLOCK;
}

TEST_CASE(a_failing_check_of_a_nested_case_is_its_own) {
  const target_test::Outcome outcome = target_test::run_nested([] { CHECK_EQ(1, 2); });
  CHECK_EQ(1, outcome.failures);
  CHECK(std::strstr(outcome.first_failure, "expected 1 (0x1), actual 2 (0x2)") != nullptr);
}

// Many cases, each noting when it ran; the last case registered checks that every one did, in
// the order of registration.
namespace {
constexpr int MANY = 150;
int ran_as[MANY];
int runs;
}  // namespace

#define NOTE_RUN(n) \
  TEST_CASE(case_##n) { ran_as[n] = ++runs; }
#define NOTE_RUN_10(tens)                                                                   \
  NOTE_RUN(tens##0)                                                                         \
  NOTE_RUN(tens##1) NOTE_RUN(tens##2) NOTE_RUN(tens##3) NOTE_RUN(tens##4) NOTE_RUN(tens##5) \
      NOTE_RUN(tens##6) NOTE_RUN(tens##7) NOTE_RUN(tens##8) NOTE_RUN(tens##9)
NOTE_RUN(0)
NOTE_RUN(1)
NOTE_RUN(2)
NOTE_RUN(3)
NOTE_RUN(4)
NOTE_RUN(5)
NOTE_RUN(6)
NOTE_RUN(7)
NOTE_RUN(8)
NOTE_RUN(9)
NOTE_RUN_10(1)
NOTE_RUN_10(2)
NOTE_RUN_10(3)
NOTE_RUN_10(4)
NOTE_RUN_10(5)
NOTE_RUN_10(6)
NOTE_RUN_10(7)
NOTE_RUN_10(8)
NOTE_RUN_10(9)
NOTE_RUN_10(10)
NOTE_RUN_10(11)
NOTE_RUN_10(12)
NOTE_RUN_10(13)
NOTE_RUN_10(14)

TEST_CASE(every_registered_case_ran_in_order_of_registration) {
  for (int n = 0; n < MANY; ++n) {
    if (!CHECK_EQ(n + 1, ran_as[n])) {
      target_test::log("case_%d ran out of order or not at all", n);
      break;
    }
  }
}
