// Save memory across a power cycle: run twice with the same save file (runner --save). The first
// power-on finds erased memory, prepares the table and stores two allocations' data; the second
// finds the table and the data as they were left.
#include "framework/test.h"
#include "library/hw/hw.h"
#include "library/memory.h"

namespace {

constexpr unsigned ENTRIES = vev::sram::BLOCK_COUNT;
constexpr unsigned BLOCK = vev::sram::BLOCK_BYTES;
constexpr std::uint32_t SIZES[] = {100, 1};

std::uint8_t pattern(unsigned allocation, std::uint32_t byte) {
  return static_cast<std::uint8_t>(0x3D * (allocation + 1) + byte);
}

bool stored_table() {
  return hw::SRAM.read(9) == 1 && hw::SRAM.read(10) == 0xFF && hw::SRAM.read(11) == 0xFF;
}

}  // namespace

TEST_CASE(save_memory_survives_a_power_cycle) {
  vev_InitMemSRAM();
  if (!stored_table()) {
    target_test::log("power-on 1: erased save memory");
    for (unsigned k = vev::sram::RESERVED; k < ENTRIES; ++k) CHECK_EQ(0xFF, hw::SRAM.read(k));
    for (unsigned k = vev::sram::RESERVED; k < ENTRIES; ++k) hw::SRAM.write(k, 0);
    for (unsigned a = 0; a < 2; ++a) {
      const std::int32_t index = vev_AllocMemSRAM(SIZES[a]);
      CHECK_EQ(a == 0 ? 9 : 11, index);
      for (std::uint32_t b = 0; b < SIZES[a]; ++b) hw::SRAM.write(index * BLOCK + b, pattern(a, b));
    }
    CHECK(stored_table());
    target_test::keep_memory();  // kept for the next power-on
    return;
  }
  target_test::log("power-on 2: table and data found");
  const std::int32_t indices[] = {9, 11};
  for (unsigned a = 0; a < 2; ++a)
    for (std::uint32_t b = 0; b < SIZES[a]; ++b)
      if (!CHECK_EQ(pattern(a, b), hw::SRAM.read(indices[a] * BLOCK + b))) return;
  CHECK_EQ(12, vev_AllocMemSRAM(1));  // the stored allocations are still taken
  vev_DeAllocMemSRAM(12);
  target_test::keep_memory();  // the first power-on's allocations stay
}
