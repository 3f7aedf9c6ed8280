// Maps in background video memory, map fragments, and single map cells; the layer table that
// ties each background layer to its tile set and map, through which cells are addressed.
//
// Records are allocated on the heap by the Init operations and owned by the caller, who releases
// them with the matching DeInit operation. A creator returns null (after the assertion screen)
// when the heap or background video memory has no room, and every operation here takes null as
// "nothing there": releasing null does nothing, a layer without a map has no cells.
#pragma once

#include <cstdint>

#include "hw/memories.h"
#include "start/fast_call.h"
#include "tile.h"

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
  const void* src;         // first entry of the whole source map
  const void* frag;        // source entry at (frag_x, frag_y)
  std::uint8_t map_rot;    // kind of the source entries
  std::uint16_t total_x;   // source map width in tiles (the row pitch)
  std::uint16_t total_y;   // source map height in tiles
  std::uint16_t frag_x;    // the window's left column in the source map, in tiles
  std::uint16_t frag_y;    // the window's top row in the source map, in tiles
  std::uint16_t frag_w;    // the window's width in tiles
  std::uint16_t frag_h;    // the window's height in tiles
  std::uint16_t row_skip;  // bytes from the end of one fragment row to the start of the next
};

// One background layer: its map and tile set, and the settings the layer operations keep.
struct BgLayer {
  MapSetInfo* mi;         // the layer's map; null when unset
  TileSetInfo* ti;        // the layer's tile set; null when unset
  std::uint16_t mosaic;   // 1: the layer takes the mosaic effect
  std::uint16_t visible;  // 1 while switched on through this module
  std::uint16_t prio;     // 0 … 3, 0 in front
  std::int16_t rot_x;     // map pixel that vev_RotBg places at the rotation centre
  std::int16_t rot_y;     // (rot_x, rot_y) is that map pixel
};

// The four background layers, by layer number.
extern BgLayer vev_bg[4];

// Loads `size_u16` map entries from `src` into a new map of the given size and kind. The whole map
// is reserved; entries not supplied are zero.
MapSetInfo* vev_InitMapSet(const void* src, std::uint16_t size_u16, std::uint8_t map_size,
                           std::uint8_t map_rot);
// A new map of the given size and kind with every entry 0.
MapSetInfo* vev_InitMapEmptySet(std::uint8_t map_size, std::uint8_t map_rot);
// Frees the map's video memory and its record; null does nothing.
void vev_DeInitMapSet(MapSetInfo* mi);

// A record of the frag_w × frag_h window at (frag_x, frag_y) of the total_x × total_y map at
// `src` (entries of kind map_rot, left where they are); null after the assertion screen when the
// heap has no room.
MapFragmentInfo* vev_InitMapFragment(const void* src, std::uint16_t total_x, std::uint16_t total_y,
                                     std::uint16_t frag_x, std::uint16_t frag_y,
                                     std::uint8_t frag_w, std::uint8_t frag_h,
                                     std::uint8_t map_rot);
// Moves and resizes the fragment's window within its source map; null does nothing.
void vev_ChangeMapFragment(MapFragmentInfo* mfi, std::uint16_t frag_x, std::uint16_t frag_y,
                           std::uint8_t frag_w, std::uint8_t frag_h);
// Frees the fragment's record (not its source map); null does nothing.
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
  using namespace hw::screen_entry;
  return static_cast<std::uint16_t>(TILE.bits(tileno) | (hflip != 0 ? HFLIP : 0u) |
                                    (vflip != 0 ? VFLIP : 0u) | PALETTE.bits(pal_no));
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

// Writes the fragment's rows into layer `bgno`'s map from cell (x, y), cut at the map's edges
// (vev_InsertMapFragment's loop, from fast internal RAM).
VEV_FAST_CALL void insert_fragment_rows(const MapFragmentInfo* mfi, std::uint8_t bgno, unsigned x,
                                        unsigned y);

}  // namespace maps
}  // namespace vev
