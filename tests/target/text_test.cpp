// The text system on the console: the layer it sets up, the cells it writes, the font recolouring,
// the release, the reports, and the debugger output. The last test leaves the start-up intro's
// captions on layer 0, so the image's final screen shows the text system at work.
#include <malloc.h>

#include <cstring>

#include "assert_screen.h"
#include "framework/test.h"
#include "library/bg.h"
#include "library/hw/hw.h"
#include "library/memory.h"
#include "library/text.h"
#include "vram_table.h"

namespace {

constexpr const char* TEXT_FILE = "library/text.cpp";
constexpr std::size_t BLOCK_U16 = 1024;
// With the map at block 0 and the font at blocks 1–2, font tile t is stored as t + 32.
constexpr std::uint16_t FONT_BASE = 32;
constexpr std::uint16_t BLANK = FONT_BASE;

std::size_t heap_in_use() { return mallinfo().uordblks; }

void set_mode(unsigned mode) { hw::DISPCNT.write(hw::dispcnt::MODE.bits(mode)); }

// A library reset of the layers, mode 0, and the text system on layer 0.
void text_on_layer0() {
  vev_ResetBg();
  set_mode(0);
  vev_InitText(0);
}

std::uint16_t cell(unsigned x, unsigned y) {
  return hw::BG_VRAM.read16(vev_bg[0].mi->first_block * BLOCK_U16 + y * 32 + x);
}

// True when row y of layer 0 holds `want` from cell x on.
bool row_is(unsigned x, unsigned y, std::initializer_list<std::uint16_t> want) {
  bool ok = true;
  for (std::uint16_t w : want) {
    if (cell(x, y) != w) {
      target_test::log("cell (%u,%u): %u, want %u", x, y, cell(x, y), w);
      ok = false;
    }
    ++x;
  }
  return ok;
}

// A fingerprint of background video memory, leaving out row `skip_row` of a text map at block 0.
std::uint32_t vram_hash(int skip_row = -1) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < hw::BG_VRAM.size_u16; ++i) {
    if (skip_row >= 0 && i / 32 == static_cast<std::size_t>(skip_row)) continue;
    h = (h ^ hw::BG_VRAM.read16(i)) * 16777619u;
  }
  return h;
}

// The font's bytes in video memory, each as `map` makes it of the original pixel value.
template <typename Map>
bool font_is(Map map) {
  const std::size_t first = vev_bg[texti.bgno].ti->first_block * BLOCK_U16;
  for (std::size_t i = 0; i < 3072; ++i) {
    const std::uint8_t got = hw::BG_VRAM.read8(first * 2 + i);
    const std::uint8_t want = map(font_Tiles[i]);
    if (got != want) {
      target_test::log("font byte %u: %u, want %u (pixel %u)", static_cast<unsigned>(i), got, want,
                       font_Tiles[i]);
      return false;
    }
  }
  return true;
}

}  // namespace

TEST_CASE(init_after_reset_puts_the_map_first_and_the_font_after_it) {
  vev_ResetBg();
  set_mode(0);
  hw::BG_PALETTE.write16(0, 0x1234);
  hw::BG_PALETTE.write16(2, 0x2345);
  hw::BGCNT[0].write(0);
  const std::size_t heap = heap_in_use();
  vev_InitText(0);
  CHECK(vev_text == &texti);
  const MapSetInfo* mi = vev_bg[0].mi;
  const TileSetInfo* ti = vev_bg[0].ti;
  CHECK(mi != nullptr && ti != nullptr);
  CHECK_EQ(0, mi->first_block);
  CHECK_EQ(0, mi->map_rot);
  CHECK_EQ(0, mi->map_size);
  CHECK_EQ(1, ti->first_block);
  CHECK_EQ(1, ti->col_mode);
  CHECK_EQ(1, ti->tile_offset);
  const std::uint8_t taken[4] = {0xFF, 1, 0xFF, 0};  // map: block 0; font: blocks 1 and 2
  for (unsigned b = 0; b < 4; ++b) CHECK_EQ(taken[b], vev_memvram_alloctable[b]);
  CHECK(font_is([](std::uint8_t v) { return v; }));
  // Every cell shows the font's blank tile.
  unsigned blank = 0;
  for (unsigned i = 0; i < BLOCK_U16; ++i) blank += hw::BG_VRAM.read16(i) == BLANK;
  CHECK_EQ(BLOCK_U16, blank);
  // Shown at priority 0: character base 0, screen base 0, 256 colours, 32×32.
  CHECK_EQ(hw::bgcnt::COLOURS_256.bits(1), hw::BGCNT[0].read());
  CHECK(hw::DISPCNT.read() & hw::dispcnt::BG0);
  CHECK_EQ(1, vev_bg[0].visible);
  CHECK_EQ(0, hw::BG_PALETTE.read16(0));
  CHECK_EQ(0x7FFF, hw::BG_PALETTE.read16(1));
  CHECK_EQ(0x2345, hw::BG_PALETTE.read16(2));
  CHECK_EQ(0, texti.bgno);
  CHECK_EQ(1, texti.fore_col);
  CHECK_EQ(2, texti.back_col);
  vev_DrawText(0, 0, "A");
  CHECK_EQ(33, cell(0, 0));
  vev_DeInitText();
  CHECK_EQ(heap, heap_in_use());
}

TEST_CASE(characters_become_font_tiles_along_the_row) {
  text_on_layer0();
  vev_DrawText(0, 0, "Ab1!");
  CHECK(row_is(0, 0, {FONT_BASE + 1, FONT_BASE + 2, FONT_BASE + 28, FONT_BASE + 37, BLANK}));

  // The start-up intro's captions, then blanked with spaces.
  vev_DrawText(0, 19, "MULTIBOOT");
  vev_DrawText(25, 19, "v%d.%d", 2, 8);
  CHECK(row_is(0, 19,
               {FONT_BASE + 13, FONT_BASE + 21, FONT_BASE + 12, FONT_BASE + 20, FONT_BASE + 9,
                FONT_BASE + 2, FONT_BASE + 15, FONT_BASE + 15, FONT_BASE + 20, BLANK}));
  CHECK(row_is(24, 19,
               {BLANK, FONT_BASE + 22, FONT_BASE + 29, FONT_BASE + 40, FONT_BASE + 35, BLANK}));
  vev_DrawText(25, 19, "     ");
  vev_DrawText(0, 19, "         ");
  for (unsigned x = 0; x < 32; ++x) CHECK_EQ(BLANK, cell(x, 19));

  // Characters without a glyph, and a NUL passed through %c, show the blank tile; every
  // character of the text takes one cell.
  vev_DrawText(0, 2, "a#b%cc~", 0);
  CHECK(row_is(0, 2, {FONT_BASE + 1, BLANK, FONT_BASE + 2, BLANK, FONT_BASE + 3, BLANK}));
  vev_DeInitText();
}

TEST_CASE(empty_text_writes_nothing) {
  text_on_layer0();
  const std::uint32_t before = vram_hash();
  static char empty[1];  // a runtime empty text (a literal "" draws a format warning)
  vev_DrawText(3, 3, empty);
  vev_DrawText(3, 3, nullptr);
  vev_DrawText(3, 3, "%s", "");
  CHECK_EQ(before, vram_hash());
  vev_DeInitText();
}

TEST_CASE(text_running_off_the_map_changes_no_other_video_memory) {
  text_on_layer0();
  // Three characters at 254: cells 254 and 255 lie outside the 32-cell map, the third is cell 0.
  std::uint32_t before = vram_hash(0);
  vev_DrawText(254, 0, "XYZ");
  CHECK_EQ(FONT_BASE + 26, cell(0, 0));
  CHECK_EQ(BLANK, cell(1, 0));
  CHECK_EQ(before, vram_hash(0));

  // A row below the map, and a text as long as the buffer takes, walking all 256 columns.
  before = vram_hash();
  vev_DrawText(0, 32, "BELOW");
  vev_DrawText(7, 200, "%s", "A LINE NOBODY SEES");
  CHECK_EQ(before, vram_hash());
  static char long_text[400];
  std::memset(long_text, 'Q', sizeof long_text - 1);
  long_text[255] = 'Z';  // the 256th character: cut off
  before = vram_hash(5);
  vev_DrawText(1, 5, "%s", long_text);
  CHECK_EQ(before, vram_hash(5));
  CHECK_EQ(BLANK, cell(0, 5));  // the 256th character would have wrapped round to cell 0
  for (unsigned x = 1; x < 32; ++x) CHECK_EQ(FONT_BASE + 17, cell(x, 5));
  vev_DeInitText();
}

TEST_CASE(rotation_layer_gets_a_rotation_map) {
  vev_ResetBg();
  set_mode(1);
  vev_InitText(2);
  const MapSetInfo* mi = vev_bg[2].mi;
  CHECK(mi != nullptr);
  CHECK_EQ(1, mi->map_rot);
  CHECK_EQ(1, mi->map_size);  // 32 × 32 cells of one byte
  CHECK_EQ(32, mi->tiles_x);
  CHECK_EQ(2, texti.bgno);
  vev_DrawText(30, 1, "OK!");
  CHECK_EQ(FONT_BASE + 15, vev_GetMapTile(2, 30, 1));
  CHECK_EQ(FONT_BASE + 11, vev_GetMapTile(2, 31, 1));
  CHECK_EQ(BLANK, vev_GetMapTile(2, 0, 2));  // no wrap into the next row
  CHECK_EQ(BLANK, vev_GetMapTile(2, 0, 0));
  vev_DeInitText();
  CHECK(vev_bg[2].mi == nullptr && vev_bg[2].ti == nullptr);
}

TEST_CASE(set_text_col_recolours_the_font_and_keeps_the_colours) {
  text_on_layer0();
  vev_SetTextCol(3, 4);
  CHECK(font_is([](std::uint8_t v) -> std::uint8_t { return v == 1 ? 3 : v == 2 ? 4 : 0; }));
  CHECK_EQ(3, texti.fore_col);
  CHECK_EQ(4, texti.back_col);
  vev_SetTextCol(5, 6);
  CHECK(font_is([](std::uint8_t v) -> std::uint8_t { return v == 1 ? 5 : v == 2 ? 6 : 0; }));

  // One colour for both: body and outline merge, and OR together when taken apart again.
  vev_SetTextCol(9, 9);
  CHECK(font_is([](std::uint8_t v) -> std::uint8_t { return v != 0 ? 9 : 0; }));
  vev_SetTextCol(1, 2);
  CHECK(font_is([](std::uint8_t v) -> std::uint8_t { return v != 0 ? 3 : 0; }));

  // Colour 0 as a colour: the empty pixels take the next colour too.
  vev_SetTextCol(0, 7);  // 3 is neither: everything becomes 0
  CHECK(font_is([](std::uint8_t) -> std::uint8_t { return 0; }));
  vev_SetTextCol(5, 6);
  CHECK(font_is([](std::uint8_t) -> std::uint8_t { return 5; }));
  vev_DeInitText();
}

TEST_CASE(deinit_frees_both_and_hides_the_layer) {
  vev_ResetBg();
  set_mode(0);
  hw::DISPCNT.set_bits(hw::dispcnt::BG1);
  const std::size_t heap = heap_in_use();
  vev_InitText(0);
  vev_DeInitText();
  for (std::uint8_t e : vev_memvram_alloctable) CHECK_EQ(0, e);
  CHECK(vev_bg[0].mi == nullptr && vev_bg[0].ti == nullptr);
  CHECK_EQ(hw::dispcnt::BG1, hw::DISPCNT.read());  // layer 0 off, the rest kept
  CHECK(vev_text == &texti);
  CHECK_EQ(0, texti.bgno);
  CHECK_EQ(heap, heap_in_use());

  // Released, the text system writes nothing and recolours nothing; a second release is harmless.
  const std::uint32_t before = vram_hash();
  vev_DrawText(0, 0, "GONE");
  vev_SetTextCol(7, 8);
  vev_DeInitText();
  CHECK_EQ(before, vram_hash());

  // The blocks are free for the next user: a text layer on layer 1 takes the same blocks.
  vev_InitText(1);
  CHECK_EQ(0, vev_bg[1].mi->first_block);
  CHECK_EQ(1, vev_bg[1].ti->first_block);
  vev_DeInitText();
  CHECK_EQ(heap, heap_in_use());
}

TEST_CASE(reports_in_bitmap_modes_and_for_absent_layers) {
  struct Case {
    const char* what;
    unsigned mode;
    void (*call)();
    const char* message;
    const char* expression;
    int line;
  } const cases[] = {
      {"draw in mode 3", 3, [] { vev_DrawText(0, 0, "HELLO"); },
       "You cannot use Drawtext in BGMode 3-5", "F_DISCNT_BGMODE_GET<3", 126},
      {"init in mode 4", 4, [] { vev_InitText(0); },
       "vev_InitText: you can only run the VEV text system in BGMode 0-2",
       "(F_DISCNT_BGMODE_GET<3)", 166},
      {"init layer 3 in mode 1", 1, [] { vev_InitText(3); },
       "vev_InitText: in this BGMode, the bgno doesnt exist! try a different bgno",
       "(vev_GetBgType(bgno)!=0xFF)", 167},
      {"init layer 0 in mode 2", 2, [] { vev_InitText(0); },
       "vev_InitText: in this BGMode, the bgno doesnt exist! try a different bgno",
       "(vev_GetBgType(bgno)!=0xFF)", 167},
      {"init layer 9 in mode 0", 0, [] { vev_InitText(9); },
       "vev_InitText: in this BGMode, the bgno doesnt exist! try a different bgno",
       "(vev_GetBgType(bgno)!=0xFF)", 167},
  };
  for (const Case& c : cases) {
    text_on_layer0();  // a text layer already there, whose map the report must not see written
    texti.bgno = 0;
    assert_screen::arm();
    const std::size_t heap = heap_in_use();
    const TableCopy blocks = table();
    const BgLayer layers[4] = {vev_bg[0], vev_bg[1], vev_bg[2], vev_bg[3]};
    set_mode(c.mode);
    c.call();
    if (!CHECK(assert_screen::shows(c.message, c.expression, TEXT_FILE, c.line)))
      target_test::log("case: %s", c.what);
    assert_screen::disarm();
    // Nothing allocated, no layer changed, the text system's layer kept.
    CHECK(table_is(blocks));
    CHECK_EQ(heap, heap_in_use());
    for (unsigned n = 0; n < 4; ++n)
      CHECK(std::memcmp(&layers[n], &vev_bg[n], sizeof(BgLayer)) == 0);
    CHECK_EQ(0, texti.bgno);
    vev_DeInitText();
  }
}

TEST_CASE(debugger_text_leaves_the_program_running) {
  text_on_layer0();
  const std::uint32_t before = vram_hash();
  static char long_text[600];
  std::memset(long_text, 'x', sizeof long_text - 1);
  vev_VBAText("vev_VBAText %d.%d", 2, 8);
  vev_VBAText("%s%s", long_text, long_text);  // cut at 255 characters
  static char empty[1];  // a runtime empty text (a literal "" draws a format warning)
  vev_VBAText(empty);
  vev_VBAText(nullptr);
  CHECK_EQ(before, vram_hash());
  vev_DeInitText();
}

// Left on screen when the image ends: the intro's captions, white glyphs with a blue outline.
TEST_CASE(leaves_the_intro_captions_on_screen) {
  target_test::keep_memory();  // the text layer stays for the screen the image ends with
  text_on_layer0();
  hw::BG_PALETTE.write16(2, 0x5000);  // the outline colour, which vev_InitText leaves alone
  vev_DrawText(0, 19, "MULTIBOOT");
  vev_DrawText(25, 19, "v%d.%d", 2, 8);
  vev_DrawText(2, 2, "GBA TUMBLER TEXT LAYER");
  vev_DrawText(2, 4, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  vev_DrawText(2, 5, "0123456789 !?/.,\":$()-");
  CHECK(hw::DISPCNT.read() & hw::dispcnt::BG0);
}
