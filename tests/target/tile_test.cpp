// Tile sets, maps, fragments and map cells on the console: what lands where in background video
// memory, the reports, and the null results of creators that find no room.
#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "assert_screen.h"
#include "framework/test.h"
#include "library/bg.h"
#include "library/hw/hw.h"
#include "library/memory.h"
#include "library/tile.h"
#include "vram_table.h"

namespace {

// The map operations report from the map module.
constexpr const char* MAP_FILE = "library/map.cpp";
constexpr std::size_t BLOCK_U16 = 1024;

// Source data: nonzero halfwords that differ from their neighbours, at most SOURCE_SIZE of them.
// Allocated before the first case, so that no case appears to keep it.
constexpr std::size_t SOURCE_SIZE = 12162;
std::uint16_t* const data = static_cast<std::uint16_t*>(std::malloc(SOURCE_SIZE * 2));
std::uint16_t* source(std::size_t count) {
  if (count > SOURCE_SIZE) return nullptr;
  for (std::size_t i = 0; i < count; ++i)
    data[i] = static_cast<std::uint16_t>((i * 0x9E37u + 0x1111u) | 1u);
  return data;
}

std::uint16_t vram(std::size_t halfword) { return hw::BG_VRAM.read16(halfword); }

void fill_vram(std::size_t first, std::size_t count, std::uint16_t value) {
  for (std::size_t i = first; i < first + count; ++i) hw::BG_VRAM.write16(i, value);
}

// A fingerprint of all background video memory, to show that something changed nothing.
std::uint32_t vram_hash() {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < hw::BG_VRAM.size_u16; ++i)
    h = (h ^ hw::BG_VRAM.read16(i)) * 16777619u;
  return h;
}

std::size_t nonzero_halfwords() {
  std::size_t n = 0;
  for (std::size_t i = 0; i < hw::BG_VRAM.size_u16; ++i) n += hw::BG_VRAM.read16(i) != 0;
  return n;
}

bool copied(std::size_t vram_first, const std::uint16_t* src, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (vram(vram_first + i) != src[i]) {
      target_test::log("halfword %u: 0x%04x, want 0x%04x", static_cast<unsigned>(vram_first + i),
                       vram(vram_first + i), src[i]);
      return false;
    }
  }
  return true;
}

std::size_t heap_in_use() { return mallinfo().uordblks; }

// Gives back every layer's tile set and map, then resets the layers and video memory: a case's
// last step, so that it leaves nothing behind.
void release_layers() {
  for (std::uint16_t n = 0; n < 4; ++n) vev_DeInitBg(n);
  vev_ResetBg();
}

// A layer with a 256-colour tile set from block 0 (tile offset 0) and an empty map.
void text_layer(std::uint8_t bgno, std::uint8_t map_size) {
  release_layers();
  vev_bg[bgno].ti = vev_InitTileEmptySet(16, 1, 1);
  vev_bg[bgno].mi = vev_InitMapEmptySet(map_size, 0);
}

}  // namespace

// --- Tile sets ---

TEST_CASE(tile_sets_copy_half_their_size_in_words) {
  vev_ResetBg();
  const std::uint16_t* src = source(12162);
  TileSetInfo* font = vev_InitTileSet(src, 12160, 1, 1);
  CHECK(font != nullptr);
  CHECK_EQ(0, font->first_block);
  CHECK_EQ(0, font->cbb);
  CHECK_EQ(0, font->tile_offset);
  CHECK_EQ(1, font->col_mode);
  CHECK(copied(0, src, 12160));  // 6,080 words
  CHECK_EQ(0, vram(12160));

  TileSetInfo* small = vev_InitTileSet(src, 1536, 1, 0);
  CHECK_EQ(12, small->first_block);
  CHECK(copied(12 * BLOCK_U16, src, 1536));  // 768 words
  CHECK_EQ(0, vram(12 * BLOCK_U16 + 1536));

  TileSetInfo* odd = vev_InitTileSet(src, 7, 0, 0);  // three words; the last unit stays
  CHECK_EQ(14, odd->first_block);
  CHECK(copied(14 * BLOCK_U16, src, 6));
  CHECK_EQ(0, vram(14 * BLOCK_U16 + 6));

  TileSetInfo* none = vev_InitTileSet(src, 1, 0, 0);  // no whole word: nothing copied
  CHECK_EQ(15, none->first_block);
  CHECK_EQ(12160 + 1536 + 6, nonzero_halfwords());
  for (TileSetInfo* ti : {font, small, odd, none}) vev_DeInitTileSet(ti);
  for (std::uint8_t e : vev_memvram_alloctable) CHECK_EQ(0, e);
}

TEST_CASE(tile_offset_follows_the_placement) {
  vev_ResetBg();
  vev_AllocMemVram(12 * 1024, 0);
  fill_vram(12 * BLOCK_U16, 2 * BLOCK_U16, 0x7777);
  TileSetInfo* ti = vev_InitTileEmptySet(16, 1, 0);  // 256 colours at block 12
  CHECK_EQ(12, ti->first_block);
  CHECK_EQ(1, ti->cbb);
  CHECK_EQ(4, ti->tile_offset);            // its first tile is tile 128 of block 1
  CHECK_EQ(0x7777, vram(12 * BLOCK_U16));  // an empty set neither copies nor clears
  vev_DeInitTileSet(ti);
  ti = vev_InitTileEmptySet(32, 0, 0);  // 16 colours at block 12: tile 256
  CHECK_EQ(12, ti->first_block);
  CHECK_EQ(8, ti->tile_offset);
  vev_DeInitTileSet(ti);

  ti = vev_InitTileEmptySet(64, 0, 1);  // 2,048 units, two blocks, aligned
  CHECK_EQ(16, ti->first_block);
  CHECK_EQ(2, ti->cbb);
  CHECK_EQ(0, ti->tile_offset);
  CHECK_EQ(1, vev_memvram_alloctable[16]);
  CHECK_EQ(0xFF, vev_memvram_alloctable[17]);
  CHECK_EQ(0, vev_memvram_alloctable[18]);
  vev_DeInitTileSet(ti);
  release_layers();
}

TEST_CASE(reload_replaces_tiles_and_stops_at_the_end_of_the_set) {
  vev_ResetBg();
  const std::uint16_t* src = source(256);
  TileSetInfo* ti256 = vev_InitTileEmptySet(16, 1, 1);  // one block at 0: 32 tiles of 64 bytes
  TileSetInfo* ti16 = vev_InitTileEmptySet(32, 0, 1);   // one block at 8: 64 tiles of 32 bytes
  CHECK_EQ(8, ti16->first_block);

  vev_ReloadTileGfx(ti256, src, 3, 2);  // 32 words from byte 192
  CHECK(copied(96, src, 64));
  vev_ReloadTileGfx(ti16, src, 3, 2);  // 16 words from byte 96
  CHECK(copied(8 * BLOCK_U16 + 48, src, 32));
  CHECK_EQ(96, nonzero_halfwords());

  vev_ReloadTileGfx(ti256, src, 30, 4);  // tiles 30 and 31 fit, 32 and 33 would be block 1
  CHECK(copied(960, src, 64));
  CHECK_EQ(0, vram(BLOCK_U16));
  vev_ReloadTileGfx(ti256, src, 32, 1);
  vev_ReloadTileGfx(nullptr, src, 0, 1);
  CHECK_EQ(96 + 64, nonzero_halfwords());
  vev_DeInitTileSet(ti16);
  vev_DeInitTileSet(ti256);
}

TEST_CASE(copies_advance_both_addresses_whatever_dma_control_held) {
  vev_ResetBg();
  using namespace hw::dmacnt;
  // Source fixed (as a fill leaves it), destination reloading.
  hw::DMA3.cnt_h.write(SOURCE_CONTROL.bits(FIXED) | DEST_CONTROL.bits(INCREMENT_RELOAD));
  const std::uint16_t* src = source(64);
  TileSetInfo* ti = vev_InitTileSet(src, 64, 1, 0);
  CHECK(copied(0, src, 64));
  // 32-bit units, both addresses incrementing, no repeat, started at once.
  const std::uint16_t settings =
      START_TIMING.mask() | UNIT_32 | REPEAT | SOURCE_CONTROL.mask() | DEST_CONTROL.mask();
  CHECK_EQ(UNIT_32, hw::DMA3.cnt_h.read() & settings);
  vev_DeInitTileSet(ti);
}

// --- Creators without room ---

TEST_CASE(creators_give_null_when_video_memory_is_full) {
  vev_ResetBg();
  vev_AllocMemVram(31 * 1024, 0);
  vev_AllocMemVram(1, 0);
  const std::uint16_t* src = source(64);
  assert_screen::arm();
  const TableCopy before = table();
  const std::size_t heap = heap_in_use();
  CHECK(vev_InitTileSet(src, 64, 1, 0) == nullptr);
  CHECK(assert_screen::shows("vev_MemAllocVram BG mem full, deallocate first!", "((i+cnt)<32)",
                             "library/memory.cpp", 377));
  CHECK(vev_InitTileEmptySet(1, 0, 0) == nullptr);
  CHECK(vev_InitMapEmptySet(0, 0) == nullptr);
  CHECK(vev_InitMapSet(src, 64, 0, 0) == nullptr);
  assert_screen::disarm();
  CHECK(table_is(before));
  CHECK_EQ(heap, heap_in_use());  // the records were given back
  vev_DeInitTileSet(nullptr);
  vev_DeInitMapSet(nullptr);
  vev_DeInitMapFragment(nullptr);
  CHECK(table_is(before));
  release_layers();
}

TEST_CASE(creators_give_null_when_the_heap_is_exhausted) {
  vev_ResetBg();
  const std::uint16_t* src = source(64);
  assert_screen::arm();  // allocates the screen reader's buffer while there is room
  // Take every byte of the heap, chaining the pieces through themselves.
  void* chain = nullptr;
  for (std::size_t size = 16384; size >= 4; size /= 4) {
    while (void* p = std::malloc(size)) {
      *static_cast<void**>(p) = chain;
      chain = p;
    }
  }
  const TableCopy before = table();
  CHECK(vev_InitTileSet(src, 64, 1, 0) == nullptr);
  CHECK(assert_screen::shows("vev_malloc : Memory full.", "0", "library/memory.cpp", 63));
  CHECK(vev_InitTileEmptySet(1, 0, 0) == nullptr);
  CHECK(vev_InitMapSet(src, 64, 0, 0) == nullptr);
  CHECK(vev_InitMapEmptySet(0, 0) == nullptr);
  CHECK(vev_InitMapFragment(src, 8, 8, 0, 0, 8, 8, 0) == nullptr);
  CHECK(table_is(before));
  while (chain != nullptr) {
    void* next = *static_cast<void**>(chain);
    std::free(chain);
    chain = next;
  }
  assert_screen::disarm();
}

// --- Map sets ---

TEST_CASE(empty_map_takes_the_blocks_after_the_first_tile_set_and_clears_them) {
  vev_ResetBg();
  TileSetInfo* ti = vev_InitTileEmptySet(190, 1, 1);  // 12,160 units: blocks 0 … 11
  fill_vram(12 * BLOCK_U16, 5 * BLOCK_U16, 0x3333);
  MapSetInfo* mi = vev_InitMapEmptySet(3, 0);
  CHECK_EQ(12, mi->first_block);
  CHECK_EQ(0, mi->map_rot);
  CHECK_EQ(3, mi->map_size);
  CHECK_EQ(64, mi->tiles_x);
  CHECK_EQ(64, mi->tiles_y);
  std::size_t cleared = 0;
  for (std::size_t i = 12 * BLOCK_U16; i < 16 * BLOCK_U16; ++i) cleared += vram(i) == 0;
  CHECK_EQ(4096, cleared);  // 8,192 bytes from 0x06006000
  CHECK_EQ(0x3333, vram(16 * BLOCK_U16));
  const std::uint8_t want[5] = {1, 1, 1, 0xFF, 0};
  CHECK_EQ(0, std::memcmp(want, vev_memvram_alloctable + 12, 5));

  MapSetInfo* rot = vev_InitMapEmptySet(3, 1);  // 128 × 128 bytes: eight blocks
  CHECK_EQ(16, rot->first_block);
  CHECK_EQ(128, rot->tiles_x);
  CHECK_EQ(0xFF, vev_memvram_alloctable[23]);
  CHECK_EQ(0, vram(16 * BLOCK_U16));
  vev_DeInitMapSet(rot);
  vev_DeInitMapSet(mi);
  vev_DeInitTileSet(ti);
  for (std::uint8_t e : vev_memvram_alloctable) CHECK_EQ(0, e);
}

TEST_CASE(loaded_maps_copy_their_entries_and_clear_the_rest_of_the_map) {
  vev_ResetBg();
  const std::uint16_t* src = source(4096);
  assert_screen::arm();
  MapSetInfo* exact = vev_InitMapSet(src, 1024, 0, 0);
  CHECK(!assert_screen::shown());
  CHECK_EQ(0, exact->first_block);
  CHECK_EQ(0xFF, vev_memvram_alloctable[0]);
  CHECK(copied(0, src, 1024));

  vev_ResetBg();
  std::free(exact);
  MapSetInfo* over = vev_InitMapSet(src, 1025, 0, 0);  // reported, then loaded into two blocks
  CHECK(assert_screen::shows(
      "vev_InitMapSet: the Map you want to load is bigger than map_size/map_rot specified. STOP!",
      "size_map_u16>=size_u16", MAP_FILE, 395, 1025));
  CHECK_EQ(0, over->first_block);
  CHECK_EQ(1, vev_memvram_alloctable[0]);
  CHECK_EQ(0xFF, vev_memvram_alloctable[1]);
  CHECK(copied(0, src, 1025));
  CHECK_EQ(0, vram(1025));

  // A short load still owns the whole map, with the entries it does not supply cleared.
  fill_vram(2 * BLOCK_U16, 5 * BLOCK_U16, 0x4444);
  MapSetInfo* part = vev_InitMapSet(src, 101, 3, 0);
  CHECK_EQ(2, part->first_block);
  CHECK_EQ(0xFF, vev_memvram_alloctable[5]);
  CHECK(copied(2 * BLOCK_U16, src, 101));
  std::size_t cleared = 0;
  for (std::size_t i = 2 * BLOCK_U16 + 101; i < 6 * BLOCK_U16; ++i) cleared += vram(i) == 0;
  CHECK_EQ(4096 - 101, cleared);
  CHECK_EQ(0x4444, vram(6 * BLOCK_U16));

  MapSetInfo* rot = vev_InitMapSet(src, 256, 0, 1);  // 256 byte entries: 128 units
  CHECK_EQ(6, rot->first_block);
  CHECK_EQ(16, rot->tiles_x);
  CHECK(copied(6 * BLOCK_U16, src, 128));
  CHECK_EQ(0x4444, vram(6 * BLOCK_U16 + 128));  // past the map: not its memory
  assert_screen::disarm();
  for (MapSetInfo* mi : {over, part, rot}) vev_DeInitMapSet(mi);
}

TEST_CASE(invalid_map_kind_or_size_reports_and_gives_null) {
  const std::uint16_t* src = source(16);
  struct Case {
    int which;  // 0: vev_InitMapSet, 1: vev_InitMapEmptySet
    std::uint8_t map_size, map_rot;
    const char* message;
    const char* expression;
    int line;
  } const cases[] = {
      {0, 0, 2, "vev_InitMapSet: Invalid input for map_rot", "!(map_rot>1)", 375},
      {0, 4, 0, "vev_InitMapSet:Invalid input for map_size", "!(map_size>3)", 376},
      {1, 0, 2, "vev_InitMapEmptySet: Invalid input for map_rot", "!(map_rot>1)", 678},
      {1, 255, 1, "vev_InitMapEmptySet:Invalid input for map_size", "!(map_size>3)", 679},
  };
  for (const Case& c : cases) {
    vev_ResetBg();
    assert_screen::arm();
    const std::size_t heap = heap_in_use();
    MapSetInfo* mi = c.which == 0 ? vev_InitMapSet(src, 16, c.map_size, c.map_rot)
                                  : vev_InitMapEmptySet(c.map_size, c.map_rot);
    CHECK(assert_screen::shows(c.message, c.expression, MAP_FILE, c.line));
    CHECK(mi == nullptr);
    CHECK_EQ(0, vev_memvram_alloctable[0]);
    CHECK_EQ(heap, heap_in_use());
  }
  assert_screen::disarm();
}

// --- Map cells ---

TEST_CASE(text_cells_land_in_their_screen_blocks) {
  struct Case {
    std::uint8_t map_size, x, y;
    unsigned entry;
  } const cases[] = {
      {3, 33, 2, 1089},  // 64 × 64: top right block
      {3, 5, 40, 2309},  // bottom left
      {3, 63, 63, 4095},
      {2, 5, 40, 1285},  // 32 × 64: the lower block
      {1, 40, 3, 1024 + 3 * 32 + 8},
      {0, 31, 31, 1023},
  };
  for (const Case& c : cases) {
    text_layer(1, c.map_size);
    const std::size_t map = vev_bg[1].mi->first_block * BLOCK_U16;
    vev_SetMapTile(1, c.x, c.y, 0xF234);
    CHECK_EQ(0xF234, vram(map + c.entry));
    CHECK_EQ(1, nonzero_halfwords());  // one cell, one store
    CHECK_EQ(0xF234, vev_GetMapTile(1, c.x, c.y));
  }
  text_layer(1, 3);
  vev_SetMapTileEx(1, 0, 0, 0x305, 1, 0, 2);
  CHECK_EQ(0x2705, vev_GetMapTile(1, 0, 0));
  release_layers();
}

TEST_CASE(rotation_cells_replace_their_byte_only) {
  vev_ResetBg();
  vev_bg[2].ti = vev_InitTileEmptySet(16, 1, 1);
  vev_bg[2].mi = vev_InitMapEmptySet(1, 1);  // 32 × 32 bytes
  const std::size_t map = vev_bg[2].mi->first_block * BLOCK_U16;
  fill_vram(map, 512, 0xABCD);
  vev_SetMapTile(2, 3, 1, 7);  // byte 35: the high byte of the unit at byte 34
  CHECK_EQ(0x07CD, vram(map + 17));
  vev_SetMapTile(2, 4, 1, 9);  // byte 36: the low byte of the unit at byte 36
  CHECK_EQ(0xAB09, vram(map + 18));
  CHECK_EQ(7, vev_GetMapTile(2, 3, 1));
  CHECK_EQ(0xCD, vev_GetMapTile(2, 2, 1));
  // Values of 256 and more, and the flag bits of the extended write, keep to their byte.
  vev_SetMapTile(2, 5, 1, 0x1FF);
  CHECK_EQ(0xFF09, vram(map + 18));
  vev_SetMapTileEx(2, 6, 1, 0x0AB, 1, 1, 3);
  CHECK_EQ(0xABAB, vram(map + 19));
  std::size_t untouched = 0;
  for (std::size_t i = 0; i < 512; ++i) untouched += vram(map + i) == 0xABCD;
  CHECK_EQ(509, untouched);
  release_layers();
}

TEST_CASE(written_values_are_raised_by_the_tile_offset) {
  vev_ResetBg();
  vev_AllocMemVram(9 * 1024, 0);
  vev_bg[0].ti = vev_InitTileEmptySet(16, 1, 0);  // block 9: tile offset 1
  vev_bg[0].mi = vev_InitMapEmptySet(0, 0);
  CHECK_EQ(1, vev_bg[0].ti->tile_offset);
  vev_SetMapTile(0, 0, 0, 5);
  CHECK_EQ(37, vram(vev_bg[0].mi->first_block * BLOCK_U16));
  CHECK_EQ(37, vev_GetMapTile(0, 0, 0));
  vev_SetMapTileEx(0, 1, 0, 5, 0, 1, 1);
  CHECK_EQ(0x1800 + 37, vev_GetMapTile(0, 1, 0));
  release_layers();
}

TEST_CASE(cells_outside_the_map_or_layer_change_nothing) {
  text_layer(1, 0);  // 32 × 32: the next block holds something else
  const std::size_t next = (vev_bg[1].mi->first_block + 1u) * BLOCK_U16;
  fill_vram(next, 2 * BLOCK_U16, 0x5555);
  const std::uint32_t before = vram_hash();
  vev_SetMapTile(1, 32, 0, 1);
  vev_SetMapTile(1, 0, 32, 1);
  vev_SetMapTile(1, 255, 255, 1);
  vev_SetMapTileEx(1, 40, 3, 1, 1, 1, 1);
  vev_SetMapTile(3, 0, 0, 1);  // layer 3 has no map
  vev_SetMapTile(4, 0, 0, 1);  // there is no layer 4
  CHECK_EQ(before, vram_hash());
  CHECK_EQ(0, vev_GetMapTile(1, 32, 0));  // would read the next block
  CHECK_EQ(0, vev_GetMapTile(1, 0, 32));
  CHECK_EQ(0, vev_GetMapTile(3, 0, 0));
  CHECK_EQ(0, vev_GetMapTile(4, 0, 0));
  release_layers();
}

// --- Fragments ---

TEST_CASE(fragment_records_locate_the_window) {
  const std::uint16_t* map = source(30 * 20);
  const auto* base = reinterpret_cast<const std::uint8_t*>(map);
  MapFragmentInfo* text = vev_InitMapFragment(map, 30, 20, 2, 3, 10, 5, 0);
  CHECK(text->src == map);
  CHECK(text->frag == base + 184);
  CHECK_EQ(40, text->row_skip);
  CHECK_EQ(0, text->map_rot);
  CHECK_EQ(30, text->total_x);
  CHECK_EQ(20, text->total_y);
  CHECK_EQ(2, text->frag_x);
  CHECK_EQ(3, text->frag_y);
  CHECK_EQ(10, text->frag_w);
  CHECK_EQ(5, text->frag_h);
  MapFragmentInfo* rot = vev_InitMapFragment(map, 30, 20, 2, 3, 10, 5, 1);
  CHECK(rot->frag == base + 92);
  CHECK_EQ(20, rot->row_skip);
  MapFragmentInfo* moved = vev_InitMapFragment(map, 30, 20, 0, 0, 30, 20, 0);
  vev_ChangeMapFragment(moved, 2, 3, 10, 5);
  CHECK(moved->frag == base + 184);
  CHECK_EQ(40, moved->row_skip);
  CHECK_EQ(10, moved->frag_w);
  CHECK_EQ(5, moved->frag_h);
  vev_ChangeMapFragment(nullptr, 1, 1, 1, 1);
  for (MapFragmentInfo* f : {text, rot, moved}) vev_DeInitMapFragment(f);
}

TEST_CASE(inserted_fragment_covers_exactly_its_cells) {
  vev_ResetBg();
  vev_bg[0].ti = vev_InitTileEmptySet(190, 1, 1);
  vev_bg[0].mi = vev_InitMapEmptySet(3, 0);
  const std::uint16_t* picture = source(12 * 16);
  MapFragmentInfo* mfi = vev_InitMapFragment(picture, 12, 16, 0, 0, 12, 16, 0);
  vev_InsertMapFragment(mfi, 0, 18, 4);
  std::size_t wrong = 0;
  for (unsigned y = 0; y < 64; ++y) {
    for (unsigned x = 0; x < 64; ++x) {
      const bool inside = x >= 18 && x < 30 && y >= 4 && y < 20;
      const std::uint16_t want = inside ? picture[(y - 4) * 12 + (x - 18)] : 0;
      wrong +=
          vev_GetMapTile(0, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) != want;
    }
  }
  CHECK_EQ(0, wrong);
  CHECK_EQ(12 * 16, nonzero_halfwords());

  // A window of the picture, rows twelve entries apart, reaching over the map's corner: cut there.
  release_layers();
  vev_bg[0].ti = vev_InitTileEmptySet(190, 1, 1);
  vev_bg[0].mi = vev_InitMapEmptySet(3, 0);
  vev_ChangeMapFragment(mfi, 2, 3, 8, 6);
  vev_InsertMapFragment(mfi, 0, 60, 61);
  CHECK_EQ(picture[3 * 12 + 2], vev_GetMapTile(0, 60, 61));
  CHECK_EQ(picture[5 * 12 + 5], vev_GetMapTile(0, 63, 63));
  CHECK_EQ(4 * 3, nonzero_halfwords());
  vev_InsertMapFragment(mfi, 0, 250, 250);  // counted past 255, not wrapped onto the map
  CHECK_EQ(4 * 3, nonzero_halfwords());
  vev_DeInitMapFragment(mfi);
  release_layers();
}

// 8-bit entries into a rotation map: rows a source row apart, each cell's byte written alone, the
// fragment cut at the map's corner.
TEST_CASE(inserted_rotation_fragment_writes_its_bytes_and_is_cut_at_the_edge) {
  vev_ResetBg();
  vev_bg[2].ti = vev_InitTileEmptySet(16, 1, 1);  // tile offset 0
  vev_bg[2].mi = vev_InitMapEmptySet(0, 1);       // 16 × 16
  static const std::uint8_t picture[3 * 5] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  MapFragmentInfo* mfi = vev_InitMapFragment(picture, 5, 3, 1, 0, 4, 3, 1);
  vev_InsertMapFragment(mfi, 2, 13, 14);
  std::size_t wrong = 0;
  for (unsigned y = 0; y < 16; ++y) {
    for (unsigned x = 0; x < 16; ++x) {
      const bool inside = x >= 13 && y >= 14;
      const std::uint16_t want = inside ? picture[(y - 14) * 5 + 1 + (x - 13)] : 0;
      wrong +=
          vev_GetMapTile(2, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) != want;
    }
  }
  CHECK_EQ(0, wrong);
  vev_DeInitMapFragment(mfi);
  release_layers();
}

TEST_CASE(fragment_of_the_other_kind_reports_and_writes_nothing) {
  text_layer(0, 0);
  const std::uint16_t* picture = source(16);
  MapFragmentInfo* rot = vev_InitMapFragment(picture, 4, 4, 0, 0, 4, 4, 1);
  assert_screen::arm();
  const TableCopy before = table();
  vev_InsertMapFragment(rot, 0, 0, 0);
  CHECK(
      assert_screen::shows("vev_InsertMapFragment:You cannot combine a rot map with a non rot map.",
                           "mfi->map_rot==vev_bg[bgno].mi->map_rot", MAP_FILE, 570));
  CHECK(table_is(before));
  assert_screen::disarm();  // the exact report shows that no cell was written after it
  text_layer(0, 0);
  vev_InsertMapFragment(rot, 3, 0, 0);  // a layer without a map: nothing, no report
  vev_InsertMapFragment(nullptr, 0, 0, 0);
  vev_DeInitMapFragment(rot);
  release_layers();
}
