// Tile sets: runs of 8×8 tiles in background video memory.
//
// Records are allocated on the heap by the Init operations and owned by the caller, who releases
// them with the matching DeInit operation. A creator returns null (after the assertion screen)
// when the heap or background video memory has no room; releasing null does nothing.
#pragma once

#include <cstdint>

// A run of 8×8 tiles in background video memory.
struct TileSetInfo {
  std::uint16_t col_mode;    // 0: 16 colours, 32 bytes a tile; 1: 256 colours, 64 bytes a tile
  std::uint8_t first_block;  // first 2 KiB block of the set
  std::uint8_t tile_offset;  // (number of the set's first tile in its character base block) / 32
  std::uint8_t cbb;          // character base block: first_block >> 3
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

namespace vev {

namespace tiles {

// tile_offset of a set at `first_block`: ((first_block − 8 × cbb) × 2) >> col_mode.
constexpr std::uint8_t tile_offset(std::uint8_t first_block, std::uint8_t col_mode) {
  const unsigned cbb = first_block >> 3;
  return static_cast<std::uint8_t>(((first_block - 8u * cbb) * 2u) >> col_mode);
}

}  // namespace tiles

}  // namespace vev
