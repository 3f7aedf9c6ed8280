// The showcase example: its text and the bounce count it shows, three balls that move and stay on
// the screen, the spotlight window with everything but the text darkened outside it (registers
// and pixels), and a sound at each bounce with silence before the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "library/hw/memories.h"
#include "library/hw/registers.h"
#include "tests/e2e/library_text.h"
#include "tools/runner/emulator.h"

namespace {

constexpr unsigned TEXT_LAYER = 0;
constexpr int BALLS = 3;
constexpr int BALL_SIZE = 16;
constexpr int SPOT_W = 80;
constexpr unsigned DARKEN_LEVEL = 10;
constexpr std::uint16_t PLAIN = 0x2D05;  // the pattern's plain cells, colour 17
constexpr std::uint16_t WHITE = 0x7FFF;

// Whether `shown` is `colour` darkened by the brightness-decrease effect at `level` sixteenths:
// each component c becomes c − c × level ÷ 16, give or take the rounding of the display (1).
constexpr bool darkened(std::uint16_t shown, std::uint16_t colour, unsigned level) {
  for (unsigned shift = 0; shift < 15; shift += 5) {
    const int c = colour >> shift & 31;
    const int want = c - c * static_cast<int>(level) / 16;
    const int got = shown >> shift & 31;
    if (got < want - 1 || got > want + 1) return false;
  }
  return true;
}
static_assert(darkened(0x1062, PLAIN, 10) && darkened(0x1462, PLAIN, 10) &&
              !darkened(PLAIN, PLAIN, 10));

class Showcase : public ::testing::Test {
 protected:
  Showcase() : emu_(SHOWCASE_IMAGE) { emu_.echo_log = false; }

  std::uint32_t value(const char* name) {
    const auto address = emu_.symbol(name);
    EXPECT_TRUE(address.has_value()) << name;
    return address ? emu_.read32(*address) : 0;
  }
  // Runs until the main loop has run a few frames.
  void start() {
    ASSERT_TRUE(emu_.run_until([&] { return value("showcase_frames") >= 3; }, 600))
        << emu_.failure();
  }
  bool run_until_bounces(std::uint32_t n) {
    return emu_.run_until([&] { return value("showcase_bounces") >= n; }, 1200);
  }
  std::pair<int, int> ball(int k) const {
    const std::uint32_t entry = hw::OAM.base + static_cast<std::uint32_t>(k) * 8;
    return {emu_.read16(entry + 2) & 0x1FF, emu_.read16(entry) & 0xFF};
  }
  bool on_a_ball(int x, int y) const {
    for (int k = 0; k < BALLS; ++k) {
      const auto [bx, by] = ball(k);
      if (x >= bx && x < bx + BALL_SIZE && y >= by && y < by + BALL_SIZE) return true;
    }
    return false;
  }

  gbaemu::Emulator emu_;
};

TEST_F(Showcase, ShowsItsTitleAndTheBouncesItCounts) {
  start();
  EXPECT_EQ("LIBRARY SHOWCASE", e2e::text_row(emu_, TEXT_LAYER, 1, 7, 16));
  ASSERT_TRUE(run_until_bounces(3)) << emu_.failure();
  emu_.run_frames(2);
  const std::string shown = "BOUNCES " + std::to_string(value("showcase_bounces"));
  EXPECT_EQ(shown, e2e::text_row(emu_, TEXT_LAYER, 18, 1, static_cast<unsigned>(shown.size())));
}

TEST_F(Showcase, BallsMoveAndStayOnTheScreen) {
  start();
  std::set<std::pair<int, int>> seen[BALLS];
  for (int frame = 0; frame < 600; ++frame) {
    emu_.run_frames(1);
    for (int k = 0; k < BALLS; ++k) {
      const auto [x, y] = ball(k);
      ASSERT_TRUE(x >= 0 && x <= 240 - BALL_SIZE && y >= 0 && y <= 160 - BALL_SIZE)
          << "ball " << k << " at (" << x << ", " << y << ") in frame " << frame;
      seen[k].insert({x, y});
    }
  }
  for (int k = 0; k < BALLS; ++k) EXPECT_GT(seen[k].size(), 300u) << "ball " << k;
  EXPECT_FALSE(emu_.failed()) << emu_.failure();
}

TEST_F(Showcase, TheSpotlightDarkensEverythingButTheTextOutsideIt) {
  start();
  EXPECT_NE(0, emu_.io(hw::DISPCNT.address_v) & hw::dispcnt::WIN0);
  EXPECT_EQ(0x13, emu_.io(hw::WININ.address_v) & 0xFF) << "text, pattern and balls";
  EXPECT_EQ(0x33, emu_.io(hw::WINOUT.address_v) & 0xFF) << "the same with the effect";
  EXPECT_EQ(0x32 | 3 << 6, emu_.io(hw::BLDCNT.address_v)) << "darken pattern, balls, backdrop";
  EXPECT_EQ(DARKEN_LEVEL, emu_.io(hw::BLDY.address_v) & 31u);

  for (int round = 0; round < 3; ++round) {
    const std::uint16_t edges = emu_.io(hw::WIN0H.address_v);
    const int left = edges >> 8;
    const int right = edges & 0xFF;
    ASSERT_EQ(SPOT_W, right - left);
    int inside = 0, outside = 0, wrong = 0, bright_text = 0;
    for (int y = 24; y < 136; ++y) {
      for (int x = 0; x < 240; ++x) {
        if ((x / 8 + y / 8) % 2 != 0 || on_a_ball(x, y)) continue;  // plain pattern cells only
        const bool lit = x >= left && x < right;
        const std::uint16_t shown = emu_.pixel_bgr555(x, y);
        (lit ? inside : outside) += 1;
        if ((lit ? shown != PLAIN : !darkened(shown, PLAIN, DARKEN_LEVEL)) && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << ") 0x" << std::hex << shown
                        << (lit ? ", want the plain colour" : ", want it darkened");
      }
    }
    for (int y = 8; y < 16; ++y)  // the title's row
      for (int x = 0; x < 240; ++x)
        bright_text += (x < left || x >= right) && emu_.pixel_bgr555(x, y) == WHITE;
    EXPECT_EQ(0, wrong);
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 1000);
    EXPECT_GT(bright_text, 20) << "the title keeps its colours outside the spotlight";
    emu_.run_frames(50);
  }
  EXPECT_FALSE(emu_.failed()) << emu_.failure();
}

TEST_F(Showcase, EachBounceSoundsAndAllIsQuietBeforeTheFirst) {
  emu_.start_audio_capture();
  start();
  ASSERT_TRUE(run_until_bounces(1)) << emu_.failure();
  const std::size_t before = emu_.captured_audio().size();
  emu_.run_frames(6);  // a tenth of a second
  const auto& audio = emu_.captured_audio();
  auto peak = [&](std::size_t from, std::size_t to) {
    int p = 0;
    for (std::size_t k = from; k < to; ++k) p = std::max(p, std::abs(int{audio[k]}));
    return p;
  };
  ASSERT_GT(before, 0u);
  EXPECT_LT(peak(0, before), 500) << "before the first bounce";
  EXPECT_GT(peak(before, audio.size()), 8000) << "after the first bounce";

  // Later bounces sound too: the loudest moment of every tenth of a second after a bounce.
  for (int n = 2; n <= 4; ++n) {
    ASSERT_TRUE(run_until_bounces(static_cast<std::uint32_t>(n))) << emu_.failure();
    const std::size_t at = emu_.captured_audio().size();
    emu_.run_frames(6);
    EXPECT_GT(peak(at, emu_.captured_audio().size()), 8000) << "after bounce " << n;
  }
}

}  // namespace
