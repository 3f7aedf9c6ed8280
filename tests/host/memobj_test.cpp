// The object graphics allocator: 1024 blocks with reference counts, against a reference model of
// live graphics over random sequences, and the cases that pin its rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <random>

#include "library/memory.h"

namespace {

namespace bt = vev::blocktable;
namespace mo = vev::memobj;

// All tables, loops and the model's bound of "no room" use this block count.
constexpr unsigned N = mo::BLOCK_COUNT;

// Both arrays start all zero. The model reproduces a free block as a zero mark with a zero count.
struct Tables {
  std::uint8_t marks[N] = {};
  std::uint8_t counts[N] = {};

  // The shape, size and colour mode become a block count, and the search for a free run starts at
  // block `from`.
  std::uint16_t alloc(unsigned shape, unsigned size, unsigned col_mode, unsigned from = 0) {
    return mo::alloc(marks, counts, mo::blocks_for(shape, size, col_mode), from);
  }
  // These act on the whole table of N blocks. The block must be the first block of a live graphic
  // to have any effect.
  bt::Retain retain(unsigned block) { return bt::add_reference(marks, counts, N, 0, block); }
  bt::Release release(unsigned block) { return bt::drop_reference(marks, counts, N, 0, block); }
};

// Reference model: the live graphics by first block, with length and references.
struct Graphic {
  // The graphic's length in blocks; its last block is start + length - 1.
  unsigned length;
  // The count every block of the graphic must hold.
  unsigned references;
};
using Model = std::map<unsigned, Graphic>;

// The tables the model stands for.
void expect_tables_match(const Model& model, const Tables& t, int step) {
  std::uint8_t marks[N] = {};
  std::uint8_t counts[N] = {};
  for (const auto& [start, g] : model) {
    for (unsigned k = start; k < start + g.length; ++k) {
      marks[k] = bt::CONTINUES;
      counts[k] = static_cast<std::uint8_t>(g.references);
    }
    marks[start + g.length - 1] = bt::LAST;
  }
  if (std::memcmp(marks, t.marks, N) == 0 && std::memcmp(counts, t.counts, N) == 0) return;
  for (unsigned k = 0; k < N; ++k) {
    ASSERT_EQ(marks[k], t.marks[k]) << "mark of block " << k << " after step " << step;
    ASSERT_EQ(counts[k], t.counts[k]) << "count of block " << k << " after step " << step;
  }
}

// Seeds of the random sequences: a few in ./tumbler test, more with TUMBLER_FUZZ_SEEDS=N.
std::uint32_t seeds(std::uint32_t fallback) {
  // A value that is not a number parses as 0, so no sequences run at all.
  const char* text = std::getenv("TUMBLER_FUZZ_SEEDS");
  return text != nullptr && *text != '\0'
             ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10))
             : fallback;
}

// Lowest start from `from` on where `n` blocks are free in the model.
unsigned model_place(const Model& model, unsigned n, unsigned from) {
  // Brute-force first fit: a start is free when no live graphic's half-open interval overlaps [s,
  // s + n). N means nothing fits.
  for (unsigned s = from; s + n <= N; ++s) {
    bool free = true;
    for (const auto& [start, g] : model)
      if (s < start + g.length && start < s + n) free = false;
    if (free) return s;
  }
  return N;
}

// Block counts equal tile counts. Sizes are in 16-bit units: 16 per 16-colour tile (32 bytes), 32
// per 256-colour tile.
TEST(ObjGfxMemory, ShapeTablesDescribeTheSameGraphics) {
  for (unsigned i = 0; i < mo::SHAPE_COUNT; ++i) {
    const unsigned tiles = vev_memobj_objtiles_x[i] * vev_memobj_objtiles_y[i];
    EXPECT_EQ(tiles, vev_memobj_blocksize[i]) << i;
    EXPECT_EQ(tiles * 16, vev_memobj_objsize16_u16[i]) << i;  // 32 bytes a 16-colour tile
    EXPECT_EQ(tiles * 32, vev_memobj_objsize256_u16[i]) << i;
  }
  EXPECT_EQ(8u, vev_memobj_objtiles_x[7]);  // 64×32
  EXPECT_EQ(4u, vev_memobj_objtiles_y[7]);
  // An unknown shape or size needs zero blocks.
  EXPECT_EQ(0u, mo::blocks_for(3, 0, 0));  // no such shape
  EXPECT_EQ(0u, mo::blocks_for(0, 4, 0));  // no such size
}

// Repeated one-block requests take blocks 0, 1 and 2 in turn. Modes 3 to 5 start their search at
// block 512.
TEST(ObjGfxMemory, FirstFitFromBlockZeroOrFromTheBitmapModesHalf) {
  Tables t;
  EXPECT_EQ(0, t.alloc(0, 0, 0));
  EXPECT_EQ(1, t.alloc(0, 0, 0));
  EXPECT_EQ(2, t.alloc(0, 0, 0));
  EXPECT_EQ(0u, mo::first_block_for_mode(2));
  EXPECT_EQ(512u, mo::first_block_for_mode(3));
  EXPECT_EQ(512u, mo::first_block_for_mode(5));
  EXPECT_EQ(512, t.alloc(0, 0, 0, mo::first_block_for_mode(3)));
  // 256 colours double the block count: 64×64 is 8 × 8 = 64 tiles, giving 128 blocks, and 16×8 is
  // 2 tiles, giving 4.
  EXPECT_EQ(128u, mo::blocks_for(0, 3, 1));  // 64×64, 256 colours
  EXPECT_EQ(4u, mo::blocks_for(1, 0, 1));    // 16×8, 256 colours
  // The single block is both start and end, so it is marked LAST with one reference.
  EXPECT_EQ(bt::LAST, t.marks[512]);
  EXPECT_EQ(1, t.counts[512]);
}

// 960 one-block graphics leave exactly blocks 960 to 1023 free. The 64-block run must be found
// even though it ends at the table's last block.
TEST(ObjGfxMemory, ARunEndingAtTheLastBlockIsFoundAShorterOneIsNot) {
  Tables t;
  for (unsigned k = 0; k < N - 64; ++k) t.marks[k] = bt::LAST, t.counts[k] = 1;
  EXPECT_EQ(N - 64, t.alloc(0, 3, 0));  // 64 blocks: 960 … 1023
  EXPECT_EQ(bt::LAST, t.marks[N - 1]);

  Tables u;
  for (unsigned k = 0; k < N - 3; ++k) u.marks[k] = bt::LAST, u.counts[k] = 1;
  const Tables before = u;
  // With three free blocks, a four-block request fails and leaves both tables byte-identical.
  EXPECT_EQ(vev::NO_GFX, u.alloc(0, 1, 0));  // 4 blocks wanted, 3 left
  EXPECT_EQ(0, std::memcmp(&before, &u, sizeof u));
}

// Freeing the graphic at 4 opens blocks 4 to 7. The two-block request takes 4 and 5 by first fit,
// and blocks 6 and 7 stay free with count 0.
TEST(ObjGfxMemory, AFreedRunIsReusedByTheNextRequestThatFits) {
  Tables t;
  EXPECT_EQ(0, t.alloc(0, 1, 0));
  EXPECT_EQ(4, t.alloc(0, 1, 0));
  EXPECT_EQ(8, t.alloc(0, 1, 0));
  EXPECT_EQ(bt::Release::Freed, t.release(4));
  EXPECT_EQ(4, t.alloc(1, 0, 0));  // 2 blocks
  EXPECT_EQ(bt::CONTINUES, t.marks[4]);
  EXPECT_EQ(bt::LAST, t.marks[5]);
  EXPECT_EQ(bt::FREE, t.marks[6]);
  EXPECT_EQ(bt::FREE, t.marks[7]);
  EXPECT_EQ(0, t.counts[6]);
}

// Shape 0 size 2 is 4 × 4 = 16 blocks. A retain or release at its start changes the count of every
// one of them, and the final release clears marks and counts to zero.
TEST(ObjGfxMemory, ReferencesKeepAGraphicUntilTheLastGoes) {
  Tables t;
  t.alloc(0, 0, 0);                // block 0
  EXPECT_EQ(1, t.alloc(0, 2, 0));  // blocks 1 … 16
  EXPECT_EQ(bt::Retain::Taken, t.retain(1));
  for (unsigned k = 1; k <= 16; ++k) EXPECT_EQ(2, t.counts[k]) << k;
  EXPECT_EQ(bt::Release::Dropped, t.release(1));
  for (unsigned k = 1; k <= 16; ++k) EXPECT_EQ(1, t.counts[k]) << k;
  EXPECT_EQ(bt::Release::Freed, t.release(1));
  for (unsigned k = 1; k <= 16; ++k) EXPECT_EQ(0, t.marks[k] | t.counts[k]) << k;

  // Retaining block 0 touches only block 0. Block 1, now free, keeps count 0.
  EXPECT_EQ(bt::Retain::Taken, t.retain(0));  // a one-block graphic: that block only
  EXPECT_EQ(2, t.counts[0]);
  EXPECT_EQ(0, t.counts[1]);
}

// Blocks 1 and 3 lie inside the graphic 0 to 3, while 5 and 1023 are free. 1024 and 0xFFFF lie
// past the table. Every one gives NotAStart with no change.
TEST(ObjGfxMemory, ReferencesAtBlocksThatStartNothingChangeNothing) {
  Tables t;
  t.alloc(0, 1, 0);  // 0 … 3
  t.alloc(0, 0, 0);  // 4
  const Tables before = t;
  for (unsigned block : {1u, 3u, 5u, 1023u, 1024u, 0xFFFFu}) {
    EXPECT_EQ(bt::Retain::NotAStart, t.retain(block)) << block;
    EXPECT_EQ(bt::Release::NotAStart, t.release(block)) << block;
  }
  EXPECT_EQ(0, std::memcmp(&before, &t, sizeof t));
}

// The graphic at 1000 runs CONTINUES to the table's end with no LAST. The one at 10 runs into the
// free block 11. Both report NoEndMark before any count is changed.
TEST(ObjGfxMemory, AGraphicWithoutEndMarkIsLeftAlone) {
  Tables t;
  for (unsigned k = 1000; k < N; ++k) t.marks[k] = bt::CONTINUES, t.counts[k] = 1;
  t.marks[10] = bt::CONTINUES;  // runs into a free block
  t.counts[10] = 1;
  const Tables before = t;
  EXPECT_EQ(bt::Release::NoEndMark, t.release(1000));
  EXPECT_EQ(bt::Retain::NoEndMark, t.retain(1000));
  EXPECT_EQ(bt::Release::NoEndMark, t.release(10));
  EXPECT_EQ(0, std::memcmp(&before, &t, sizeof t));
}

// Shape 0 size 1 is four blocks. 254 retains raise the count to 255 in every block, the last
// included. A further retain reports Full, and the count stays 255.
TEST(ObjGfxMemory, TheCountStopsAt255) {
  Tables t;
  t.alloc(0, 1, 0);
  for (int i = 1; i < 255; ++i) ASSERT_EQ(bt::Retain::Taken, t.retain(0));
  EXPECT_EQ(255, t.counts[3]);
  EXPECT_EQ(bt::Retain::Full, t.retain(0));
  EXPECT_EQ(255, t.counts[0]);
  for (int i = 1; i < 255; ++i) ASSERT_EQ(bt::Release::Dropped, t.release(0));
  EXPECT_EQ(bt::Release::Freed, t.release(0));
}

// Random allocations, references and releases, from either start block, at starts, inside
// graphics, at free blocks and past the table, compared with the model after every step.
TEST(ObjGfxMemory, RandomSequencesFollowTheModel) {
  // Each seed gives its own reproducible sequence, and every message names the seed and step.
  for (std::uint32_t seed = 1; seed <= seeds(12); ++seed) {
    std::mt19937 rng(seed);
    Tables t;
    Model model;
    for (int step = 0; step < 600; ++step) {
      // Ops 0 to 3 allocate, 4 and 5 retain, and 6 to 9 release: 40, 20 and 40 percent.
      const unsigned op = rng() % 10;
      if (op < 4) {
        const unsigned shape = rng() % 3, size = rng() % 4, col = rng() % 2;
        // One request in four searches from block 512.
        const unsigned from = rng() % 4 == 0 ? 512 : 0;
        const unsigned n = mo::blocks_for(shape, size, col);
        const unsigned want = model_place(model, n, from);
        const std::uint16_t got = t.alloc(shape, size, col, from);
        // Model and allocator must agree both on failure and on the exact start block.
        if (want == N) {
          ASSERT_EQ(vev::NO_GFX, got) << "seed " << seed << " step " << step;
        } else {
          ASSERT_EQ(want, got) << "seed " << seed << " step " << step;
          // A new graphic starts with one reference.
          model[want] = {n, 1};
        }
      } else {
        // Mostly the start of a live graphic, else any block or one past the table.
        unsigned block = rng() % (N + 8);
        // Three times in four the block is the start of a live graphic. Otherwise it is any block
        // up to N + 7, which reaches past the table.
        if (!model.empty() && rng() % 4 != 0) {
          auto it = model.begin();
          std::advance(it, rng() % model.size());
          block = it->first;
        }
        const auto it = model.find(block);
        if (op < 6) {
          const bt::Retain got = t.retain(block);
          if (it == model.end()) {
            ASSERT_EQ(bt::Retain::NotAStart, got) << "seed " << seed << " step " << step;
          } else if (it->second.references == bt::MAX_REFERENCES) {
            ASSERT_EQ(bt::Retain::Full, got);
          } else {
            ASSERT_EQ(bt::Retain::Taken, got);
            ++it->second.references;
          }
        } else {
          const bt::Release got = t.release(block);
          if (it == model.end()) {
            ASSERT_EQ(bt::Release::NotAStart, got) << "seed " << seed << " step " << step;
          } else if (--it->second.references == 0) {
            ASSERT_EQ(bt::Release::Freed, got);
            model.erase(it);
          } else {
            ASSERT_EQ(bt::Release::Dropped, got);
          }
        }
      }
      expect_tables_match(model, t, step);
      // An ASSERT inside expect_tables_match returns only from that helper, so this check ends the
      // test at the first mismatch.
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
