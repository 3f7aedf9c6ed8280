// What the start-up code leaves behind before main: data areas, constructors, fast-RAM code, heap.
#include <cstdint>
#include <cstdlib>

#include "framework/test.h"
#include "library/hw/memories.h"
#include "start_test_fast.h"

extern "C" char __heap_start[];
extern "C" char __image_end[];
extern "C" const std::uint8_t __boot_method;
extern "C" const std::uint8_t __slave_number;

namespace {

int initialised = 42;
int zeroed;
int constructed = 0;

struct Constructed {
  Constructed() { constructed = 7; }
};
const Constructed constructed_at_start;

std::uintptr_t address_of(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

}  // namespace

TEST_CASE(data_areas_and_constructors_are_ready_before_main) {
  CHECK_EQ(42, initialised);
  CHECK_EQ(0, zeroed);
  CHECK_EQ(7, constructed);
  // Data lives in internal work RAM; the header's loader bytes sit at 0xC4 and 0xC5 of the image.
  CHECK(address_of(&initialised) >= hw::IWRAM_START && address_of(&initialised) < hw::IWRAM_END);
  CHECK_EQ(hw::EWRAM_START + 0xC4, address_of(&__boot_method));
  CHECK_EQ(hw::EWRAM_START + 0xC5, address_of(&__slave_number));
}

TEST_CASE(fast_ram_code_is_copied_and_runs) {
  const std::uintptr_t code = address_of(reinterpret_cast<const void*>(&fast_double));
  CHECK(code >= hw::IWRAM_START + 0x500 && code < hw::IWRAM_END);
  volatile int v = 21;
  CHECK_EQ(42, fast_double(v));
}

TEST_CASE(the_heap_ends_at_the_end_of_work_ram_and_malloc_then_returns_null) {
  CHECK(address_of(__heap_start) >= address_of(__image_end));
  // Take everything in 4 KiB pieces, then smaller ones, until malloc refuses.
  void* pieces[200] = {};
  int n = 0;
  std::uintptr_t highest = 0;
  for (std::size_t size = 4096; size >= 16; size /= 2) {
    while (n < 200) {
      void* p = std::malloc(size);
      if (p == nullptr) break;
      pieces[n++] = p;
      if (address_of(p) + size > highest) highest = address_of(p) + size;
    }
  }
  CHECK(n > 0 && n < 200);
  CHECK(highest <= hw::EWRAM_END);
  CHECK(highest > hw::EWRAM_END - 4096);  // the heap reaches the end of external work RAM
  CHECK(std::malloc(16) == nullptr);
  for (int i = 0; i < n; ++i) std::free(pieces[i]);
  void* again = std::malloc(64 * 1024);
  CHECK(again != nullptr);
  std::free(again);
}
