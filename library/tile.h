// Tile sets and maps in background video memory, map fragments, single map cells, and the DMA
// channel 3 copy that every graphics and palette copy of the display modules goes through.
//
// Records are allocated on the heap by the Init operations and owned by the caller, who releases
// them with the matching DeInit operation. A creator returns null (after the assertion screen)
// when the heap or background video memory has no room, and every operation here takes null as
// "nothing there": releasing null does nothing, a layer without a map has no cells.
#pragma once

#include <cstdint>

#include "memory.h"

// A run of 8×8 tiles in background video memory.
struct TileSetInfo {
  std::uint16_t col_mode;    // 0: 16 colours, 32 bytes a tile; 1: 256 colours, 64 bytes a tile
  std::uint8_t first_block;  // first 2 KiB block of the set
  std::uint8_t tile_offset;  // (number of the set's first tile in its character base block) / 32
  std::uint8_t cbb;          // character base block: first_block >> 3
};

// A map in background video memory.
struct alignas(4) MapSetInfo {
  std::uint8_t first_block;  // first 2 KiB block, the layer's screen base block
  std::uint8_t map_rot;      // 0: text map (16-bit entries), 1: rotation map (8-bit entries)
  std::uint16_t map_size;    // 0 … 3
  std::uint16_t tiles_x;     // width in tiles
  std::uint16_t tiles_y;     // height in tiles
};

// A rectangular window onto a map that stays where the caller keeps it.
struct MapFragmentInfo {
  const void* src;        // first entry of the whole source map
  const void* frag;       // source entry at (frag_x, frag_y)
  std::uint8_t map_rot;   // kind of the source entries
  std::uint16_t total_x;  // source map width in tiles (the row pitch)
  std::uint16_t total_y;  // source map height in tiles
  std::uint16_t frag_x;
  std::uint16_t frag_y;
  std::uint16_t frag_w;
  std::uint16_t frag_h;
  std::uint16_t row_skip;  // bytes from the end of one fragment row to the start of the next
};

// Copies `size_u16` >> 1 words of tile graphics from `src` into newly reserved video memory
// (starting on a character base block with cbb_only). A nonzero col_mode means 256 colours.
TileSetInfo* vev_InitTileSet(const void* src, std::uint16_t size_u16, std::uint8_t col_mode,
                             std::uint8_t cbb_only);
// Reserves room for `count` tiles (64 bytes a tile in 16-colour mode, 128 in 256-colour mode)
// without copying or clearing anything.
TileSetInfo* vev_InitTileEmptySet(std::uint16_t count, std::uint8_t col_mode,
                                  std::uint8_t cbb_only);
// Replaces tiles first_tile … first_tile + count − 1 of the set from `src`. Tiles that would lie
// past the set's reserved blocks are not written.
void vev_ReloadTileGfx(const TileSetInfo* ti, const void* src, std::uint16_t first_tile,
                       std::uint16_t count);
// Frees the set's video memory and the record.
void vev_DeInitTileSet(TileSetInfo* ti);

// Loads `size_u16` map entries from `src` into a new map of the given size and kind. The whole map
// is reserved; entries not supplied are zero.
MapSetInfo* vev_InitMapSet(const void* src, std::uint16_t size_u16, std::uint8_t map_size,
                           std::uint8_t map_rot);
// A new map of the given size and kind with every entry 0.
MapSetInfo* vev_InitMapEmptySet(std::uint8_t map_size, std::uint8_t map_rot);
void vev_DeInitMapSet(MapSetInfo* mi);

MapFragmentInfo* vev_InitMapFragment(const void* src, std::uint16_t total_x, std::uint16_t total_y,
                                     std::uint16_t frag_x, std::uint16_t frag_y,
                                     std::uint8_t frag_w, std::uint8_t frag_h,
                                     std::uint8_t map_rot);
void vev_ChangeMapFragment(MapFragmentInfo* mfi, std::uint16_t frag_x, std::uint16_t frag_y,
                           std::uint8_t frag_w, std::uint8_t frag_h);
void vev_DeInitMapFragment(MapFragmentInfo* mfi);
// Writes the fragment into layer `bgno`'s map with its top-left entry at cell (x, y), row by row.
void vev_InsertMapFragment(const MapFragmentInfo* mfi, std::uint8_t bgno, std::uint8_t x,
                           std::uint8_t y);

// Cell operations on layer `bgno`'s map (vev_bg[bgno].mi), the written value raised by the tile
// offset of the layer's tile set. A cell outside the map, a layer above 3 or a layer without a map
// is left alone (and reads as 0).
VEV_FAST_CALL void vev_SetMapTile(std::uint8_t bgno, std::uint8_t x, std::uint8_t y,
                                  std::uint16_t tileno);
void vev_SetMapTileEx(std::uint8_t bgno, std::uint8_t x, std::uint8_t y, std::uint16_t tileno,
                      std::uint8_t hflip, std::uint8_t vflip, std::uint8_t pal_no);
VEV_FAST_CALL std::uint16_t vev_GetMapTile(std::uint8_t bgno, std::uint8_t x, std::uint8_t y);

namespace vev {

// DMA channel 3 copy of `count` units, 16-bit or 32-bit, started at once; complete on return.
// The source loses its top four address bits. Both addresses increment; the repeat and interrupt
// bits of DMA3CNT_H keep their values. A count of 0 copies nothing.
enum class DmaUnit : std::uint8_t { Halfword, Word };
void dma3_copy(volatile void* dst, const void* src, std::uint16_t count, DmaUnit unit);

namespace tiles {

// tile_offset of a set at `first_block`: ((first_block − 8 × cbb) × 2) >> col_mode.
constexpr std::uint8_t tile_offset(std::uint8_t first_block, std::uint8_t col_mode) {
  const unsigned cbb = first_block >> 3;
  return static_cast<std::uint8_t>(((first_block - 8u * cbb) * 2u) >> col_mode);
}

}  // namespace tiles

namespace maps {

inline constexpr std::uint8_t TILES_PER_X[4] = {32, 64, 32, 64};
inline constexpr std::uint8_t TILES_PER_Y[4] = {32, 32, 64, 64};
inline constexpr std::uint8_t TILES_PER_X_ROT[4] = {16, 32, 64, 128};
inline constexpr std::uint8_t TILES_PER_Y_ROT[4] = {16, 32, 64, 128};

// Entry number of cell (x, y) of a text map `tiles_x` wide: 32×32 screen blocks, left to right,
// then top to bottom.
constexpr unsigned text_entry(unsigned x, unsigned y, unsigned tiles_x) {
  return ((x >> 5) + (y >> 5) * (tiles_x >> 5)) * 1024u + (y & 31u) * 32u + (x & 31u);
}

// Byte index of cell (x, y) of a rotation map `tiles_x` wide.
constexpr unsigned rot_index(unsigned x, unsigned y, unsigned tiles_x) { return tiles_x * y + x; }

// The 16-bit unit holding byte `index` of a rotation map, with that byte replaced by `value`.
constexpr std::uint16_t replace_byte(std::uint16_t unit, unsigned index, std::uint8_t value) {
  return (index & 1u) != 0 ? static_cast<std::uint16_t>((unit & 0x00FFu) | (unsigned{value} << 8))
                           : static_cast<std::uint16_t>((unit & 0xFF00u) | value);
}

// Text entry of vev_SetMapTileEx: tile number, flip flags and palette bank, each in its own field.
constexpr std::uint16_t text_value(std::uint16_t tileno, std::uint8_t hflip, std::uint8_t vflip,
                                   std::uint8_t pal_no) {
  return static_cast<std::uint16_t>((tileno & 0x3FFu) | (hflip != 0 ? 1u << 10 : 0u) |
                                    (vflip != 0 ? 1u << 11 : 0u) | ((pal_no & 0xFu) << 12));
}

// Where a fragment starts in its source map, and the bytes skipped between its rows.
struct FragmentPlace {
  std::uint32_t frag_offset;  // bytes from src to the entry at (frag_x, frag_y)
  std::uint16_t row_skip;
};
constexpr FragmentPlace fragment_place(std::uint16_t total_x, std::uint16_t frag_x,
                                       std::uint16_t frag_y, std::uint8_t frag_w,
                                       std::uint8_t map_rot) {
  const std::uint32_t entry_size = map_rot != 0 ? 1 : 2;
  return {(std::uint32_t{total_x} * frag_y + frag_x) * entry_size,
          static_cast<std::uint16_t>((total_x - frag_w) * entry_size)};
}

}  // namespace maps
}  // namespace vev
