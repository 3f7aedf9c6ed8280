// The block allocators of background video memory and save memory: scans and releases against
// small reference models.
#include "library/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace {

namespace mv = vev::memvram;

struct Table {
  std::uint8_t e[32] = {};
};

// Allocates like vev_AllocMemVram without the assertion: NO_BLOCK when nothing fits.
std::uint8_t alloc(Table& t, std::uint16_t size_u16, bool cbb_only) {
  const std::uint8_t n = mv::blocks_for(size_u16);
  const std::uint8_t start = mv::find_run(t.e, n, cbb_only);
  if (start != vev::NO_BLOCK) mv::mark_run(t.e, start, n);
  return start;
}

// Takes blocks `first` … `last` as one allocation each.
void take_each(Table& t, int first, int last) {
  for (int b = first; b <= last; ++b) t.e[b] = mv::LAST;
}

// Reference model: which blocks are free, and where an allocation of n blocks goes.
// Plain requests take the lowest run of n free blocks. Aligned requests start on a multiple of
// 8; a start whose previous block is free is only taken when the block after it is free too (the
// scan reaches such a start one block late).
struct Model {
  std::array<bool, 32> taken{};

  bool free_run(int s, int n) const {
    if (s + n > 32) return false;
    for (int k = s; k < s + n; ++k)
      if (taken[k]) return false;
    return true;
  }
  int place(int n, bool cbb_only) const {
    for (int s = 0; s < 32; ++s) {
      if (cbb_only && s % 8 != 0) continue;
      if (!free_run(s, n)) continue;
      if (cbb_only && s > 0 && !taken[s - 1] && !free_run(s, std::max(n, 2))) continue;
      return s;
    }
    return -1;
  }
};

TEST(VramAllocator, BlockCountIsTheRoundedUpSize) {
  EXPECT_EQ(1, mv::blocks_for(1));
  EXPECT_EQ(1, mv::blocks_for(1024));
  EXPECT_EQ(2, mv::blocks_for(1025));
  EXPECT_EQ(12, mv::blocks_for(12160));
  EXPECT_EQ(64, mv::blocks_for(65535));
  EXPECT_EQ(1, mv::blocks_for(0));  // a request of nothing still takes a block
}

TEST(VramAllocator, DiceScreenSequence) {
  Table t;
  EXPECT_EQ(0, alloc(t, 12160, true));
  for (int b = 0; b < 11; ++b) EXPECT_EQ(mv::CONTINUES, t.e[b]) << b;
  EXPECT_EQ(mv::LAST, t.e[11]);
  EXPECT_EQ(12, alloc(t, 4096, false));
  EXPECT_EQ(16, alloc(t, 6144, true));
  EXPECT_EQ(22, alloc(t, 4096, false));
  const std::uint8_t want[32] = {1, 1, 1, 1, 1, 1,    1, 1, 1, 1,    1, 0xFF, 1, 1, 1, 0xFF,
                                 1, 1, 1, 1, 1, 0xFF, 1, 1, 1, 0xFF, 0, 0,    0, 0, 0, 0};
  EXPECT_TRUE(std::equal(std::begin(want), std::end(want), t.e));

  // Releasing the first set clears its twelve entries and nothing else.
  EXPECT_EQ(mv::Release::Freed, mv::release_run(t.e, 0));
  for (int b = 0; b < 12; ++b) EXPECT_EQ(0, t.e[b]) << b;
  EXPECT_TRUE(std::equal(want + 12, std::end(want), t.e + 12));
}

TEST(VramAllocator, TheLastBlockIsUsable) {
  Table t;
  take_each(t, 0, 23);
  EXPECT_EQ(24, alloc(t, 8192, false));  // blocks 24 … 31
  EXPECT_EQ(mv::LAST, t.e[31]);

  Table u;
  take_each(u, 0, 30);
  EXPECT_EQ(31, alloc(u, 1, false));
  const Table full = u;
  EXPECT_EQ(vev::NO_BLOCK, alloc(u, 1, false));
  EXPECT_TRUE(std::equal(full.e, full.e + 32, u.e));  // a failed request marks nothing
  EXPECT_EQ(vev::NO_BLOCK, alloc(u, 65535, true));
}

TEST(VramAllocator, OversizeRequestsFailWithoutMarking) {
  Table t;
  EXPECT_EQ(vev::NO_BLOCK, alloc(t, 33 * 1024, false));
  EXPECT_EQ(0, alloc(t, 32 * 1024, false));
  Table u;
  u.e[8] = mv::LAST;
  EXPECT_EQ(vev::NO_BLOCK, alloc(u, 25 * 1024, true));  // 9 … 31 is long enough but not aligned
  for (int b = 0; b < 32; ++b) EXPECT_EQ(b == 8 ? mv::LAST : 0, u.e[b]) << b;
}

TEST(VramAllocator, AlignedSingleBlockAfterAFreeBlockNeedsTheNextOneFree) {
  Table t;
  take_each(t, 0, 6);
  t.e[9] = mv::LAST;
  EXPECT_EQ(16, alloc(t, 1, true));  // 8 is free but passed over: 7 free before it, 9 taken after
  EXPECT_EQ(0, t.e[8]);

  Table u;
  take_each(u, 0, 7);
  u.e[9] = mv::LAST;
  EXPECT_EQ(8, alloc(u, 1, true));  // the block before is taken: 8 is taken at once

  Table v;
  v.e[1] = mv::LAST;
  EXPECT_EQ(0, alloc(v, 1, true));  // block 0 likewise
}

TEST(VramAllocator, ReleaseFreesExactlyOneAllocation) {
  Table t;
  EXPECT_EQ(0, alloc(t, 1000, false));
  EXPECT_EQ(1, alloc(t, 3000, false));
  EXPECT_EQ(4, alloc(t, 1, false));
  EXPECT_EQ(mv::Release::Freed,
            mv::release_run(t.e, 4));  // a one-block allocation: its end mark only
  const std::uint8_t want[8] = {0xFF, 1, 1, 0xFF, 0, 0, 0, 0};
  EXPECT_TRUE(std::equal(want, want + 8, t.e));
  EXPECT_EQ(3u, mv::run_length(t.e, 1));
}

TEST(VramAllocator, ReleaseOfABlockThatStartsNothingChangesNothing) {
  Table t;
  alloc(t, 3 * 1024, false);  // 0 … 2
  alloc(t, 2 * 1024, false);  // 3 … 4
  const Table before = t;
  for (std::uint8_t block : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{4}, std::uint8_t{5},
                             std::uint8_t{31}, std::uint8_t{32}, vev::NO_BLOCK}) {
    EXPECT_EQ(mv::Release::NotAStart, mv::release_run(t.e, block)) << int{block};
    EXPECT_EQ(0u, mv::run_length(t.e, block)) << int{block};
  }
  EXPECT_TRUE(std::equal(before.e, before.e + 32, t.e));
}

TEST(VramAllocator, ReleaseOfARunWithoutEndMarkChangesNothing) {
  Table t;
  for (int b = 20; b < 32; ++b) t.e[b] = mv::CONTINUES;  // runs off the table's end
  t.e[3] = mv::CONTINUES;                                // runs into a free block
  const Table before = t;
  EXPECT_EQ(mv::Release::NoEndMark, mv::release_run(t.e, 20));
  EXPECT_EQ(mv::Release::NoEndMark, mv::release_run(t.e, 3));
  EXPECT_EQ(0u, mv::run_length(t.e, 20));
  EXPECT_TRUE(std::equal(before.e, before.e + 32, t.e));
}

// Many random request and release sequences, with and without alignment: every result and the
// whole table follow the model, and the table always reads as well-formed allocations.
TEST(VramAllocator, RandomSequencesFollowTheModel) {
  std::mt19937 rng(20261212);
  for (int round = 0; round < 400; ++round) {
    Table t;
    Model m;
    std::vector<std::pair<int, int>> live;  // start, blocks
    for (int step = 0; step < 120; ++step) {
      const int kind = static_cast<int>(rng() % 10);
      if (kind < 6 || live.empty()) {
        const int n = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? 40 : 6));
        const auto size = static_cast<std::uint16_t>(
            std::min(65535, (n - 1) * 1024 + 1 + static_cast<int>(rng() % 1024)));
        const bool aligned = rng() % 3 == 0;
        const int want = m.place(mv::blocks_for(size), aligned);
        const std::uint8_t got = alloc(t, size, aligned);
        ASSERT_EQ(want < 0 ? vev::NO_BLOCK : want, got) << "round " << round << " step " << step;
        if (want >= 0) {
          const int blocks = mv::blocks_for(size);
          for (int k = want; k < want + blocks; ++k) m.taken[k] = true;
          live.emplace_back(want, blocks);
        }
      } else if (kind < 9) {
        const std::size_t pick = rng() % live.size();
        const auto [start, blocks] = live[pick];
        ASSERT_EQ(mv::Release::Freed, mv::release_run(t.e, static_cast<std::uint8_t>(start)));
        for (int k = start; k < start + blocks; ++k) m.taken[k] = false;
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(pick));
      } else {
        const auto block = static_cast<std::uint8_t>(rng() % 40);
        const bool starts =
            std::any_of(live.begin(), live.end(), [&](auto a) { return a.first == block; });
        if (!starts) {
          ASSERT_EQ(mv::Release::NotAStart, mv::release_run(t.e, block));
        }
      }
      for (int k = 0; k < 32; ++k) ASSERT_EQ(m.taken[k], t.e[k] != 0) << "block " << k;
      for (const auto& [start, blocks] : live) {
        ASSERT_EQ(static_cast<unsigned>(blocks),
                  mv::run_length(t.e, static_cast<std::uint8_t>(start)));
      }
    }
  }
}

// --- Save memory: the same table rules over 512 entries, entries 0 … 8 reserved ---

namespace bt = vev::blocktable;
namespace st = vev::sram;

struct SaveTable {
  std::array<std::uint8_t, st::BLOCK_COUNT> e{};
  SaveTable() { std::fill(e.begin(), e.begin() + st::RESERVED, bt::CONTINUES); }
};

// Allocates like vev_AllocMemSRAM without the assertion: -1 when nothing fits.
int save_alloc(SaveTable& t, std::uint32_t size) {
  const std::uint32_t n = st::blocks_for(size);
  if (n > st::BLOCK_COUNT) return -1;
  const unsigned s = bt::first_fit(t.e, st::BLOCK_COUNT, st::RESERVED, n);
  if (s == st::BLOCK_COUNT) return -1;
  bt::mark_run(t.e, s, n);
  return static_cast<int>(s);
}

bt::Release save_free(SaveTable& t, unsigned index) {
  return bt::release_run(t.e, st::BLOCK_COUNT, st::RESERVED, index);
}

TEST(SaveAllocator, BlockCountIsTheRoundedUpByteCount) {
  struct Case {
    std::uint32_t size, blocks;
  } const cases[] = {
      {0, 1}, {1, 1}, {64, 1}, {65, 2}, {130, 3}, {32768, 512}, {0xFFFFFFFF, 67108864}};
  for (const auto& c : cases) EXPECT_EQ(c.blocks, st::blocks_for(c.size)) << c.size;
}

TEST(SaveAllocator, FirstRequestsReuseAndTheTableEnd) {
  SaveTable t;
  EXPECT_EQ(9, save_alloc(t, 1));
  EXPECT_EQ(bt::LAST, t.e[9]);
  EXPECT_EQ(10, save_alloc(t, 130));
  EXPECT_EQ((std::array<std::uint8_t, 3>{1, 1, 0xFF}), (std::array{t.e[10], t.e[11], t.e[12]}));
  EXPECT_EQ(bt::Release::Freed, save_free(t, 10));
  EXPECT_EQ((std::array<std::uint8_t, 3>{0, 0, 0}), (std::array{t.e[10], t.e[11], t.e[12]}));
  EXPECT_EQ(10, save_alloc(t, 64));

  // Entries 9 … 509 taken, 510 and 511 free: three blocks do not fit, two do.
  SaveTable full;
  std::fill(full.e.begin() + 9, full.e.begin() + 510, bt::LAST);
  EXPECT_EQ(-1, save_alloc(full, 3 * 64));
  EXPECT_EQ(510, save_alloc(full, 2 * 64));
  EXPECT_EQ(-1, save_alloc(full, 0));
}

// Erased save memory (all 0xFF) reads as 503 one-block allocations: nothing is free until they
// are released, one by one.
TEST(SaveAllocator, ErasedMemoryHasNoFreeBlock) {
  SaveTable t;
  std::fill(t.e.begin() + st::RESERVED, t.e.end(), bt::LAST);
  EXPECT_EQ(-1, save_alloc(t, 1));
  EXPECT_EQ(bt::Release::Freed, save_free(t, 300));
  EXPECT_EQ(300, save_alloc(t, 64));
}

// Releases that start no allocation change nothing: a reserved entry, a free block, the inside or
// the end of another allocation, past the table. A run without an end mark changes nothing.
TEST(SaveAllocator, ReleasesThatStartNoAllocationChangeNothing) {
  SaveTable t;
  ASSERT_EQ(9, save_alloc(t, 3 * 64));                          // 9 … 11
  ASSERT_EQ(12, save_alloc(t, 1));                              // 12
  for (unsigned k = 500; k < 512; ++k) t.e[k] = bt::CONTINUES;  // no end mark before the end
  const SaveTable before = t;
  struct Case {
    unsigned index;
    bt::Release want;
  } const cases[] = {
      {0, bt::Release::NotAStart},     {8, bt::Release::NotAStart},   {10, bt::Release::NotAStart},
      {11, bt::Release::NotAStart},    {13, bt::Release::NotAStart},  {512, bt::Release::NotAStart},
      {70000, bt::Release::NotAStart}, {500, bt::Release::NoEndMark},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.want, save_free(t, c.index)) << c.index;
    EXPECT_EQ(before.e, t.e) << c.index;
  }
  EXPECT_EQ(bt::Release::Freed, save_free(t, 9));
  EXPECT_EQ(bt::Release::Freed, save_free(t, 12));
}

// Random allocate and free sequences against a reference table of owners: results and the whole
// table follow it, reserved entries never change.
TEST(SaveAllocator, RandomSequencesFollowTheModel) {
  std::mt19937 rng(7121);
  for (int round = 0; round < 60; ++round) {
    SaveTable t;
    std::array<int, st::BLOCK_COUNT> owner{};  // 0 free, else allocation id
    std::vector<std::pair<int, int>> live;     // start, blocks
    int next_id = 1;
    for (int step = 0; step < 300; ++step) {
      if (rng() % 5 < 3 || live.empty()) {
        const auto size = static_cast<std::uint32_t>(rng() % (rng() % 8 == 0 ? 8000 : 400));
        const int n = static_cast<int>(st::blocks_for(size));
        int want = -1;
        for (int s = st::RESERVED; s + n <= static_cast<int>(st::BLOCK_COUNT) && want < 0; ++s)
          if (std::all_of(owner.begin() + s, owner.begin() + s + n, [](int o) { return o == 0; }))
            want = s;
        ASSERT_EQ(want, save_alloc(t, size)) << "round " << round << " step " << step;
        if (want >= 0) {
          std::fill(owner.begin() + want, owner.begin() + want + n, next_id++);
          live.emplace_back(want, n);
        }
      } else {
        const std::size_t pick = rng() % live.size();
        const auto [start, n] = live[pick];
        ASSERT_EQ(bt::Release::Freed, save_free(t, static_cast<unsigned>(start)));
        std::fill(owner.begin() + start, owner.begin() + start + n, 0);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(pick));
      }
      for (unsigned k = 0; k < st::RESERVED; ++k) ASSERT_EQ(bt::CONTINUES, t.e[k]);
      for (unsigned k = st::RESERVED; k < st::BLOCK_COUNT; ++k)
        ASSERT_EQ(owner[k] != 0, t.e[k] != bt::FREE) << "entry " << k;
    }
  }
}

}  // namespace
