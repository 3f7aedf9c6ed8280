// Memory services of the library. Background video memory (0x06000000, 64 KiB) is handed out in
// 32 blocks of 2 KiB; the allocation table records which blocks are taken and where each
// allocation ends. The decisions (scan and release) are pure code below, so the host tests run
// them; the operations in memory.cpp add the assertions and the video memory clear.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hw/memories.h"

// One entry per 2 KiB block: 0 free, 1 taken and continued in the next block, 0xFF the last block
// of an allocation.
extern std::uint8_t vev_memvram_alloctable[32];

// Frees every block and clears all 64 KiB of background video memory.
void vev_InitMemVram();

// Reserves `size_u16` halfwords of background video memory in 2 KiB blocks, first fit, and
// returns the first block number (0 … 31). With cbb_only the run starts on a character base block
// (a multiple of 8 blocks). A request of 0 units takes one block. Does not touch video memory.
// Full: shows the assertion screen, then returns vev::NO_BLOCK and marks nothing.
std::uint8_t vev_AllocMemVram(std::uint16_t size_u16, std::uint8_t cbb_only);

// Frees the allocation that starts at `first_block`. A block that does not start an allocation
// (free, inside another allocation, vev::NO_BLOCK) leaves the table as it is. A run without an end
// mark within the table shows the assertion screen and leaves the table as it is.
void vev_DeAllocMemVram(std::uint8_t first_block);

// malloc, checked: null after the assertion screen when the heap has no room.
void* vev_Malloc(std::size_t size);

namespace vev {

// What vev_AllocMemVram returns when no run fits; every taker of a block number treats it as
// "no block".
inline constexpr std::uint8_t NO_BLOCK = 0xFF;

namespace memvram {

inline constexpr std::uint8_t BLOCK_COUNT = 32;
inline constexpr std::uint32_t BLOCK_BYTES = 2048;
inline constexpr std::uint8_t FREE = 0;
inline constexpr std::uint8_t CONTINUES = 1;
inline constexpr std::uint8_t LAST = 0xFF;

using Table = std::uint8_t[BLOCK_COUNT];

// The first halfword of background video memory block `block`.
inline volatile std::uint16_t* block_halfwords(std::uint8_t block) {
  return hw::BG_VRAM.halfwords() + block * (BLOCK_BYTES / 2);
}

// Blocks needed for `size_u16` halfwords: ⌈size_u16 / 1024⌉ (at most 64), and 1 for a request of 0.
constexpr std::uint8_t blocks_for(std::uint16_t size_u16) {
  const unsigned n = (size_u16 >> 10) + ((size_u16 & 0x3FFu) != 0 ? 1u : 0u);
  return static_cast<std::uint8_t>(n == 0 ? 1 : n);
}

// First-fit scan for `n` (≥ 1) free blocks. With cbb_only the candidate start moves one block at a
// time until it is a multiple of 8, and a start reached that way is accepted only once the block
// after it is free as well (so an aligned single free block right after a free block is passed
// over). Never reads past block 31. Returns the start, or NO_BLOCK when no run fits.
constexpr std::uint8_t find_run(const Table& table, std::uint8_t n, bool cbb_only) {
  unsigned i = 0;
  unsigned cnt = 0;
  unsigned start = NO_BLOCK;
  for (;;) {
    if (i + cnt >= BLOCK_COUNT) return NO_BLOCK;
    if (table[i + cnt] != FREE) {
      i = i + cnt + 1;
      cnt = 0;
      start = NO_BLOCK;
    } else {
      if (start == NO_BLOCK) {
        start = i;
        if (cbb_only && i % 8 != 0) {
          i = i + cnt;
          cnt = 0;
          start = NO_BLOCK;
        }
      }
      ++cnt;
    }
    if (start != NO_BLOCK && cnt >= n) return static_cast<std::uint8_t>(start);
  }
}

// Marks blocks start … start + n − 1 as one allocation. The run must lie within the table.
constexpr void mark_run(Table& table, std::uint8_t start, std::uint8_t n) {
  for (unsigned k = start; k + 1 < unsigned{start} + n; ++k) table[k] = CONTINUES;
  table[start + n - 1] = LAST;
}

enum class Release {
  Freed,      // the allocation's entries are cleared
  NotAStart,  // nothing allocated starts at that block; nothing changed
  NoEndMark,  // the run reaches the end of the table or a free block before an end mark; nothing
              // changed
};

// True when an allocation starts at `block`: the entry is taken and the one before it does not
// continue into it.
constexpr bool starts_allocation(const Table& table, std::uint8_t block) {
  if (block >= BLOCK_COUNT || table[block] == FREE) return false;
  return block == 0 || table[block - 1] != CONTINUES;
}

// Number of blocks of the allocation that starts at `first_block`, 0 when none does (or the run
// has no end mark).
constexpr unsigned run_length(const Table& table, std::uint8_t first_block) {
  if (!starts_allocation(table, first_block)) return 0;
  unsigned end = first_block;
  while (table[end] == CONTINUES) {
    if (++end == BLOCK_COUNT) return 0;
  }
  return table[end] == LAST ? end - first_block + 1 : 0;
}

// Clears the allocation that starts at `first_block`, end mark included.
constexpr Release release_run(Table& table, std::uint8_t first_block) {
  if (!starts_allocation(table, first_block)) return Release::NotAStart;
  const unsigned n = run_length(table, first_block);
  if (n == 0) return Release::NoEndMark;
  for (unsigned k = first_block; k < first_block + n; ++k) table[k] = FREE;
  return Release::Freed;
}

}  // namespace memvram
}  // namespace vev
