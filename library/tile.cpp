// Tile sets, maps, map fragments and map cells in background video memory; the DMA copy.
#include "tile.h"

#include <cstddef>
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
  vev::zero_vram(first * 2, count / 2);
  if ((count & 1u) != 0) hw::BG_VRAM.write16(first + count - 1, 0);
}

// Width and height of a map of `map_size` (0 … 3) and kind `map_rot` (0 … 1).
struct MapDims {
  std::uint16_t x, y;
};
MapDims map_dims(std::uint8_t map_size, std::uint8_t map_rot) {
  if (map_rot != 0)
    return {vev::maps::TILES_PER_X_ROT[map_size], vev::maps::TILES_PER_Y_ROT[map_size]};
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

void place_fragment(MapFragmentInfo* mfi, std::uint16_t frag_x, std::uint16_t frag_y,
                    std::uint8_t frag_w, std::uint8_t frag_h) {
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
  hw::DMA3.sad.write(
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(src) & 0x0FFFFFFFu));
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

TileSetInfo* vev_InitTileSet(const void* src, std::uint16_t size_u16, std::uint8_t col_mode,
                             std::uint8_t cbb_only) {
  TileSetInfo* ti = new_tile_set(size_u16, col_mode, cbb_only);
  if (ti == nullptr) return nullptr;
  vev::dma3_copy(block_halfwords(ti->first_block), src, static_cast<std::uint16_t>(size_u16 >> 1),
                 vev::DmaUnit::Word);
  return ti;
}

TileSetInfo* vev_InitTileEmptySet(std::uint16_t count, std::uint8_t col_mode,
                                  std::uint8_t cbb_only) {
  const unsigned shift = col_mode != 0 ? 1 : 0;
  return new_tile_set(static_cast<std::uint16_t>((count * 32u) << shift), col_mode, cbb_only);
}

void vev_ReloadTileGfx(const TileSetInfo* ti, const void* src, std::uint16_t first_tile,
                       std::uint16_t count) {
  if (ti == nullptr) return;
  const std::uint32_t tile_bytes = ti->col_mode != 0 ? 64 : 32;
  const std::uint32_t set_bytes =
      mv::run_length(vev_memvram_alloctable, ti->first_block) * mv::BLOCK_BYTES;
  const std::uint32_t start = first_tile * tile_bytes;
  if (start >= set_bytes) return;
  std::uint32_t words = count * (tile_bytes / 4);
  if (words > (set_bytes - start) / 4) words = (set_bytes - start) / 4;
  vev::dma3_copy(block_halfwords(ti->first_block) + start / 2, src,
                 static_cast<std::uint16_t>(words), vev::DmaUnit::Word);
}

void vev_DeInitTileSet(TileSetInfo* ti) {
  if (ti == nullptr) return;
  vev_DeAllocMemVram(ti->first_block);
  std::free(ti);
}

// --- Map sets ---

MapSetInfo* vev_InitMapSet(const void* src, std::uint16_t size_u16, std::uint8_t map_size,
                           std::uint8_t map_rot) {
  VEV_ASSERT_AS(!(map_rot > 1), "vev_InitMapSet: Invalid input for map_rot", "!(map_rot>1)", 375);
  VEV_ASSERT_AS(!(map_size > 3), "vev_InitMapSet:Invalid input for map_size", "!(map_size>3)", 376);
  if (map_rot > 1 || map_size > 3) return nullptr;
  const MapDims dims = map_dims(map_size, map_rot);
  const auto size_map_u16 = static_cast<std::uint16_t>(dims.x * dims.y);
  VEV_ASSERT_AS(
      size_map_u16 >= size_u16,
      "vev_InitMapSet: the Map you want to load is bigger than map_size/map_rot specified. STOP!",
      "size_map_u16>=size_u16", 395);
  // The display reads the whole map, so the whole map is reserved (or more, for an oversize load);
  // entries not supplied are cleared.
  const auto loaded_u16 = static_cast<std::uint16_t>(size_u16 >> map_rot);
  const auto reserve_u16 =
      static_cast<std::uint16_t>((size_map_u16 > size_u16 ? size_map_u16 : size_u16) >> map_rot);
  MapSetInfo* mi = new_map_set(map_size, map_rot, reserve_u16);
  if (mi == nullptr) return nullptr;
  vev::dma3_copy(block_halfwords(mi->first_block), src, loaded_u16, vev::DmaUnit::Halfword);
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
  const auto size_u16 = static_cast<std::uint16_t>((dims.x * dims.y) >> map_rot);
  MapSetInfo* mi = new_map_set(map_size, map_rot, size_u16);
  if (mi == nullptr) return nullptr;
  vev::zero_vram(mi->first_block * mv::BLOCK_BYTES, size_u16 / 2u);
  return mi;
}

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

void vev_DeInitMapFragment(MapFragmentInfo* mfi) { std::free(mfi); }

namespace {

// Writes the fragment's rows into the layer's map, from fast internal RAM. Cells are counted past
// 255 rather than wrapped, so a fragment reaching over the map's right or bottom edge is cut there
// (no map is 256 tiles wide or high).
__attribute__((section(".iwram.insert_fragment_rows"), target("arm"), long_call, noinline)) void
insert_fragment_rows(const MapFragmentInfo* mfi, std::uint8_t bgno, unsigned x, unsigned y) {
  for (unsigned r = 0; r < mfi->frag_h && y + r < 256; ++r) {
    const unsigned row = r * mfi->total_x;
    for (unsigned c = 0; c < mfi->frag_w && x + c < 256; ++c) {
      const unsigned value = mfi->map_rot != 0
                                 ? static_cast<const std::uint8_t*>(mfi->frag)[row + c]
                                 : static_cast<const std::uint16_t*>(mfi->frag)[row + c];
      vev_SetMapTile(bgno, static_cast<std::uint8_t>(x + c), static_cast<std::uint8_t>(y + r),
                     static_cast<std::uint16_t>(value));
    }
  }
}

}  // namespace

void vev_InsertMapFragment(const MapFragmentInfo* mfi, std::uint8_t bgno, std::uint8_t x,
                           std::uint8_t y) {
  if (mfi == nullptr || bgno >= 4 || vev_bg[bgno].mi == nullptr) return;
  if (mfi->map_rot != vev_bg[bgno].mi->map_rot) {
    VEV_ASSERT_AS(false, "vev_InsertMapFragment:You cannot combine a rot map with a non rot map.",
                  "mfi->map_rot==vev_bg[bgno].mi->map_rot", 570);
    return;
  }
  insert_fragment_rows(mfi, bgno, x, y);
}

// --- Map cells ---

// The cell write, hand-scheduled ARM code in fast internal RAM: it runs for every character cell
// the application draws. Arguments arrive zero-extended: r0 bgno, r1 x, r2 y, r3 tileno.
//   text map:     entry byte offset = ((x>>5) + (y>>5)*(tiles_x>>5))*2048 + (y&31)*64 + (x&31)*2,
//                 computed as y*64 + (y&~31)*64 for a 64-wide map + (x&31)*2 + (x&~31)*64;
//   rotation map: byte n = tiles_x*y + x replaced within the 16-bit unit at n & ~1.
static_assert(sizeof(BgLayer) == 20 && offsetof(BgLayer, mi) == 0 && offsetof(BgLayer, ti) == 4);
static_assert(offsetof(MapSetInfo, first_block) == 0 && offsetof(MapSetInfo, map_rot) == 1 &&
              offsetof(MapSetInfo, tiles_x) == 4 && offsetof(MapSetInfo, tiles_y) == 6 &&
              alignof(MapSetInfo) == 4);
static_assert(offsetof(TileSetInfo, tile_offset) == 3);
__attribute__((naked, section(".iwram.vev_SetMapTile"), target("arm"))) void vev_SetMapTile(
    std::uint8_t, std::uint8_t, std::uint8_t, std::uint16_t) {
  asm volatile(
      "cmp     r0, #3\n\t"
      "bxhi    lr\n\t"  // no such layer
      "ldr     r12, =vev_bg\n\t"
      "add     r0, r0, r0, lsl #2\n\t"
      "add     r12, r12, r0, lsl #2\n\t"  // &vev_bg[bgno], 20 bytes an entry
      "ldmia   r12, {r0, r12}\n\t"        // r0 = mi, r12 = ti
      "cmp     r0, #0\n\t"
      "bxeq    lr\n\t"  // no map
      "cmp     r12, #0\n\t"
      "ldrneb  r12, [r12, #3]\n\t"
      "addne   r3, r3, r12, lsl #5\n\t"  // value += 32 * tile_offset
      "ldr     r12, [r0, #4]\n\t"        // tiles_x | tiles_y << 16
      "cmp     r2, r12, lsr #16\n\t"
      "bxhs    lr\n\t"  // y outside the map
      "mov     r12, r12, lsl #16\n\t"
      "cmp     r1, r12, lsr #16\n\t"
      "bxhs    lr\n\t"        // x outside the map
      "ldrh    r0, [r0]\n\t"  // first_block | map_rot << 8
      "tst     r0, #0xFF00\n\t"
      "bne     1f\n\t"
      "add     r0, r0, #0xC000\n\t"
      "mov     r0, r0, lsl #11\n\t"  // 0x06000000 + first_block * 2048
      "add     r0, r0, r2, lsl #6\n\t"
      "cmp     r12, #0x200000\n\t"  // tiles_x > 32: two screen blocks a block row
      "bichi   r2, r2, #31\n\t"
      "addhi   r0, r0, r2, lsl #6\n\t"
      "and     r2, r1, #31\n\t"
      "add     r0, r0, r2, lsl #1\n\t"
      "bic     r1, r1, #31\n\t"
      "add     r0, r0, r1, lsl #6\n\t"
      "strh    r3, [r0]\n\t"
      "bx      lr\n"
      "1:\n\t"
      "and     r0, r0, #0xFF\n\t"
      "add     r0, r0, #0xC000\n\t"
      "mov     r0, r0, lsl #11\n\t"
      "mov     r12, r12, lsr #16\n\t"
      "mla     r2, r12, r2, r1\n\t"  // n = tiles_x * y + x
      "tst     r2, #1\n\t"
      "bic     r2, r2, #1\n\t"
      "add     r0, r0, r2\n\t"
      "ldrh    r12, [r0]\n\t"
      "and     r3, r3, #0xFF\n\t"
      "andne   r12, r12, #0xFF\n\t"  // odd n: the high byte
      "orrne   r12, r12, r3, lsl #8\n\t"
      "biceq   r12, r12, #0xFF\n\t"  // even n: the low byte
      "orreq   r12, r12, r3\n\t"
      "strh    r12, [r0]\n\t"
      "bx      lr\n\t"
      ".ltorg");
}

void vev_SetMapTileEx(std::uint8_t bgno, std::uint8_t x, std::uint8_t y, std::uint16_t tileno,
                      std::uint8_t hflip, std::uint8_t vflip, std::uint8_t pal_no) {
  vev_SetMapTile(bgno, x, y, vev::maps::text_value(tileno, hflip, vflip, pal_no));
}

__attribute__((section(".iwram.vev_GetMapTile"), target("arm"))) std::uint16_t vev_GetMapTile(
    std::uint8_t bgno, std::uint8_t x, std::uint8_t y) {
  if (bgno >= 4) return 0;
  const MapSetInfo* mi = vev_bg[bgno].mi;
  if (mi == nullptr || x >= mi->tiles_x || y >= mi->tiles_y) return 0;
  const volatile std::uint16_t* map = block_halfwords(mi->first_block);
  if (mi->map_rot == 0) return map[vev::maps::text_entry(x, y, mi->tiles_x)];
  const unsigned n = vev::maps::rot_index(x, y, mi->tiles_x);
  return static_cast<std::uint8_t>(map[n >> 1] >> ((n & 1u) * 8));
}
