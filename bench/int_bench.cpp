// Benchmarks of the interrupt dispatcher: latency from a request to the first instruction of the
// installed handler, and the cycles one dispatch with an empty handler takes from the program.
//
// Timer 1 (the stopwatch's low half) is the clock, counting every cycle. The measured handler
// stops it with its second instruction; the first one, timed alone in straight code, is taken
// off. The program that a request interrupts runs single-cycle instructions in fast RAM, so the
// request never waits for a slow instruction to end. The clock's zero is the request itself:
//   - timer 1: its own overflow, after which it counts on from its reload value, 0;
//   - vertical blank: the store that switches IME on while the vertical blank's request is
//     pending, the moment the request reaches the processor; the clock was started by the store
//     right before it;
//   - source 13: a program cannot raise the game pak's request, so its figure is the timer-1
//     figure plus what the dispatcher's longer way to entry 13 costs over its way to entry 4,
//     both entered as the processor enters the BIOS.
#include <cstdint>

#include "bench.h"
#include "library/hw/hw.h"
#include "library/int.h"

extern "C" {
// The measured handler: its second instruction stops timer 1 by writing the low half of
// bench_clock_stop, TM1CNT_H's address (enable bit clear), to that address.
void bench_stop_clock_handler();
extern std::uint32_t bench_clock_stop;
void bench_empty_handler();
// *a = va, *b = vb back to back, then 16 single-cycle instructions.
void bench_store_store(std::uintptr_t a, std::uint32_t va, std::uintptr_t b, std::uint32_t vb);
// *a = va, then the measured handler's two instructions in straight code.
void bench_store_then_handler(std::uintptr_t a, std::uint32_t va);
// *a = va, then 64 single-cycle instructions.
void bench_store_then_run(std::uintptr_t a, std::uint32_t va);
// Switches to interrupt mode with interrupts masked, the caller's status in SPSR and the return
// address + 4 in LR, stores *a = va and branches to `bios_entry`: an interrupt as the processor
// takes it. The BIOS returns to the caller.
void bench_store_then_interrupt_entry(std::uintptr_t a, std::uint32_t va,
                                      std::uintptr_t bios_entry);
// *a = va, *b = vb, 16 single-cycle instructions, *a = 0.
void bench_window(std::uintptr_t a, std::uint32_t va, std::uintptr_t b, std::uint32_t vb);
}

asm(R"(
    .pushsection .iwram.int_bench, "ax", %progbits
    .arm
    .align 2
    .global bench_stop_clock_handler, bench_clock_stop, bench_empty_handler, bench_store_store
    .global bench_store_then_handler, bench_store_then_run, bench_store_then_interrupt_entry
    .global bench_window
bench_stop_clock_handler:
    ldr     r0, bench_clock_stop
    strh    r0, [r0]
bench_empty_handler:
    bx      lr
bench_clock_stop:
    .word   0

bench_store_store:
    strh    r1, [r0]
    strh    r3, [r2]
    .rept   16
    mov     r0, r0
    .endr
    bx      lr

bench_store_then_handler:
    strh    r1, [r0]
    ldr     r0, bench_clock_stop
    strh    r0, [r0]
    bx      lr

bench_store_then_run:
    strh    r1, [r0]
    .rept   64
    mov     r0, r0
    .endr
    bx      lr

bench_store_then_interrupt_entry:
    mrs     r3, cpsr
    msr     cpsr_c, #0x92
    msr     spsr_cxsf, r3
    add     lr, pc, #8
    strh    r1, [r0]
    bx      r2
    bx      lr

bench_window:
    mov     r12, #0
    strh    r1, [r0]
    strh    r3, [r2]
    .rept   16
    mov     r0, r0
    .endr
    strh    r12, [r0]
    bx      lr
    .popsection
)");

namespace {

const std::uintptr_t CLOCK_CONTROL = hw::TMCNT_H[1].address;
const std::uintptr_t IME_ADDRESS = hw::IME.address_v;
const std::uintptr_t IE_ADDRESS = hw::IE.address_v;
volatile std::uint32_t dma_word;

std::uint16_t clock() { return hw::TMCNT_L[1].read(); }

// Clears the clock to count from 0 when next enabled.
void reset_clock() {
  hw::TMCNT_H[1].write(0);
  hw::TMCNT_L[1].write(0);
}

void quiet() {
  bench_clock_stop = static_cast<std::uint32_t>(CLOCK_CONTROL);
  hw::IME.write(0);
  for (unsigned t = 0; t < 4; ++t) hw::TMCNT_H[t].write(0);
  hw::IE.write(0);
  hw::DISPSTAT.clear_bits(hw::dispstat::IRQ_ENABLES);
  hw::IF.acknowledge(hw::irq::ALL);
  vev_InitIntrTable();
}

// The clock's reading from a store to the next store right after it.
std::uint16_t store_to_store() {
  reset_clock();
  bench_store_store(CLOCK_CONTROL, hw::tmcnt::ENABLE, CLOCK_CONTROL, 0);
  return clock();
}

// How far the clock has run when the measured handler stops it, from its first instruction.
std::uint16_t handler_offset() {
  reset_clock();
  bench_store_then_handler(CLOCK_CONTROL, hw::tmcnt::ENABLE);
  return static_cast<std::uint16_t>(clock() - store_to_store());
}

void wait_for_vertical_blank_request() {
  hw::IF.acknowledge(hw::irq::VBLANK);
  while ((hw::IF.read() & hw::irq::VBLANK) == 0) {
  }
}

// Hands a figure measured here to the framework.
void report(bench::Stopwatch& sw, std::uint32_t cycles) { sw.record(cycles); }

std::uint32_t timer1_latency() {
  quiet();
  const std::uint16_t offset = handler_offset();
  vev_StartIntHandler(4, bench_stop_clock_handler);
  hw::TMCNT_L[1].write(0x10000 - 80);  // overflows within the single-cycle run below
  hw::TMCNT_H[1].write(hw::tmcnt::ENABLE | hw::tmcnt::IRQ);
  hw::TMCNT_L[1].write(0);  // after the overflow the clock counts from 0
  bench_store_then_run(IME_ADDRESS, 1);
  while ((hw::TMCNT_H[1].read() & hw::tmcnt::ENABLE) != 0) {
  }
  const std::uint32_t latency = static_cast<std::uint16_t>(clock() - offset);
  quiet();
  return latency;
}

BENCHMARK(irq_latency_vblank, "irq latency vblank", 1) {
  quiet();
  const std::uint16_t offset = handler_offset();
  const std::uint16_t to_request = store_to_store();
  vev_StartIntHandler(0, bench_stop_clock_handler);
  hw::IME.write(0);
  wait_for_vertical_blank_request();
  reset_clock();
  bench_store_store(CLOCK_CONTROL, hw::tmcnt::ENABLE, IME_ADDRESS, 1);
  const std::uint32_t latency = static_cast<std::uint16_t>(clock() - to_request - offset);
  quiet();
  report(sw, latency);
}

BENCHMARK(irq_latency_timer1, "irq latency timer1", 1) { report(sw, timer1_latency()); }

// The clock's reading when the measured handler stops it, entered as the processor enters with
// `pending` as IE & IF.
std::uint16_t entered_with(std::uint16_t pending) {
  quiet();
  for (auto& entry : IntrTable) entry = bench_stop_clock_handler;
  if (pending == hw::irq::TIMER1) {
    // Timer 1 overflows once with interrupts off: its request stays pending.
    hw::TMCNT_L[1].write(0xFFF0);
    hw::TMCNT_H[1].write(hw::tmcnt::ENABLE | hw::tmcnt::IRQ);
    while ((hw::IF.read() & hw::irq::TIMER1) == 0) {
    }
    hw::IE.write(hw::irq::TIMER1);
  }
  reset_clock();
  bench_store_then_interrupt_entry(CLOCK_CONTROL, hw::tmcnt::ENABLE, hw::BIOS_IRQ_ENTRY);
  const std::uint16_t reading = clock();
  quiet();
  return reading;
}

BENCHMARK(irq_latency_source13, "irq latency source13", 1) {
  const std::uint32_t longer_way =
      static_cast<std::uint16_t>(entered_with(0) - entered_with(hw::irq::TIMER1));
  report(sw, timer1_latency() + longer_way);
}

// What the vertical blank's dispatch takes from a program, with an empty handler: the same
// straight code timed with the request delivered in it and without.
BENCHMARK(irq_dispatch_total, "irq dispatch total", 1) {
  quiet();
  vev_StartIntHandler(0, bench_empty_handler);
  hw::IME.write(0);
  while (hw::VCOUNT.read() >= 150) {  // no vertical blank during the first run
  }
  hw::IF.acknowledge(hw::irq::VBLANK);
  reset_clock();
  bench_window(CLOCK_CONTROL, hw::tmcnt::ENABLE, IME_ADDRESS, 1);
  const std::uint16_t alone = clock();
  hw::IME.write(0);
  wait_for_vertical_blank_request();
  reset_clock();
  bench_window(CLOCK_CONTROL, hw::tmcnt::ENABLE, IME_ADDRESS, 1);
  const std::uint16_t interrupted = clock();
  quiet();
  report(sw, static_cast<std::uint16_t>(interrupted - alone));
}

// What a second source's dispatch takes from a running handler: the window above, timed inside a
// handler (DMA 0's end) with the vertical blank's request let in by enabling it, and without.
volatile std::uint16_t nested_alone;
volatile std::uint16_t nested_interrupted;

void time_nesting_from_a_handler() {
  const std::uint32_t ie = hw::IE.read();  // DMA 0 alone: the vertical blank is not let in
  reset_clock();
  bench_window(CLOCK_CONTROL, hw::tmcnt::ENABLE, IE_ADDRESS, ie);
  nested_alone = clock();
  wait_for_vertical_blank_request();
  reset_clock();
  bench_window(CLOCK_CONTROL, hw::tmcnt::ENABLE, IE_ADDRESS, ie | hw::irq::VBLANK);
  nested_interrupted = clock();
}

BENCHMARK(irq_nesting_one_level, "irq nesting one level", 1) {
  quiet();
  vev_StartIntHandler(0, bench_empty_handler);  // also sets the vertical blank's DISPSTAT bit
  hw::IE.clear_bits(hw::irq::VBLANK);
  vev_StartIntHandler(8, time_nesting_from_a_handler);
  nested_interrupted = 0;
  const hw::DmaRegisters dma = hw::dma(0);
  dma.sad.write(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&dma_word)));
  dma.dad.write(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&dma_word)));
  dma.cnt_l.write(1);
  dma.cnt_h.write(hw::dmacnt::ENABLE | hw::dmacnt::IRQ);  // started at once
  while (nested_interrupted == 0) {
  }
  quiet();
  report(sw, static_cast<std::uint16_t>(nested_interrupted - nested_alone));
}

}  // namespace
