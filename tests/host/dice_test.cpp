// The dice table: commands and their bounds, the key table, labels and the application's strings.
#include "app/dice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/hw/registers.h"

namespace {

using namespace pipkit;

// A fresh table as at power-on.
struct Table {
  DiceTable values = {
      {4, 6, 8, 10, 12, 20, 100, 50}, {1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0}};
  // Lines are numbered 1 to 8: NEXT_LINE stops at 8 and PREVIOUS_LINE at 1, while 0, 9 or 255
  // select no line that the commands may change.
  std::uint8_t selected = 1;
};

TEST(DiceTable, StartsWithTheEightLinesOfPowerOn) {
  const Table fresh;
  // Compares byte for byte with the application's globals dicearray and selectedline, so every
  // Table below starts from the values those globals hold here.
  EXPECT_EQ(0, std::memcmp(fresh.values, dicearray, sizeof dicearray));
  EXPECT_EQ(1, selectedline);
}

// Each case puts one value at its start, applies one command and reads the value back. Counts and
// sides stay within 1 to 99, modifiers within 0 to 99 and the selection within 1 to 8. For
// example, a count of 99 with MORE_DICE stays 99, and a modifier of 0 with MODIFIER_DOWN stays 0.
TEST(DiceCommands, KeepEveryValueWithinItsBounds) {
  enum What { COUNT, MODIFIER, SIDES_OF_8, SELECTION };
  struct Case {
    What what;
    std::int32_t start;
    std::uint8_t command;
    std::int32_t want;
  } const cases[] = {
      {COUNT, 98, MORE_DICE, 99},       {COUNT, 99, MORE_DICE, 99},
      {COUNT, 2, FEWER_DICE, 1},        {COUNT, 1, FEWER_DICE, 1},
      {MODIFIER, 98, MODIFIER_UP, 99},  {MODIFIER, 99, MODIFIER_UP, 99},
      {MODIFIER, 1, MODIFIER_DOWN, 0},  {MODIFIER, 0, MODIFIER_DOWN, 0},
      {SIDES_OF_8, 98, MORE_SIDES, 99}, {SIDES_OF_8, 99, MORE_SIDES, 99},
      {SIDES_OF_8, 2, FEWER_SIDES, 1},  {SIDES_OF_8, 1, FEWER_SIDES, 1},
      {SELECTION, 7, NEXT_LINE, 8},     {SELECTION, 8, NEXT_LINE, 8},
      {SELECTION, 2, PREVIOUS_LINE, 1}, {SELECTION, 1, PREVIOUS_LINE, 1},
  };
  for (const Case& c : cases) {
    Table t;
    t.selected = c.what == SELECTION ? static_cast<std::uint8_t>(c.start) : 3;
    std::int32_t* value = c.what == COUNT      ? &t.values[ROW_COUNT][2]
                          : c.what == MODIFIER ? &t.values[ROW_MODIFIER][2]
                                               : &t.values[ROW_SIDES][7];
    if (c.what != SELECTION) *value = c.start;
    // Every command in this table returns Effect::None; only ROLL and SCROLL_HOME hand work back
    // to the caller.
    EXPECT_EQ(Effect::None, apply_command(c.command, t.values, t.selected));
    const std::int32_t got = c.what == SELECTION ? t.selected : *value;
    EXPECT_EQ(c.want, got) << "start " << c.start << ", command " << int{c.command};
  }
}

TEST(DiceCommands, ActOnTheSelectedLineOnlyAndStartSelectOnLineEight) {
  Table t;
  t.selected = 3;
  apply_command(MORE_DICE, t.values, t.selected);
  apply_command(MODIFIER_UP, t.values, t.selected);
  apply_command(MORE_SIDES, t.values, t.selected);  // line 8's sides, whatever is selected
  Table want;
  want.values[ROW_COUNT][2] = 2;
  want.values[ROW_MODIFIER][2] = 1;
  want.values[ROW_SIDES][7] = 51;
  // memcmp spans all 24 entries, so it fails if any value other than the three expected ones
  // moved.
  EXPECT_EQ(0, std::memcmp(want.values, t.values, sizeof t.values));
  EXPECT_EQ(3, t.selected);
}

TEST(DiceCommands, RightAHundredAndTwentyTimesThenLeftTwoHundred) {
  Table t;
  // From 1, the 98th MORE_DICE reaches 99 and the other 22 are absorbed. On the way down, 98
  // FEWER_DICE bring it back to 1 and the remaining 102 change nothing.
  for (int i = 0; i < 120; ++i) apply_command(MORE_DICE, t.values, t.selected);
  EXPECT_EQ(99, t.values[ROW_COUNT][0]);
  for (int i = 0; i < 200; ++i) apply_command(FEWER_DICE, t.values, t.selected);
  EXPECT_EQ(1, t.values[ROW_COUNT][0]);
}

TEST(DiceCommands, RollAndScrollAreLeftToTheCallerAndOtherCodesDoNothing) {
  // The loops below use 1 to 10 as the command codes; 0, 11, 200 and 255 lie outside that range
  // and must leave table and selection as built.
  for (std::uint8_t code : {0, 11, 200, 255}) {
    Table t;
    EXPECT_EQ(Effect::None, apply_command(code, t.values, t.selected)) << int{code};
    EXPECT_EQ(0, std::memcmp(Table{}.values, t.values, sizeof t.values));
    EXPECT_EQ(1, t.selected);
  }
  Table t;
  EXPECT_EQ(Effect::Roll, apply_command(ROLL, t.values, t.selected));
  EXPECT_EQ(Effect::ScrollHome, apply_command(SCROLL_HOME, t.values, t.selected));
  // Line 7's 100 sides are nobody's to change.
  t.selected = 7;
  for (std::uint8_t code = 1; code <= 10; ++code) apply_command(code, t.values, t.selected);
  EXPECT_EQ(100, t.values[ROW_SIDES][6]);
}

TEST(DiceCommands, ASelectionOutsideTheTableTouchesNothing) {
  for (std::uint8_t selected : {0, 9, 255}) {
    Table t;
    t.selected = selected;
    for (std::uint8_t code = 1; code <= 10; ++code) apply_command(code, t.values, t.selected);
    EXPECT_EQ(0, std::memcmp(Table{}.values, t.values, sizeof t.values));
  }
}

// Runs one pass of key tests over `held` (KEYINPUT bits of the keys down).
struct Pass {
  // The pending command: record_keys sets it when a key is down and otherwise leaves it as it came
  // in.
  std::uint8_t key;
  // record starts this at 7, so the tests can see record_keys overwrite it with 1 or 0.
  std::uint8_t keypressed;
  int scrolls;
  int reads;
};
Pass record(std::uint16_t held, std::uint8_t key_before = 0) {
  Pass pass{key_before, 7, 0, 0};
  record_keys(
      [&] {
        ++pass.reads;
        // KEYINPUT is active low: a held key's bit reads 0, so the held bits are cleared from
        // KEY_ALL.
        return static_cast<std::uint16_t>(hw::KEY_ALL & ~held);
      },
      [&] { ++pass.scrolls; }, pass.key, pass.keypressed);
  return pass;
}

// record_keys tests ten keys in a fixed order, and each key that is down overwrites key, so the
// key tested last wins. DOWN with A gives ROLL, SELECT with UP gives FEWER_SIDES, and B, tested
// last, wins over all.
TEST(DiceKeys, TheLastKeyOfTheTableWinsAndBAlwaysScrolls) {
  struct Case {
    std::uint16_t held;
    std::uint8_t key;
    int scrolls;
  } const cases[] = {
      {hw::KEY_DOWN, NEXT_LINE, 0},
      {hw::KEY_UP, PREVIOUS_LINE, 0},
      {hw::KEY_RIGHT, MORE_DICE, 0},
      {hw::KEY_LEFT, FEWER_DICE, 0},
      {hw::KEY_R, MODIFIER_UP, 0},
      {hw::KEY_L, MODIFIER_DOWN, 0},
      {hw::KEY_A, ROLL, 0},
      {hw::KEY_START, MORE_SIDES, 0},
      {hw::KEY_SELECT, FEWER_SIDES, 0},
      {hw::KEY_B, SCROLL_HOME, 1},
      {hw::KEY_DOWN | hw::KEY_A, ROLL, 0},          // A is tested later
      {hw::KEY_B | hw::KEY_RIGHT, SCROLL_HOME, 1},  // B is tested last
      {hw::KEY_ALL, SCROLL_HOME, 1},
      {hw::KEY_SELECT | hw::KEY_UP, FEWER_SIDES, 0},
  };
  for (const Case& c : cases) {
    const Pass pass = record(c.held);
    EXPECT_EQ(c.key, pass.key) << std::hex << c.held;
    EXPECT_EQ(1, pass.keypressed);
    EXPECT_EQ(c.scrolls, pass.scrolls);
    EXPECT_EQ(10, pass.reads) << "the key pad is read afresh for every key";
  }
}

TEST(DiceKeys, NoKeyDownKeepsThePendingCommand) {
  // With nothing held, the pending MORE_DICE survives and keypressed drops to 0.
  const Pass pass = record(0, MORE_DICE);
  EXPECT_EQ(MORE_DICE, pass.key);
  EXPECT_EQ(0, pass.keypressed);
  EXPECT_EQ(0, pass.scrolls);
}

std::string decimal(std::int32_t value) {
  char out[DECIMAL_CAPACITY];
  // A returned length equal to strlen shows the NUL sits right after the last digit.
  const std::size_t length = format_decimal(out, value);
  EXPECT_EQ(std::strlen(out), length);
  return out;
}

TEST(DiceLabels, NumbersAsPercentD) {
  EXPECT_EQ("0", decimal(0));
  EXPECT_EQ("7", decimal(7));
  EXPECT_EQ("100", decimal(100));
  EXPECT_EQ("-7", decimal(-7));
  EXPECT_EQ("2147483647", decimal(2147483647));
  // -2147483647 - 1 spells INT32_MIN without an out-of-range literal.
  EXPECT_EQ("-2147483648", decimal(-2147483647 - 1));
}

// Labels read count, D, sides, + and modifier, with the + kept even before a negative modifier.
// The last case is the longest an int32 triple gives and must fit LABEL_CAPACITY. pipkit_BuildDice
// returns a heap copy that std::free releases.
TEST(DiceLabels, BuiltWithAndWithoutTheHeapAlike) {
  struct Case {
    std::int32_t count, modifier, sides;
    const char* want;
  } const cases[] = {
      {1, 0, 6, "1D6+0"},
      {3, 5, 20, "3D20+5"},
      {99, 99, 100, "99D100+99"},
      {10, 10, 10, "10D10+10"},
      {-1, -2147483647 - 1, 2147483647, "-1D2147483647+-2147483648"},
  };
  for (const Case& c : cases) {
    char label[LABEL_CAPACITY];
    EXPECT_EQ(std::strlen(c.want), format_label(label, c.count, c.modifier, c.sides));
    EXPECT_STREQ(c.want, label);
    char* heap_label = pipkit_BuildDice(c.count, c.modifier, c.sides);
    ASSERT_NE(nullptr, heap_label);
    EXPECT_STREQ(c.want, heap_label);
    std::free(heap_label);
  }
}

// pipkit_CombineStr returns a new heap string, leaves both inputs untouched and treats a null
// first part as empty.
TEST(DiceStrings, CombineMakesANewStringOfBoth) {
  const char first[] = "Rolled: ";
  const char second[] = "12";
  char* both = pipkit_CombineStr(first, second);
  ASSERT_NE(nullptr, both);
  EXPECT_STREQ("Rolled: 12", both);
  EXPECT_STREQ("Rolled: ", first);
  std::free(both);

  char* empty = pipkit_CombineStr("", "");
  ASSERT_NE(nullptr, empty);
  EXPECT_STREQ("", empty);
  std::free(empty);

  char* from_null = pipkit_CombineStr(nullptr, "x");
  ASSERT_NE(nullptr, from_null);
  EXPECT_STREQ("x", from_null);
  std::free(from_null);
}

// pipkit_MakeFill repeats the text count times in a heap block, e.g. 3 and "ab" give six
// characters. Counts of 0 and -1 return the very same pointer.
TEST(DiceStrings, FillRepeatsTheText) {
  const char* abc = pipkit_MakeFill(3, "ab");
  ASSERT_NE(nullptr, abc);
  EXPECT_STREQ("ababab", abc);
  std::free(const_cast<char*>(abc));
  const char* once = pipkit_MakeFill(1, " ");
  EXPECT_STREQ(" ", once);
  std::free(const_cast<char*>(once));
  // Nothing to repeat: the constant empty string, which is not freed.
  EXPECT_STREQ("", pipkit_MakeFill(0, "ab"));
  EXPECT_STREQ("", pipkit_MakeFill(-5, "ab"));
  EXPECT_EQ(pipkit_MakeFill(0, "ab"), pipkit_MakeFill(-1, "cd"));
}

}  // namespace
