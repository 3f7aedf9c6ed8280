// The objects demonstration: its still scene pixel for pixel (draw order, a hidden object, 16- and
// 256-colour graphics, transparency), its OAM, and that things then move.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "examples/objects/scene.h"
#include "library/hw/memories.h"
#include "tools/runner/emulator.h"

namespace {

class ObjectsDemo : public ::testing::Test {
 protected:
  ObjectsDemo() : emu_(OBJECTS_DEMO_IMAGE) { emu_.echo_log = false; }

  // Runs until the demonstration reaches `phase`, then two more frames to show it.
  void run_to_phase(std::uint8_t phase) {
    const auto address = emu_.symbol("demo_phase");
    ASSERT_TRUE(address.has_value());
    ASSERT_TRUE(emu_.run_until([&] { return emu_.read8(*address) == phase; }, 1200))
        << emu_.failure();
    emu_.run_frames(2);
    ASSERT_FALSE(emu_.failed()) << emu_.failure();
  }

  gbaemu::Emulator emu_;
};

TEST_F(ObjectsDemo, StillSceneShowsTheObjectsInDrawOrder) {
  run_to_phase(1);
  int wrong = 0;
  for (int y = 0; y < gbaemu::SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < gbaemu::SCREEN_WIDTH; ++x) {
      const std::uint16_t want = scene::colour_at(x, y);
      const std::uint16_t got = emu_.pixel_bgr555(x, y);
      if (got != want && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): 0x" << std::hex << got << ", want 0x"
                      << want;
    }
  }
  EXPECT_EQ(0, wrong);
  // Four shown objects in OAM entries 0 … 3 (the hidden one takes none); the rest parked.
  auto attr = [&](int entry, int k) { return emu_.read16(hw::OAM.base + entry * 8 + k * 2); };
  for (int entry = 0; entry < 4; ++entry) {
    EXPECT_EQ(scene::SHOWN[entry].x, attr(entry, 1) & 0x1FF) << entry;
    EXPECT_EQ(scene::SHOWN[entry].y, attr(entry, 0) & 0xFF) << entry;
  }
  for (int entry = 4; entry < 128; ++entry) {
    EXPECT_EQ(0x00F1, attr(entry, 0)) << entry;
    EXPECT_EQ(0x00F1, attr(entry, 1)) << entry;
  }
}

TEST_F(ObjectsDemo, ObjectsMoveAfterwards) {
  run_to_phase(2);
  std::vector<std::uint16_t> before;
  for (int y = 0; y < gbaemu::SCREEN_HEIGHT; ++y)
    for (int x = 0; x < gbaemu::SCREEN_WIDTH; ++x) before.push_back(emu_.pixel_bgr555(x, y));
  emu_.run_frames(10);
  ASSERT_FALSE(emu_.failed()) << emu_.failure();
  int changed = 0;
  for (int y = 0; y < gbaemu::SCREEN_HEIGHT; ++y)
    for (int x = 0; x < gbaemu::SCREEN_WIDTH; ++x)
      changed += emu_.pixel_bgr555(x, y) != before[static_cast<std::size_t>(y * 240 + x)];
  EXPECT_GT(changed, 500);
}

}  // namespace
