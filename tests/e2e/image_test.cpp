// The shipped image: its header, both ways of starting it, and what it shows.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "dice_screen.h"
#include "library/hw/memories.h"
#include "library/hw/registers.h"
#include "tools/runner/emulator.h"

namespace {

std::vector<std::uint8_t> read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Image, HeaderIsAMultibootHeader) {
  const auto image = read_file(GBA_IMAGE);
  ASSERT_GE(image.size(), 0xE0u);
  ASSERT_LE(image.size(), 256u * 1024u);
  // Words at 0x00 and 0xC0 are ARM branches.
  EXPECT_EQ(image[3], 0xEA);
  EXPECT_EQ(image[0xC3], 0xEA);
  for (std::size_t i = 0x04; i <= 0xAF; ++i) EXPECT_EQ(image[i], 0) << "offset " << i;
  EXPECT_EQ(image[0xB0], 0x30);
  EXPECT_EQ(image[0xB1], 0x31);
  EXPECT_EQ(image[0xB2], 0x96);
  EXPECT_EQ(image[0xBD], 0xF0);
  unsigned sum = 0;  // the header complement check the BIOS makes
  for (std::size_t i = 0xA0; i <= 0xBC; ++i) sum += image[i];
  EXPECT_EQ((0u - sum - 0x19u) & 0xFFu, image[0xBD]);
  EXPECT_EQ(image[0xC4], 0);
  EXPECT_EQ(image[0xC5], 0);
}

// Both load paths end up running from external work RAM and show the dice screen.
class StartsEitherWay : public ::testing::TestWithParam<gbaemu::LoadMode> {};

TEST_P(StartsEitherWay, ShowsTheDiceScreenFromWorkRam) {
  e2e::DiceScreen screen(GetParam());
  ASSERT_TRUE(screen.start());
  ASSERT_FALSE(screen.emu.failed()) << screen.emu.failure();
  EXPECT_EQ("1D4+0", screen.label(1));

  // The program runs from external work RAM whichever way it was started.
  const auto main_address = screen.emu.symbol("main");
  ASSERT_TRUE(main_address.has_value());
  EXPECT_EQ(*main_address & 0xFF000000u, hw::EWRAM_START);
  if (GetParam() == gbaemu::LoadMode::Cartridge) {
    const std::uint32_t offset = (*main_address & ~1u) - hw::EWRAM_START;
    EXPECT_EQ(screen.emu.read32(hw::EWRAM_START + offset),
              screen.emu.read32(hw::ROM_START + offset))
        << "copied to work RAM";
  }

  screen.press(gbaemu::KEY_RIGHT);
  EXPECT_EQ(2, screen.table(1, 1));
  EXPECT_FALSE(screen.emu.failed()) << screen.emu.failure();
}

INSTANTIATE_TEST_SUITE_P(LoadPaths, StartsEitherWay,
                         ::testing::Values(gbaemu::LoadMode::Multiboot,
                                           gbaemu::LoadMode::Cartridge),
                         [](const auto& param_info) {
                           return param_info.param == gbaemu::LoadMode::Multiboot ? "Multiboot"
                                                                                  : "Cartridge";
                         });

}  // namespace
