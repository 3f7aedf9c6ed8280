// Six sources at once: timers 0, 1 and 2 every 3,001, 4,999 and 7,919 cycles, the vertical
// blank, every horizontal blank and the counter match, with handlers that count inside critical
// sections and nest into one another, while the program takes critical sections of its own. At
// the end every request must have been counted once, no critical section may have lost an
// update, the interrupt stack must have held every level and the user stack's suspended frames
// must be as they were. INT_LOAD_FRAMES sets the length: a short run here; the image
// int_load_soak runs the same load for thousands of frames (ctest --test-dir build -L soak).
#include <cstdint>

#include "framework/test.h"
#include "library/critical.h"
#include "library/hw/hw.h"
#include "library/int.h"
#include "suspended_frames.h"

#ifndef INT_LOAD_FRAMES
#define INT_LOAD_FRAMES 300
#endif

extern "C" char __sp_usr[];
extern "C" char __sp_irq[];

namespace {

constexpr std::uint32_t FRAMES = INT_LOAD_FRAMES;
constexpr std::uint32_t CYCLES_PER_FRAME = 280896;
constexpr std::uint32_t CYCLES_PER_LINE = 1232;
constexpr std::uint16_t MATCH_LINE = 100;
constexpr std::uint32_t PAINT = 0x5AFEC0DE;
constexpr std::uint32_t BIOS_FRAME_BYTES = 24;
constexpr unsigned ROOM_FRAMES = 6;  // BIOS frames the interrupt stack holds

struct Timer {
  unsigned number;
  std::uint32_t period;  // cycles
};
constexpr Timer TIMERS[] = {{0, 3001}, {1, 4999}, {2, 7919}};

volatile std::uint32_t counts[INT_COUNT];
volatile std::uint32_t all_counts;  // every handler's and the program's, in critical sections
volatile std::uint32_t program_counts;
volatile std::uint32_t depth_now;  // handlers running, nested
volatile std::uint32_t deepest;
volatile std::uint32_t faults;  // a handler or the program found its stack words changed

// Fills two stack words, lets time pass (and interrupts nest), then checks them.
bool stack_survives(std::uint32_t seed, unsigned spins) {
  volatile std::uint32_t words[2] = {seed, ~seed};
  for (unsigned i = 0; i < spins; ++i) asm volatile("");
  return words[0] == seed && words[1] == ~seed;
}

template <unsigned N, unsigned Spins>
void counted() {
  const std::uint32_t depth = depth_now + 1;
  depth_now = depth;
  if (depth > deepest) deepest = depth;
  std::uint32_t n;
  {
    vev::InterruptsOff section;
    n = counts[N] + 1;
    counts[N] = n;
    all_counts = all_counts + 1;
  }
  if (!stack_survives(n * 16 + N, Spins)) {
    vev::InterruptsOff section;
    faults = faults + 1;
  }
  depth_now = depth - 1;
}

// The interrupt stack's deepest use, from the paint left below its top.
std::uint32_t interrupt_stack_used() {
  auto* word = reinterpret_cast<const volatile std::uint32_t*>(__sp_usr);
  auto* const top = reinterpret_cast<const volatile std::uint32_t*>(__sp_irq);
  while (word < top && *word == PAINT) ++word;
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(top) -
                                    reinterpret_cast<std::uintptr_t>(word));
}

// Cycles timer `t` ran: its overflows (served and pending) and the count since the last one.
std::uint32_t timer_ran(const Timer& t, std::uint32_t overflows, std::uint16_t counter) {
  return overflows * t.period + (counter - (0x10000u - t.period));
}

std::uint32_t timer_cycles[3];

// The vertical blank's handler is the longest, so the others pile up in it; the horizontal
// blank's is the shortest, as it comes every line.
void run_load() {
  vev_StartIntHandler(0, counted<0, 1000>);
  vev_StartIntHandler(1, counted<1, 0>);
  hw::DISPSTAT.write(
      static_cast<std::uint16_t>((hw::DISPSTAT.read() & ~hw::dispstat::VCOUNT_SETTING.mask()) |
                                 hw::dispstat::VCOUNT_SETTING.bits(MATCH_LINE)));
  vev_StartIntHandler(2, counted<2, 200>);
  vev_StartIntHandler(3, counted<3, 20>);
  vev_StartIntHandler(4, counted<4, 40>);
  vev_StartIntHandler(5, counted<5, 80>);
  hw::IME.write(0);
  for (const Timer& t : TIMERS)
    hw::TMCNT_L[t.number].write(static_cast<std::uint16_t>(0x10000u - t.period));
  hw::IF.acknowledge(hw::irq::ALL);
  for (const Timer& t : TIMERS) hw::TMCNT_H[t.number].write(hw::tmcnt::ENABLE | hw::tmcnt::IRQ);
  hw::IME.write(1);

  std::uint32_t seed = 1;
  while (counts[0] < FRAMES) {
    {
      vev::InterruptsOff section;
      all_counts = all_counts + 1;
      program_counts = program_counts + 1;
    }
    if (!stack_survives(seed++, 50)) {
      vev::InterruptsOff section;
      faults = faults + 1;
    }
  }

  hw::IME.write(0);
  for (const Timer& t : TIMERS) hw::TMCNT_H[t.number].write(0);
  const std::uint16_t pending = hw::IF.read();
  for (const Timer& t : TIMERS) {
    const unsigned intno = 3 + t.number;
    const std::uint32_t overflows =
        counts[intno] + ((pending & hw::irq::bit(intno)) != 0 ? 1u : 0u);
    timer_cycles[t.number] = timer_ran(t, overflows, hw::TMCNT_L[t.number].read());
  }
  for (std::uint8_t n = 0; n <= 5; ++n) vev_StopIntHandler(n);
  hw::IF.acknowledge(hw::irq::ALL);
}

bool within(std::uint32_t value, std::uint32_t expected, std::uint32_t slack) {
  return value + slack >= expected && value <= expected + slack;
}

}  // namespace

TEST_CASE(six_sources_nest_for_many_frames_and_every_request_is_counted) {
  for (auto* word = reinterpret_cast<volatile std::uint32_t*>(__sp_usr);
       word < reinterpret_cast<volatile std::uint32_t*>(__sp_irq); ++word)
    *word = PAINT;

  const std::size_t words_kept = suspended_frames::run_keeping(run_load);
  const std::uint32_t stack_used = interrupt_stack_used();
  const std::uint32_t ran = timer_cycles[0];
  target_test::log(
      "%lu cycles: %lu frames, %lu lines, %lu matches, timers %lu %lu %lu; %lu levels deep, "
      "interrupt stack %lu bytes",
      static_cast<unsigned long>(ran), static_cast<unsigned long>(counts[0]),
      static_cast<unsigned long>(counts[1]), static_cast<unsigned long>(counts[2]),
      static_cast<unsigned long>(counts[3]), static_cast<unsigned long>(counts[4]),
      static_cast<unsigned long>(counts[5]), static_cast<unsigned long>(deepest),
      static_cast<unsigned long>(stack_used));

  // The three timers ran side by side: a lost overflow would put one a whole period off.
  CHECK(within(timer_cycles[1], ran, 64));
  CHECK(within(timer_cycles[2], ran, 64));
  CHECK(within(counts[0], ran / CYCLES_PER_FRAME, 1));
  // The emulator drops about one horizontal blank's request in a thousand frames once timers
  // request too, whatever the dispatcher and however short the handlers: allowed for, and no more.
  const std::uint32_t lines = ran / CYCLES_PER_LINE;
  CHECK(counts[1] + 2 + FRAMES / 400 >= lines && counts[1] <= lines + 2);
  CHECK(within(counts[2], ran / CYCLES_PER_FRAME, 1));
  std::uint32_t handled = program_counts;
  for (unsigned n = 0; n <= 5; ++n) handled += counts[n];
  CHECK_EQ(handled, all_counts);
  CHECK_EQ(0u, faults);
  CHECK(deepest > ROOM_FRAMES);  // deeper than the interrupt stack's frames: levels moved out
  CHECK(stack_used <= ROOM_FRAMES * BIOS_FRAME_BYTES);
  CHECK(words_kept > 0);
}
