// Memory services of the library. Background video memory (0x06000000, 64 KiB) is handed out in
// 32 blocks of 2 KiB, object video memory (0x06010000, 32 KiB) in 1024 blocks of 32 bytes with a
// reference count per block, save memory in 512 blocks of 64 bytes; each allocation table records
// which blocks are taken and where each allocation ends. The decisions (scan, release, counts) are
// pure code below, so the host tests run them; the operations in memory.cpp add the assertions
// and the memory clears.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hw/memories.h"
#include "hw/registers.h"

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

// --- Object graphics memory ---

// One entry per 32-byte block of object video memory: 0 free, 1 part of a graphic and not its
// last block, 0xFF the last block of a graphic.
extern std::uint8_t vev_memobj_alloctable[1024];
// One entry per block: the references to the graphic that covers it (0 for a free block).
extern std::uint8_t vev_memobj_refcnt[1024];

// Object shapes and sizes, indexed by obj_shape × 4 + obj_size (shape 0 square, 1 wide, 2 tall;
// size 0 … 3): width and height in tiles, blocks of a 16-colour graphic, and the graphic's
// length in halfwords with 16 and with 256 colours.
inline constexpr std::uint32_t vev_memobj_objtiles_x[12] = {1, 2, 4, 8, 2, 4, 4, 8, 1, 1, 2, 4};
inline constexpr std::uint32_t vev_memobj_objtiles_y[12] = {1, 2, 4, 8, 1, 1, 2, 4, 2, 4, 4, 8};
inline constexpr std::uint8_t vev_memobj_blocksize[12] = {1, 4, 16, 64, 2, 4, 8, 32, 2, 4, 8, 32};
inline constexpr std::uint16_t vev_memobj_objsize16_u16[12] = {16,  64,  256, 1024, 32,  64,
                                                               128, 512, 32,  64,   128, 512};
inline constexpr std::uint16_t vev_memobj_objsize256_u16[12] = {32,  128,  512, 2048, 64,  128,
                                                                256, 1024, 64,  128,  256, 1024};

// Frees every block (marks and counts), then clears all of OAM and of object video memory.
void vev_InitMemObj();
// Reserves the blocks of a graphic of the given shape and size (16 colours for col_mode 0, 256
// for 1), first fit from block 0, or from block 512 while the display is in a bitmap mode (whose
// frame buffers take the lower half), and returns its first block with one reference. Nothing is
// copied. No room: the assertion screen, then vev::NO_GFX with nothing marked; a shape above 2 or
// a size above 3 also gives vev::NO_GFX (without a report: the creators check them).
std::uint16_t vev_AllocMemObj(std::uint8_t obj_shape, std::uint8_t obj_size, std::uint8_t col_mode);
// Adds a reference to the graphic that starts at `first_block`. A block that starts no graphic
// (free, inside a graphic, 1024 or more), a graphic without an end mark and one that already has
// 255 references are left as they are.
void vev_ReAllocMemObj(std::uint16_t first_block);
// Removes a reference from the graphic that starts at `first_block`; at the last one its blocks
// are free again (the picture stays in video memory). A block without references (never
// allocated, already freed, 1024 or more): the assertion screen, nothing changed. A block inside
// a graphic: nothing changed. A graphic without its end mark: the assertion screen, nothing
// changed.
void vev_DeAllocMemObj(std::uint16_t first_block);
// Allocates a graphic (any nonzero col_mode meaning 256 colours) and copies its picture from
// `src` (word-aligned tiles in one-dimensional order, 4 or 8 bits a pixel) by DMA; returns its
// graphics slot, whose one reference the caller holds. No room, or a shape or size out of range:
// vev::NO_GFX and nothing copied.
std::uint16_t vev_CreateObjGfx(const void* src, std::uint16_t obj_shape, std::uint16_t obj_size,
                               std::uint16_t col_mode);
// Releases the caller's reference to the graphic at `gfx_slot` (vev_DeAllocMemObj); objects
// still attached keep it.
void vev_DeleteObjGfx(std::uint16_t gfx_slot);

namespace vev {

// What vev_AllocMemVram returns when no run fits; every taker of a block number treats it as
// "no block".
inline constexpr std::uint8_t NO_BLOCK = 0xFF;
// What the object graphics allocation returns when no run fits: no block number (they end at
// 1023), so every operation that takes a graphics slot leaves it alone.
inline constexpr std::uint16_t NO_GFX = 0xFFFF;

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
  Dropped,    // counted tables: one reference gone, others remain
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

// Counted tables: beside the marks, a reference count per block; every block of an allocation
// holds the allocation's count. The largest count a block holds.
inline constexpr unsigned MAX_REFERENCES = 0xFF;

enum class Retain {
  Taken,      // every block of the allocation gained a reference
  NotAStart,  // nothing allocated starts at that block; nothing changed
  NoEndMark,  // the run has no end mark within the table; nothing changed
  Full,       // the allocation already has MAX_REFERENCES; nothing changed
};

// Marks blocks start … start + n − 1 (n ≥ 1) as one allocation with one reference.
template <class Table, class Counts>
constexpr void mark_counted_run(Table& table, Counts& counts, unsigned start, unsigned n) {
  for (unsigned k = start; k < start + n; ++k) {
    counts[k] = static_cast<std::uint8_t>(counts[k] + 1);
    table[k] = CONTINUES;
  }
  table[start + n - 1] = LAST;
}

// Adds a reference to every block of the allocation that starts at `block`.
template <class Table, class Counts>
constexpr Retain add_reference(const Table& table, Counts& counts, unsigned size, unsigned first,
                               unsigned block) {
  if (!starts_allocation(table, size, first, block)) return Retain::NotAStart;
  const unsigned n = run_length(table, size, first, block);
  if (n == 0) return Retain::NoEndMark;
  if (counts[block] >= MAX_REFERENCES) return Retain::Full;
  for (unsigned k = block; k < block + n; ++k) counts[k] = static_cast<std::uint8_t>(counts[k] + 1);
  return Retain::Taken;
}

// Removes a reference from every block of the allocation that starts at `block`; a block whose
// count reaches 0 is free again. Freed when that happened to the allocation, Dropped when
// references remain.
template <class Table, class Counts>
constexpr Release drop_reference(Table& table, Counts& counts, unsigned size, unsigned first,
                                 unsigned block) {
  if (!starts_allocation(table, size, first, block)) return Release::NotAStart;
  const unsigned n = run_length(table, size, first, block);
  if (n == 0) return Release::NoEndMark;
  for (unsigned k = block; k < block + n; ++k) {
    if (counts[k] > 0) counts[k] = static_cast<std::uint8_t>(counts[k] - 1);
    if (counts[k] == 0) table[k] = FREE;
  }
  return table[block] == FREE ? Release::Freed : Release::Dropped;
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

namespace memobj {

inline constexpr unsigned BLOCK_COUNT = hw::oam::GFX_BLOCK_COUNT;
inline constexpr unsigned SHAPE_COUNT = 12;

// Blocks of a graphic: the 16-colour block count shifted left by col_mode and cut to a byte, as
// the allocation counts them (1 … 128 for valid input); 0 for a shape above 2 or a size above 3.
constexpr unsigned blocks_for(unsigned obj_shape, unsigned obj_size, unsigned col_mode) {
  if (obj_shape > 2 || obj_size > 3) return 0;
  return (unsigned{vev_memobj_blocksize[obj_shape * 4 + obj_size]} << (col_mode & 31u)) & 0xFFu;
}

// The 32-bit words of a graphic's picture: half its halfword length.
constexpr std::uint16_t words_for(unsigned shape_index, bool colours_256) {
  return static_cast<std::uint16_t>((colours_256 ? vev_memobj_objsize256_u16[shape_index]
                                                 : vev_memobj_objsize16_u16[shape_index]) /
                                    2);
}

// The block the first-fit scan starts at in video mode `mode`.
constexpr unsigned first_block_for_mode(unsigned mode) {
  return mode >= hw::dispcnt::FIRST_BITMAP_MODE ? hw::oam::GFX_BITMAP_MODE_FIRST_BLOCK : 0;
}

// Reserves `n` (≥ 1) blocks from block `from` upward with one reference, the lowest run that
// fits; NO_GFX, and nothing marked, when none does.
template <class Table, class Counts>
constexpr std::uint16_t alloc(Table& table, Counts& counts, unsigned n, unsigned from) {
  const unsigned start = blocktable::first_fit(table, BLOCK_COUNT, from, n);
  if (start == BLOCK_COUNT) return NO_GFX;
  blocktable::mark_counted_run(table, counts, start, n);
  return static_cast<std::uint16_t>(start);
}

// Adds a reference to the graphic that starts at `block`; false, and nothing changed, when no
// graphic starts there, it has no end mark or it already has 255 references.
bool retain(std::uint16_t block);

// The graphics copy: `words` 32-bit words from `src` (word-aligned) to object video memory from
// block `block` on, by DMA channel 3, complete on return.
void copy_to_block(std::uint16_t block, const void* src, std::uint16_t words);

}  // namespace memobj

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
