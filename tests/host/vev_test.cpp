// The display-control step of the library reset: its ten edits, in order.
#include "library/vev.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A register that records its value after every edit.
struct RecordingRegister {
  std::uint16_t* value;
  std::vector<std::uint16_t>* after_each;
  void set_bits(std::uint16_t mask) const { record(static_cast<std::uint16_t>(*value | mask)); }
  void clear_bits(std::uint16_t mask) const { record(static_cast<std::uint16_t>(*value & ~mask)); }
  void record(std::uint16_t v) const {
    *value = v;
    after_each->push_back(v);
  }
};

TEST(ResetDisplayControl, TenEditsInOrder) {
  struct Case {
    std::uint16_t start;
    std::vector<std::uint16_t> after_each;
  } const cases[] = {
      // forced blank on, BG2 on, mode cleared, mode 1, forced blank off twice, BG0..BG3 off
      {0x0000, {0x0080, 0x0480, 0x0480, 0x0481, 0x0401, 0x0401, 0x0401, 0x0401, 0x0001, 0x0001}},
      {0xFFFF, {0xFFFF, 0xFFFF, 0xFFF8, 0xFFF9, 0xFF79, 0xFF79, 0xFE79, 0xFC79, 0xF879, 0xF079}},
      {0x0B06, {0x0B86, 0x0F86, 0x0F80, 0x0F81, 0x0F01, 0x0F01, 0x0E01, 0x0C01, 0x0801, 0x0001}},
  };
  for (const auto& c : cases) {
    std::uint16_t value = c.start;
    std::vector<std::uint16_t> after_each;
    vev::reset_display_control(RecordingRegister{&value, &after_each});
    EXPECT_EQ(after_each, c.after_each) << "from " << c.start;
  }
}

}  // namespace
