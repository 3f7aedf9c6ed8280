// A picture as read from a PNG file, and its conversion to the console's colours.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace assetconv {

// An 8-bit-per-channel colour with alpha (255 = opaque).
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

// A decoded PNG. Every picture has `pixels`; an indexed (palette) PNG also keeps its own indices
// and palette, so that the artist's choice of index meanings survives the conversion.
struct Picture {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<Rgba> pixels;  // row by row
  bool indexed = false;
  std::vector<std::uint8_t> indices;  // indexed only: the PNG's palette index of each pixel
  std::vector<Rgba> palette;          // indexed only: the PNG's palette, in its order
};

// Largest width or height accepted, so that a damaged header cannot demand gigabytes.
constexpr unsigned MAX_PICTURE_SIDE = 4096;

// Decodes a PNG file's bytes: any colour type and bit depth, interlaced or not.
// Throws InputError for a truncated, damaged or oversized file, or one that is no PNG.
Picture decode_png(std::span<const std::uint8_t> bytes);

// Pictures placed side by side, the first on the left, as one picture. All need the first one's
// height, and either all have a palette, the same one, or none has. Throws InputFileError naming
// the first picture that does not fit.
Picture join_pictures(const std::vector<Picture>& pictures);

// The console's 15-bit colour of c: bits 0-4 red, 5-9 green, 10-14 blue, each the top five bits
// of the 8-bit channel; bit 15 clear.
constexpr std::uint16_t to_bgr15(Rgba c) {
  return static_cast<std::uint16_t>((c.r >> 3) | (c.g >> 3) << 5 | (c.b >> 3) << 10);
}

// What colour 0 of a built palette is for a true-colour picture.
struct Transparency {
  enum class Kind { none, colour, top_left };
  Kind kind = Kind::none;
  Rgba colour;  // Kind::colour: the colour shown as transparent
};

// A picture as palette indices with the palette that gives their colours (15-bit).
struct IndexedPicture {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<std::uint8_t> indices;   // row by row
  std::vector<std::uint16_t> palette;  // exactly `colours` entries; unused ones 0
};

// Turns a picture into indices of a palette of `colours` entries (16 or 256).
// An indexed PNG keeps its indices; its palette is cut or filled with 0 to `colours` entries.
// A true-colour PNG gets a palette of its 15-bit colours in order of first appearance (row by
// row); with a transparency, or when some pixels have alpha below 128, index 0 is reserved for the
// transparent colour (the given one, the top-left pixel's, or black) and those pixels take it.
// Throws InputError when an index or the number of colours does not fit.
IndexedPicture index_colours(const Picture& picture, const Transparency& transparency,
                             unsigned colours);

// True when index_colours() reserves index 0 of a true-colour picture for transparency.
bool reserves_zero(const Picture& picture, const Transparency& transparency);

// Indexes a true-colour picture by an existing palette (`palette.size()` entries): each pixel takes
// the first entry of its 15-bit colour; with `reserve_zero`, see-through pixels take index 0.
// Throws InputError naming the first colour the palette lacks (`palette_name` says which it is).
IndexedPicture index_by_palette(const Picture& picture, const std::vector<std::uint16_t>& palette,
                                bool reserve_zero, const std::string& palette_name);

// "#RRGGBB" of a colour, for messages.
std::string colour_text(Rgba c);

}  // namespace assetconv
