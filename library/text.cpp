// The text system: the font as a tile set on one layer, formatted text into its map.
#include "text.h"

#include <cstdarg>

#include "assert.h"
#include "assets/font.h"
#include "bg.h"
#include "debug/format.h"
#include "hw/memories.h"
#include "hw/registers.h"
#include "memory.h"
#include "pal.h"

TextInfo texti;
TextInfo* vev_text = nullptr;

namespace {

constexpr vev::text::FontLookup FONT_LOOKUP = vev::text::make_font_lookup();
static_assert(font_Tiles_size == vev::text::FONT_SIZE_U16 * 2);

constexpr std::uint16_t WHITE = 0x7FFF;

// The first 32-bit word of video memory block `block`.
std::uint32_t block_words(std::uint8_t block) { return block * (vev::memvram::BLOCK_BYTES / 4); }

bool tiled_mode() { return hw::dispcnt::MODE.of(hw::DISPCNT.read()) < 3; }

// Fills the text map with the font's blank tile, so that a cell never written shows nothing. (An
// entry of 0 would name tile 0 of the character base block, which is the map's own first bytes
// when the map lies in front of the font.)
void blank_map(const MapSetInfo* mi, const TileSetInfo* ti) {
  const unsigned blank = ti->tile_offset * 32u;
  if (blank == 0) return;  // the map is all zero already
  const std::uint32_t unit = mi->map_rot != 0 ? (blank & 0xFFu) * 0x0101u : blank;
  const std::uint32_t word = unit | unit << 16;
  const unsigned cells = mi->tiles_x * mi->tiles_y;
  const unsigned words = mi->map_rot != 0 ? cells / 4 : cells / 2;
  const std::uint32_t first = block_words(mi->first_block);
  for (unsigned i = 0; i < words; ++i) hw::BG_VRAM.write32(first + i, word);
}

// Formats into `buf` (TEXT_BUFFER_SIZE bytes) and returns the characters stored, at most 255.
unsigned format_text(char* buf, const char* fmt, std::va_list args) {
  const int n = mbv2::vsnprintf(buf, vev::text::TEXT_BUFFER_SIZE, fmt, args);
  if (n <= 0) return 0;
  return static_cast<unsigned>(n) < vev::text::TEXT_BUFFER_SIZE ? static_cast<unsigned>(n)
                                                                : vev::text::TEXT_BUFFER_SIZE - 1;
}

}  // namespace

constexpr std::uint8_t font_lookup[256] = {
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   // 0x00
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   // 0x10
    0,  37, 42, 0,  44, 0,  0,  0,  45, 46, 0,  0,  41, 47, 40, 39,  // 0x20
    27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 43, 0,  0,  0,  0,  38,  // 0x30
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,  // 0x40
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 0,  0,  0,  0,  0,   // 0x50
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,  // 0x60
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 0,  0,  0,  0,  0,   // 0x70
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   // 0x80
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   // 0x90
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   // 0xA0
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   // 0xB0
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   // 0xC0
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   // 0xD0
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   // 0xE0
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   // 0xF0
};
static_assert([] {
  for (unsigned c = 0; c < 256; ++c)
    if (font_lookup[c] != FONT_LOOKUP.tile[c]) return false;
  return true;
}());

void vev_InitText(std::uint8_t bgno) {
  vev_text = &texti;
  if (!tiled_mode()) {
    VEV_ASSERT_AS(false, "vev_InitText: you can only run the VEV text system in BGMode 0-2",
                  "(F_DISCNT_BGMODE_GET<3)", 166);
    return;
  }
  const std::uint8_t type = vev_GetBgType(bgno);
  if (type == 0xFF) {
    VEV_ASSERT_AS(false,
                  "vev_InitText: in this BGMode, the bgno doesnt exist! try a different bgno",
                  "(vev_GetBgType(bgno)!=0xFF)", 167);
    return;
  }
  const std::uint8_t rot = type == 1 ? 1 : 0;
  BgLayer& layer = vev_bg[bgno];
  layer.mi = vev_InitMapEmptySet(rot, rot);
  layer.ti = vev_InitTileSet(font_Tiles, vev::text::FONT_SIZE_U16, 1, 0);
  if (layer.mi != nullptr && layer.ti != nullptr) blank_map(layer.mi, layer.ti);
  vev_InitBg(bgno, 1, 0, 0);
  vev_SetBgPalCol(0, 0);
  vev_SetBgPalCol(1, WHITE);
  texti.bgno = bgno;
  texti.fore_col = 1;
  texti.back_col = 2;
}

void vev_DrawText(std::uint8_t x, std::uint8_t y, const char* fmt, ...) {
  if (!tiled_mode()) {
    VEV_ASSERT_AS(false, "You cannot use Drawtext in BGMode 3-5", "F_DISCNT_BGMODE_GET<3", 126);
    return;
  }
  if (fmt == nullptr || fmt[0] == '\0') return;
  char text[vev::text::TEXT_BUFFER_SIZE];
  std::va_list args;
  va_start(args, fmt);
  const unsigned n = format_text(text, fmt, args);
  va_end(args);
  const std::uint8_t bgno = texti.bgno;
  for (unsigned i = 0; i < n; ++i) {
    vev_SetMapTile(bgno, x, y, font_lookup[static_cast<unsigned char>(text[i])]);
    x = static_cast<std::uint8_t>(x + 1);
  }
}

void vev_SetTextCol(std::uint8_t fore, std::uint8_t back) {
  const TileSetInfo* ti = vev_bg[texti.bgno].ti;
  if (ti == nullptr) return;
  const vev::text::RecolourTable table =
      vev::text::recolour_table(texti.fore_col, texti.back_col, fore, back);
  vev::text::recolour_quads(hw::BG_VRAM.words() + block_words(ti->first_block),
                            vev::text::FONT_SIZE_U16 / 8, table.to);
  texti.fore_col = fore;
  texti.back_col = back;
}

void vev_DeInitText() { vev_DeInitBg(texti.bgno); }

void vev_VBAText(const char* fmt, ...) {
  if (fmt == nullptr || fmt[0] == '\0') return;
  char text[vev::text::TEXT_BUFFER_SIZE];
  std::va_list args;
  va_start(args, fmt);
  format_text(text, fmt, args);
  va_end(args);
  vev::text::debugger_print(text);
}
