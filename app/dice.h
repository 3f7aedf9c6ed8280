// The dice table, the selected line, the input commands and the texts built from them: labels,
// decimal numbers and the heap strings of the application. Hardware-free: the host tests compile
// it as it is.
#pragma once

#include <cstddef>
#include <cstdint>

// Eight dice lines, column n − 1 for line n: row 0 the sides of each die, row 1 the number of
// dice, row 2 the modifier added to their sum. Starts as 1D4+0, 1D6+0 … 1D100+0, 1D50+0.
extern std::int32_t dicearray[3][8];
// The selected line, 1 to 8; the one the count, modifier and roll commands act on.
extern std::uint8_t selectedline;

// A new heap string (calloc'd, exactly strlen(first) + strlen(second) + 1 bytes) holding `first`
// then `second`; a null argument counts as "". Null when the heap has no room. The caller frees it.
char* pipkit_CombineStr(const char* first, const char* second);
// `text` repeated `count` times as a new heap string, built by successive pipkit_CombineStr calls.
// For count ≤ 0 a constant "" that is not a heap string and must not be freed. Null when the heap
// runs out on the way (nothing is left allocated).
const char* pipkit_MakeFill(std::int32_t count, const char* text);
// The label of a line, e.g. "3D20+5", as a new heap string built by pipkit_CombineStr; null when
// the heap has no room. The caller frees it.
char* pipkit_BuildDice(std::int32_t count, std::int32_t modifier, std::int32_t sides);

namespace pipkit {

inline constexpr unsigned LINE_COUNT = 8;
inline constexpr unsigned ROW_SIDES = 0;
inline constexpr unsigned ROW_COUNT = 1;
inline constexpr unsigned ROW_MODIFIER = 2;
inline constexpr std::int32_t MOST_DICE = 99;      // count: 1 … 99
inline constexpr std::int32_t MOST_MODIFIER = 99;  // modifier: 0 … 99
inline constexpr std::int32_t MOST_SIDES = 99;     // line 8's sides: 1 … 99
inline constexpr unsigned FREE_DIE_LINE = 8;       // the line whose sides Start and Select change

using DiceTable = std::int32_t[3][8];

// One line's values.
struct DiceLine {
  std::int32_t count, sides, modifier;
};
constexpr DiceLine line_values(const DiceTable& table, unsigned line) {
  return {table[ROW_COUNT][line - 1], table[ROW_SIDES][line - 1], table[ROW_MODIFIER][line - 1]};
}
constexpr bool valid_line(unsigned line) { return line >= 1 && line <= LINE_COUNT; }

// Command codes, as the main loop records them from the keys.
enum Command : std::uint8_t {
  NO_COMMAND = 0,
  NEXT_LINE = 1,      // Down
  PREVIOUS_LINE = 2,  // Up
  MORE_DICE = 3,      // Right
  FEWER_DICE = 4,     // Left
  MODIFIER_UP = 5,    // R
  MODIFIER_DOWN = 6,  // L
  ROLL = 7,           // A
  MORE_SIDES = 8,     // Start
  FEWER_SIDES = 9,    // Select
  SCROLL_HOME = 10,   // B
};

// What a command leaves for the caller to do beyond the table.
enum class Effect : std::uint8_t { None, Roll, ScrollHome };

// Carries out command `code` on the table and the selection within their bounds; a command whose
// bound is reached, or an unknown code, changes nothing. A selection outside 1 … 8 is left alone.
Effect apply_command(std::uint8_t code, DiceTable& table, std::uint8_t& selected);

// The key table of the main loop, in the order the keys are tested: a later row wins.
struct KeyCommand {
  std::uint16_t mask;  // KEYINPUT bit, 0 while the key is held
  std::uint8_t code;
};
extern const KeyCommand KEY_COMMANDS[10];
inline constexpr std::uint8_t SCROLL_KEY_CODE = SCROLL_HOME;

// Step 3 of a main-loop pass: tests the ten keys in table order, reading the key pad afresh for
// each (`read_keys()` returns KEYINPUT). For every key down, `key` takes its code and
// `keypressed` 1; `on_scroll_key()` runs when B is down. `keypressed` is cleared first.
template <typename ReadKeys, typename OnScrollKey>
void record_keys(ReadKeys&& read_keys, OnScrollKey&& on_scroll_key, std::uint8_t& key,
                 std::uint8_t& keypressed) {
  keypressed = 0;
  for (const KeyCommand& row : KEY_COMMANDS) {
    if ((read_keys() & row.mask) != 0) continue;
    key = row.code;
    keypressed = 1;
    if (row.code == SCROLL_KEY_CODE) on_scroll_key();
  }
}

// --- Text without the heap ---

// Room for any 32-bit number in decimal with its sign and terminator.
inline constexpr std::size_t DECIMAL_CAPACITY = 12;
// Writes `value` in decimal as "%d" would (a '-' for negatives) plus a terminator; returns the
// number of characters written before the terminator. Inline: the roll formats every die with it.
constexpr std::size_t format_decimal(char* out, std::int32_t value) {
  // Digits of the magnitude, least significant first, in unsigned arithmetic so that the most
  // negative value has one too.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char reversed[10] = {};
  std::size_t digits = 0;
  do {
    reversed[digits++] = static_cast<char>('0' + magnitude % 10u);
    magnitude /= 10u;
  } while (magnitude != 0);
  std::size_t length = 0;
  if (value < 0) out[length++] = '-';
  while (digits != 0) out[length++] = reversed[--digits];
  out[length] = '\0';
  return length;
}

// A label: at most 3 × 11 characters for any 32-bit values, 9 within the table's bounds.
inline constexpr std::size_t LABEL_CAPACITY = 3 * 11 + 2 + 1;
// Writes the label of count, sides and modifier ("99D100+99") and a terminator; returns its length.
// Inline, like format_decimal: the timer handler builds a label four times a second.
constexpr std::size_t format_label(char (&out)[LABEL_CAPACITY], std::int32_t count,
                                   std::int32_t modifier, std::int32_t sides) {
  std::size_t length = format_decimal(out, count);
  out[length++] = 'D';
  length += format_decimal(out + length, sides);
  out[length++] = '+';
  length += format_decimal(out + length, modifier);
  return length;
}

}  // namespace pipkit
