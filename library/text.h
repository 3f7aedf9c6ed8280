// The text system: a minimal console on one tile background layer. The library's 8×8 font
// (48 outlined 256-colour tiles) is loaded as a tile set, the layer gets a 32×32 map of blank
// cells, and formatted text is written into the map one cell per character, capitals only.
// A second operation hands formatted text to a debugging emulator's console.
//
// Text is formatted by the library's formatter into a 256-byte buffer: a longer text is cut at
// 255 characters.
#pragma once

#include <cstdint>

#include "start/fast_call.h"

// The text system's state.
struct TextInfo {
  std::uint8_t fore_col;  // palette index of the font's glyph pixels (1 after vev_InitText)
  std::uint8_t back_col;  // palette index of the font's outline pixels (2 after vev_InitText)
  std::uint8_t bgno;      // the layer the text system owns
};

// The text system's state, set by vev_InitText.
extern TextInfo texti;
// Null until vev_InitText, then &texti (also after vev_DeInitText).
extern TextInfo* vev_text;

// The font: 48 tiles of 8×8 pixels, one byte a pixel (3,072 bytes); 0 empty, 1 body, 2 outline.
// Tile 0 is blank.
extern const std::uint8_t font_Tiles[3072];
// Character code → font tile: A–Z and a–z 1–26, 0–9 27–36, ! ? / . , " : $ ( ) - 37–47; every
// other code (space and NUL included) 0, the blank tile.
extern const std::uint8_t font_lookup[256];

// Makes layer `bgno` the text layer: a 32×32 map (a rotation map on a rotation layer) of blank
// cells, the font loaded after it, the layer shown at priority 0, background colour 0 black and
// 1 white, fore_col 1 and back_col 2. In a bitmap mode (3–5), or for a layer the mode does not
// have, it shows the assertion screen and changes nothing.
void vev_InitText(std::uint8_t bgno);

// Formats `fmt` with its arguments (the library's formatter, cut at 255 characters) and writes one
// font tile a character into row `y` of the text layer's map from cell `x` on; x runs on modulo
// 256 with no line wrap, and cells outside the map are left alone. An empty or null `fmt` writes
// nothing. In a bitmap mode it shows the assertion screen and writes nothing.
void vev_DrawText(std::uint8_t x, std::uint8_t y, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

// Recolours the font in video memory, and with it the text on screen: every byte that is fore_col
// becomes `fore`, every byte that is back_col becomes `back` (both OR-ed when they are the same
// index), every other byte 0. Then fore_col = `fore` and back_col = `back`. Without a text layer
// it does nothing.
void vev_SetTextCol(std::uint8_t fore, std::uint8_t back);

// Releases the text layer's font and map (video memory and records), unsets and hides the layer.
// vev_text and texti.bgno stay. Without a text layer it only hides the layer.
void vev_DeInitText();

// Formats like vev_DrawText and hands the text to a debugging emulator's console through software
// interrupt 0xFF (ARM state, comment field 0xFF0000; r0 = the text). Nothing on the screen. An
// empty or null `fmt` does nothing. Without such an emulator the interrupt's effect is the
// platform's: the console's own BIOS has no such call.
void vev_VBAText(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

namespace vev::text {

inline constexpr char FONT_ORDER[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!?/.,\":$()-";
inline constexpr unsigned FONT_TILES = 48;
inline constexpr std::uint16_t FONT_SIZE_U16 = FONT_TILES * 32;  // 64 bytes a tile
inline constexpr unsigned TEXT_BUFFER_SIZE = 256;                // 255 characters and the NUL

// The font tile of character code `c`.
constexpr std::uint8_t font_tile(unsigned char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  for (unsigned i = 0; i + 1 < sizeof FONT_ORDER; ++i)
    if (static_cast<unsigned char>(FONT_ORDER[i]) == c) return static_cast<std::uint8_t>(i + 1);
  return 0;
}

struct FontLookup {
  std::uint8_t tile[256];
};
constexpr FontLookup make_font_lookup() {
  FontLookup t{};
  for (unsigned c = 0; c < 256; ++c) t.tile[c] = font_tile(static_cast<unsigned char>(c));
  return t;
}

// What vev_SetTextCol makes of each font byte value: `fore` where it is `fore_col`, `back` where
// it is `back_col`, both OR-ed where it is both, otherwise 0.
struct RecolourTable {
  std::uint8_t to[256];
};
constexpr RecolourTable recolour_table(std::uint8_t fore_col, std::uint8_t back_col,
                                       std::uint8_t fore, std::uint8_t back) {
  RecolourTable t{};
  t.to[fore_col] = fore;
  t.to[back_col] = static_cast<std::uint8_t>(t.to[back_col] | back);
  return t;
}

// Replaces every byte of `quads` × 4 32-bit words of video memory from `first` on by its entry in
// `table` (256 bytes), from fast internal RAM.
VEV_FAST_CALL void recolour_quads(volatile std::uint32_t* first, unsigned quads,
                                  const std::uint8_t* table);

// Software interrupt 0xFF with r0 = `text`, in ARM state (from fast internal RAM).
VEV_FAST_CALL void debugger_print(const char* text);

}  // namespace vev::text
