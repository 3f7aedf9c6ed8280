// Throwing the dice and building the texts of a roll, in fast internal RAM: a roll of 99 dice
// must be on screen in the frame after the key is released.
#include "roll.h"

#include "dice.h"

namespace pipkit {
namespace {

// Appends characters up to `capacity`; what does not fit is counted, not written.
class BoundedText {
 public:
  BoundedText(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
  void put(char c) {
    if (length_ < capacity_) out_[length_] = c;
    ++length_;
  }
  void put(const char* text) {
    while (*text != '\0') put(*text++);
  }
  void put_number(std::int32_t value) {
    char digits[DECIMAL_CAPACITY];
    format_decimal(digits, value);
    put(digits);
  }
  std::size_t length() const { return length_; }

 private:
  char* out_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

// Ends the detail text: a text longer than the detail view keeps its first DETAIL_CUT characters
// and "...".
void finish_detail(char (&detail)[DETAIL_CELLS + 1], std::size_t length) {
  if (length > DETAIL_CELLS) {
    detail[DETAIL_CUT] = '.';
    detail[DETAIL_CUT + 1] = '.';
    detail[DETAIL_CUT + 2] = '.';
    length = DETAIL_CELLS;
  }
  detail[length] = '\0';
}

}  // namespace

void throw_dice(RollTexts& texts, DiceGenerator& generator, std::int32_t count, std::int32_t sides,
                std::int32_t modifier) {
  BoundedText detail(texts.detail, DETAIL_CELLS + 1);
  std::int32_t sum = 0;
  detail.put('(');
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::int32_t value = die_value(generator.draw(), sides);
    sum += value;
    detail.put_number(value);
    if (i != count) detail.put('+');
  }
  detail.put(")+");
  detail.put_number(modifier);
  finish_detail(texts.detail, detail.length());

  texts.total = modifier + sum;
  BoundedText result(texts.result, RESULT_CELLS);
  result.put("Rolled: ");
  result.put_number(texts.total);
  result.put("  ");
  texts.result[result.length() < RESULT_CELLS ? result.length() : RESULT_CELLS] = '\0';
}

}  // namespace pipkit
