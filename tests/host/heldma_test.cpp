// The DMA helpers' control-register steps, and the splash's frames per brightness level.
#include "extensions/heldma.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "extensions/helsplash.h"

namespace {

// DMA3CNT_H as the helpers see it: records its value after every edit; the channel finishes (the
// enable bit clears) as soon as the register is read while enabled.
struct RecordingControl {
  std::uint16_t* value;
  std::vector<std::uint16_t>* after_each;
  std::uint16_t read() const {
    const std::uint16_t v = *value;
    *value = static_cast<std::uint16_t>(v & ~hw::dmacnt::ENABLE);
    return v;
  }
  void set_bits(std::uint16_t mask) const { record(static_cast<std::uint16_t>(*value | mask)); }
  void clear_bits(std::uint16_t mask) const { record(static_cast<std::uint16_t>(*value & ~mask)); }
  void record(std::uint16_t v) const {
    *value = v;
    after_each->push_back(v);
  }
};

enum class Op { Copy16, Copy32, Set16, Set32 };

std::vector<std::uint16_t> steps(Op op, std::uint16_t start) {
  std::uint16_t value = start;
  std::vector<std::uint16_t> after_each;
  const RecordingControl cnt{&value, &after_each};
  const bool words = op == Op::Copy32 || op == Op::Set32;
  if (op == Op::Copy16 || op == Op::Copy32) {
    hel::dma::start_copy(cnt, words);
  } else {
    hel::dma::start_fill(cnt, words);
    hel::dma::finish_fill(cnt);
  }
  return after_each;
}

TEST(HelDma, ControlStepsInOrder) {
  struct Case {
    Op op;
    std::uint16_t start;
    std::vector<std::uint16_t> after_each;
  } const cases[] = {
      // units 16, timing at once, enable; address control, repeat and interrupt as they were
      {Op::Copy16, 0x7FFF, {0x7BFF, 0x4BFF, 0xCBFF}},
      {Op::Copy16, 0x0000, {0x0000, 0x0000, 0x8000}},
      // units cleared then set to 32, timing, enable
      {Op::Copy32, 0x0000, {0x0000, 0x0400, 0x0400, 0x8400}},
      {Op::Copy32, 0x3180, {0x3180, 0x3580, 0x0580, 0x8580}},
      // units, timing, destination increment, source cleared then fixed, no repeat, no
      // interrupt, enable; when done the source control back at increment
      {Op::Set16, 0x7FFF, {0x7BFF, 0x4BFF, 0x4B9F, 0x4A1F, 0x4B1F, 0x491F, 0x091F, 0x891F, 0x081F}},
      {Op::Set32,
       0x0000,
       {0x0000, 0x0400, 0x0400, 0x0400, 0x0400, 0x0500, 0x0500, 0x0500, 0x8500, 0x0400}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.after_each, steps(c.op, c.start))
        << "op " << static_cast<int>(c.op) << " from " << c.start;
}

TEST(HelSplash, FramesPerBrightnessLevel) {
  struct Case {
    std::uint8_t step;
    unsigned frames;
  } const cases[] = {{1, 16}, {6, 3}, {7, 3}, {8, 2}, {15, 2}, {16, 1}, {255, 1}, {0, 16}};
  for (const Case& c : cases)
    EXPECT_EQ(c.frames, hel::splash::frames_per_level(c.step)) << int{c.step};
}

}  // namespace
