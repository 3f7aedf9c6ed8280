// The template program, built from a copy outside the repository as its README says: its text,
// the ball and its colours, the D-pad moving the ball a pixel a frame (one pass of the loop a
// frame) within the screen, and the frame count of its vertical-blank handler.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "library/hw/memories.h"
#include "tests/e2e/library_text.h"
#include "tools/runner/emulator.h"

namespace {

constexpr unsigned TEXT_LAYER = 0;
constexpr int BALL_START_X = 112;
constexpr int BALL_START_Y = 72;

std::string text_row(const gbaemu::Emulator& emu, unsigned y, unsigned from, unsigned count) {
  return e2e::text_row(emu, TEXT_LAYER, y, from, count);
}

class TemplateProgram : public ::testing::Test {
 protected:
  TemplateProgram() : emu_(TEMPLATE_IMAGE) { emu_.echo_log = false; }

  // Runs until the main loop shows its frame count, then a few frames more.
  void start() {
    ASSERT_TRUE(emu_.run_until([&] { return text_row(emu_, 18, 1, 5) == "FRAME"; }, 600))
        << emu_.failure();
    emu_.run_frames(3);
    ASSERT_FALSE(emu_.failed()) << emu_.failure();
  }

  int frame_shown() { return std::stoi(text_row(emu_, 18, 7, 6)); }
  // OAM entry 0: the ball.
  std::uint16_t attr(int k) const { return emu_.read16(hw::OAM.base + k * 2); }
  int ball_x() const { return attr(1) & 0x1FF; }
  int ball_y() const { return attr(0) & 0xFF; }

  gbaemu::Emulator emu_;
};

TEST_F(TemplateProgram, ShowsItsTextAndTheBallInTheMiddle) {
  start();
  EXPECT_EQ("HELLO FROM MY PROGRAM", text_row(emu_, 1, 1, 21));
  EXPECT_EQ("MOVE THE BALL WITH THE D-PAD", text_row(emu_, 3, 1, 28));
  EXPECT_EQ(BALL_START_X, ball_x());
  EXPECT_EQ(BALL_START_Y, ball_y());
  EXPECT_EQ(0u, attr(0) & 0xC000u) << "square";
  EXPECT_EQ(0x4000u, attr(1) & 0xC000u) << "16 x 16";
  // assets/ball.png: colour 2 (224, 80, 40) at the ball's middle, colour 1 (24, 16, 64) on its
  // rim, the backdrop outside it.
  EXPECT_EQ(28u | 10u << 5 | 5u << 10, emu_.pixel_bgr555(BALL_START_X + 10, BALL_START_Y + 10));
  EXPECT_EQ(3u | 2u << 5 | 8u << 10, emu_.pixel_bgr555(BALL_START_X + 1, BALL_START_Y + 8));
  EXPECT_EQ(0u, emu_.pixel_bgr555(BALL_START_X - 1, BALL_START_Y + 8));
}

TEST_F(TemplateProgram, TheDPadMovesTheBallAPixelAFrameWithinTheScreen) {
  start();
  struct Step {
    std::uint16_t keys;
    int frames;
    int x, y;  // where the ball is afterwards
  } const steps[] = {
      {gbaemu::KEY_RIGHT, 30, BALL_START_X + 30, BALL_START_Y},
      {gbaemu::KEY_DOWN | gbaemu::KEY_LEFT, 20, BALL_START_X + 10, BALL_START_Y + 20},
      {gbaemu::KEY_RIGHT, 300, 240 - 16, BALL_START_Y + 20},
      {gbaemu::KEY_UP, 300, 240 - 16, 0},
      {gbaemu::KEY_LEFT | gbaemu::KEY_DOWN, 400, 0, 160 - 16},
      {gbaemu::KEY_LEFT | gbaemu::KEY_RIGHT, 10, 0, 160 - 16},
  };
  for (const Step& step : steps) {
    emu_.press(step.keys, step.frames);
    emu_.run_frames(step.frames + 3);
    EXPECT_EQ(step.x, ball_x()) << "keys 0x" << std::hex << step.keys;
    EXPECT_EQ(step.y, ball_y()) << "keys 0x" << std::hex << step.keys;
  }
  EXPECT_FALSE(emu_.failed()) << emu_.failure();
}

TEST_F(TemplateProgram, ShowsTheFramesItsHandlerCounts) {
  start();
  const int before = frame_shown();
  emu_.run_frames(120);
  EXPECT_EQ(before + 120, frame_shown());
}

}  // namespace
