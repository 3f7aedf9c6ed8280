// The dice screen driven by its keys: start-up, the key rules, every command and bound, rolls,
// the cursor blink, blanking of shorter texts, rolls of more than 30 dice, and throws that depend
// on when they are made.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "dice_screen.h"

namespace {

using e2e::DiceScreen;
using e2e::parse_roll;
namespace keys = gbaemu;

// Row numbers for DiceScreen::table: sides, count and modifier of a line.
constexpr int SIDES = 0;
constexpr int COUNT = 1;
constexpr int MODIFIER = 2;

// Each test gets its own emulator, brought up to the dice screen in SetUp.
class DiceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(screen.start()) << "no dice screen"; }
  // Every test must end with no emulator failure and still in mode 0; the assertion screen would
  // switch the display mode.
  void TearDown() override {
    EXPECT_FALSE(screen.emu.failed()) << screen.emu.failure();
    EXPECT_EQ(0u, hw::dispcnt::MODE.of(screen.display_control())) << "mode 0: no assertion screen";
  }
  // Moves the selection to `line` from wherever it is.
  void select(unsigned line) {
    while (screen.selected() < line) screen.press(keys::KEY_DOWN);
    while (screen.selected() > line) screen.press(keys::KEY_UP);
  }
  // Rolls the selected line and checks that its texts agree; returns them taken apart.
  e2e::ParsedRoll roll_and_check() {
    // The line is read before the roll so the table lookups below match the line that was rolled.
    const unsigned line = screen.selected();
    screen.press(keys::KEY_A);
    const auto roll = parse_roll(screen.detail(), screen.result());
    EXPECT_EQ(screen.result(), screen.detail_result()) << "rows 9 and 19";
    const int sides = screen.table(SIDES, line);
    for (int die : roll.dice) EXPECT_TRUE(die >= 1 && die <= sides) << die << " of d" << sides;
    // A cut detail is missing dice, so count, modifier and sum are checked only when the detail is
    // whole.
    if (!roll.cut) {
      EXPECT_EQ(screen.table(COUNT, line), static_cast<int>(roll.dice.size())) << screen.detail();
      EXPECT_EQ(screen.table(MODIFIER, line), roll.modifier) << screen.detail();
      EXPECT_EQ(std::accumulate(roll.dice.begin(), roll.dice.end(), roll.modifier), roll.total)
          << screen.detail() << " / " << screen.result();
    }
    return roll;
  }

  DiceScreen screen;
};

TEST_F(DiceTest, StartsWithTitleLabelsPictureAndCursor) {
  EXPECT_EQ("GBA Tumbler", screentext::trim_right(screentext::row_text(screen.emu, 0)));
  const char* const labels[] = {"1D4+0",  "1D6+0",  "1D8+0",   "1D10+0",
                                "1D12+0", "1D20+0", "1D100+0", "1D50+0"};
  for (unsigned line = 1; line <= 8; ++line) EXPECT_EQ(labels[line - 1], screen.label(line));
  // No roll has happened yet, so the result and detail rows are empty.
  for (unsigned row = 9; row <= 25; ++row)
    EXPECT_EQ("", screentext::screen_row(screen.emu, row)) << "row " << row;

  // Layer 0: the 12 × 16 picture from tile (18, 4), its first tile everywhere else.
  for (unsigned y = 0; y < 64; ++y) {
    for (unsigned x = 0; x < 64; ++x) {
      const bool in_picture = x >= 18 && x < 30 && y >= 4 && y < 20;
      // For tile (20, 5) this gives (5 − 4) × 12 + (20 − 18) = 14.
      const unsigned want = in_picture ? (y - 4) * 12 + (x - 18) : 0;
      ASSERT_EQ(want, screentext::map_entry(screen.emu, 0, x, y)) << x << ", " << y;
    }
  }
  // Mode 0 with layers 0 and 1 only: background 2 would show the font's tiles as a map.
  EXPECT_EQ(hw::dispcnt::BG0 | hw::dispcnt::BG1,
            screen.display_control() & (hw::dispcnt::ALL_BGS | hw::dispcnt::MODE.mask()));
  EXPECT_EQ(0, screen.scroll_y(0));
  EXPECT_EQ(0, screen.scroll_y(1));
  // Timer 3 starts after the texts are drawn (the frame that shows them may end before it
  // starts): system clock / 64, interrupt on overflow, running; the vertical blank and timer 3
  // are the interrupts enabled.
  EXPECT_TRUE(screen.wait_for_cursor());
  // The control register must read exactly these bits, so any other flag set in it fails the test.
  EXPECT_EQ(hw::tmcnt::PRESCALE_64 | hw::tmcnt::IRQ | hw::tmcnt::ENABLE,
            screen.emu.io(static_cast<std::uint32_t>(hw::TMCNT_H[3].address)));
  EXPECT_EQ(hw::irq::VBLANK | hw::irq::TIMER3, screen.emu.io(hw::IE.address_v));
  EXPECT_EQ('>', screen.cursor(1));
}

TEST_F(DiceTest, AHeldKeyActsOnceOnRelease) {
  screen.emu.set_keys(keys::KEY_RIGHT);
  // Two seconds of holding must leave the count alone, because the command waits for release.
  screen.emu.run_frames(120);
  EXPECT_EQ(1, screen.table(COUNT, 1)) << "nothing while held";
  screen.emu.set_keys(0);
  screen.emu.run_frames(60);
  EXPECT_EQ(2, screen.table(COUNT, 1));
  // Labels are drawn only on cursor ticks, so the label check waits for a fresh redraw.
  ASSERT_TRUE(screen.wait_for_redraw());
  EXPECT_EQ("2D4+0", screen.label(1));
}

TEST_F(DiceTest, DownAndATogetherRoll) {
  screen.press(keys::KEY_DOWN | keys::KEY_A, 10);
  EXPECT_EQ(1u, screen.selected());
  const auto roll = parse_roll(screen.detail(), screen.result());
  ASSERT_EQ(1u, roll.dice.size()) << screen.detail();
  EXPECT_EQ(roll.dice[0], roll.total);
  EXPECT_TRUE(roll.total >= 1 && roll.total <= 4);
}

TEST_F(DiceTest, BWithAnotherKeyOnlyScrollsBack) {
  // While B is held the detail view is scrolled into place; B's command, not Right's, runs on
  // release and scrolls back.
  screen.emu.set_keys(keys::KEY_B | keys::KEY_RIGHT);
  screen.emu.run_frames(10);
  EXPECT_EQ(160, screen.scroll_y(0));
  EXPECT_EQ(160, screen.scroll_y(1));
  screen.emu.set_keys(0);
  screen.emu.run_frames(e2e::RELEASE_FRAMES);
  EXPECT_EQ(0, screen.scroll_y(0));
  EXPECT_EQ(0, screen.scroll_y(1));
  EXPECT_EQ(1, screen.table(COUNT, 1));
}

TEST_F(DiceTest, ReleasingBFirstKeepsTheScroll) {
  screen.emu.set_keys(keys::KEY_B | keys::KEY_RIGHT);
  screen.emu.run_frames(10);
  // Right, still down after B is released, replaces B's pending command, so the view stays
  // scrolled.
  screen.emu.set_keys(keys::KEY_RIGHT);  // B up, Right still down
  screen.emu.run_frames(10);
  screen.emu.set_keys(0);
  screen.emu.run_frames(10);
  EXPECT_EQ(2, screen.table(COUNT, 1)) << "Right's command replaced B's";
  EXPECT_EQ(160, screen.scroll_y(1)) << "still on the detail view";
  EXPECT_EQ(160, screen.scroll_y(0));
  screen.press(keys::KEY_B);
  EXPECT_EQ(0, screen.scroll_y(1));
  EXPECT_EQ(0, screen.scroll_y(0));
  // B on the unscrolled view leaves both layers at 0.
  screen.press(keys::KEY_B);  // back from (0, 0) as well
  EXPECT_EQ(0, screen.scroll_y(1));
}

TEST_F(DiceTest, CountsStopAtOneAndNinetyNine) {
  // Starting from 1, 120 presses would reach 121 without the clamp, so the count must stop at 99;
  // 200 Lefts then push it back to 1.
  screen.press_times(keys::KEY_RIGHT, 120);
  EXPECT_EQ(99, screen.table(COUNT, 1));
  ASSERT_TRUE(screen.wait_for_redraw());
  EXPECT_EQ("99D4+0", screen.label(1));
  screen.press_times(keys::KEY_LEFT, 200);
  EXPECT_EQ(1, screen.table(COUNT, 1));
  ASSERT_TRUE(screen.wait_for_redraw());
  EXPECT_EQ("1D4+0", screen.label(1));
}

TEST_F(DiceTest, ModifiersStopAtZeroAndNinetyNine) {
  select(6);
  // L at a modifier of 0 must leave it at 0; 105 presses of R then push it against 99.
  screen.press(keys::KEY_L);
  EXPECT_EQ(0, screen.table(MODIFIER, 6));
  screen.press_times(keys::KEY_R, 105);
  EXPECT_EQ(99, screen.table(MODIFIER, 6));
  ASSERT_TRUE(screen.wait_for_redraw());
  EXPECT_EQ("1D20+99", screen.label(6));
  screen.press_times(keys::KEY_L, 100);
  EXPECT_EQ(0, screen.table(MODIFIER, 6));
  // Only the selected line's modifier may change.
  for (unsigned line = 1; line <= 8; ++line) {
    if (line == 6) continue;
    EXPECT_EQ(0, screen.table(MODIFIER, line)) << line;
  }
}

TEST_F(DiceTest, SelectionStopsAtTheFirstAndLastLine) {
  screen.press(keys::KEY_UP);
  EXPECT_EQ(1u, screen.selected());
  screen.press_times(keys::KEY_DOWN, 10);
  EXPECT_EQ(8u, screen.selected());
  ASSERT_TRUE(screen.wait_for_cursor());
  EXPECT_EQ('>', screen.cursor(8));
  screen.press_times(keys::KEY_UP, 10);
  EXPECT_EQ(1u, screen.selected());
}

TEST_F(DiceTest, StartAndSelectChangeLineEightFromAnyLine) {
  select(3);
  screen.press(keys::KEY_START);
  EXPECT_EQ(51, screen.table(SIDES, 8));
  EXPECT_EQ(8, screen.table(SIDES, 3));
  ASSERT_TRUE(screen.wait_for_redraw());
  EXPECT_EQ("1D50+0", screen.label(8)) << "line 8 is redrawn once it is selected";
  EXPECT_EQ("1D8+0", screen.label(3));
  screen.press_times(keys::KEY_START, 60);
  EXPECT_EQ(99, screen.table(SIDES, 8));
  screen.press_times(keys::KEY_SELECT, 120);
  EXPECT_EQ(1, screen.table(SIDES, 8));
  select(8);
  ASSERT_TRUE(screen.wait_for_redraw());
  EXPECT_EQ("1D1+0", screen.label(8));
  EXPECT_EQ(100, screen.table(SIDES, 7)) << "line 7 keeps its 100 sides";
}

TEST_F(DiceTest, RollsShowTheirDiceAndTheirTotal) {
  roll_and_check();  // 1D4+0
  select(7);         // d100
  // From 1 die and modifier 0, 29 Rights and 99 Rs give 30D100+99.
  screen.press_times(keys::KEY_RIGHT, 29);
  screen.press_times(keys::KEY_R, 99);
  for (int i = 0; i < 3; ++i) {
    const auto roll = roll_and_check();  // 30D100+99: three rows of detail, never cut
    EXPECT_FALSE(roll.cut);
    EXPECT_EQ(30u, roll.dice.size());
  }
  select(2);
  const auto one = roll_and_check();
  // A single die prints as "(n)+m" with no plus sign inside the brackets.
  EXPECT_EQ("(" + std::to_string(one.dice.at(0)) + ")+0", screen.detail());
}

TEST_F(DiceTest, TheCursorBlinksAboutTwiceASecond) {
  ASSERT_TRUE(screen.wait_for_cursor());
  int blinks = 0;
  int frames_on = 0;
  char before = screen.cursor(1);
  for (int frame = 0; frame < 600; ++frame) {  // ten seconds
    screen.emu.run_frames(1);
    const char now = screen.cursor(1);
    if (now == '>') ++frames_on;
    if (before != '>' && now == '>') ++blinks;
    before = now;
    // While the cursor is off no line shows it, and the labels stay drawn.
    if (now == ' ') {
      for (unsigned line = 1; line <= 8; ++line) ASSERT_EQ(' ', screen.cursor(line));
      ASSERT_EQ("1D4+0", screen.label(1)) << "the labels stay";
    }
  }
  // At about two blinks a second, ten seconds give about 20 blinks; the cursor should be on for
  // about half of the 600 frames.
  EXPECT_GE(blinks, 16);
  EXPECT_LE(blinks, 22);
  EXPECT_NEAR(300, frames_on, 60);
}

TEST_F(DiceTest, ShorterLabelsLeaveNothingBehind) {
  select(4);  // 1D10+0
  // 9 Rights and 10 Rs turn 1D10+0 into 10D10+10, eight characters long.
  screen.press_times(keys::KEY_RIGHT, 9);
  screen.press_times(keys::KEY_R, 10);
  ASSERT_TRUE(screen.wait_for_redraw());
  EXPECT_EQ("10D10+10", screen.label(4));
  screen.press(keys::KEY_LEFT);
  ASSERT_TRUE(screen.wait_for_redraw());
  // "9D10+10" is 7 characters plus 6 blanks; the blank in column 13 is where the old eighth
  // character stood.
  EXPECT_EQ("9D10+10      ", screen.label_row(4).substr(0, 13));
  screen.press(keys::KEY_L);
  ASSERT_TRUE(screen.wait_for_redraw());
  EXPECT_EQ("9D10+9        ", screen.label_row(4));

  select(8);
  screen.press_times(keys::KEY_SELECT, 40);  // 50 → 10
  ASSERT_TRUE(screen.wait_for_redraw());
  EXPECT_EQ("1D10+0", screen.label(8));
  screen.press(keys::KEY_SELECT);
  ASSERT_TRUE(screen.wait_for_redraw());
  // The full 14 columns must be blank after "1D9+0", with nothing left over from "1D10+0".
  EXPECT_EQ("1D9+0         ", screen.label_row(8));
}

TEST_F(DiceTest, AShorterResultLeavesNothingBehind) {
  select(7);
  screen.press_times(keys::KEY_RIGHT, 98);
  screen.press_times(keys::KEY_R, 99);
  roll_and_check();  // 99D100+99: a four-digit total
  screen.press_times(keys::KEY_LEFT, 98);
  screen.press_times(keys::KEY_L, 99);
  select(1);
  const auto roll = roll_and_check();  // 1D4+0
  const std::string want = "Rolled: " + std::to_string(roll.total);
  // The new, shorter total must blank the columns left by the earlier four-digit one, in both the
  // result row and the detail view's copy of it.
  EXPECT_EQ(want + std::string(15 - want.size(), ' '), screentext::row_text(screen.emu, 9));
  EXPECT_EQ(want + std::string(15 - want.size(), ' '), screentext::row_text(screen.emu, 19));
  // The earlier roll's detail filled several rows; a one-die detail must clear row 11.
  EXPECT_EQ(std::string(15, ' '), screentext::row_text(screen.emu, 11, 1)) << "old detail gone";
}

TEST_F(DiceTest, RollsOfMoreThanThirtyDiceShowTheirDetail) {
  select(2);  // d6
  roll_and_check();
  // From 1 die, 30 presses give 31 dice, which must still fit without cutting.
  screen.press_times(keys::KEY_RIGHT, 30);  // 31D6
  const auto d6 = roll_and_check();
  EXPECT_FALSE(d6.cut);
  EXPECT_EQ(31u, d6.dice.size());

  select(7);
  screen.press_times(keys::KEY_RIGHT, 98);
  screen.press_times(keys::KEY_R, 99);
  const auto most = roll_and_check();  // 99D100+99
  EXPECT_TRUE(most.cut);
  const std::string detail = screen.detail();
  EXPECT_EQ(135u, detail.size());
  // The detail is cut at 135 characters, so the dots take positions 132 to 134.
  EXPECT_EQ("...", detail.substr(132));
  EXPECT_GE(most.dice.size(), 33u);
  // Even the longest detail stays within rows 10 to 18.
  EXPECT_EQ(std::string(15, ' '), screentext::row_text(screen.emu, 20, 1)) << "row 20 stays blank";
}

// The same keys, pressed after `wait` frames on the dice screen: the detail of a 10D100 roll.
std::string throws_after(int wait) {
  // A fresh emulator per call, so the only difference between calls is `wait`.
  DiceScreen screen;
  EXPECT_TRUE(screen.start());
  screen.emu.run_frames(wait);
  screen.press(keys::KEY_DOWN);
  screen.press(keys::KEY_DOWN);
  screen.press(keys::KEY_DOWN);
  screen.press(keys::KEY_DOWN);
  screen.press(keys::KEY_DOWN);
  screen.press(keys::KEY_DOWN);  // line 7, d100
  // 9 Rights give 10 dice.
  screen.press_times(keys::KEY_RIGHT, 9);
  screen.press(keys::KEY_A);
  return screen.detail();
}

// Equal waits must give equal dice and different waits different dice, so the dice depend on when
// the keys are pressed, and the emulator repeats a run exactly.
TEST(DiceTiming, TheSameKeysAtAnotherMomentThrowOtherDice) {
  const std::string first = throws_after(100);
  EXPECT_EQ(first, throws_after(100)) << "the emulator repeats a run exactly";
  EXPECT_NE(first, throws_after(101));
  EXPECT_NE(first, throws_after(400));
  EXPECT_NE(throws_after(101), throws_after(102));
}

}  // namespace
