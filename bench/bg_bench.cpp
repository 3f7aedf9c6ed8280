// Benchmarks of the background display: map cells, maps, fragments and palettes.
#include "bench.h"
#include "cells.h"
#include "library/zozedo.h"

namespace {

// The dice screen's layer 1: a 256-colour set at block 0 and a 64×64 text map after it.
void set_up_text_layer(std::uint8_t bgno) {
  // Each benchmark resets the backgrounds first, so every run starts from the same layer state.
  vev_ResetBg();
  vev_bg[bgno].ti = vev_InitTileEmptySet(190, 1, 1);
  vev_bg[bgno].mi = vev_InitMapEmptySet(3, 0);
}

void tear_down_layer(std::uint8_t bgno) { vev_DeInitBg(bgno); }

// Source map for the fragment benchmark: 12 × 16 cells, each holding its own index.
std::uint16_t picture_map[12 * 16];
std::uint16_t palette[256];

}  // namespace

// 948 is 237 characters × 4 cells, so the reported figure is cycles per single cell write.
BENCHMARK(set_map_tile_per_cell, "vev_SetMapTile per cell", 948) {
  set_up_text_layer(1);
  sw.start();
  draw_blanks();
  sw.stop();
  tear_down_layer(1);
}

// This draws the same cells as the benchmark above, but the caller runs from fast RAM. The gap
// between the two figures is the cost of the slower caller.
BENCHMARK(set_map_tile_per_cell_fast_caller, "vev_SetMapTile per cell, caller in fast RAM", 948) {
  set_up_text_layer(1);
  sw.start();
  draw_blanks_fast();
  sw.stop();
  tear_down_layer(1);
}

// The tile set is created first, as set_up_text_layer does. Both sets are freed outside the
// timing, so only the map set's creation is measured.
BENCHMARK(init_map_empty_set_64x64, "vev_InitMapEmptySet 64x64", 1) {
  vev_ResetBg();
  TileSetInfo* ti = vev_InitTileEmptySet(190, 1, 1);
  sw.start();
  MapSetInfo* mi = vev_InitMapEmptySet(3, 0);
  sw.stop();
  vev_DeInitMapSet(mi);
  vev_DeInitTileSet(ti);
}

BENCHMARK(insert_map_fragment_12x16, "vev_InsertMapFragment 12x16", 1) {
  // The map is filled and the layer set up before the stopwatch starts.
  for (unsigned i = 0; i < 12 * 16; ++i) picture_map[i] = static_cast<std::uint16_t>(i);
  set_up_text_layer(0);
  MapFragmentInfo* mfi = vev_InitMapFragment(picture_map, 12, 16, 0, 0, 12, 16, 0);
  sw.start();
  // The fragment is made and freed outside the stopwatch, so only the insertion is timed.
  vev_InsertMapFragment(mfi, 0, 18, 4);
  sw.stop();
  vev_DeInitMapFragment(mfi);
  tear_down_layer(0);
}

BENCHMARK(load_bg_pal_256, "vev_LoadBGPal256", 1) {
  // The palette is filled before the stopwatch starts, so only the load is timed.
  for (unsigned i = 0; i < 256; ++i) palette[i] = static_cast<std::uint16_t>(i * 0x0421u);
  sw.start();
  vev_LoadBGPal256(palette);
  sw.stop();
}

BENCHMARK(fade_pal, "vev_FadePal", 1) {
  // The same colours as the palette benchmark are written one at a time, so the fade always starts
  // from the same palette.
  for (unsigned i = 0; i < 256; ++i)
    vev_SetBgPalCol(static_cast<std::uint8_t>(i), static_cast<std::uint16_t>(i * 0x0421u));
  sw.start();
  vev_FadePal(0, 1);
  sw.stop();
}
