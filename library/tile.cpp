// Tile sets, maps, map fragments and map cells in background video memory; the DMA copy.
#include "tile.h"

#include <cstdlib>

#include "assert.h"
#include "bg.h"
#include "hw/hw.h"

namespace {

namespace mv = vev::memvram;

constexpr std::uint16_t DMA_UNIT_32 = 1u << 10;
constexpr std::uint16_t DMA_START_TIMING = 0x3000;
constexpr std::uint16_t DMA_ADDRESS_CONTROL = 0x01E0;  // destination bits 5–6, source bits 7–8
constexpr std::uint16_t DMA_ENABLE = 1u << 15;

volatile std::uint16_t* block_halfwords(std::uint8_t block) {
  return hw::BG_VRAM.halfwords() + block * (mv::BLOCK_BYTES / 2);
}

// Zeroes `count` halfwords of background video memory from halfword `first` on.
void zero_halfwords(std::uint32_t first, std::uint32_t count) {
  if (count != 0 && (first & 1u) != 0) {
    hw::BG_VRAM.write16(first++, 0);
    --count;
  }
  vev::zero_bg_vram(first * 2, count / 2);
  if ((count & 1u) != 0) hw::BG_VRAM.write16(first + count - 1, 0);
}

// One map cell of layer `bgno`: raised by the tile set's offset and stored, unless the cell lies
// outside the layer's map. A text entry is one 16-bit store; a rotation entry replaces one byte
// of the 16-bit unit that holds it.
[[gnu::always_inline]] inline void write_cell(unsigned bgno, unsigned x, unsigned y, unsigned value) {
  if (bgno >= 4) return;
  const MapSetInfo* mi = vev_bg[bgno].mi;
  if (mi == nullptr || x >= mi->tiles_x || y >= mi->tiles_y) return;
  const TileSetInfo* ti = vev_bg[bgno].ti;
  if (ti != nullptr) value += 32u * ti->tile_offset;
  volatile std::uint16_t* map = block_halfwords(mi->first_block);
  if (mi->map_rot == 0) {
    map[vev::maps::text_entry(x, y, mi->tiles_x)] = static_cast<std::uint16_t>(value);
  } else {
    const unsigned n = vev::maps::rot_index(x, y, mi->tiles_x);
    volatile std::uint16_t& unit = map[n >> 1];
    unit = vev::maps::replace_byte(unit, n, static_cast<std::uint8_t>(value));
  }
}

// Width and height of a map of `map_size` (0 … 3) and kind `map_rot` (0 … 1).
struct MapDims {
  std::uint16_t x, y;
};
MapDims map_dims(std::uint8_t map_size, std::uint8_t map_rot) {
  if (map_rot != 0) return {vev::maps::TILES_PER_X_ROT[map_size], vev::maps::TILES_PER_Y_ROT[map_size]};
  return {vev::maps::TILES_PER_X[map_size], vev::maps::TILES_PER_Y[map_size]};
}

TileSetInfo* new_tile_set(std::uint16_t size_u16, std::uint8_t col_mode, std::uint8_t cbb_only) {
  auto* ti = static_cast<TileSetInfo*>(vev_Malloc(sizeof(TileSetInfo)));
  if (ti == nullptr) return nullptr;
  const std::uint8_t first_block = vev_AllocMemVram(size_u16, cbb_only);
  if (first_block == vev::NO_BLOCK) {
    std::free(ti);
    return nullptr;
  }
  ti->first_block = first_block;
  ti->cbb = static_cast<std::uint8_t>(first_block >> 3);
  ti->col_mode = col_mode != 0 ? 1 : 0;
  ti->tile_offset = vev::tiles::tile_offset(first_block, static_cast<std::uint8_t>(ti->col_mode));
  return ti;
}

// A map record and its reservation of `reserve_u16` halfwords; null when either has no room.
MapSetInfo* new_map_set(std::uint8_t map_size, std::uint8_t map_rot, std::uint16_t reserve_u16) {
  auto* mi = static_cast<MapSetInfo*>(vev_Malloc(sizeof(MapSetInfo)));
  if (mi == nullptr) return nullptr;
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

void place_fragment(MapFragmentInfo* mfi, std::uint16_t frag_x, std::uint16_t frag_y, std::uint8_t frag_w,
                    std::uint8_t frag_h) {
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

namespace vev {

void dma3_copy(volatile void* dst, const void* src, std::uint16_t count, DmaUnit unit) {
  if (count == 0) return;  // the hardware would take 0 as 65,536 units
  asm volatile("" ::: "memory");
  hw::DMA3.sad.write(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(src) & 0x0FFFFFFFu));
  hw::DMA3.dad.write(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(dst)));
  hw::DMA3.cnt_l.write(count);
  hw::DMA3.cnt_h.clear_bits(DMA_UNIT_32);
  if (unit == DmaUnit::Word) hw::DMA3.cnt_h.set_bits(DMA_UNIT_32);
  hw::DMA3.cnt_h.clear_bits(DMA_START_TIMING);
  hw::DMA3.cnt_h.clear_bits(DMA_ADDRESS_CONTROL);  // a fill may have left the source fixed
  hw::DMA3.cnt_h.set_bits(DMA_ENABLE);
  asm volatile("" ::: "memory");
}

}  // namespace vev

// --- Tile sets ---

TileSetInfo* vev_InitTileSet(const void* src, std::uint16_t size_u16, std::uint8_t col_mode, std::uint8_t cbb_only) {
  TileSetInfo* ti = new_tile_set(size_u16, col_mode, cbb_only);
  if (ti == nullptr) return nullptr;
  vev::dma3_copy(block_halfwords(ti->first_block), src, static_cast<std::uint16_t>(size_u16 >> 1),
                 vev::DmaUnit::Word);
  return ti;
}

TileSetInfo* vev_InitTileEmptySet(std::uint16_t count, std::uint8_t col_mode, std::uint8_t cbb_only) {
  const unsigned shift = col_mode != 0 ? 1 : 0;
  return new_tile_set(static_cast<std::uint16_t>((count * 32u) << shift), col_mode, cbb_only);
}

void vev_ReloadTileGfx(const TileSetInfo* ti, const void* src, std::uint16_t first_tile, std::uint16_t count) {
  if (ti == nullptr) return;
  const std::uint32_t tile_bytes = 32u << ti->col_mode;
  const std::uint32_t set_bytes = mv::run_length(vev_memvram_alloctable, ti->first_block) * mv::BLOCK_BYTES;
  const std::uint32_t start = first_tile * tile_bytes;
  if (start >= set_bytes) return;
  std::uint32_t words = count * (tile_bytes / 4);
  if (words > (set_bytes - start) / 4) words = (set_bytes - start) / 4;
  vev::dma3_copy(block_halfwords(ti->first_block) + start / 2, src, static_cast<std::uint16_t>(words),
                 vev::DmaUnit::Word);
}

void vev_DeInitTileSet(TileSetInfo* ti) {
  if (ti == nullptr) return;
  vev_DeAllocMemVram(ti->first_block);
  std::free(ti);
}

// --- Map sets ---

MapSetInfo* vev_InitMapSet(const void* src, std::uint16_t size_u16, std::uint8_t map_size, std::uint8_t map_rot) {
  VEV_ASSERT_AS(!(map_rot > 1), "vev_InitMapSet: Invalid input for map_rot", "!(map_rot>1)", 375);
  VEV_ASSERT_AS(!(map_size > 3), "vev_InitMapSet:Invalid input for map_size", "!(map_size>3)", 376);
  if (map_rot > 1 || map_size > 3) return nullptr;
  const MapDims dims = map_dims(map_size, map_rot);
  const auto size_map_u16 = static_cast<std::uint16_t>(dims.x * dims.y);
  VEV_ASSERT_AS(size_map_u16 >= size_u16,
                "vev_InitMapSet: the Map you want to load is bigger than map_size/map_rot specified. STOP!",
                "size_map_u16>=size_u16", 395);
  // The display reads the whole map, so the whole map is reserved (or more, for an oversize load);
  // entries not supplied are cleared.
  const auto loaded_u16 = static_cast<std::uint16_t>(size_u16 >> map_rot);
  const auto reserve_u16 = static_cast<std::uint16_t>((size_map_u16 > size_u16 ? size_map_u16 : size_u16) >> map_rot);
  MapSetInfo* mi = new_map_set(map_size, map_rot, reserve_u16);
  if (mi == nullptr) return nullptr;
  vev::dma3_copy(block_halfwords(mi->first_block), src, loaded_u16, vev::DmaUnit::Halfword);
  zero_halfwords(mi->first_block * (mv::BLOCK_BYTES / 2) + loaded_u16, reserve_u16 - loaded_u16);
  return mi;
}

MapSetInfo* vev_InitMapEmptySet(std::uint8_t map_size, std::uint8_t map_rot) {
  VEV_ASSERT_AS(!(map_rot > 1), "vev_InitMapEmptySet: Invalid input for map_rot", "!(map_rot>1)", 678);
  VEV_ASSERT_AS(!(map_size > 3), "vev_InitMapEmptySet:Invalid input for map_size", "!(map_size>3)", 679);
  if (map_rot > 1 || map_size > 3) return nullptr;
  const MapDims dims = map_dims(map_size, map_rot);
  const auto size_u16 = static_cast<std::uint16_t>((dims.x * dims.y) >> map_rot);
  MapSetInfo* mi = new_map_set(map_size, map_rot, size_u16);
  if (mi == nullptr) return nullptr;
  vev::zero_bg_vram(mi->first_block * mv::BLOCK_BYTES, size_u16 / 2u);
  return mi;
}

void vev_DeInitMapSet(MapSetInfo* mi) {
  if (mi == nullptr) return;
  vev_DeAllocMemVram(mi->first_block);
  std::free(mi);
}

// --- Map fragments ---

MapFragmentInfo* vev_InitMapFragment(const void* src, std::uint16_t total_x, std::uint16_t total_y,
                                     std::uint16_t frag_x, std::uint16_t frag_y, std::uint8_t frag_w,
                                     std::uint8_t frag_h, std::uint8_t map_rot) {
  auto* mfi = static_cast<MapFragmentInfo*>(vev_Malloc(sizeof(MapFragmentInfo)));
  if (mfi == nullptr) return nullptr;
  mfi->src = src;
  mfi->map_rot = map_rot;
  mfi->total_x = total_x;
  mfi->total_y = total_y;
  place_fragment(mfi, frag_x, frag_y, frag_w, frag_h);
  return mfi;
}

void vev_ChangeMapFragment(MapFragmentInfo* mfi, std::uint16_t frag_x, std::uint16_t frag_y, std::uint8_t frag_w,
                           std::uint8_t frag_h) {
  if (mfi == nullptr) return;
  place_fragment(mfi, frag_x, frag_y, frag_w, frag_h);
}

void vev_DeInitMapFragment(MapFragmentInfo* mfi) { std::free(mfi); }

void vev_InsertMapFragment(const MapFragmentInfo* mfi, std::uint8_t bgno, std::uint8_t x, std::uint8_t y) {
  if (mfi == nullptr || bgno >= 4 || vev_bg[bgno].mi == nullptr) return;
  if (mfi->map_rot != vev_bg[bgno].mi->map_rot) {
    VEV_ASSERT_AS(false, "vev_InsertMapFragment:You cannot combine a rot map with a non rot map.",
                  "mfi->map_rot==vev_bg[bgno].mi->map_rot", 570);
    return;
  }
  // Cells are counted past 255 rather than wrapped, so a fragment reaching over the map's right or
  // bottom edge is cut there.
  for (unsigned r = 0; r < mfi->frag_h; ++r) {
    const unsigned row = r * mfi->total_x;
    for (unsigned c = 0; c < mfi->frag_w; ++c) {
      const unsigned value = mfi->map_rot != 0 ? static_cast<const std::uint8_t*>(mfi->frag)[row + c]
                                               : static_cast<const std::uint16_t*>(mfi->frag)[row + c];
      write_cell(bgno, x + c, y + r, value);
    }
  }
}

// --- Map cells ---

__attribute__((section(".iwram.vev_SetMapTile"), target("arm"))) void vev_SetMapTile(
    std::uint8_t bgno, std::uint8_t x, std::uint8_t y, std::uint16_t tileno) {
  write_cell(bgno, x, y, tileno);
}

void vev_SetMapTileEx(std::uint8_t bgno, std::uint8_t x, std::uint8_t y, std::uint16_t tileno, std::uint8_t hflip,
                      std::uint8_t vflip, std::uint8_t pal_no) {
  write_cell(bgno, x, y, vev::maps::text_value(tileno, hflip, vflip, pal_no));
}

__attribute__((section(".iwram.vev_GetMapTile"), target("arm"))) std::uint16_t vev_GetMapTile(std::uint8_t bgno,
                                                                                             std::uint8_t x,
                                                                                             std::uint8_t y) {
  if (bgno >= 4) return 0;
  const MapSetInfo* mi = vev_bg[bgno].mi;
  if (mi == nullptr || x >= mi->tiles_x || y >= mi->tiles_y) return 0;
  const volatile std::uint16_t* map = block_halfwords(mi->first_block);
  if (mi->map_rot == 0) return map[vev::maps::text_entry(x, y, mi->tiles_x)];
  const unsigned n = vev::maps::rot_index(x, y, mi->tiles_x);
  return static_cast<std::uint8_t>(map[n >> 1] >> ((n & 1u) * 8));
}
