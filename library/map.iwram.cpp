// Map cells and fragment insertion, ARM code in fast internal RAM: they run for every character
// cell the application draws.
#include <bit>
#include <cstddef>

#include "hw/memories.h"
#include "map.h"
#include "memory.h"

namespace {

// Writes `rows` rows of `cols` entries from `src` (rows `pitch` entries apart) through
// vev_SetMapTile into layer `bgno`'s map from cell (x, y), x + cols and y + rows at most 256.
template <typename Entry>
void insert_rows(const Entry* src, unsigned pitch, unsigned rows, unsigned cols, std::uint8_t bgno,
                 unsigned x, unsigned y) {
  for (unsigned r = 0; r < rows; ++r, src += pitch) {
    for (unsigned c = 0; c < cols; ++c)
      vev_SetMapTile(bgno, static_cast<std::uint8_t>(x + c), static_cast<std::uint8_t>(y + r),
                     src[c]);
  }
}

// How many of `count` cells from `start` lie before 256.
unsigned cells_before_256(unsigned count, unsigned start) {
  const unsigned room = start < 256 ? 256 - start : 0;
  return count < room ? count : room;
}

}  // namespace

namespace vev::maps {

// Writes the fragment's rows into the layer's map. Cells are counted past 255 rather than wrapped,
// so a fragment reaching over the map's right or bottom edge is cut there (no map is 256 tiles
// wide or high). The fragment's fields are read once, not for every cell.
void insert_fragment_rows(const MapFragmentInfo* mfi, std::uint8_t bgno, unsigned x, unsigned y) {
  const unsigned rows = cells_before_256(mfi->frag_h, y);
  const unsigned cols = cells_before_256(mfi->frag_w, x);
  if (mfi->map_rot != 0) {
    insert_rows(static_cast<const std::uint8_t*>(mfi->frag), mfi->total_x, rows, cols, bgno, x, y);
  } else {
    insert_rows(static_cast<const std::uint16_t*>(mfi->frag), mfi->total_x, rows, cols, bgno, x, y);
  }
}

}  // namespace vev::maps

// --- Map cells ---

// The cell write, hand-scheduled ARM code in fast internal RAM: it runs for every character cell
// the application draws, and measured 13% faster than the same write in C++ over the map helpers
// (108 against 124 cycles a cell from a Thumb caller). Arguments arrive zero-extended: r0 bgno,
// r1 x, r2 y, r3 tileno. Video memory's address comes from hw as an immediate operand.
//   text map:     entry byte offset = ((x>>5) + (y>>5)*(tiles_x>>5))*2048 + (y&31)*64 + (x&31)*2,
//                 computed as y*64 + (y&~31)*64 for a 64-wide map + (x&31)*2 + (x&~31)*64;
//   rotation map: byte n = tiles_x*y + x replaced within the 16-bit unit at n & ~1.
static_assert(sizeof(BgLayer) == 20 && offsetof(BgLayer, mi) == 0 && offsetof(BgLayer, ti) == 4);
static_assert(offsetof(MapSetInfo, first_block) == 0 && offsetof(MapSetInfo, map_rot) == 1 &&
              offsetof(MapSetInfo, tiles_x) == 4 && offsetof(MapSetInfo, tiles_y) == 6 &&
              alignof(MapSetInfo) == 4);
static_assert(offsetof(TileSetInfo, tile_offset) == 3);
namespace {
// Video memory's address in blocks: a map's address is (VRAM_BLOCKS + first_block) << BLOCK_SHIFT.
constexpr unsigned BLOCK_SHIFT = std::countr_zero(vev::memvram::BLOCK_BYTES);
constexpr unsigned VRAM_BLOCKS = hw::BG_VRAM.base >> BLOCK_SHIFT;
static_assert(std::has_single_bit(vev::memvram::BLOCK_BYTES) &&
              VRAM_BLOCKS << BLOCK_SHIFT == hw::BG_VRAM.base);
static_assert((VRAM_BLOCKS & ~0xFF00u) == 0, "an ARM immediate: 8 bits, rotated");
}  // namespace
__attribute__((naked)) void vev_SetMapTile(std::uint8_t, std::uint8_t, std::uint8_t,
                                           std::uint16_t) {
  asm volatile(
      "cmp     r0, #3\n\t"
      "bxhi    lr\n\t"  // no such layer
      "ldr     r12, =vev_bg\n\t"
      "add     r0, r0, r0, lsl #2\n\t"
      "add     r12, r12, r0, lsl #2\n\t"  // &vev_bg[bgno], 20 bytes an entry
      "ldmia   r12, {r0, r12}\n\t"        // r0 = mi, r12 = ti
      "cmp     r0, #0\n\t"
      "bxeq    lr\n\t"  // no map
      "cmp     r12, #0\n\t"
      "ldrneb  r12, [r12, #3]\n\t"
      "addne   r3, r3, r12, lsl #5\n\t"  // value += 32 * tile_offset
      "ldr     r12, [r0, #4]\n\t"        // tiles_x | tiles_y << 16
      "cmp     r2, r12, lsr #16\n\t"
      "bxhs    lr\n\t"  // y outside the map
      "mov     r12, r12, lsl #16\n\t"
      "cmp     r1, r12, lsr #16\n\t"
      "bxhs    lr\n\t"        // x outside the map
      "ldrh    r0, [r0]\n\t"  // first_block | map_rot << 8
      "tst     r0, #0xFF00\n\t"
      "bne     1f\n\t"
      "add     r0, r0, %[vram_blocks]\n\t"
      "mov     r0, r0, lsl %[block_shift]\n\t"  // video memory + first_block * 2048
      "add     r0, r0, r2, lsl #6\n\t"
      "cmp     r12, #0x200000\n\t"  // tiles_x > 32: two screen blocks a block row
      "bichi   r2, r2, #31\n\t"
      "addhi   r0, r0, r2, lsl #6\n\t"
      "and     r2, r1, #31\n\t"
      "add     r0, r0, r2, lsl #1\n\t"
      "bic     r1, r1, #31\n\t"
      "add     r0, r0, r1, lsl #6\n\t"
      "strh    r3, [r0]\n\t"
      "bx      lr\n"
      "1:\n\t"
      "and     r0, r0, #0xFF\n\t"
      "add     r0, r0, %[vram_blocks]\n\t"
      "mov     r0, r0, lsl %[block_shift]\n\t"
      "mov     r12, r12, lsr #16\n\t"
      "mla     r2, r12, r2, r1\n\t"  // n = tiles_x * y + x
      "tst     r2, #1\n\t"
      "bic     r2, r2, #1\n\t"
      "add     r0, r0, r2\n\t"
      "ldrh    r12, [r0]\n\t"
      "and     r3, r3, #0xFF\n\t"
      "andne   r12, r12, #0xFF\n\t"  // odd n: the high byte
      "orrne   r12, r12, r3, lsl #8\n\t"
      "biceq   r12, r12, #0xFF\n\t"  // even n: the low byte
      "orreq   r12, r12, r3\n\t"
      "strh    r12, [r0]\n\t"
      "bx      lr\n\t"
      ".ltorg"
      :
      : [vram_blocks] "i"(VRAM_BLOCKS), [block_shift] "i"(BLOCK_SHIFT));
}

void vev_SetMapTileEx(std::uint8_t bgno, std::uint8_t x, std::uint8_t y, std::uint16_t tileno,
                      std::uint8_t hflip, std::uint8_t vflip, std::uint8_t pal_no) {
  vev_SetMapTile(bgno, x, y, vev::maps::text_value(tileno, hflip, vflip, pal_no));
}

std::uint16_t vev_GetMapTile(std::uint8_t bgno, std::uint8_t x, std::uint8_t y) {
  if (bgno >= 4) return 0;
  const MapSetInfo* mi = vev_bg[bgno].mi;
  if (mi == nullptr || x >= mi->tiles_x || y >= mi->tiles_y) return 0;
  const volatile std::uint16_t* map = vev::memvram::block_halfwords(mi->first_block);
  if (mi->map_rot == 0) return map[vev::maps::text_entry(x, y, mi->tiles_x)];
  const unsigned n = vev::maps::rot_index(x, y, mi->tiles_x);
  return static_cast<std::uint8_t>(map[n >> 1] >> ((n & 1u) * 8));
}
