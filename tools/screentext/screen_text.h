// Reads a tile-font text layer of a running image back as text: the map of a background layer is
// found through its control register (screen base block and size, as the hardware surface names
// them), each character is a block of
// 2 × 2 map entries whose tile numbers are 4 × (c − 32) to 4 × (c − 32) + 3, counted from the
// layer's character base block. A layer written with an 8×8 font (the library's text system) is
// read by the pixels of its tiles instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "emulator.h"
#include "library/hw/memories.h"
#include "library/hw/registers.h"

namespace screentext {

inline constexpr std::uint32_t SCREEN_BLOCK_BYTES = 2048;
inline constexpr unsigned TEXT_LAYER = 1;

// Map entry (x, y) of text layer `layer`, wrapping at the map's edges like the display.
inline std::uint16_t map_entry(const gbaemu::Emulator& emu, unsigned layer, unsigned x,
                               unsigned y) {
  const std::uint16_t cnt = emu.io(static_cast<std::uint32_t>(hw::BGCNT[layer].address));
  const unsigned screen_base = hw::bgcnt::SCREEN_BASE.of(cnt);
  const unsigned size =
      hw::bgcnt::SCREEN_SIZE.of(cnt);  // bit 0 doubles the width, bit 1 the height
  const unsigned width = (size & 1u) != 0 ? 64 : 32;
  const unsigned height = (size & 2u) != 0 ? 64 : 32;
  x %= width;
  y %= height;
  const unsigned block = x / 32 + (y / 32) * (width / 32);
  const std::uint32_t address =
      hw::BG_VRAM.base + (screen_base + block) * SCREEN_BLOCK_BYTES + ((y % 32) * 32 + x % 32) * 2;
  return emu.read16(address);
}

// The character whose top-left entry is (x, y): ' ' for the space glyph and for a cell never
// drawn (four entries 0), '?' when the four entries are not one glyph.
inline char glyph_at(const gbaemu::Emulator& emu, unsigned x, unsigned y,
                     unsigned layer = TEXT_LAYER) {
  const unsigned t = map_entry(emu, layer, x, y) & 0x3FFu;
  const unsigned right = map_entry(emu, layer, x + 1, y) & 0x3FFu;
  const unsigned below = map_entry(emu, layer, x, y + 1) & 0x3FFu;
  const unsigned corner = map_entry(emu, layer, x + 1, y + 1) & 0x3FFu;
  if (t == 0 && right == 0 && below == 0 && corner == 0) return ' ';
  if (t % 4 != 0 || right != t + 1 || below != t + 2 || corner != t + 3 || t / 4 > 94) return '?';
  return static_cast<char>(32 + t / 4);
}

// `count` characters of text row `row` from tile column `first_tile_column` (0 for rows drawn from
// column 0, 1 for continuation rows).
inline std::string row_text(const gbaemu::Emulator& emu, unsigned row,
                            unsigned first_tile_column = 0, unsigned count = 15) {
  std::string text;
  for (unsigned i = 0; i < count; ++i) text += glyph_at(emu, first_tile_column + 2 * i, 2 * row);
  return text;
}

// `count` characters of a text drawn from (row, column), following the tile font's wrap: after
// the character at tile column 28 or beyond, the next row from tile column 1.
inline std::string flow_text(const gbaemu::Emulator& emu, unsigned row, unsigned column,
                             unsigned count) {
  std::string text;
  unsigned x = 2 * column;
  unsigned y = 2 * row;
  for (unsigned i = 0; i < count; ++i) {
    text += glyph_at(emu, x, y);
    if (x >= 28) {
      y += 2;
      x = 1;
    } else {
      x += 2;
    }
  }
  return text;
}

inline std::string trim_right(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Text row `row` as it reads on screen, trailing spaces dropped: from tile column 0, or from tile
// column 1 when that is where its characters are (a continuation row).
inline std::string screen_row(const gbaemu::Emulator& emu, unsigned row) {
  const std::string aligned = row_text(emu, row, 0);
  if (aligned.find('?') == std::string::npos) return trim_right(aligned);
  const std::string shifted = row_text(emu, row, 1);
  return trim_right(shifted.find('?') == std::string::npos ? shifted : aligned);
}

// The ten text rows the screen shows at the layer's current vertical scroll (0: rows 0 to 9,
// 160: rows 10 to 19), one per line.
inline std::string visible_screen(const gbaemu::Emulator& emu) {
  const unsigned first_row =
      (emu.io(static_cast<std::uint32_t>(hw::BGVOFS[TEXT_LAYER].address)) & hw::BG_OFFSET_MASK) /
      16;
  std::string screen;
  for (unsigned row = first_row; row < first_row + 10; ++row) screen += screen_row(emu, row) + "\n";
  return screen;
}

// The character in cell (x, y) of layer `layer` drawn with an 8×8 font of 256-colour tiles,
// recognised by its pixels: the font's tiles lie at address `font` in the image (64 bytes each,
// tile 0 blank, tile k + 1 showing glyphs[k]). ' ' for a blank tile or a cell never drawn (entry
// 0), '?' for a tile that is no glyph of the font.
inline char font_glyph_at(const gbaemu::Emulator& emu, unsigned layer, unsigned x, unsigned y,
                          std::uint32_t font, std::string_view glyphs) {
  constexpr std::uint32_t TILE_BYTES = 64;
  constexpr std::uint32_t CHAR_BLOCK_BYTES = 16 * 1024;
  const std::uint16_t entry = map_entry(emu, layer, x, y);
  if (entry == 0) return ' ';
  const std::uint16_t cnt = emu.io(static_cast<std::uint32_t>(hw::BGCNT[layer].address));
  if (hw::bgcnt::COLOURS_256.of(cnt) == 0) return '?';
  const std::uint32_t tile = hw::BG_VRAM.base + hw::bgcnt::CHAR_BASE.of(cnt) * CHAR_BLOCK_BYTES +
                             (entry & 0x3FFu) * TILE_BYTES;
  const std::vector<std::uint8_t> pixels = emu.read_bytes(tile, TILE_BYTES);
  for (std::size_t k = 0; k <= glyphs.size(); ++k)
    if (emu.read_bytes(font + static_cast<std::uint32_t>(k * TILE_BYTES), TILE_BYTES) == pixels)
      return k == 0 ? ' ' : glyphs[k - 1];
  return '?';
}

// `count` characters of row `row` from column `column` of an 8×8-font layer (font_glyph_at).
inline std::string font_row_text(const gbaemu::Emulator& emu, unsigned layer, unsigned row,
                                 unsigned column, unsigned count, std::uint32_t font,
                                 std::string_view glyphs) {
  std::string text;
  for (unsigned i = 0; i < count; ++i)
    text += font_glyph_at(emu, layer, column + i, row, font, glyphs);
  return text;
}

}  // namespace screentext
