// 8x8 tiles, their order, merging and the tile map of a picture.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "picture.h"

namespace assetconv {

// One 8x8 tile: 64 palette indices, rows top to bottom, each row left to right.
using Tile = std::array<std::uint8_t, 64>;

// The picture's tiles in output order. The picture is cut into blocks of `block_width` x
// `block_height` pixels, taken row by row; each block gives its tiles row by row. That is the
// one-dimensional tile order of objects of the block's size; a block as large as the picture gives
// plain row-by-row order. `tile_of_cell` gives, for each 8x8 cell of the picture (row by row),
// the index of its tile in `tiles`.
struct TileGrid {
  unsigned columns = 0;  // cells across the picture
  unsigned rows = 0;     // cells down the picture
  std::vector<Tile> tiles;
  std::vector<std::size_t> tile_of_cell;
};

// Cuts a picture whose sides are multiples of 8, and multiples of the block's sides.
// Throws InputError otherwise.
TileGrid cut_tiles(const IndexedPicture& picture, unsigned block_width, unsigned block_height);

// Repeated tiles: kept all, merged when equal, or merged also when equal after a flip.
enum class Merge { none, same, flips };

// Map entry bits of a text background: tile number in bits 0-9, horizontal flip bit 10, vertical
// flip bit 11, palette bank (16-colour tiles) bits 12-15.
constexpr std::uint16_t MAP_HFLIP = 1u << 10;
constexpr std::uint16_t MAP_VFLIP = 1u << 11;
constexpr unsigned MAP_BANK_SHIFT = 12;

// The tiles a map refers to and the map: one entry per cell, row by row, holding the tile number
// and the flip bits (no bank). Tile numbers follow the output order of the grid's tiles, counting
// only the first of repeated ones when merging.
struct TileMap {
  std::vector<Tile> tiles;
  std::vector<std::uint16_t> entries;
};

TileMap build_map(const TileGrid& grid, Merge merge);

// The tile bytes: 64 per tile at 8 bits per pixel, 32 at 4 (the left pixel of each pair in the
// low half of the byte).
std::vector<std::uint8_t> encode_tiles(const std::vector<Tile>& tiles, unsigned bpp);

// The tile flipped left to right or top to bottom.
Tile flip_horizontally(const Tile& tile);
Tile flip_vertically(const Tile& tile);

// Makes the tile list exactly `count` long: blank tiles (all index 0) are added at its end, or
// dropped from there. Throws InputError if a tile to drop is not blank.
void set_tile_count(std::vector<Tile>& tiles, std::size_t count);

}  // namespace assetconv
