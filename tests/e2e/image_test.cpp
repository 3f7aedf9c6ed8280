// The shipped image: its header, both ways of starting it, and what it shows.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "assert_screen.h"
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

// Both load paths end up running from external work RAM and show the same screen.
class StartsEitherWay : public ::testing::TestWithParam<gbaemu::LoadMode> {};

TEST_P(StartsEitherWay, ShowsTheAssertionScreenAndCarriesOnAfterAKey) {
  gbaemu::Emulator emu(GBA_IMAGE, GetParam());
  emu.echo_log = false;
  emu.run_frames(30);
  ASSERT_FALSE(emu.failed()) << emu.failure();
  EXPECT_EQ(emu.io(hw::DISPCNT.address_v), 0x0403);
  EXPECT_EQ(e2e::read_assert_row(emu, 10, 10, 0x7FFF), "ASSERTION FAILED:");
  EXPECT_EQ(e2e::read_assert_row(emu, 30, 20, 0x00FF), "DEMO==1");
  EXPECT_EQ(e2e::read_assert_row(emu, 10, 30, 0x7FFF), "IN FILE:");
  EXPECT_EQ(e2e::read_assert_row(emu, 30, 40, 0x00FF), "APP/MAIN.CPP");
  EXPECT_EQ(e2e::read_assert_row(emu, 30, 60, 0x00FF), "+1");
  EXPECT_EQ(e2e::read_assert_row(emu, 10, 150, 0x7FFF), "VMODE AND VRAM RECOVERY IS UNLIKELY");

  // The program runs from external work RAM whichever way it was started.
  const auto main_address = emu.symbol("main");
  ASSERT_TRUE(main_address.has_value());
  EXPECT_EQ(*main_address & 0xFF000000u, hw::EWRAM_START);
  if (GetParam() == gbaemu::LoadMode::Cartridge) {
    const std::uint32_t offset = (*main_address & ~1u) - hw::EWRAM_START;
    EXPECT_EQ(emu.read32(hw::EWRAM_START + offset), emu.read32(hw::ROM_START + offset))
        << "copied to work RAM";
  }

  emu.press(gbaemu::KEY_A, 5);
  emu.run_frames(10);
  EXPECT_EQ(e2e::read_assert_row(emu, 30, 80, 0x00FF), "KEY RELEASED: WAITING FOR THE NEXT ONE");
  EXPECT_FALSE(emu.failed()) << emu.failure();
}

INSTANTIATE_TEST_SUITE_P(LoadPaths, StartsEitherWay,
                         ::testing::Values(gbaemu::LoadMode::Multiboot,
                                           gbaemu::LoadMode::Cartridge),
                         [](const auto& param_info) {
                           return param_info.param == gbaemu::LoadMode::Multiboot ? "Multiboot"
                                                                                  : "Cartridge";
                         });

}  // namespace
