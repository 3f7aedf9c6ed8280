// The dice table, the commands that change it and the texts built from it.
#include "dice.h"

#include <cstdlib>
#include <cstring>

#include "library/hw/registers.h"  // KEYINPUT bits only: this file stays hardware-free

// Column 7 (sides 50) is the only sides entry the commands change; column 6's 100 lies above
// MOST_SIDES, but no command steps it.
std::int32_t dicearray[3][8] = {
    {4, 6, 8, 10, 12, 20, 100, 50},
    {1, 1, 1, 1, 1, 1, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0},
};
std::uint8_t selectedline = 1;

char* pipkit_CombineStr(const char* first, const char* second) {
  if (first == nullptr) first = "";
  if (second == nullptr) second = "";
  const std::size_t first_length = std::strlen(first);
  const std::size_t second_length = std::strlen(second);
  // calloc zeroes every byte, so the terminator is already in place after the two copies: "3" and
  // "D" give 3 bytes, with byte 2 left 0.
  auto* combined = static_cast<char*>(std::calloc(first_length + second_length + 1, 1));
  if (combined == nullptr) return nullptr;
  std::memcpy(combined, first, first_length);
  std::memcpy(combined + first_length, second, second_length);
  return combined;
}

const char* pipkit_MakeFill(std::int32_t count, const char* text) {
  if (count <= 0) return "";
  // Starts from a fresh heap "" so that for count > 0 the result can always be freed, even when
  // text is empty or null.
  char* filled = pipkit_CombineStr("", nullptr);
  // Each pass frees the previous string. A null from pipkit_CombineStr ends the loop with nothing
  // left allocated, and the function returns null.
  for (std::int32_t i = 0; i < count && filled != nullptr; ++i) {
    char* longer = pipkit_CombineStr(filled, text);
    std::free(filled);
    filled = longer;
  }
  return filled;
}

char* pipkit_BuildDice(std::int32_t count, std::int32_t modifier, std::int32_t sides) {
  char numbers[3][pipkit::DECIMAL_CAPACITY];
  pipkit::format_decimal(numbers[0], count);
  pipkit::format_decimal(numbers[1], sides);
  pipkit::format_decimal(numbers[2], modifier);
  // count + "D", + sides, + "+", + modifier: each step one new string from the previous one.
  const char* const pieces[] = {"D", numbers[1], "+", numbers[2]};
  char* label = pipkit_CombineStr(numbers[0], pieces[0]);
  // The same chain as pipkit_MakeFill: 3, 20, 5 gives "3D", "3D20", "3D20+", "3D20+5", each
  // earlier string freed.
  for (std::size_t i = 1; i < 4 && label != nullptr; ++i) {
    char* longer = pipkit_CombineStr(label, pieces[i]);
    std::free(label);
    label = longer;
  }
  return label;
}

namespace pipkit {

// Order matters because record_keys lets the last key found down win: with A and B both held, key
// ends as SCROLL_HOME.
const KeyCommand KEY_COMMANDS[10] = {
    {hw::KEY_DOWN, NEXT_LINE},  {hw::KEY_UP, PREVIOUS_LINE}, {hw::KEY_RIGHT, MORE_DICE},
    {hw::KEY_LEFT, FEWER_DICE}, {hw::KEY_R, MODIFIER_UP},    {hw::KEY_L, MODIFIER_DOWN},
    {hw::KEY_A, ROLL},          {hw::KEY_START, MORE_SIDES}, {hw::KEY_SELECT, FEWER_SIDES},
    {hw::KEY_B, SCROLL_HOME},
};

namespace {

// Adds `step` to `value` unless that leaves lowest … highest.
void step_within(std::int32_t& value, std::int32_t step, std::int32_t lowest,
                 std::int32_t highest) {
  // The bound is tested before adding, so value + step cannot overflow. Count 99 with step 1: 99
  // <= 98 fails, so it stays 99. Count 1 with step -1: 1 >= 2 fails, so it stays 1.
  if (step > 0 ? value <= highest - step : value >= lowest - step) value += step;
}

}  // namespace

Effect apply_command(std::uint8_t code, DiceTable& table, std::uint8_t& selected) {
  // Without this check, column would index past the table's eight columns.
  if (!valid_line(selected)) return Effect::None;
  const unsigned column = selected - 1u;
  switch (code) {
    case NEXT_LINE:
      // Stops at 8 rather than wrapping; PREVIOUS_LINE likewise stops at 1.
      if (selected <= LINE_COUNT - 1) ++selected;
      return Effect::None;
    case PREVIOUS_LINE:
      if (selected >= 2) --selected;
      return Effect::None;
    case MORE_DICE:
      step_within(table[ROW_COUNT][column], 1, 1, MOST_DICE);
      return Effect::None;
    case FEWER_DICE:
      step_within(table[ROW_COUNT][column], -1, 1, MOST_DICE);
      return Effect::None;
    case MODIFIER_UP:
      step_within(table[ROW_MODIFIER][column], 1, 0, MOST_MODIFIER);
      return Effect::None;
    case MODIFIER_DOWN:
      step_within(table[ROW_MODIFIER][column], -1, 0, MOST_MODIFIER);
      return Effect::None;
    case ROLL:
      return Effect::Roll;
    case MORE_SIDES:
      step_within(table[ROW_SIDES][FREE_DIE_LINE - 1], 1, 1, MOST_SIDES);
      return Effect::None;
    case FEWER_SIDES:
      step_within(table[ROW_SIDES][FREE_DIE_LINE - 1], -1, 1, MOST_SIDES);
      return Effect::None;
    case SCROLL_HOME:
      return Effect::ScrollHome;
    default:
      return Effect::None;
  }
}

}  // namespace pipkit
