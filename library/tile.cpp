// Tile sets in background video memory.
#include "tile.h"

#include <cstdlib>

#include "dma.h"
#include "hw/memories.h"
#include "memory.h"

namespace {

namespace mv = vev::memvram;
using mv::block_halfwords;

// Reserves the record first and then the video memory, so a failed reservation only has the record
// to undo. cbb is first_block >> 3 because eight 2 KiB blocks make one character base block; e.g.
// first_block 10 at 256 colours gives cbb 1 and tile_offset ((10 − 8) × 2) >> 1 = 2.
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

}  // namespace

// --- Tile sets ---

TileSetInfo* vev_InitTileSet(const void* src, std::uint16_t size_u16, std::uint8_t col_mode,
                             std::uint8_t cbb_only) {
  TileSetInfo* ti = new_tile_set(size_u16, col_mode, cbb_only);
  if (ti == nullptr) return nullptr;
  // size_u16 counts halfwords, so >> 1 gives the word count; the 1,536-halfword font copies as 768
  // words.
  vev::dma3_copy(block_halfwords(ti->first_block), src, static_cast<std::uint16_t>(size_u16 >> 1),
                 vev::DmaUnit::Word);
  return ti;
}

TileSetInfo* vev_InitTileEmptySet(std::uint16_t count, std::uint8_t col_mode,
                                  std::uint8_t cbb_only) {
  const unsigned shift = col_mode != 0 ? 1 : 0;
  // With 256 colours the size is doubled: 48 tiles give 3,072.
  return new_tile_set(static_cast<std::uint16_t>((count * 32u) << shift), col_mode, cbb_only);
}

void vev_ReloadTileGfx(const TileSetInfo* ti, const void* src, std::uint16_t first_tile,
                       std::uint16_t count) {
  if (ti == nullptr) return;
  const std::uint32_t tile_bytes = ti->col_mode != 0 ? 64 : 32;
  // The bound is the whole run of reserved blocks, read from the allocation table.
  const std::uint32_t set_bytes =
      mv::run_length(vev_memvram_alloctable, ti->first_block) * mv::BLOCK_BYTES;
  const std::uint32_t start = first_tile * tile_bytes;
  if (start >= set_bytes) return;
  std::uint32_t words = count * (tile_bytes / 4);
  // Clamps to the set's end: one 2 KiB 16-colour block, first_tile 60, count 10 gives start 1920
  // and 80 words cut to 32.
  if (words > (set_bytes - start) / 4) words = (set_bytes - start) / 4;
  // block_halfwords counts halfwords, hence start / 2.
  vev::dma3_copy(block_halfwords(ti->first_block) + start / 2, src,
                 static_cast<std::uint16_t>(words), vev::DmaUnit::Word);
}

void vev_DeInitTileSet(TileSetInfo* ti) {
  if (ti == nullptr) return;
  vev_DeAllocMemVram(ti->first_block);
  std::free(ti);
}
