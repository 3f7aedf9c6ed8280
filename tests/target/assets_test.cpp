// Data made by the asset converter during the cross build (the fixtures in assets/, see
// CMakeLists.txt): linked into the image, word-aligned, and holding what the pictures and sound
// hold.
#include <cstdint>

#include "assets/fixture_picture.h"
#include "assets/fixture_sound.h"
#include "framework/test.h"

namespace {

bool word_aligned(const void* data) { return (reinterpret_cast<std::uintptr_t>(data) & 3) == 0; }

std::uint32_t word(const std::uint8_t* bytes, int index) {
  const std::uint8_t* p = bytes + 4 * index;
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

TEST_CASE(arrays_are_word_aligned) {
  CHECK(word_aligned(fixture_Tiles));
  CHECK(word_aligned(fixture_Map));
  CHECK(word_aligned(fixture_Palette));
  CHECK(word_aligned(fixture_Sample));
}

// Tile A, A mirrored, A upside down and a blue tile, merged with flips into two tiles.
TEST_CASE(picture_gives_tiles_map_and_palette) {
  CHECK_EQ(64u, fixture_Tiles_size);
  CHECK_EQ(0x01, fixture_Tiles[0]);   // row 0 of A: the L's stem in pixel 0
  CHECK_EQ(0x02, fixture_Tiles[5]);   // row 1: the dot in pixel 2
  CHECK_EQ(0x11, fixture_Tiles[28]);  // row 7: the L's foot
  CHECK_EQ(0x33, fixture_Tiles[32]);  // the blue tile
  CHECK_EQ(0x0000, fixture_Map[0]);   // A
  CHECK_EQ(0x0400, fixture_Map[1]);   // A, horizontal flip
  CHECK_EQ(0x0800, fixture_Map[2]);   // A, vertical flip
  CHECK_EQ(0x0001, fixture_Map[3]);   // the blue tile
  CHECK_EQ(32u, fixture_Palette_size);
  CHECK_EQ(0x001F, fixture_Palette[1]);  // red
  CHECK_EQ(0x03E0, fixture_Palette[2]);  // green
  CHECK_EQ(0x7C00, fixture_Palette[3]);  // blue
}

// Five 8-bit samples at 11025 Hz: the header, the samples made signed, zeros up to 24 bytes.
TEST_CASE(sound_gives_sample_with_header) {
  CHECK_EQ(24u, fixture_Sample_size);
  CHECK_EQ(0u, word(fixture_Sample, 0));
  CHECK_EQ(0x00AC4400u, word(fixture_Sample, 1));
  CHECK_EQ(11025u, (word(fixture_Sample, 1) >> 10) & 0xFFFF);
  CHECK_EQ(0u, word(fixture_Sample, 2));
  CHECK_EQ(5u, word(fixture_Sample, 3));
  const auto* samples = reinterpret_cast<const std::int8_t*>(fixture_Sample + 16);
  const std::int8_t expected[8] = {0, 127, -128, 0, 64, 0, 0, 0};
  for (int i = 0; i < 8; ++i) CHECK_EQ(expected[i], samples[i]);
}
