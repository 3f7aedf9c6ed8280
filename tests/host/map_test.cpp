// Tile offsets, map cell addresses and fragment placement: the arithmetic of tile sets and maps.
#include "library/map.h"

#include <gtest/gtest.h>

namespace {

using vev::maps::fragment_place;
using vev::maps::text_entry;

TEST(TileOffset, CountsThirtyTwoTileStepsFromTheCharacterBaseBlock) {
  struct Case {
    std::uint8_t first_block, col_mode, want;
  } const cases[] = {
      {0, 1, 0},   {8, 0, 0},  {16, 1, 0},  // aligned sets
      {12, 1, 4},                           // 256 colours at block 12: tile 128 of block 1
      {12, 0, 8},                           // 16 colours: tile 256
      {9, 1, 1},                            // block 9: tile 32
      {31, 0, 14}, {31, 1, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.want, vev::tiles::tile_offset(c.first_block, c.col_mode)) << int{c.first_block};
  }
}

TEST(TextMap, CellsLieInTheirScreenBlocks) {
  EXPECT_EQ(1089u, text_entry(33, 2, 64));  // top right block of a 64×64 map
  EXPECT_EQ(2309u, text_entry(5, 40, 64));  // bottom left
  EXPECT_EQ(3072u + 31 * 32 + 31, text_entry(63, 63, 64));
  EXPECT_EQ(1285u, text_entry(5, 40, 32));  // a 32×64 map's lower block
  EXPECT_EQ(1024u + 31, text_entry(63, 0, 64));
  EXPECT_EQ(31u * 32 + 31, text_entry(31, 31, 32));
}

TEST(RotationMap, ByteReplacementKeepsTheOtherHalf) {
  EXPECT_EQ(34u, vev::maps::rot_index(2, 1, 32));
  EXPECT_EQ(0x07CDu, vev::maps::replace_byte(0xABCD, 35, 7));  // odd index: high byte
  EXPECT_EQ(0xAB09u, vev::maps::replace_byte(0xABCD, 36, 9));  // even index: low byte
}

TEST(TextMap, ExtendedValueKeepsEachFieldInItsBits) {
  EXPECT_EQ(0x2705u, vev::maps::text_value(0x305, 1, 0, 2));
  EXPECT_EQ(0xFFFFu, vev::maps::text_value(0xFFFF, 1, 1, 15));
  // Oversize arguments stay in their own fields.
  EXPECT_EQ(0x0C01u, vev::maps::text_value(0x401 | 0x1000, 2, 3, 0));
  EXPECT_EQ(0x1000u, vev::maps::text_value(0, 0, 0, 0x11));
}

TEST(MapFragment, PlaceAndRowSkip) {
  const auto text = fragment_place(30, 2, 3, 10, 0);
  EXPECT_EQ(184u, text.frag_offset);
  EXPECT_EQ(40u, text.row_skip);
  const auto rot = fragment_place(30, 2, 3, 10, 1);
  EXPECT_EQ(92u, rot.frag_offset);
  EXPECT_EQ(20u, rot.row_skip);
  const auto whole = fragment_place(12, 0, 0, 12, 0);
  EXPECT_EQ(0u, whole.frag_offset);
  EXPECT_EQ(0u, whole.row_skip);
}

}  // namespace
