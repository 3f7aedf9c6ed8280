// Maps, map fragments and map cells in background video memory.
#include "map.h"

#include <cstdlib>

#include "assert.h"
#include "dma.h"
#include "hw/memories.h"
#include "memory.h"

// The layer table that the cell operations read: a layer's mi must be set before
// vev_InsertMapFragment or any cell write has an effect, and ti, when set, raises written values
// by its tile offset.
BgLayer vev_bg[4];

namespace {

namespace mv = vev::memvram;
using mv::block_halfwords;

// Zeroes `count` halfwords of background video memory from halfword `first` on.
void zero_halfwords(std::uint32_t first, std::uint32_t count) {
  // zero_vram takes a byte offset and a count of 32-bit words, so an odd first halfword is written
  // alone to reach a word boundary and an odd remainder is written after; e.g. first 5, count 6:
  // halfword 5, then zero_vram(12, 2) for halfwords 6 to 9, then halfword 10.
  if (count != 0 && (first & 1u) != 0) {
    hw::BG_VRAM.write16(first++, 0);
    --count;
  }
  vev::zero_vram(first * 2, count / 2);
  if ((count & 1u) != 0) hw::BG_VRAM.write16(first + count - 1, 0);
}

// Width and height of a map of `map_size` (0 … 3) and kind `map_rot` (0 … 1).
struct MapDims {
  std::uint16_t x, y;
};
MapDims map_dims(std::uint8_t map_size, std::uint8_t map_rot) {
  // Both tables have four entries, so map_size must be 0 to 3; the public callers check that
  // before getting here.
  if (map_rot != 0)
    return {vev::maps::TILES_PER_X_ROT[map_size], vev::maps::TILES_PER_Y_ROT[map_size]};
  return {vev::maps::TILES_PER_X[map_size], vev::maps::TILES_PER_Y[map_size]};
}

// A map record and its reservation of `reserve_u16` halfwords; null when either has no room.
MapSetInfo* new_map_set(std::uint8_t map_size, std::uint8_t map_rot, std::uint16_t reserve_u16) {
  // The record is taken first and freed again if video memory has no room, so a failed call leaves
  // neither the heap nor the block table changed.
  auto* mi = static_cast<MapSetInfo*>(vev_Malloc(sizeof(MapSetInfo)));
  if (mi == nullptr) return nullptr;
  // Halfwords are what vev_AllocMemVram counts; a cbb_only of 0 lets the run start at any block.
  const std::uint8_t first_block = vev_AllocMemVram(reserve_u16, 0);
  if (first_block == vev::NO_BLOCK) {
    std::free(mi);
    return nullptr;
  }
  const MapDims dims = map_dims(map_size, map_rot);
  mi->first_block = first_block;
  mi->map_rot = map_rot;
  mi->map_size = map_size;
  mi->tiles_x = dims.x;
  mi->tiles_y = dims.y;
  return mi;
}

void place_fragment(MapFragmentInfo* mfi, std::uint16_t frag_x, std::uint16_t frag_y,
                    std::uint8_t frag_w, std::uint8_t frag_h) {
  // Offsets are in bytes because text entries are 2 bytes and rotation entries 1; e.g. a text map
  // 64 wide, window at (3, 2), 10 wide: offset (64*2+3)*2 = 262 bytes, row_skip (64-10)*2 = 108.
  const vev::maps::FragmentPlace place =
      vev::maps::fragment_place(mfi->total_x, frag_x, frag_y, frag_w, mfi->map_rot);
  mfi->frag = static_cast<const std::uint8_t*>(mfi->src) + place.frag_offset;
  mfi->row_skip = place.row_skip;
  mfi->frag_x = frag_x;
  mfi->frag_y = frag_y;
  mfi->frag_w = frag_w;
  mfi->frag_h = frag_h;
}

}  // namespace

// --- Map sets ---

MapSetInfo* vev_InitMapSet(const void* src, std::uint16_t size_u16, std::uint8_t map_size,
                           std::uint8_t map_rot) {
  // The assertion screen returns after a key, so the same test is made again to return null
  // instead of indexing the size tables out of range.
  VEV_ASSERT_AS(!(map_rot > 1), "vev_InitMapSet: Invalid input for map_rot", "!(map_rot>1)", 375);
  VEV_ASSERT_AS(!(map_size > 3), "vev_InitMapSet:Invalid input for map_size", "!(map_size>3)", 376);
  if (map_rot > 1 || map_size > 3) return nullptr;
  const MapDims dims = map_dims(map_size, map_rot);
  // For example, text size 1 is 64 by 32 tiles, 2048 entries.
  const auto size_map_u16 = static_cast<std::uint16_t>(dims.x * dims.y);
  VEV_ASSERT_AS(
      size_map_u16 >= size_u16,
      "vev_InitMapSet: the Map you want to load is bigger than map_size/map_rot specified. STOP!",
      "size_map_u16>=size_u16", 395);
  // The display reads the whole map, so the whole map is reserved (or more, for an oversize load);
  // entries not supplied are cleared.
  const auto loaded_u16 = static_cast<std::uint16_t>(size_u16 >> map_rot);
  // The larger of map and load, halved for rotation maps because two byte entries share a
  // halfword; e.g. rotation size 1 is 32 by 32 entries, 512 halfwords.
  const auto reserve_u16 =
      static_cast<std::uint16_t>((size_map_u16 > size_u16 ? size_map_u16 : size_u16) >> map_rot);
  MapSetInfo* mi = new_map_set(map_size, map_rot, reserve_u16);
  if (mi == nullptr) return nullptr;
  // Only the supplied entries are copied; the rest of the reservation is cleared on the next line.
  vev::dma3_copy(block_halfwords(mi->first_block), src, loaded_u16, vev::DmaUnit::Halfword);
  // The clear starts at the block's halfword index plus the loaded count, so it covers exactly the
  // reserved halfwords after the load.
  zero_halfwords(mi->first_block * (mv::BLOCK_BYTES / 2) + loaded_u16, reserve_u16 - loaded_u16);
  return mi;
}

MapSetInfo* vev_InitMapEmptySet(std::uint8_t map_size, std::uint8_t map_rot) {
  VEV_ASSERT_AS(!(map_rot > 1), "vev_InitMapEmptySet: Invalid input for map_rot", "!(map_rot>1)",
                678);
  VEV_ASSERT_AS(!(map_size > 3), "vev_InitMapEmptySet:Invalid input for map_size", "!(map_size>3)",
                679);
  if (map_rot > 1 || map_size > 3) return nullptr;
  const MapDims dims = map_dims(map_size, map_rot);
  // Rotation entries are bytes, so the entry count is halved to give halfwords.
  const auto size_u16 = static_cast<std::uint16_t>((dims.x * dims.y) >> map_rot);
  MapSetInfo* mi = new_map_set(map_size, map_rot, size_u16);
  if (mi == nullptr) return nullptr;
  // zero_vram counts 32-bit words; every map's halfword count is even, so halving drops nothing.
  vev::zero_vram(mi->first_block * mv::BLOCK_BYTES, size_u16 / 2u);
  return mi;
}

// The block number is read from the record, so video memory is released before the record is
// freed.
void vev_DeInitMapSet(MapSetInfo* mi) {
  if (mi == nullptr) return;
  vev_DeAllocMemVram(mi->first_block);
  std::free(mi);
}

// --- Map fragments ---

MapFragmentInfo* vev_InitMapFragment(const void* src, std::uint16_t total_x, std::uint16_t total_y,
                                     std::uint16_t frag_x, std::uint16_t frag_y,
                                     std::uint8_t frag_w, std::uint8_t frag_h,
                                     std::uint8_t map_rot) {
  // The record only points into src, so the source map must stay where it is for as long as the
  // fragment is used.
  auto* mfi = static_cast<MapFragmentInfo*>(vev_Malloc(sizeof(MapFragmentInfo)));
  if (mfi == nullptr) return nullptr;
  mfi->src = src;
  mfi->map_rot = map_rot;
  mfi->total_x = total_x;
  mfi->total_y = total_y;
  place_fragment(mfi, frag_x, frag_y, frag_w, frag_h);
  return mfi;
}

void vev_ChangeMapFragment(MapFragmentInfo* mfi, std::uint16_t frag_x, std::uint16_t frag_y,
                           std::uint8_t frag_w, std::uint8_t frag_h) {
  if (mfi == nullptr) return;
  place_fragment(mfi, frag_x, frag_y, frag_w, frag_h);
}

// free of a null pointer does nothing, which gives the null rule without a test.
void vev_DeInitMapFragment(MapFragmentInfo* mfi) { std::free(mfi); }

void vev_InsertMapFragment(const MapFragmentInfo* mfi, std::uint8_t bgno, std::uint8_t x,
                           std::uint8_t y) {
  if (mfi == nullptr || bgno >= 4 || vev_bg[bgno].mi == nullptr) return;
  // The fragment's entries are read at its own entry size but written in the layer map's format,
  // so the two kinds must match; a mismatch shows the assertion screen and writes nothing.
  if (mfi->map_rot != vev_bg[bgno].mi->map_rot) {
    VEV_ASSERT_AS(false, "vev_InsertMapFragment:You cannot combine a rot map with a non rot map.",
                  "mfi->map_rot==vev_bg[bgno].mi->map_rot", 570);
    return;
  }
  vev::maps::insert_fragment_rows(mfi, bgno, x, y);
}
