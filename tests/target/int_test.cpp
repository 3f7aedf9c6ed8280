// The interrupt table and the dispatcher on the console: which entry a request reaches, the order
// of simultaneous requests, nesting, the environment handlers run in, the default handler's
// report, and what vev_StartIntHandler and vev_StopIntHandler change.
#include <array>
#include <cstdint>
#include <utility>

#include "framework/test.h"
#include "library/assert.h"
#include "library/hw/hw.h"
#include "library/int.h"
#include "suspended_frames.h"

extern "C" char __sp_usr[];

// ARM helpers. current_status returns CPSR. enter_interrupt_as_processor enters the BIOS's
// interrupt entry as the processor does on a request: interrupt mode with interrupts masked, the
// interrupted status in SPSR, the return address + 4 in LR (the BIOS returns to LR - 4); the
// interrupted stack pointer is `stack_offset` bytes below the caller's. probe_arm is an ARM
// handler: it passes CPSR and its stack pointer on entry to probe_arm_rest.
extern "C" {
std::uint32_t current_status();
void enter_interrupt_as_processor(std::uintptr_t bios_entry, std::uint32_t stack_offset);
void probe_arm();
void probe_arm_rest(std::uint32_t status, std::uintptr_t stack);
}
asm(R"(
    .pushsection .text.int_test_arm, "ax", %progbits
    .arm
    .align 2
    .global current_status, enter_interrupt_as_processor, probe_arm
    .type current_status, %function
current_status:
    mrs     r0, cpsr
    bx      lr

    .type enter_interrupt_as_processor, %function
enter_interrupt_as_processor:
    push    {r4, lr}
    mov     r4, r1
    sub     sp, sp, r4
    mrs     r1, cpsr
    msr     cpsr_c, #0x92
    msr     spsr_cxsf, r1
    add     lr, pc, #4
    bx      r0
    add     sp, sp, r4
    pop     {r4, lr}
    bx      lr

    .type probe_arm, %function
probe_arm:
    mrs     r0, cpsr
    mov     r1, sp
    ldr     r2, =probe_arm_rest
    bx      r2
    .pool
    .popsection
)");

namespace {

volatile std::uint32_t calls[INT_COUNT];
volatile std::uint8_t order[8];
volatile unsigned order_length;

void note(std::uint8_t event) {
  if (order_length < sizeof order) order[order_length] = event;
  order_length = order_length + 1;
}

template <unsigned N>
void count() {
  calls[N] = calls[N] + 1;
}

constexpr IntFn COUNTERS[INT_COUNT] = {count<0>,  count<1>,  count<2>,  count<3>, count<4>,
                                       count<5>,  count<6>,  count<7>,  count<8>, count<9>,
                                       count<10>, count<11>, count<12>, count<13>};

void stop_timers() {
  for (unsigned t = 0; t < 4; ++t) hw::TMCNT_H[t].write(0);
}

// Interrupts off, no source enabled or pending, every entry default, no count.
void quiet() {
  hw::IME.write(0);
  stop_timers();
  hw::KEYCNT.write(0);
  hw::IE.write(0);
  hw::DISPSTAT.clear_bits(hw::dispstat::IRQ_ENABLES);
  hw::IF.acknowledge(hw::irq::ALL);
  vev_InitIntrTable();
  for (auto& c : calls) c = 0;
  order_length = 0;
}

bool wait_for(volatile std::uint32_t& counter, std::uint32_t at_least, unsigned frames = 3) {
  const std::uint32_t limit = target_test::emulated_cycles() + frames * 280896u;
  while (counter < at_least) {
    if (static_cast<std::int32_t>(target_test::emulated_cycles() - limit) > 0) return false;
  }
  return true;
}

void wait_pending(std::uint16_t if_bits) {
  for (unsigned i = 0; i < 200000 && (hw::IF.read() & if_bits) != if_bits; ++i) {
  }
}

// Requests timer `t`'s overflow interrupt once: one tick of 1024 cycles from 0xFFFF, then the
// timer is stopped before it could overflow again.
void timer_once(unsigned t) {
  hw::TMCNT_H[t].write(0);
  hw::TMCNT_L[t].write(0xFFFF);
  hw::TMCNT_H[t].write(hw::tmcnt::ENABLE | hw::tmcnt::IRQ | hw::tmcnt::PRESCALE_1024);
  hw::TMCNT_L[t].write(0);  // the reload of any later overflow, 2^26 cycles away
  while (hw::TMCNT_L[t].read() == 0xFFFF) {
  }
  hw::TMCNT_H[t].write(0);
}

volatile std::uint32_t dma_word;

// Makes source `n` request its interrupt (for the display sources, the next time they occur).
void request(unsigned n) {
  if (n <= 2) {
    if (n == 2)
      hw::DISPSTAT.write(
          static_cast<std::uint16_t>((hw::DISPSTAT.read() & ~hw::dispstat::VCOUNT_SETTING.mask()) |
                                     hw::dispstat::VCOUNT_SETTING.bits(100)));
    return;  // vertical blank, horizontal blank and the counter match come by themselves
  }
  if (n <= 6) return timer_once(n - 3);
  if (n == 7) {
    hw::RCNT.write(0);
    hw::SIOCNT.write(hw::siocnt::IRQ | hw::siocnt::INTERNAL_CLOCK);  // normal mode
    hw::SIOCNT.write(hw::siocnt::IRQ | hw::siocnt::INTERNAL_CLOCK | hw::siocnt::START);
    return;
  }
  if (n <= 11) {
    const hw::DmaRegisters dma = hw::dma(n - 8);
    dma.sad.write(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&dma_word)));
    dma.dad.write(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&dma_word)));
    dma.cnt_l.write(1);
    dma.cnt_h.write(hw::dmacnt::ENABLE | hw::dmacnt::IRQ);  // started at once
    return;
  }
  target_test::hold_keys(hw::KEY_A);  // 12: the keypad, A held
  hw::KEYCNT.write(hw::keycnt::IRQ | hw::KEY_A);
}

std::uintptr_t stack_pointer() {
  std::uintptr_t sp;
  asm volatile("mov %0, sp" : "=r"(sp));
  return sp;
}

std::uint32_t screen_hash() {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < hw::SCREEN_WIDTH * hw::SCREEN_HEIGHT; ++i)
    h = (h ^ hw::BITMAP_PAGE0.read16(i)) * 16777619u;
  return h;
}

}  // namespace

TEST_CASE(every_source_reaches_its_own_entry) {
  for (unsigned n = 0; n <= 12; ++n) {
    quiet();
    for (unsigned e = 0; e < INT_COUNT; ++e) IntrTable[e] = COUNTERS[e];
    vev_StartIntHandler(static_cast<std::uint8_t>(n), COUNTERS[n]);
    request(n);
    const bool reached = wait_for(calls[n], 1);
    quiet();
    target_test::hold_keys(0);
    if (!CHECK(reached)) target_test::log("source %u never reached entry %u", n, n);
    for (unsigned e = 0; e < INT_COUNT; ++e) {
      if (e != n && calls[e] != 0) {
        CHECK(calls[e] == 0);
        target_test::log("source %u reached entry %u", n, e);
      }
    }
  }
}

TEST_CASE(an_entry_with_nothing_pending_calls_entry_13_and_acknowledges_nothing) {
  quiet();
  for (unsigned e = 0; e < INT_COUNT; ++e) IntrTable[e] = COUNTERS[e];
  timer_once(2);  // timer 2's request stays pending in IF but is not enabled
  hw::IE.write(hw::irq::TIMER1);
  enter_interrupt_as_processor(hw::BIOS_IRQ_ENTRY, 0);
  CHECK_EQ(1, calls[13]);
  CHECK_EQ(0, calls[5]);
  CHECK_EQ(hw::irq::TIMER2, hw::IF.read() & hw::irq::TIMER2);
  quiet();
}

namespace {
constexpr std::uint16_t VBLANK_AND_TIMER3 = hw::irq::VBLANK | hw::irq::TIMER3;
void vblank_logged() {
  note(0);
  note(static_cast<std::uint8_t>(hw::IF.read() & VBLANK_AND_TIMER3));
}
void timer3_logged() {
  note(6);
  note(static_cast<std::uint8_t>(hw::IF.read() & VBLANK_AND_TIMER3));
}
}  // namespace

// Both requests pending when IME goes on: vertical blank is selected and acknowledged first; the
// nested entry for timer 3 runs its handler to the end before vertical blank's handler starts.
TEST_CASE(simultaneous_requests_are_selected_by_priority_and_complete_in_reverse) {
  quiet();
  vev_StartIntHandler(0, vblank_logged);
  vev_StartIntHandler(6, timer3_logged);
  hw::IME.write(0);
  timer_once(3);
  wait_pending(VBLANK_AND_TIMER3);
  CHECK_EQ(VBLANK_AND_TIMER3, hw::IF.read() & VBLANK_AND_TIMER3);
  order_length = 0;
  hw::IME.write(1);
  for (unsigned i = 0; i < 10000 && order_length < 4; ++i) {
  }
  hw::IME.write(0);
  CHECK_EQ(4u, order_length);
  CHECK_EQ(6, order[0]);  // timer 3's handler first, with both requests already acknowledged
  CHECK_EQ(0, order[1]);
  CHECK_EQ(0, order[2]);
  CHECK_EQ(0, order[3]);
  quiet();
}

namespace {
constexpr std::uint16_t FAST_PERIOD = 2000;
volatile unsigned depth;
volatile unsigned deepest;
volatile std::uintptr_t frame_at_depth[3];

void reentered_timer0() {
  const unsigned d = depth + 1;
  depth = d;
  if (d > deepest) deepest = d;
  if (d < 3) frame_at_depth[d] = stack_pointer();
  calls[3] = calls[3] + 1;
  if (d == 2) hw::TMCNT_H[0].write(0);  // no third entry
  if (d == 1) {
    // Stays until the timer's next overflow has entered this handler again.
    for (unsigned i = 0; i < 50000 && calls[3] < 2; ++i) {
    }
  }
  depth = d - 1;
}
}  // namespace

TEST_CASE(a_source_that_fires_again_nests_into_its_own_handler) {
  quiet();
  depth = 0;
  deepest = 0;
  vev_StartIntHandler(3, reentered_timer0);
  hw::TMCNT_L[0].write(static_cast<std::uint16_t>(0x10000 - FAST_PERIOD));
  hw::TMCNT_H[0].write(hw::tmcnt::ENABLE | hw::tmcnt::IRQ);
  wait_for(calls[3], 2);
  quiet();
  CHECK_EQ(2u, deepest);
  // Both levels ran on the user stack, the nested one below the first.
  CHECK(frame_at_depth[1] < reinterpret_cast<std::uintptr_t>(__sp_usr));
  CHECK(frame_at_depth[2] < frame_at_depth[1]);
}

namespace {
volatile std::uint32_t seen_status;
volatile std::uint16_t seen_ime;
volatile std::uintptr_t seen_stack;

// Records its environment and leaves IME off, which the dispatcher undoes.
void probe_with(std::uint32_t status, std::uintptr_t stack) {
  seen_status = status;
  seen_ime = hw::IME.read();
  seen_stack = stack;
  hw::IME.write(0);
}
void probe_thumb() { probe_with(current_status(), stack_pointer()); }
}  // namespace

extern "C" void probe_arm_rest(std::uint32_t status, std::uintptr_t stack) {
  probe_with(status, stack);
}

TEST_CASE(handlers_of_either_instruction_set_run_in_system_mode_with_interrupts_on) {
  struct Case {
    const char* name;
    IntFn handler;
  } const cases[] = {{"thumb", probe_thumb}, {"arm", probe_arm}};
  for (const auto& c : cases) {
    quiet();
    seen_status = 0;
    seen_stack = 0;
    vev_StartIntHandler(5, c.handler);
    timer_once(2);
    const std::uint16_t ime_after = hw::IME.read();
    quiet();
    target_test::log("%s handler: status 0x%lx", c.name, static_cast<unsigned long>(seen_status));
    CHECK_EQ(0x1F, seen_status & 0x1F);  // system mode
    CHECK_EQ(0, seen_status & 0xC0);     // interrupts and fast interrupts unmasked
    CHECK_EQ(1, seen_ime);
    CHECK(seen_stack != 0 && seen_stack < reinterpret_cast<std::uintptr_t>(__sp_usr));
    CHECK_EQ(1, ime_after);  // IME as it was on entry, whatever the handler left
  }
}

// Whatever the interrupted code's stack alignment, a handler starts on an 8-byte aligned stack,
// as a call would give it.
TEST_CASE(handlers_start_on_an_8_byte_aligned_stack) {
  for (const unsigned long offset : {0ul, 4ul, 8ul, 12ul}) {
    quiet();
    seen_stack = 1;
    IntrTable[13] = probe_arm;
    enter_interrupt_as_processor(hw::BIOS_IRQ_ENTRY, static_cast<std::uint32_t>(offset));
    if (!CHECK_EQ(0u, seen_stack % 8))
      target_test::log("interrupted %lu bytes below a call's stack", offset);
  }
  quiet();
}

TEST_CASE(a_source_without_handler_shows_the_report_with_interrupts_off) {
  quiet();
  target_test::hold_keys(hw::KEY_START);
  // A steady tick that counts only while interrupts are on.
  vev_StartIntHandler(3, COUNTERS[3]);
  hw::TMCNT_L[0].write(static_cast<std::uint16_t>(0x10000 - 1024));
  hw::TMCNT_H[0].write(hw::tmcnt::ENABLE | hw::tmcnt::IRQ);
  hw::IE.set_bits(hw::irq::TIMER2);  // entry 5 left default

  const std::uint32_t start = target_test::emulated_cycles();
  const std::uint32_t ticks_before = calls[3];
  timer_once(2);
  const std::uint32_t ticks = calls[3] - ticks_before;
  const std::uint32_t spent = target_test::emulated_cycles() - start;
  const std::uint16_t ime_after = hw::IME.read();
  quiet();
  const std::uint32_t shown = screen_hash();
  const std::uint16_t dispcnt = hw::DISPCNT.read();

  AssertImplementation(
      0, "Reached EmptyInt!!! This means you have an INT on, but not set to a function", "0",
      "library/int.cpp", 40);
  target_test::hold_keys(0);
  CHECK_EQ(screen_hash(), shown);
  CHECK_EQ(0x0403, dispcnt);
  CHECK_EQ(1, ime_after);
  // The report took most of the time, and the tick was held off during it.
  target_test::log("report: %lu cycles, %lu ticks of 1024", static_cast<unsigned long>(spent),
                   static_cast<unsigned long>(ticks));
  CHECK(spent > 20000);
  CHECK(ticks < spent / 1024 / 4);
}

TEST_CASE(the_report_repeats_while_the_source_stays_enabled) {
  quiet();
  target_test::hold_keys(hw::KEY_START);
  hw::IME.write(1);
  hw::IE.set_bits(hw::irq::TIMER2);
  for (int i = 0; i < 2; ++i) {
    hw::DISPCNT.write(0);
    timer_once(2);
    CHECK_EQ(0x0403, hw::DISPCNT.read());
  }
  quiet();
  target_test::hold_keys(0);
}

TEST_CASE(stop_and_start_change_only_their_own_source) {
  quiet();
  for (std::uint8_t n = 0; n <= 6; ++n) vev_StartIntHandler(n, COUNTERS[n]);
  vev_StopIntHandler(6);
  CHECK_EQ(0x003F, hw::IE.read());
  CHECK_EQ(1, hw::IME.read());
  for (unsigned n = 0; n <= 5; ++n) CHECK(IntrTable[n] == COUNTERS[n]);
  CHECK(IntrTable[6] == vev_EmptyInt);

  // The display sources also have their DISPSTAT enable bit; IME stays as it is.
  struct Case {
    std::uint8_t intno;
    std::uint16_t dispstat_bit;
  } const cases[] = {{0, 0x0008}, {1, 0x0010}, {2, 0x0020}};
  for (const auto& c : cases) {
    for (const std::uint16_t ime : {std::uint16_t{0}, std::uint16_t{1}}) {
      hw::IME.write(ime);
      const std::uint16_t ie = hw::IE.read();
      const std::uint16_t dispstat = hw::DISPSTAT.read() & hw::dispstat::IRQ_ENABLES;
      vev_StopIntHandler(c.intno);
      CHECK_EQ(ie & ~hw::irq::bit(c.intno), hw::IE.read());
      CHECK_EQ(dispstat & ~c.dispstat_bit, hw::DISPSTAT.read() & hw::dispstat::IRQ_ENABLES);
      CHECK(IntrTable[c.intno] == vev_EmptyInt);
      CHECK_EQ(ime, hw::IME.read());
      hw::IME.write(0);
      vev_StartIntHandler(c.intno, COUNTERS[c.intno]);
      CHECK_EQ(ie, hw::IE.read());
      CHECK_EQ(dispstat, hw::DISPSTAT.read() & hw::dispstat::IRQ_ENABLES);
      CHECK(IntrTable[c.intno] == COUNTERS[c.intno]);
      CHECK_EQ(1, hw::IME.read());
    }
  }
  // The other sources leave DISPSTAT alone.
  hw::IME.write(0);
  const std::uint16_t dispstat = hw::DISPSTAT.read();
  vev_StopIntHandler(5);
  vev_StartIntHandler(13, COUNTERS[13]);
  CHECK_EQ(dispstat & hw::dispstat::IRQ_ENABLES, hw::DISPSTAT.read() & hw::dispstat::IRQ_ENABLES);
  quiet();
}

TEST_CASE(numbers_above_13_change_nothing) {
  quiet();
  hw::IE.write(0x0021);
  std::uint32_t after_table[16];
  const auto* next = reinterpret_cast<const volatile std::uint32_t*>(
      reinterpret_cast<std::uintptr_t>(IntrTable) + sizeof IntrTable);
  for (unsigned i = 0; i < 16; ++i) after_table[i] = next[i];
  const std::uint16_t dispstat = hw::DISPSTAT.read();
  for (const unsigned n : {14u, 15u, 16u, 200u, 255u}) {
    vev_StartIntHandler(static_cast<std::uint8_t>(n), COUNTERS[0]);
    vev_StopIntHandler(static_cast<std::uint8_t>(n));
  }
  CHECK_EQ(0x0021, hw::IE.read());
  CHECK_EQ(0, hw::IME.read());
  CHECK_EQ(dispstat & ~hw::dispstat::FLAGS, hw::DISPSTAT.read() & ~hw::dispstat::FLAGS);
  for (unsigned e = 0; e < INT_COUNT; ++e) CHECK(IntrTable[e] == vev_EmptyInt);
  for (unsigned i = 0; i < 16; ++i) CHECK_EQ(after_table[i], next[i]);
  quiet();
}

TEST_CASE(init_table_switches_interrupts_off_and_keeps_the_enables) {
  quiet();
  vev_StartIntHandler(0, COUNTERS[0]);
  vev_StartIntHandler(4, COUNTERS[4]);
  vev_InitIntrTable();
  CHECK_EQ(0, hw::IME.read());
  CHECK_EQ(0x0011, hw::IE.read());
  CHECK_EQ(0x0008, hw::DISPSTAT.read() & hw::dispstat::IRQ_ENABLES);
  for (unsigned e = 0; e < INT_COUNT; ++e) CHECK(IntrTable[e] == vev_EmptyInt);
  vev_StartIntHandler(4, COUNTERS[4]);  // the first start switches interrupts on again
  CHECK_EQ(1, hw::IME.read());
  quiet();
}

TEST_CASE(a_request_while_interrupts_are_off_waits_for_them) {
  quiet();
  vev_StartIntHandler(4, COUNTERS[4]);
  hw::IME.write(0);
  timer_once(1);
  CHECK_EQ(0, calls[4]);
  hw::IME.write(1);
  wait_for(calls[4], 1);
  CHECK_EQ(1, calls[4]);
  quiet();
}

namespace {
volatile bool dma0_enabled;

// Switches DMA 0's interrupt (which never fires here) on and off, tick by tick.
void toggle_dma0() {
  dma0_enabled = !dma0_enabled;
  if (dma0_enabled) {
    vev_StartIntHandler(8, COUNTERS[8]);
  } else {
    vev_StopIntHandler(8);
  }
}
}  // namespace

// A handler starts and stops one source while the program starts and stops another: neither
// loses the other's change of IE.
TEST_CASE(start_and_stop_in_a_handler_and_the_program_lose_no_change) {
  quiet();
  dma0_enabled = false;
  vev_StartIntHandler(3, toggle_dma0);
  hw::TMCNT_L[0].write(static_cast<std::uint16_t>(0x10000 - 997));
  hw::TMCNT_H[0].write(hw::tmcnt::ENABLE | hw::tmcnt::IRQ);
  unsigned lost = 0;
  for (unsigned i = 0; i < 20000; ++i) {
    vev_StartIntHandler(9, COUNTERS[9]);
    vev_StopIntHandler(9);
    hw::IME.write(0);
    lost += ((hw::IE.read() & hw::irq::DMA0) != 0) != dma0_enabled;
    lost += (hw::IE.read() & hw::irq::DMA1) != 0;
    hw::IME.write(1);
  }
  quiet();
  CHECK_EQ(0u, lost);
}

TEST_CASE(a_null_handler_installs_the_default_and_reports) {
  quiet();
  target_test::hold_keys(hw::KEY_START);
  vev_StartIntHandler(5, COUNTERS[5]);
  vev_StartIntHandler(5, nullptr);
  CHECK(IntrTable[5] == vev_EmptyInt);
  hw::DISPCNT.write(0);
  timer_once(2);  // reaches the report (bitmap mode 3), not address 0
  CHECK_EQ(hw::dispcnt::MODE.bits(3) | hw::dispcnt::BG2, hw::DISPCNT.read());
  CHECK_EQ(1, hw::IME.read());
  quiet();
  target_test::hold_keys(0);
}

// --- Nesting as deep as the sources go ---

extern "C" char __sp_irq[];
extern "C" std::uintptr_t interrupt_stack_pointer();
asm(R"(
    .pushsection .text.int_test_irq_sp, "ax", %progbits
    .arm
    .align 2
    .global interrupt_stack_pointer
    .type interrupt_stack_pointer, %function
interrupt_stack_pointer:
    mrs     r1, cpsr
    msr     cpsr_c, #0x92
    mov     r0, sp
    msr     cpsr_c, r1
    bx      lr
    .popsection
)");

namespace {

// Every source, each raised by the handler before it. The game pak's request cannot be raised by
// a program: the chain starts with the dispatcher entered as the processor enters it with nothing
// pending, which serves entry 13.
constexpr std::uint8_t CHAIN[INT_COUNT] = {13, 8, 9, 10, 11, 3, 4, 5, 6, 7, 12, 1, 2, 0};
constexpr unsigned LINES_PER_FRAME = 228;

volatile unsigned chain_started;  // handlers of the chain that have started
volatile unsigned chain_depth;    // handlers of the chain running now, nested
volatile std::uint8_t chain_source[INT_COUNT];
volatile std::uint8_t chain_level[INT_COUNT];

// Makes source `n` request its interrupt once, enabled.
void raise(std::uint8_t n) {
  hw::IF.acknowledge(hw::irq::bit(n));
  hw::IE.set_bits(hw::irq::bit(n));
  if (const std::uint16_t bit = vev::dispstat_enable_bit(n); bit != 0) hw::DISPSTAT.set_bits(bit);
  request(n);
}

// Stops source `n` requesting again.
void silence(std::uint8_t n) {
  hw::IE.clear_bits(hw::irq::bit(n));
  if (const std::uint16_t bit = vev::dispstat_enable_bit(n); bit != 0) hw::DISPSTAT.clear_bits(bit);
  if (n == 12) {
    hw::KEYCNT.write(0);
    target_test::hold_keys(0);
  }
}

// Waits until `count` handlers have started, at most two frames.
void wait_for_chain(unsigned count) {
  std::uint16_t line = hw::VCOUNT.read();
  for (unsigned lines = 0; chain_started < count && lines < 2 * LINES_PER_FRAME;) {
    if (hw::VCOUNT.read() != line) {
      line = hw::VCOUNT.read();
      ++lines;
    }
  }
}

// A link of the chain: notes where it ran, raises the next source and waits until its handler
// has started, nested.
template <std::uint8_t N>
void chain_link() {
  silence(N);
  const unsigned level = chain_depth + 1;
  chain_depth = level;
  const unsigned position = chain_started;
  chain_started = position + 1;
  chain_source[position] = N;
  chain_level[position] = static_cast<std::uint8_t>(level);
  if (position + 1 < INT_COUNT) {
    raise(CHAIN[position + 1]);
    wait_for_chain(position + 2);
  }
  chain_depth = level - 1;
}

template <std::size_t... I>
constexpr std::array<IntFn, INT_COUNT> chain_links(std::index_sequence<I...>) {
  return {chain_link<I>...};
}

}  // namespace

TEST_CASE(a_chain_of_every_source_nests_within_the_interrupt_stack) {
  quiet();
  chain_started = 0;
  chain_depth = 0;
  constexpr auto links = chain_links(std::make_index_sequence<INT_COUNT>{});
  for (unsigned e = 0; e < INT_COUNT; ++e) IntrTable[e] = links[e];

  const std::size_t words_kept =
      suspended_frames::run_keeping([] { enter_interrupt_as_processor(hw::BIOS_IRQ_ENTRY, 0); });
  const unsigned started = chain_started;
  quiet();
  target_test::log("%u handlers, %u words above the user stack kept", started, words_kept);
  CHECK(words_kept > 0);
  CHECK_EQ(reinterpret_cast<std::uintptr_t>(__sp_irq), interrupt_stack_pointer());
  CHECK_EQ(INT_COUNT, started);
  for (unsigned k = 0; k < INT_COUNT && k < started; ++k) {
    CHECK_EQ(CHAIN[k], chain_source[k]);
    if (!CHECK_EQ(k + 1, chain_level[k])) target_test::log("source %u", CHAIN[k]);
  }
}
