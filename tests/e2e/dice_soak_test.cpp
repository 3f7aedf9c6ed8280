// Random keys against a model of the main loop and the table: every command must leave the table
// as the model has it, every roll's texts must agree, the selected label must read as the model
// after a redraw, no assertion screen may appear and the heap must not grow.
//
// `./tumbler test` runs a short soak; a long one is one command away:
//   TUMBLER_SOAK_FRAMES=216000 build/tests/e2e/e2e_tests --gtest_filter='DiceSoak.*'
// (216,000 frames is an hour of play; TUMBLER_SOAK_SEED picks another key sequence).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>

#include "dice_screen.h"

namespace {

using e2e::DiceScreen;

// The main loop and the table as the keys drive them, one pass a frame.
class Model {
 public:
  int sides[8] = {4, 6, 8, 10, 12, 20, 100, 50};
  int count[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  int modifier[8] = {};
  int selected = 1;
  bool scrolled = false;

  // One pass with `held` (active-high key bits) down; returns the command run, 0 if none.
  int pass(std::uint16_t held) {
    // Test order of the keys and their command codes.
    static constexpr std::pair<std::uint16_t, int> KEYS[] = {
        {gbaemu::KEY_DOWN, 1}, {gbaemu::KEY_UP, 2},    {gbaemu::KEY_RIGHT, 3},
        {gbaemu::KEY_LEFT, 4}, {gbaemu::KEY_R, 5},     {gbaemu::KEY_L, 6},
        {gbaemu::KEY_A, 7},    {gbaemu::KEY_START, 8}, {gbaemu::KEY_SELECT, 9},
        {gbaemu::KEY_B, 10}};
    bool any = false;
    for (const auto& [mask, code] : KEYS) {
      if ((held & mask) == 0) continue;
      pending_ = code;
      any = true;
      if (code == 10) scrolled = true;
    }
    if (any || pending_ == 0) return 0;
    const int code = pending_;
    pending_ = 0;
    run(code);
    return code;
  }

 private:
  void run(int code) {
    const int i = selected - 1;
    switch (code) {
      case 1:
        selected = std::min(selected + 1, 8);
        break;
      case 2:
        selected = std::max(selected - 1, 1);
        break;
      case 3:
        count[i] = std::min(count[i] + 1, 99);
        break;
      case 4:
        count[i] = std::max(count[i] - 1, 1);
        break;
      case 5:
        modifier[i] = std::min(modifier[i] + 1, 99);
        break;
      case 6:
        modifier[i] = std::max(modifier[i] - 1, 0);
        break;
      case 8:
        sides[7] = std::min(sides[7] + 1, 99);
        break;
      case 9:
        sides[7] = std::max(sides[7] - 1, 1);
        break;
      case 10:
        scrolled = false;
        break;
      default:
        break;  // 7: a roll, checked on screen
    }
  }

  int pending_ = 0;
};

std::string label_of(const Model& model, int line) {
  const int i = line - 1;
  return std::to_string(model.count[i]) + "D" + std::to_string(model.sides[i]) + "+" +
         std::to_string(model.modifier[i]);
}

long environment_number(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr ? std::strtol(text, nullptr, 10) : fallback;
}

// Random key holds: mostly one key, sometimes several, held for a frame or many, with the set
// changing under a hold now and then, and releases of a frame or more between.
class KeyPlayer {
 public:
  explicit KeyPlayer(unsigned seed) : engine_(seed) {}
  std::uint16_t next() {
    if (taps_ > 0) {  // a burst of taps of one key, a frame down and a frame up, to reach bounds
      tapping_ = !tapping_;
      if (!tapping_) --taps_;
      return tapping_ ? burst_key_ : 0;
    }
    if (left_ == 0 && held_ == 0 && uniform(0, 7) == 0) {
      burst_key_ = pick_one();
      taps_ = uniform(20, 120);
      return 0;
    }
    if (left_ == 0) {
      if (held_ != 0 && uniform(0, 2) != 0) {
        held_ = 0;
        left_ = uniform(1, 4);
      } else {
        held_ = pick();
        left_ = uniform(0, 4) == 0 ? uniform(10, 90) : uniform(1, 6);
      }
    } else if (held_ != 0 && uniform(0, 40) == 0) {
      held_ = static_cast<std::uint16_t>(held_ ^ pick());  // another key joins or leaves
    }
    --left_;
    return held_;
  }

 private:
  int uniform(int lowest, int highest) {
    return std::uniform_int_distribution<int>(lowest, highest)(engine_);
  }
  std::uint16_t pick() {
    std::uint16_t keys = pick_one();
    if (uniform(0, 5) == 0) keys |= pick_one();
    return keys;
  }
  std::uint16_t pick_one() {
    // Right, Left, R and L weigh more so that the bounds are reached; B less so that the detail
    // view is not always up.
    static constexpr std::uint16_t WEIGHTED[] = {
        gbaemu::KEY_DOWN,  gbaemu::KEY_UP,    gbaemu::KEY_RIGHT,  gbaemu::KEY_RIGHT,
        gbaemu::KEY_RIGHT, gbaemu::KEY_LEFT,  gbaemu::KEY_LEFT,   gbaemu::KEY_R,
        gbaemu::KEY_R,     gbaemu::KEY_L,     gbaemu::KEY_A,      gbaemu::KEY_A,
        gbaemu::KEY_START, gbaemu::KEY_START, gbaemu::KEY_SELECT, gbaemu::KEY_B};
    return WEIGHTED[uniform(0, std::size(WEIGHTED) - 1)];
  }

  std::mt19937 engine_;
  std::uint16_t held_ = 0;
  int left_ = 0;
  std::uint16_t burst_key_ = 0;
  int taps_ = 0;
  bool tapping_ = false;
};

TEST(DiceSoak, RandomKeysKeepTableScreenAndHeapAsTheModelSays) {
  const long frames = environment_number("TUMBLER_SOAK_FRAMES", 4000);
  const auto seed = static_cast<unsigned>(environment_number("TUMBLER_SOAK_SEED", 1));
  DiceScreen screen;
  ASSERT_TRUE(screen.start());
  const std::uint32_t heap_top = screen.heap_top();
  Model model;
  KeyPlayer player(seed);
  int commands = 0;
  int rolls = 0;
  int label_checks = 0;
  int bounds_reached = 0;

  for (long frame = 0; frame < frames; ++frame) {
    // Every few hundred frames the keys rest until the selected label has been redrawn.
    const bool resting = frame % 400 >= 340;
    const std::uint16_t held = resting ? 0 : player.next();
    screen.emu.set_keys(held);
    screen.emu.run_frames(1);
    ASSERT_FALSE(screen.emu.failed()) << screen.emu.failure();
    ASSERT_EQ(0u, hw::dispcnt::MODE.of(screen.display_control()))
        << "frame " << frame << ": assertion screen?";
    const int code = model.pass(held);
    ASSERT_EQ(model.scrolled ? 160 : 0, screen.scroll_y(1)) << "frame " << frame;
    ASSERT_EQ(screen.scroll_y(1), screen.scroll_y(0));
    if (code != 0) {
      ++commands;
      ASSERT_EQ(static_cast<unsigned>(model.selected), screen.selected()) << "frame " << frame;
      for (int line = 1; line <= 8; ++line) {
        ASSERT_EQ(model.sides[line - 1], screen.table(0, line)) << "frame " << frame;
        ASSERT_EQ(model.count[line - 1], screen.table(1, line)) << "frame " << frame;
        ASSERT_EQ(model.modifier[line - 1], screen.table(2, line)) << "frame " << frame;
      }
    }
    if (code >= 3 && code <= 9 && code != 7) {
      const int i = model.selected - 1;
      bounds_reached += model.count[i] == 99 || model.modifier[i] == 99 || model.sides[7] == 1 ||
                        model.sides[7] == 99;
    }
    if (code == 7) {
      ++rolls;
      const int i = model.selected - 1;
      const auto roll = e2e::parse_roll(screen.detail(), screen.result());
      ASSERT_EQ(screen.result(), screen.detail_result());
      for (int die : roll.dice) ASSERT_TRUE(die >= 1 && die <= model.sides[i]) << screen.detail();
      ASSERT_TRUE(!roll.cut || screen.detail().size() == 135u) << screen.detail();
      if (!roll.cut) {
        ASSERT_EQ(model.count[i], static_cast<int>(roll.dice.size())) << screen.detail();
        ASSERT_EQ(model.modifier[i], roll.modifier) << screen.detail();
        ASSERT_EQ(std::accumulate(roll.dice.begin(), roll.dice.end(), roll.modifier), roll.total)
            << screen.detail() << " / " << screen.result();
      }
    }
    if (frame % 400 == 399) {
      // Resting for a second: cursor-on ticks have drawn the selected line from the table.
      for (unsigned line = 1; line <= 8; ++line) {
        const bool on = static_cast<int>(line) == model.selected && screen.cursor(line) == '>';
        ASSERT_EQ(on ? '>' : ' ', screen.cursor(line)) << "frame " << frame << ", line " << line;
      }
      ASSERT_EQ(label_of(model, model.selected), screen.label(model.selected)) << "frame " << frame;
      for (unsigned line = 1; line <= 8; ++line) {
        const std::string row = screen.label_row(line);
        const std::string label = screentext::trim_right(row);
        ASSERT_EQ(std::string(14 - label.size(), ' '), row.substr(label.size())) << row;
        ASSERT_NE(std::string::npos, label.find('D')) << row;
      }
      ASSERT_EQ(heap_top, screen.heap_top()) << "frame " << frame << ": the heap grew";
      ++label_checks;
    }
  }
  EXPECT_EQ(heap_top, screen.heap_top()) << "the heap's high-water mark moved";
  EXPECT_GT(commands, frames / 40);
  EXPECT_GT(rolls, 0);
  EXPECT_GT(bounds_reached, 0) << "the keys never pushed a value to its bound";
  EXPECT_GT(label_checks, 0);
}

}  // namespace
