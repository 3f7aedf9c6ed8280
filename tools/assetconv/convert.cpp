// The conversion a run asks for: a picture into tiles, map, palette or bitmap; a sound into a
// sample; then each array padded as asked.
#include "cli.h"
#include "error.h"
#include "wav.h"

namespace assetconv {
namespace {

// Limits on the number of distinct tiles a map may number, checked in map_array.
constexpr std::size_t TEXT_MAP_TILES = 1024;     // tile numbers of a text map: 10 bits
constexpr std::size_t ROTATION_MAP_TILES = 256;  // tile numbers of a rotation map: 8 bits

std::string size_text(unsigned width, unsigned height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Each value is written low byte first; for example, 0x7C1F becomes 1F, 7C.
std::vector<std::uint8_t> little_endian(const std::vector<std::uint16_t>& values) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(values.size() * 2);
  for (std::uint16_t v : values) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  return bytes;
}

std::string order_text(const Options& o, const IndexedPicture& picture) {
  // With no block size, or a block the size of the whole picture, tiles are simply in row order.
  if (o.block_width == 0 || (o.block_width == picture.width && o.block_height == picture.height))
    return "row by row";
  return "in " + size_text(o.block_width, o.block_height) +
         "-pixel blocks (blocks row by row, each block's tiles row by row)";
}

Array tiles_array(const Options& o, std::vector<Tile> tiles, const std::string& order) {
  // The tile count is applied before encoding, so the count in the text is the final one. A tile
  // is bpp × 8 bytes: 32 at 4 bpp, 64 at 8 bpp.
  if (o.tile_count) set_tile_count(tiles, *o.tile_count);
  return {o.tiles, 8, encode_tiles(tiles, o.bpp),
          std::to_string(tiles.size()) + " tiles of 8x8 pixels at " + std::to_string(o.bpp) +
              " bits per pixel (" + std::to_string(o.bpp * 8) + " bytes each), " + order + "."};
}

Array map_array(const Options& o, const TileGrid& grid, const TileMap& map) {
  const std::size_t limit = o.rotation_map ? ROTATION_MAP_TILES : TEXT_MAP_TILES;
  // The limit applies to the map's tile list. With no merging, every cell has its own tile: a
  // 256×256 picture makes 1024 tiles, which a text map can hold but a rotation map cannot.
  if (map.tiles.size() > limit)
    throw InputError("the map needs " + std::to_string(map.tiles.size()) + " tiles; a " +
                     (o.rotation_map ? "rotation" : "text") + " map numbers tiles 0 to " +
                     std::to_string(limit - 1));
  const std::string cells = size_text(grid.columns, grid.rows);
  if (o.rotation_map) {
    // Each 16-bit entry is narrowed to its low byte.
    std::vector<std::uint8_t> bytes(map.entries.begin(), map.entries.end());
    return {o.map, 8, bytes, "Rotation map of " + cells + " one-byte tile numbers, row by row."};
  }
  std::vector<std::uint16_t> entries = map.entries;
  // The same bank is ORed into every entry at MAP_BANK_SHIFT.
  for (std::uint16_t& e : entries) e = static_cast<std::uint16_t>(e | o.bank << MAP_BANK_SHIFT);
  return {o.map, 16, little_endian(entries),
          "Text map of " + cells + " entries, row by row: tile number (bits 0-9), flips (10, 11)" +
              ", palette bank (12-15)."};
}

void add_tiles(const Options& o, const IndexedPicture& picture, std::vector<Array>& arrays) {
  // A zero block size means the whole picture forms one block.
  const unsigned bw = o.block_width ? o.block_width : picture.width;
  const unsigned bh = o.block_height ? o.block_height : picture.height;
  const TileGrid grid = cut_tiles(picture, bw, bh);
  // Without a map, the grid's tiles are used as cut, with no merging.
  if (o.map.empty()) {
    arrays.push_back(tiles_array(o, grid.tiles, order_text(o, picture)));
    return;
  }
  const TileMap map = build_map(grid, o.merge);
  const std::string order =
      o.merge == Merge::none ? order_text(o, picture) : "repeats merged, in order of first use";
  arrays.push_back(tiles_array(o, map.tiles, order));
  arrays.push_back(map_array(o, grid, map));
}

// Colours go straight to 15 bits with no palette and no indexing step.
Array bitmap16(const Options& o, const Picture& picture) {
  std::vector<std::uint16_t> colours;
  colours.reserve(picture.pixels.size());
  for (const Rgba& p : picture.pixels) colours.push_back(to_bgr15(p));
  return {o.bitmap, 16, little_endian(colours),
          size_text(picture.width, picture.height) +
              " pixels of 15-bit colour, row by row (bitmap modes 3 and 5)."};
}

// The picture as palette indices: its own, a palette built from its colours, or the palette of
// the --palette-from picture (made by the same rules).
IndexedPicture indexed_picture(const Options& o, const Picture& picture,
                               std::span<const std::uint8_t> palette_bytes) {
  // 4 bpp gives 16 colours and 8 bpp gives 256.
  const unsigned colours = 1u << o.bpp;
  // These options are refused for an indexed PNG. When both are given, the message names
  // --palette-from.
  if (picture.indexed &&
      (o.transparency.kind != Transparency::Kind::none || !o.palette_from.empty()))
    throw InputError(std::string(o.palette_from.empty() ? "--transparent" : "--palette-from") +
                     " is for true-colour pictures; this PNG has a palette, and its indices are "
                     "kept as they are");
  if (o.palette_from.empty()) return index_colours(picture, o.transparency, colours);
  const std::string& name = o.palette_from;
  Picture source;
  try {
    source = decode_png(palette_bytes);
  } catch (const InputError& e) {
    throw InputError("the palette picture " + name + ": " + e.what());
  }
  // The shared palette is built from the palette picture by the same rules. Whether index 0 is
  // reserved also follows that picture, so the picture being converted maps see-through pixels to
  // 0 only if the palette picture reserved it.
  const IndexedPicture shared = index_colours(source, o.transparency, colours);
  return index_by_palette(picture, shared.palette, reserves_zero(source, o.transparency), name);
}

std::vector<Array> convert_picture(const Options& o, const Picture& picture,
                                   std::span<const std::uint8_t> palette_bytes) {
  // At 16 bpp the bitmap is the only output; the tile, map and palette names and palette_bytes
  // play no part.
  if (o.bpp == 16) return {bitmap16(o, picture)};
  const IndexedPicture indexed = indexed_picture(o, picture, palette_bytes);
  std::vector<Array> arrays;
  if (!o.tiles.empty()) add_tiles(o, indexed, arrays);
  if (!o.palette.empty())
    arrays.push_back({o.palette, 16, little_endian(indexed.palette),
                      std::to_string(indexed.palette.size()) +
                          " colours, 15 bits each (bits 0-4 red, 5-9 green, 10-14 blue)."});
  if (!o.bitmap.empty())
    arrays.push_back(
        {o.bitmap, 8, indexed.indices,
         size_text(picture.width, picture.height) +
             " pixels as palette indices, one byte each, row by row (bitmap mode 4)."});
  return arrays;
}

Array sample_array(const Options& o, std::span<const std::uint8_t> bytes) {
  const Sound sound = decode_wav(bytes);
  return {o.sample, 8, sample_asset(sound),
          "Sample: 16-byte header (words 0, " + std::to_string(sound.rate) + " Hz x 1024, 0, " +
              std::to_string(sound.samples.size()) + " samples), then signed 8-bit samples."};
}

void pad(const Options& o, Array& array) {
  const auto it = o.pad.find(array.name);
  if (it == o.pad.end()) return;
  // A padded size smaller than the array throws. An equal size leaves the bytes unchanged, yet the
  // padding note is still appended.
  if (array.bytes.size() > it->second)
    throw InputError(array.name + " is " + std::to_string(array.bytes.size()) +
                     " bytes, more than its padded size of " + std::to_string(it->second));
  array.bytes.resize(it->second, 0);
  array.about += " Padded with zeros to " + std::to_string(it->second) + " bytes.";
}

}  // namespace

std::vector<Array> convert(const Options& options, std::span<const std::uint8_t> bytes,
                           std::span<const std::uint8_t> palette_bytes) {
  // A single input's bytes are copied into a one-element list and converted by the multi-input
  // overload.
  return convert(options, std::vector<std::vector<std::uint8_t>>{{bytes.begin(), bytes.end()}},
                 palette_bytes);
}

std::vector<Array> convert(const Options& options,
                           const std::vector<std::vector<std::uint8_t>>& inputs,
                           std::span<const std::uint8_t> palette_bytes) {
  std::vector<Array> arrays;
  if (!options.sample.empty()) {
    // A sound uses only the first input; any further inputs are ignored.
    arrays.push_back(sample_array(options, inputs.at(0)));
  } else {
    std::vector<Picture> pictures;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      try {
        pictures.push_back(decode_png(inputs[i]));
      } catch (const InputError& e) {
        // The index lets the message name the picture that failed to decode.
        throw InputFileError(i, e.what());
      }
    }
    arrays = convert_picture(options, join_pictures(pictures), palette_bytes);
  }
  // Padding is looked up by array name, so a --pad name that matches no produced array has no
  // effect.
  for (Array& array : arrays) pad(options, array);
  return arrays;
}

}  // namespace assetconv
