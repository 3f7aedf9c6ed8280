// The save-memory allocator on the console: its table in battery-backed memory, byte by byte,
// the reports, and the caller's data, which no allocator operation may touch.
#include <cstdlib>

#include "assert_screen.h"
#include "framework/test.h"
#include "library/hw/hw.h"
#include "library/memory.h"

namespace {

constexpr const char* FILE_NAME = "library/memory.cpp";
constexpr unsigned ENTRIES = vev::sram::BLOCK_COUNT;
constexpr unsigned BLOCK = vev::sram::BLOCK_BYTES;

std::uint8_t entry(unsigned k) { return hw::SRAM.read(k); }

// A table with entries 9 … 511 free, as a program prepares it once; also how every case that
// arranges the table by hand leaves it.
void fresh_table() {
  vev_InitMemSRAM();
  for (unsigned k = vev::sram::RESERVED; k < ENTRIES; ++k) hw::SRAM.write(k, 0);
}

struct TableCopy {
  std::uint8_t e[ENTRIES];
};
TableCopy* copy_table() {
  auto* t = static_cast<TableCopy*>(std::malloc(sizeof(TableCopy)));
  for (unsigned k = 0; k < ENTRIES; ++k) t->e[k] = entry(k);
  return t;
}
bool table_is(const TableCopy* t) {
  for (unsigned k = 0; k < ENTRIES; ++k)
    if (entry(k) != t->e[k]) return false;
  return true;
}

}  // namespace

TEST_CASE(init_sets_the_wait_states_and_reserves_the_tables_blocks_only) {
  hw::WAITCNT.clear_bits(hw::waitcnt::SRAM_8_CYCLES);
  for (unsigned k = 0; k < 12; ++k) hw::SRAM.write(k, 0x5A);
  vev_InitMemSRAM();
  CHECK_EQ(hw::waitcnt::SRAM_8_CYCLES, hw::WAITCNT.read() & hw::waitcnt::SRAM_8_CYCLES);
  for (unsigned k = 0; k < 9; ++k) CHECK_EQ(1, entry(k));
  for (unsigned k = 9; k < 12; ++k) CHECK_EQ(0x5A, entry(k));  // the table is not rebuilt
}

TEST_CASE(requests_take_first_fit_runs_and_release_frees_them) {
  fresh_table();
  CHECK_EQ(9, vev_AllocMemSRAM(1));
  CHECK_EQ(0xFF, entry(9));
  CHECK_EQ(10, vev_AllocMemSRAM(130));
  CHECK_EQ(1, entry(10));
  CHECK_EQ(1, entry(11));
  CHECK_EQ(0xFF, entry(12));
  vev_DeAllocMemSRAM(10);
  for (unsigned k = 10; k <= 12; ++k) CHECK_EQ(0, entry(k));
  CHECK_EQ(10, vev_AllocMemSRAM(64));
  CHECK_EQ(11, vev_AllocMemSRAM(0));  // a request of 0 bytes takes one block
  fresh_table();
}

TEST_CASE(no_room_reports_and_returns_minus_one) {
  fresh_table();
  for (unsigned k = 9; k < 510; ++k) hw::SRAM.write(k, 0xFF);
  TableCopy* before = copy_table();
  assert_screen::arm();
  CHECK_EQ(-1, vev_AllocMemSRAM(3 * BLOCK));
  CHECK(assert_screen::shows("VEV SRAM manager: no space available for request! Deallocate first.",
                             "0", FILE_NAME, 152));
  CHECK(table_is(before));
  assert_screen::disarm();
  CHECK_EQ(510, vev_AllocMemSRAM(2 * BLOCK));
  std::free(before);
  fresh_table();
}

TEST_CASE(erased_memory_has_no_free_block_until_the_table_is_cleared) {
  vev_InitMemSRAM();
  for (unsigned k = 9; k < ENTRIES; ++k) hw::SRAM.write(k, 0xFF);
  assert_screen::arm();
  CHECK_EQ(-1, vev_AllocMemSRAM(1));
  CHECK(assert_screen::shown());
  assert_screen::disarm();
  fresh_table();
}

// The release walk stops at the table's last entry with the report; nothing changes, neither the
// table nor the data blocks beyond it.
TEST_CASE(release_without_end_mark_reports_and_changes_nothing) {
  fresh_table();
  for (unsigned k = 400; k < ENTRIES; ++k) hw::SRAM.write(k, 1);
  hw::SRAM.write(ENTRIES, 0x77);  // the first data byte after the table
  TableCopy* before = copy_table();
  assert_screen::arm();
  vev_DeAllocMemSRAM(400);
  CHECK(assert_screen::shows("SRAM manager: Out of bounds! Mem-Manager Data corrupt!", "i<512",
                             FILE_NAME, 164));
  CHECK(table_is(before));
  CHECK_EQ(0x77, hw::SRAM.read(ENTRIES));
  assert_screen::disarm();
  std::free(before);
  fresh_table();
}

TEST_CASE(releases_that_start_no_allocation_change_nothing) {
  fresh_table();
  CHECK_EQ(9, vev_AllocMemSRAM(3 * BLOCK));
  CHECK_EQ(12, vev_AllocMemSRAM(1));
  TableCopy* before = copy_table();
  assert_screen::arm();
  for (std::int32_t index : {-1, 0, 5, 8, 10, 11, 13, 511, 512, 100000}) vev_DeAllocMemSRAM(index);
  CHECK(!assert_screen::shown());
  CHECK(table_is(before));
  assert_screen::disarm();
  std::free(before);
  fresh_table();
}

// Random requests and releases: each live allocation's data holds its own pattern, and no
// operation changes a byte of it.
TEST_CASE(random_sequences_never_touch_live_data) {
  fresh_table();
  struct Live {
    std::int32_t index;
    std::uint32_t size;
    std::uint8_t seed;
  };
  Live live[24];
  unsigned count = 0;
  std::uint32_t rng = 12345;
  auto next = [&rng] { return rng = rng * 1664525u + 1013904223u; };
  auto data_ok = [&] {
    for (unsigned i = 0; i < count; ++i)
      for (std::uint32_t b = 0; b < live[i].size; ++b)
        if (hw::SRAM.read(live[i].index * BLOCK + b) != static_cast<std::uint8_t>(live[i].seed + b))
          return false;
    return true;
  };
  for (int step = 0; step < 120; ++step) {
    if ((next() >> 16) % 3 != 0 && count < 24) {
      const std::uint32_t size = (next() >> 16) % 900;
      const std::int32_t index = vev_AllocMemSRAM(size);
      if (index < 0) continue;
      const auto seed = static_cast<std::uint8_t>(next() >> 24);
      for (std::uint32_t b = 0; b < size; ++b)
        hw::SRAM.write(index * BLOCK + b, static_cast<std::uint8_t>(seed + b));
      live[count++] = {index, size, seed};
    } else if (count != 0) {
      const unsigned pick = (next() >> 16) % count;
      vev_DeAllocMemSRAM(live[pick].index);
      live[pick] = live[--count];
    }
    if (!CHECK(data_ok())) break;
  }
  while (count != 0) vev_DeAllocMemSRAM(live[--count].index);
}
