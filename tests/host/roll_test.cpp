// Rolling: the die formula, the seeded generator, the dice generator and the texts of a roll.
#include "app/roll.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace pipkit;

constexpr std::uint32_t LARGEST_DRAW = 2147483647u;

TEST(DieFormula, CoversOneToSides) {
  struct Case {
    std::uint32_t r;
    std::int32_t sides, want;
  } const cases[] = {
      {0, 100, 1},          {LARGEST_DRAW, 100, 100}, {LARGEST_DRAW, 6, 6},   {0, 1, 1},
      {LARGEST_DRAW, 1, 1}, {1u << 30, 6, 4},         {(1u << 30) - 1, 2, 1}, {1u << 30, 2, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, die_value(c.r, c.sides)) << c.r << " d" << c.sides;
}

TEST(SeededGenerator, IsTheMultiplicativeGeneratorModuloTwoToTheThirtyOneMinusOne) {
  rand_seed(7);
  EXPECT_EQ(9728572.0, pipkit::random());
  rand_seed(0);  // leaves SEED as it is
  EXPECT_EQ(9728572.0, SEED);
  for (std::int32_t seed : {1, 255, 91648253, 2147483646}) {
    rand_seed(seed);
    std::uint64_t model = static_cast<std::uint64_t>(seed);
    for (int step = 0; step < 1000; ++step) {
      model = model * 1389796u % 2147483647u;
      ASSERT_EQ(static_cast<double>(model), pipkit::random())
          << "seed " << seed << " step " << step;
    }
  }
}

// Draws that give the wanted die values: the smallest r with (r × sides) >> 31 = value − 1.
struct ScriptedDraws {
  std::vector<std::int32_t> values;
  std::int32_t sides;
  std::size_t next = 0;
  std::uint32_t operator()() {
    const std::uint64_t v = static_cast<std::uint64_t>(values[next++ % values.size()]);
    return static_cast<std::uint32_t>(((v - 1) << 31) / static_cast<std::uint64_t>(sides) +
                                      (((v - 1) << 31) % static_cast<std::uint64_t>(sides) != 0));
  }
};

RollTexts roll(std::vector<std::int32_t> values, std::int32_t count, std::int32_t sides,
               std::int32_t modifier) {
  RollTexts texts;
  std::memset(&texts, '#', sizeof texts);
  build_roll_texts(texts, ScriptedDraws{std::move(values), sides}, count, sides, modifier);
  return texts;
}

// "(v+v+…+v)+m" for `count` dice of one value.
std::string same_values(std::int32_t count, const std::string& value, const std::string& modifier) {
  std::string text = "(";
  for (std::int32_t i = 0; i < count; ++i) text += (i == 0 ? "" : "+") + value;
  return text + ")+" + modifier;
}

TEST(RollTexts, DetailAndResultAgree) {
  RollTexts one = roll({4}, 1, 6, 2);
  EXPECT_STREQ("(4)+2", one.detail);
  EXPECT_STREQ("Rolled: 6  ", one.result);
  EXPECT_EQ(6, one.total);

  RollTexts three = roll({3, 6, 1}, 3, 6, 2);
  EXPECT_STREQ("(3+6+1)+2", three.detail);
  EXPECT_STREQ("Rolled: 12  ", three.result);

  RollTexts d100 = roll({100, 1, 37}, 3, 100, 0);
  EXPECT_STREQ("(100+1+37)+0", d100.detail);
  EXPECT_STREQ("Rolled: 138  ", d100.result);
}

TEST(RollTexts, TheLargestTotalFitsOneRow) {
  const RollTexts most = roll({100}, 99, 100, 99);
  EXPECT_STREQ("Rolled: 9999  ", most.result);
  EXPECT_EQ(9999, most.total);
}

TEST(RollTexts, ADetailLongerThanTheViewEndsInDots) {
  struct Case {
    std::int32_t count, sides, value, modifier;
  } const cases[] = {
      {30, 100, 100, 99},  // 124 characters: the longest of 30 dice, never cut
      {31, 1, 1, 0},       // 31 dice with a short detail: whole
      {66, 6, 6, 0},       // 135 characters: exactly the view
      {66, 6, 6, 10},      // 136: cut
      {99, 100, 100, 99},  // 400: cut
  };
  for (const Case& c : cases) {
    const std::string full =
        same_values(c.count, std::to_string(c.value), std::to_string(c.modifier));
    const RollTexts texts = roll({c.value}, c.count, c.sides, c.modifier);
    const std::string want =
        full.size() <= DETAIL_CELLS ? full : full.substr(0, DETAIL_CUT) + "...";
    EXPECT_EQ(want, texts.detail) << c.count << "D" << c.sides << "+" << c.modifier;
  }
}

// The moment of a roll made `frame` frames after power-on at a fixed point of the frame.
std::uint32_t moment_of_frame(std::uint32_t frame) {
  return roll_moment(static_cast<std::uint8_t>(frame), static_cast<std::uint16_t>(frame * 4389u));
}

TEST(DiceGenerator, TheFirstDieOfARollIsUniform) {
  // A roll in each of 6,000 frames after power-on: the first d6 of each, which the seeded
  // generator would always throw as 1.
  int faces[6] = {};
  for (std::uint32_t frame = 1; frame <= 6000; ++frame) {
    DiceGenerator generator;
    generator.stir(moment_of_frame(frame));
    ++faces[die_value(generator.draw(), 6) - 1];
  }
  double chi_square = 0;
  for (int count : faces) chi_square += (count - 1000.0) * (count - 1000.0) / 1000.0;
  EXPECT_LT(chi_square, 25.7) << faces[0] << " " << faces[1] << " " << faces[2] << " " << faces[3]
                              << " " << faces[4] << " " << faces[5];  // 5 degrees, p = 0.0001
}

TEST(DiceGenerator, DrawsAreUniformOverTheirRange) {
  DiceGenerator generator;
  generator.stir(12345);
  std::vector<int> faces(100);
  std::uint32_t high_bits = 0;
  for (int i = 0; i < 100000; ++i) {
    const std::uint32_t r = generator.draw();
    ASSERT_LE(r, LARGEST_DRAW);
    high_bits |= r;
    ++faces[static_cast<std::size_t>(die_value(r, 100) - 1)];
  }
  EXPECT_EQ(LARGEST_DRAW, high_bits) << "every bit of the 31 varies";
  double chi_square = 0;
  for (int count : faces) chi_square += (count - 1000.0) * (count - 1000.0) / 1000.0;
  EXPECT_LT(chi_square, 160.0);  // 99 degrees, p < 0.0001
}

TEST(DiceGenerator, RollsAtOtherMomentsThrowOtherDice) {
  // The same keys one frame later, or the same frame at another point of it.
  auto ten_d6 = [](std::uint32_t moment) {
    DiceGenerator generator;
    generator.stir(moment);
    std::string throws;
    for (int i = 0; i < 10; ++i) throws += static_cast<char>('0' + die_value(generator.draw(), 6));
    return throws;
  };
  for (std::uint32_t frame = 1; frame < 600; ++frame) {
    EXPECT_NE(ten_d6(moment_of_frame(frame)), ten_d6(moment_of_frame(frame + 1))) << frame;
    EXPECT_NE(ten_d6(moment_of_frame(frame)), ten_d6(moment_of_frame(frame) + 1)) << frame;
  }
  // And the state carries over: the same moment after another history throws other dice.
  DiceGenerator first, second;
  first.stir(5);
  second.stir(6);
  first.stir(100);
  second.stir(100);
  EXPECT_NE(first.draw(), second.draw());
}

}  // namespace
