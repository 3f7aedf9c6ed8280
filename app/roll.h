// Rolling a dice line: the seeded generator of the application, the generator that throws the
// dice, the die formula and the two texts of a roll. Hardware-free: the caller passes the moment
// of the roll in and draws the texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dice.h"

// State of the application's multiplicative generator: (1389796 × SEED) mod (2^31 − 1).
extern double SEED;

// Sets SEED to `seed` (converted to double) when `seed` is not 0; 0 leaves SEED unchanged.
void rand_seed(std::int32_t seed);

namespace pipkit {

// Advances SEED: p = 1389796 × SEED, SEED = p − trunc(p / (2^31 − 1)) × (2^31 − 1); returns the
// new SEED. For SEED in 1 … 2^31 − 2 every step is exact. (In this namespace because the C
// library declares a `random` of its own.)
double random();

// Die value of a draw r (0 … 2^31 − 1) for a die of `sides` (≥ 1): trunc(r × sides × 2^−31) + 1,
// always 1 … sides.
constexpr std::int32_t die_value(std::uint32_t r, std::int32_t sides) {
  return static_cast<std::int32_t>((std::uint64_t{r} * static_cast<std::uint32_t>(sides)) >> 31) +
         1;
}

// The generator the dice are thrown with (xoshiro128**): draws uniform over 0 … 2^31 − 1. Its
// state carries over from roll to roll, and every roll stirs the moment it happens into it, so the
// same keys pressed at another moment throw other dice.
class DiceGenerator {
 public:
  constexpr DiceGenerator() = default;
  // Mixes `moment` (any value that differs from moment to moment) into every word of the state.
  constexpr void stir(std::uint32_t moment) {
    for (std::uint32_t& word : state_) {
      moment += 0x9E3779B9u;  // a splitmix step per word: every bit of `moment` reaches every word
      std::uint32_t z = moment;
      z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
      z = (z ^ (z >> 13)) * 0xC2B2AE35u;
      word ^= z ^ (z >> 16);
    }
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;  // never all zero
  }
  // The next draw, 0 … 2^31 − 1.
  constexpr std::uint32_t draw() {
    const std::uint32_t result = rotl(state_[1] * 5u, 7) * 9u;
    const std::uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 11);
    return result >> 1;
  }

 private:
  static constexpr std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

  std::uint32_t state_[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x0D1F2A3Bu};
};

// The moment of a roll: the frame counter and timer 3's counter, which advances 4,389 counts a
// frame and so tells 65,536 frames apart at the same point of a frame.
constexpr std::uint32_t roll_moment(std::uint8_t frame_counter, std::uint16_t timer_counter) {
  return (std::uint32_t{frame_counter} << 16) | timer_counter;
}

// The detail view's text from text row 10 (rows 10 to 18, 15 characters each); a longer detail
// is cut to its first 132 characters and "...".
inline constexpr std::size_t DETAIL_CELLS = 135;
inline constexpr std::size_t DETAIL_CUT = 132;
// "Rolled: " and the total with its two trailing spaces, padded to a whole text row.
inline constexpr std::size_t RESULT_CELLS = 15;

struct RollTexts {
  char detail[DETAIL_CELLS + 1];  // "(4+6+1)+2", terminated
  char result[RESULT_CELLS + 1];  // "Rolled: 13  ", terminated
  std::int32_t total;
};

// Appends characters up to `capacity`. Once more has been offered than fits, the text is full:
// further characters are dropped unformatted and length() stays above the capacity.
class BoundedText {
 public:
  constexpr BoundedText(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
  constexpr bool full() const { return length_ > capacity_; }
  constexpr void put(char c) {
    if (length_ < capacity_) out_[length_] = c;
    if (!full()) ++length_;
  }
  constexpr void put(const char* text) {
    while (*text != '\0' && !full()) put(*text++);
  }
  constexpr void put_number(std::int32_t value) {
    if (full()) return;
    char digits[DECIMAL_CAPACITY] = {};
    format_decimal(digits, value);
    put(digits);
  }
  // The characters written, or capacity + 1 when the text was full.
  constexpr std::size_t length() const { return length_; }

 private:
  char* out_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

// Throws `count` dice of `sides` with draws from `draw()` and builds both texts: the detail "("
// with the die values joined by "+", then ")+" and the modifier, cut to the detail view; the result
// "Rolled: ", modifier plus the sum, and two spaces, cut to a text row. No heap, no formatted
// printing.
template <typename Draw>
constexpr void build_roll_texts(RollTexts& texts, Draw&& draw, std::int32_t count,
                                std::int32_t sides, std::int32_t modifier) {
  BoundedText detail(texts.detail, DETAIL_CELLS + 1);
  std::int32_t sum = 0;
  detail.put('(');
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::int32_t value = die_value(draw(), sides);
    sum += value;
    detail.put_number(value);
    if (i != count) detail.put('+');
  }
  detail.put(")+");
  detail.put_number(modifier);
  std::size_t length = detail.length();
  if (length > DETAIL_CELLS) {
    for (std::size_t i = DETAIL_CUT; i < DETAIL_CELLS; ++i) texts.detail[i] = '.';
    length = DETAIL_CELLS;
  }
  texts.detail[length] = '\0';

  texts.total = modifier + sum;
  BoundedText result(texts.result, RESULT_CELLS);
  result.put("Rolled: ");
  result.put_number(texts.total);
  result.put("  ");
  texts.result[result.length() < RESULT_CELLS ? result.length() : RESULT_CELLS] = '\0';
}

// The generator every roll of the application throws with.
extern DiceGenerator dice_generator;

}  // namespace pipkit
