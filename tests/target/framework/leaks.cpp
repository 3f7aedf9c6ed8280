// The resources the leak check compares, one line each in RESOURCES.
#include "leaks.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "library/hw/memories.h"
#include "library/memory.h"

namespace target_test::leaks {
namespace {

std::uint32_t heap_bytes() { return static_cast<std::uint32_t>(mallinfo().uordblks); }

std::uint32_t video_memory_blocks() {
  std::uint32_t taken = 0;
  for (const std::uint8_t entry : vev_memvram_alloctable) taken += entry != vev::memvram::FREE;
  return taken;
}

std::uint32_t object_graphics_blocks() {
  std::uint32_t taken = 0;
  for (const std::uint8_t entry : vev_memobj_alloctable) taken += entry != vev::blocktable::FREE;
  return taken;
}

std::uint32_t save_memory_blocks() {
  std::uint32_t taken = 0;
  for (unsigned k = vev::sram::RESERVED; k < vev::sram::BLOCK_COUNT; ++k)
    taken += hw::SRAM.read(k) != vev::blocktable::FREE;
  return taken;
}

struct Resource {
  const char* name;  // what is counted, unit included
  std::uint32_t (*in_use)();
};

// What a case must give back. A table of the library that a case can leave taken adds one line.
constexpr Resource RESOURCES[] = {
    {"heap bytes", heap_bytes},
    {"video-memory blocks", video_memory_blocks},
    {"object graphics blocks", object_graphics_blocks},
    {"save-memory blocks", save_memory_blocks},
};
static_assert(std::size(RESOURCES) <= MAX_RESOURCES);

}  // namespace

Usage measure() {
  Usage usage{};
  for (std::size_t i = 0; i < std::size(RESOURCES); ++i) usage.in_use[i] = RESOURCES[i].in_use();
  return usage;
}

bool describe_growth(const Usage& before, const Usage& after, char* message, std::size_t size) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < std::size(RESOURCES); ++i) {
    if (after.in_use[i] <= before.in_use[i]) continue;
    const int n = std::snprintf(message + length, size - length, "%s%s in use +%lu (%lu, then %lu)",
                                length == 0 ? "leaked: " : "; ", RESOURCES[i].name,
                                static_cast<unsigned long>(after.in_use[i] - before.in_use[i]),
                                static_cast<unsigned long>(before.in_use[i]),
                                static_cast<unsigned long>(after.in_use[i]));
    if (n > 0) length = std::min(size - 1, length + static_cast<std::size_t>(n));
  }
  return length != 0;
}

void settle_library_state() {
  std::srand(1);  // allocates the generator's state; 1 is the seed it starts from anyway
}

}  // namespace target_test::leaks
