// Tiles, tile order, merging and maps.
#include "tiles.h"

#include <map>
#include <string>

#include "error.h"

namespace assetconv {
namespace {

// Side of a tile in pixels; a Tile holds TILE * TILE = 64 indices, and a cell is one TILE x TILE
// square of the picture.
constexpr unsigned TILE = 8;

std::string size_text(unsigned width, unsigned height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Copies the 64 indices of cell (cell_x, cell_y) from the row-major picture. For example, in a
// 16-pixel-wide picture, cell (1, 0) starts at index 8 and its second row at 8 + 16 = 24. The row
// offset is widened to std::size_t before it is multiplied by the width.
Tile tile_at(const IndexedPicture& picture, unsigned cell_x, unsigned cell_y) {
  Tile tile;
  for (unsigned y = 0; y < TILE; ++y)
    for (unsigned x = 0; x < TILE; ++x)
      tile[y * TILE + x] =
          picture.indices[std::size_t{cell_y * TILE + y} * picture.width + cell_x * TILE + x];
  return tile;
}

}  // namespace

// The sides are checked against 8 before the block sides, so a picture that fails both gets the
// tile message.
TileGrid cut_tiles(const IndexedPicture& picture, unsigned block_width, unsigned block_height) {
  if (picture.width % TILE || picture.height % TILE || picture.width == 0 || picture.height == 0)
    throw InputError("the picture is " + size_text(picture.width, picture.height) +
                     " pixels; tiles need a width and height that are multiples of 8");
  if (picture.width % block_width || picture.height % block_height)
    throw InputError("the picture is " + size_text(picture.width, picture.height) +
                     " pixels, not a whole number of " + size_text(block_width, block_height) +
                     " blocks");
  // Columns and rows count cells: a 32x16 picture gives 4 columns and 2 rows.
  TileGrid grid{picture.width / TILE, picture.height / TILE, {}, {}};
  grid.tile_of_cell.resize(std::size_t{grid.columns} * grid.rows);
  const unsigned block_columns = block_width / TILE;
  const unsigned block_rows = block_height / TILE;
  // The outer loops step block by block and the inner loops visit one block's cells row by row.
  // With 16x16 blocks in a 32x16 picture, tiles come out as cells (0,0), (1,0), (0,1), (1,1), then
  // (2,0), (3,0), (2,1), (3,1).
  for (unsigned by = 0; by < grid.rows; by += block_rows)
    for (unsigned bx = 0; bx < grid.columns; bx += block_columns)
      for (unsigned y = by; y < by + block_rows; ++y)
        for (unsigned x = bx; x < bx + block_columns; ++x) {
          // The index is taken before the push, so it is the position the tile is about to get.
          grid.tile_of_cell[std::size_t{y} * grid.columns + x] = grid.tiles.size();
          grid.tiles.push_back(tile_at(picture, x, y));
        }
  return grid;
}

Tile flip_horizontally(const Tile& tile) {
  Tile out;
  for (unsigned y = 0; y < TILE; ++y)
    for (unsigned x = 0; x < TILE; ++x) out[y * TILE + x] = tile[y * TILE + (TILE - 1 - x)];
  return out;
}

Tile flip_vertically(const Tile& tile) {
  Tile out;
  for (unsigned y = 0; y < TILE; ++y)
    for (unsigned x = 0; x < TILE; ++x) out[y * TILE + x] = tile[(TILE - 1 - y) * TILE + x];
  return out;
}

TileMap build_map(const TileGrid& grid, Merge merge) {
  TileMap map;
  // entry_of_tile maps each grid tile to its map entry (tile number plus flip bits); the cells
  // look it up through tile_of_cell at the end.
  std::vector<std::uint16_t> entry_of_tile(grid.tiles.size());
  // kept maps the contents of each stored tile to its number in map.tiles. Only unflipped
  // originals go in, so the flipped candidates of later tiles are looked up against them.
  std::map<Tile, std::uint16_t> kept;
  for (std::size_t i = 0; i < grid.tiles.size(); ++i) {
    const Tile& tile = grid.tiles[i];
    if (merge != Merge::none) {
      // A stored tile equal to flip(tile) shows this tile when drawn with that flip.
      const Tile h = flip_horizontally(tile);
      const std::pair<Tile, std::uint16_t> candidates[] = {
          {tile, 0},
          {h, MAP_HFLIP},
          {flip_vertically(tile), MAP_VFLIP},
          {flip_vertically(h), MAP_HFLIP | MAP_VFLIP}};
      // Merge::same looks up only the tile itself; Merge::flips also tries H, V and HV, in that
      // order, and the first match wins.
      const std::size_t tries = merge == Merge::flips ? 4 : 1;
      bool found = false;
      for (std::size_t c = 0; c < tries && !found; ++c) {
        const auto it = kept.find(candidates[c].first);
        if (it == kept.end()) continue;
        entry_of_tile[i] = static_cast<std::uint16_t>(it->second | candidates[c].second);
        found = true;
      }
      if (found) continue;
      // A new tile is recorded under the number the push below gives it, which is the current size
      // of map.tiles.
      kept.emplace(tile, static_cast<std::uint16_t>(map.tiles.size()));
    }
    // Reached directly with Merge::none, where every tile gets its own number, repeats included.
    entry_of_tile[i] = static_cast<std::uint16_t>(map.tiles.size());
    map.tiles.push_back(tile);
  }
  map.entries.reserve(grid.tile_of_cell.size());
  // Each cell gets the entry of its tile. For example, two equal cells in a 2-cell picture with
  // merging give entries {0, 0} and a single stored tile.
  for (std::size_t tile : grid.tile_of_cell) map.entries.push_back(entry_of_tile[tile]);
  return map;
}

// At 4 bits per pixel, pixel pairs are packed with the left one low: indices 3 then 5 give 0x53.
// Bits above the low 4 are dropped by the mask.
std::vector<std::uint8_t> encode_tiles(const std::vector<Tile>& tiles, unsigned bpp) {
  std::vector<std::uint8_t> bytes;
  // bpp * 8 bytes per tile: 64 at 8 bits, 32 at 4.
  bytes.reserve(tiles.size() * bpp * 8);
  for (const Tile& tile : tiles) {
    if (bpp == 8) {
      bytes.insert(bytes.end(), tile.begin(), tile.end());
      continue;
    }
    for (std::size_t i = 0; i < tile.size(); i += 2)
      bytes.push_back(static_cast<std::uint8_t>((tile[i] & 0xF) | (tile[i + 1] & 0xF) << 4));
  }
  return bytes;
}

void set_tile_count(std::vector<Tile>& tiles, std::size_t count) {
  const Tile blank{};
  // Every tile past `count` is checked before anything changes, so a throw leaves the list as it
  // was. When `count` is larger than the list, the loop does not run and resize pads with blanks.
  for (std::size_t i = count; i < tiles.size(); ++i) {
    if (tiles[i] != blank)
      throw InputError("the picture has " + std::to_string(tiles.size()) + " tiles and tile " +
                       std::to_string(i) + " is not blank; only blank tiles after the first " +
                       std::to_string(count) + " may be dropped");
  }
  tiles.resize(count, blank);
}

}  // namespace assetconv
