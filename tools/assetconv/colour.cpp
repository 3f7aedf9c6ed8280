// Palette indices for a picture: the PNG's own, or a palette built from its colours.
#include <cstdio>
#include <map>
#include <string>

#include "error.h"
#include "picture.h"

namespace assetconv {
namespace {

// Alpha values 128 to 255 count as opaque; 0 to 127 count as see-through.
constexpr std::uint8_t OPAQUE_FROM = 128;  // alpha at or above this is opaque

// Turns a row-major pixel index into "(x, y)"; for example, i = 21 at width 8 gives "(5, 2)".
std::string at(std::size_t i, unsigned width) {
  return "(" + std::to_string(i % width) + ", " + std::to_string(i / width) + ")";
}

// The PNG's indices are kept as they are but must be below colours: at 4 bpp (16 colours) an index
// of 16 throws with "0 to 15". The palette has exactly colours entries, zero-filled where the PNG
// palette is shorter, and PNG entries past colours are dropped.
IndexedPicture keep_indices(const Picture& picture, unsigned colours) {
  IndexedPicture out{picture.width, picture.height, picture.indices,
                     std::vector<std::uint16_t>(colours, 0)};
  for (std::size_t i = 0; i < out.indices.size(); ++i) {
    if (out.indices[i] >= colours)
      throw InputError("pixel " + at(i, picture.width) + " uses palette index " +
                       std::to_string(out.indices[i]) + "; the format holds indices 0 to " +
                       std::to_string(colours - 1));
  }
  for (std::size_t i = 0; i < picture.palette.size() && i < colours; ++i)
    out.palette[i] = to_bgr15(picture.palette[i]);
  return out;
}

bool has_see_through(const Picture& picture) {
  for (const Rgba& p : picture.pixels)
    if (p.a < OPAQUE_FROM) return true;
  return false;
}

// The colour that index 0 stands for, if index 0 is reserved.
bool reserved_colour(const Picture& picture, const Transparency& t, std::uint16_t* colour) {
  switch (t.kind) {
    case Transparency::Kind::colour:
      *colour = to_bgr15(t.colour);
      return true;
    case Transparency::Kind::top_left:
      *colour = picture.pixels.empty() ? 0 : to_bgr15(picture.pixels[0]);
      return true;
    case Transparency::Kind::none:
      break;
  }
  *colour = 0;
  return has_see_through(picture);
}

// Indices are handed out in order of first appearance in a row-major scan. Colours are compared
// after conversion to 15 bits, so two 24-bit colours that differ only in dropped low bits share
// one index.
IndexedPicture build_palette(const Picture& picture, const Transparency& t, unsigned colours) {
  IndexedPicture out{picture.width, picture.height,
                     std::vector<std::uint8_t>(picture.pixels.size()),
                     std::vector<std::uint16_t>(colours, 0)};
  std::map<std::uint16_t, std::uint8_t> index_of;
  std::uint16_t clear = 0;
  const bool reserved = reserved_colour(picture, t, &clear);
  // The reserved colour is mapped to 0 in advance, so opaque pixels of exactly that colour also
  // get index 0.
  if (reserved) index_of[clear] = 0;
  unsigned used = reserved ? 1 : 0;
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const Rgba p = picture.pixels[i];
    // A skipped pixel keeps the 0 its index vector was filled with.
    if (reserved && p.a < OPAQUE_FROM) continue;  // index 0
    const auto [it, added] = index_of.try_emplace(to_bgr15(p), static_cast<std::uint8_t>(used));
    if (added) {
      // A new colour arriving when every slot is taken is colour number colours + 1: at 16
      // colours, the 17th distinct 15-bit colour throws.
      if (used == colours)
        throw InputError("more than " + std::to_string(colours) + " colours: " + colour_text(p) +
                         " at pixel " + at(i, picture.width) + " is colour " +
                         std::to_string(colours + 1) + " (colours are counted in 15 bits)");
      out.palette[used++] = it->first;
    }
    out.indices[i] = it->second;
  }
  // The reserved colour never passes through the loop's palette write, because it is already in
  // the map, so slot 0 is filled here.
  if (reserved) out.palette[0] = clear;
  return out;
}

}  // namespace

// Mirrors reserved_colour for true-colour pictures; an indexed picture never reserves index 0.
bool reserves_zero(const Picture& picture, const Transparency& t) {
  return !picture.indexed && (t.kind != Transparency::Kind::none || has_see_through(picture));
}

// Each pixel must match a palette entry exactly in 15 bits, or InputError names the pixel and
// palette_name.
IndexedPicture index_by_palette(const Picture& picture, const std::vector<std::uint16_t>& palette,
                                bool reserve_zero, const std::string& palette_name) {
  IndexedPicture out{picture.width, picture.height,
                     std::vector<std::uint8_t>(picture.pixels.size()), palette};
  std::map<std::uint16_t, std::uint8_t> index_of;
  // The palette is walked from the end so that when a colour appears more than once, the lowest
  // index wins: for entries [A, B, A], A maps to 0.
  for (std::size_t i = palette.size(); i-- > 0;)
    index_of[palette[i]] = static_cast<std::uint8_t>(i);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const Rgba p = picture.pixels[i];
    // A see-through pixel keeps index 0 when zero is reserved; otherwise its colour must be found
    // like any other.
    if (reserve_zero && p.a < OPAQUE_FROM) continue;  // index 0
    const auto it = index_of.find(to_bgr15(p));
    if (it == index_of.end())
      throw InputError(colour_text(p) + " at pixel " + at(i, picture.width) +
                       " is not in the palette of " + palette_name);
    out.indices[i] = it->second;
  }
  return out;
}

std::string colour_text(Rgba c) {
  // "#RRGGBB" is 7 characters plus the terminating null, which fits exactly in 8 bytes.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  return text;
}

IndexedPicture index_colours(const Picture& picture, const Transparency& transparency,
                             unsigned colours) {
  // For an indexed PNG, the transparency option plays no part here.
  if (picture.indexed) return keep_indices(picture, colours);
  return build_palette(picture, transparency, colours);
}

}  // namespace assetconv
