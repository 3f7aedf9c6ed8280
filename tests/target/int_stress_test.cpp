// The dispatcher under load: a fast timer interrupt and the vertical blank nest into each other
// for thousands of frames while the main program allocates, fills, checks and frees heap blocks.
// The handlers check their own invariants; at the end nothing may be lost or corrupted and the
// interrupt-mode stack must have stayed inside its 160 bytes.
#include <cstdint>
#include <cstdlib>

#include "framework/test.h"
#include "library/hw/hw.h"
#include "library/int.h"
#include "library/vev.h"

extern "C" char __sp_usr[];
extern "C" char __sp_irq[];

namespace {

constexpr std::uint32_t FRAMES = 3000;
constexpr std::uint32_t CYCLES_PER_FRAME = 280896;
constexpr std::uint16_t TICK_PERIOD = 3000;  // cycles: about 94 ticks per frame
constexpr std::uint32_t PAINT = 0x5AFEC0DE;

volatile std::uint32_t ticks;
volatile std::uint32_t frames;
volatile std::uint32_t depth_now;  // handlers running, nested
volatile std::uint32_t deepest;
volatile std::uint32_t handler_faults;  // a handler found its own state broken
volatile std::uint32_t late_frames;     // the frame handler ran outside the vertical blank
volatile std::uint32_t frames_nested_into;

// Fills a stack buffer, lets time pass (and interrupts nest), then checks the buffer.
template <unsigned Words>
bool stack_survives(std::uint32_t seed, unsigned spins) {
  volatile std::uint32_t buffer[Words];
  for (unsigned i = 0; i < Words; ++i) buffer[i] = seed * 2654435761u + i;
  for (unsigned i = 0; i < spins; ++i) asm volatile("");
  bool intact = true;
  for (unsigned i = 0; i < Words; ++i) intact = intact && buffer[i] == seed * 2654435761u + i;
  return intact;
}

void tick() {
  std::uint32_t n;
  {
    vev::InterruptsOff section;  // a tick nested through the frame handler also counts
    n = ticks;
    ticks = n + 1;
  }
  const std::uint32_t depth = depth_now + 1;
  depth_now = depth;
  if (depth > deepest) deepest = depth;
  if (!stack_survives<8>(n, 4)) handler_faults = handler_faults + 1;
  depth_now = depth - 1;
}

void frame() {
  if (hw::VCOUNT.read() < 160) late_frames = late_frames + 1;
  const std::uint32_t depth = depth_now + 1;
  depth_now = depth;
  if (depth > deepest) deepest = depth;
  const std::uint32_t ticks_at_start = ticks;
  const std::uint32_t n = frames;
  if (!stack_survives<64>(n, 300)) handler_faults = handler_faults + 1;
  if (ticks != ticks_at_start) frames_nested_into = frames_nested_into + 1;
  frames = n + 1;
  depth_now = depth - 1;
}

struct Block {
  std::uint32_t* words;
  std::uint32_t count;
  std::uint32_t serial;
};

std::uint32_t pattern(std::uint32_t serial, std::uint32_t i) {
  return (serial << 12) ^ (i * 40503u) ^ 0xA5A5A5A5u;
}

// Checks and frees the block's words.
bool release(Block& b) {
  bool intact = true;
  for (std::uint32_t i = 0; i < b.count; ++i) intact = intact && b.words[i] == pattern(b.serial, i);
  std::free(b.words);
  b.words = nullptr;
  return intact;
}

std::uint32_t interrupt_stack_used() {
  auto* word = reinterpret_cast<std::uint32_t*>(__sp_usr);
  auto* const top = reinterpret_cast<std::uint32_t*>(__sp_irq);
  while (word < top && *word == PAINT) ++word;
  return static_cast<std::uint32_t>(reinterpret_cast<char*>(top) - reinterpret_cast<char*>(word));
}

}  // namespace

TEST_CASE(timer_and_vertical_blank_nest_for_thousands_of_frames_while_the_heap_churns) {
  vev_Init();
  for (auto* word = reinterpret_cast<std::uint32_t*>(__sp_usr);
       word < reinterpret_cast<std::uint32_t*>(__sp_irq); ++word)
    *word = PAINT;

  // Timers 1 and 2 count timer 0's overflows in hardware: the requests the tick must all serve.
  hw::TMCNT_L[0].write(static_cast<std::uint16_t>(0x10000 - TICK_PERIOD));
  hw::TMCNT_L[1].write(0);
  hw::TMCNT_L[2].write(0);
  hw::TMCNT_H[2].write(hw::tmcnt::ENABLE | hw::tmcnt::CASCADE);
  hw::TMCNT_H[1].write(hw::tmcnt::ENABLE | hw::tmcnt::CASCADE);
  vev_StartIntHandler(3, tick);
  vev_StartIntHandler(0, frame);
  const std::uint32_t start = target_test::emulated_cycles();
  hw::TMCNT_H[0].write(hw::tmcnt::ENABLE | hw::tmcnt::IRQ);

  Block blocks[24] = {};
  std::uint32_t serial = 0;
  std::uint32_t corrupted = 0;
  std::uint32_t refused = 0;
  std::uint32_t seed = 12345;
  while (frames < FRAMES) {
    Block& b = blocks[serial % 24];
    if (b.words != nullptr && !release(b)) ++corrupted;
    seed = seed * 1103515245u + 12345u;
    b.count = 2 + (seed >> 16) % 256;
    b.serial = ++serial;
    b.words = static_cast<std::uint32_t*>(std::malloc(b.count * 4));
    if (b.words == nullptr) {
      ++refused;
      continue;
    }
    for (std::uint32_t i = 0; i < b.count; ++i) b.words[i] = pattern(b.serial, i);
  }

  hw::TMCNT_H[0].write(0);
  const std::uint32_t elapsed = target_test::emulated_cycles() - start;
  hw::IME.write(0);
  const std::uint32_t requested =
      (std::uint32_t{hw::TMCNT_L[2].read()} << 16) | hw::TMCNT_L[1].read();
  hw::TMCNT_H[1].write(0);
  hw::TMCNT_H[2].write(0);
  // The last request may still be pending.
  const std::uint32_t pending = (hw::IF.read() & hw::irq::TIMER0) != 0 ? 1 : 0;
  vev_InitIntrTable();
  hw::IE.write(0);
  for (auto& b : blocks)
    if (b.words != nullptr && !release(b)) ++corrupted;

  const std::uint32_t stack_used = interrupt_stack_used();
  target_test::log(
      "%lu frames, %lu ticks, %lu blocks, %lu frames with a nested tick, %lu levels deep, "
      "interrupt stack %lu bytes",
      static_cast<unsigned long>(frames), static_cast<unsigned long>(ticks),
      static_cast<unsigned long>(serial), static_cast<unsigned long>(frames_nested_into),
      static_cast<unsigned long>(deepest), static_cast<unsigned long>(stack_used));
  CHECK_EQ(0u, corrupted);
  CHECK_EQ(0u, refused);
  CHECK_EQ(0u, handler_faults);
  CHECK_EQ(0u, late_frames);
  CHECK_EQ(requested, ticks + pending);
  const std::uint32_t expected_frames = elapsed / CYCLES_PER_FRAME;
  CHECK(frames + 1 >= expected_frames && frames <= expected_frames + 1);
  CHECK(frames_nested_into > FRAMES / 4);
  CHECK(stack_used < static_cast<std::uint32_t>(__sp_irq - __sp_usr));
}
