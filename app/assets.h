// The dice screen's artwork: the large font (95 glyphs of 2 × 2 tiles), the background picture
// (12 × 16 tiles, its map and its 256 colours, which the font is shown through too). Tiles are
// 8 × 8 pixels at 8 bits a pixel, 64 bytes each; map entries and colours are 16 bits.
//
// For now the artwork is a placeholder generated when the image is compiled
// (placeholder_art.cpp); the converted pictures replace it here, under the same names and sizes.
#pragma once

#include <cstdint>

namespace pipkit::placeholder {

struct FontTiles {
  alignas(4) std::uint8_t bytes[24320];
};
struct PictureTiles {
  alignas(4) std::uint8_t bytes[12288];
};
struct PictureMap {
  alignas(4) std::uint16_t entries[12 * 16];
};
struct Palette {
  alignas(4) std::uint16_t colours[256];
};
extern const FontTiles font;
extern const PictureTiles picture;
extern const PictureMap picture_map;
extern const Palette palette;

}  // namespace pipkit::placeholder

// 380 tiles: the glyph of character c (32 … 126) is tiles 4 × (c − 32) to 4 × (c − 32) + 3,
// top-left, top-right, bottom-left, bottom-right; tiles 0 to 3 (the space) are blank.
inline constexpr const std::uint8_t (&myfont_Tiles)[24320] = pipkit::placeholder::font.bytes;
// 192 tiles of the background picture; tile 0 is the backdrop that fills the rest of the layer.
inline constexpr const std::uint8_t (&working_background_Tiles)[12288] =
    pipkit::placeholder::picture.bytes;
// 12 × 16 entries, row by row: entry k is tile k.
inline constexpr const std::uint16_t (&working_background_Map)[192] =
    pipkit::placeholder::picture_map.entries;
// 256 colours, bits 0–4 red, 5–9 green, 10–14 blue.
inline constexpr const std::uint16_t (&working_background_Palette)[256] =
    pipkit::placeholder::palette.colours;
