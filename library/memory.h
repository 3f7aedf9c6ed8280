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

// Prepares the save-memory allocator: sets the save memory's access timing (8 cycles) and
// reserves entries 0 to 8 of its table (the table's own blocks and block 8). The table lives in
// the battery-backed memory and is otherwise kept as it is: erased memory (all 0xFF) shows no free
// block until entries 9 to 511 are cleared to 0.
void vev_InitMemSRAM();

// Reserves `size` bytes of save memory in 64-byte blocks, first fit, and returns the first block's
// index (9 … 511); the data lies at the start of save memory + 64 × index. A request of 0 bytes
// takes one block. The data blocks are not cleared. No room: the assertion screen, then −1.
std::int32_t vev_AllocMemSRAM(std::uint32_t size);

// Frees the save-memory allocation that starts at block `index`. An index that starts no
// allocation (a free block, the inside of an allocation, a reserved entry below 9, 512 or more)
// changes nothing. A run without an end mark within the table shows the assertion screen and
// changes nothing.
void vev_DeAllocMemSRAM(std::int32_t index);

// malloc, checked: null after the assertion screen when the heap has no room.
void* vev_Malloc(std::size_t size);

namespace vev {

// What vev_AllocMemVram returns when no run fits; every taker of a block number treats it as
// "no block".
inline constexpr std::uint8_t NO_BLOCK = 0xFF;

// Allocation tables of fixed-size blocks (video memory, save memory): one entry per block, an
// allocation a run of CONTINUES entries closed by one LAST entry. The functions take any table
// whose entries read and assign through `table[k]`; entries below `first` are reserved and never
// start or join an allocation.
namespace blocktable {

inline constexpr std::uint8_t FREE = 0;
inline constexpr std::uint8_t CONTINUES = 1;
inline constexpr std::uint8_t LAST = 0xFF;

enum class Release {
  Freed,      // the allocation's entries are cleared
  NotAStart,  // nothing allocated starts at that block; nothing changed
  NoEndMark,  // the run reaches the end of the table or a free block before an end mark; nothing
              // changed
};

// True when an allocation starts at `block`: the entry is taken and the one before it (if not
// reserved) does not continue into it.
template <class Table>
constexpr bool starts_allocation(const Table& table, unsigned size, unsigned first,
                                 unsigned block) {
  if (block < first || block >= size || table[block] == FREE) return false;
  return block == first || table[block - 1] != CONTINUES;
}

// Number of blocks of the allocation that starts at `block`, 0 when none does (or the run has no
// end mark within the table).
template <class Table>
constexpr unsigned run_length(const Table& table, unsigned size, unsigned first, unsigned block) {
  if (!starts_allocation(table, size, first, block)) return 0;
  unsigned end = block;
  while (table[end] == CONTINUES) {
    if (++end == size) return 0;
  }
  return table[end] == LAST ? end - block + 1 : 0;
}

// Clears the allocation that starts at `block`, end mark included; anything else changes nothing.
template <class Table>
constexpr Release release_run(Table& table, unsigned size, unsigned first, unsigned block) {
  if (!starts_allocation(table, size, first, block)) return Release::NotAStart;
  const unsigned n = run_length(table, size, first, block);
  if (n == 0) return Release::NoEndMark;
  for (unsigned k = block; k < block + n; ++k) table[k] = FREE;
  return Release::Freed;
}

// Marks blocks start … start + n − 1 (n ≥ 1) as one allocation. The run must lie within the table.
template <class Table>
constexpr void mark_run(Table& table, unsigned start, unsigned n) {
  for (unsigned k = start; k + 1 < start + n; ++k) table[k] = CONTINUES;
  table[start + n - 1] = LAST;
}

// The first run of `n` free entries from `first` on that lies wholly within the table; `size`
// when there is none.
template <class Table>
constexpr unsigned first_fit(const Table& table, unsigned size, unsigned first, unsigned n) {
  unsigned run = 0;
  for (unsigned k = first; k < size; ++k) {
    run = table[k] == FREE ? run + 1 : 0;
    if (run == n) return k + 1 - n;
  }
  return size;
}

}  // namespace blocktable

namespace memvram {

inline constexpr std::uint8_t BLOCK_COUNT = 32;
inline constexpr std::uint32_t BLOCK_BYTES = 2048;
using blocktable::CONTINUES;
using blocktable::FREE;
using blocktable::LAST;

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

using Release = blocktable::Release;

constexpr bool starts_allocation(const Table& table, std::uint8_t block) {
  return blocktable::starts_allocation(table, BLOCK_COUNT, 0, block);
}

// Number of blocks of the allocation that starts at `first_block`, 0 when none does (or the run
// has no end mark).
constexpr unsigned run_length(const Table& table, std::uint8_t first_block) {
  return blocktable::run_length(table, BLOCK_COUNT, 0, first_block);
}

// Clears the allocation that starts at `first_block`, end mark included.
constexpr Release release_run(Table& table, std::uint8_t first_block) {
  return blocktable::release_run(table, BLOCK_COUNT, 0, first_block);
}

// Marks blocks start … start + n − 1 as one allocation. The run must lie within the table.
constexpr void mark_run(Table& table, std::uint8_t start, std::uint8_t n) {
  blocktable::mark_run(table, start, n);
}

}  // namespace memvram

namespace sram {

inline constexpr unsigned BLOCK_COUNT = 512;
inline constexpr unsigned BLOCK_BYTES = 64;
inline constexpr unsigned RESERVED = 9;  // entries 0 … 8: the table's eight blocks and block 8

// Blocks needed for `size` bytes: ⌈size / 64⌉, and 1 for a request of 0.
constexpr std::uint32_t blocks_for(std::uint32_t size) {
  const std::uint32_t n = size / BLOCK_BYTES + (size % BLOCK_BYTES != 0 ? 1u : 0u);
  return n == 0 ? 1 : n;
}

}  // namespace sram
}  // namespace vev
