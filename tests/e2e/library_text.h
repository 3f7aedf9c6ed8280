// Reads a text layer of the library's text system back as text: each map cell names a tile of the
// library's font, counted from the font's blank tile, which fills every cell never written.
#pragma once

#include <cstdint>
#include <string>

#include "library/hw/memories.h"
#include "library/hw/registers.h"
#include "library/text.h"
#include "tools/runner/emulator.h"

namespace e2e {

// Map entry (x, y) of text layer `layer` (a 32 × 32 map).
inline unsigned text_tile(const gbaemu::Emulator& emu, unsigned layer, unsigned x, unsigned y) {
  const std::uint16_t cnt = emu.io(static_cast<std::uint32_t>(hw::BGCNT[layer].address));
  const std::uint32_t map = hw::BG_VRAM.base + hw::bgcnt::SCREEN_BASE.of(cnt) * 2048u;
  return emu.read16(map + (y * 32 + x) * 2) & 0x3FFu;
}

// Cell (x, y) as a character: ' ' for the blank tile (the tile of cell (0, 0), which the programs
// leave unwritten), '?' for a tile that is not the font's.
inline char text_cell(const gbaemu::Emulator& emu, unsigned layer, unsigned x, unsigned y) {
  const unsigned blank = text_tile(emu, layer, 0, 0);
  const unsigned t = text_tile(emu, layer, x, y);
  if (t == blank) return ' ';
  if (t < blank || t - blank >= vev::text::FONT_TILES) return '?';
  return vev::text::FONT_ORDER[t - blank - 1];
}

// `count` cells of row `y` from column `x`.
inline std::string text_row(const gbaemu::Emulator& emu, unsigned layer, unsigned y, unsigned x,
                            unsigned count) {
  std::string row;
  for (unsigned i = 0; i < count; ++i) row += text_cell(emu, layer, x + i, y);
  return row;
}

}  // namespace e2e
