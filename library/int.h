// Interrupts: the handler table, the operations that install and remove handlers, the default
// handler. Critical sections are in critical.h. The dispatcher itself, intr_main, is ARM code
// in fast internal work RAM (start/intr_main.s).
#pragma once

#include <cstdint>

#include "critical.h"
#include "hw/registers.h"
#include "start/fast_call.h"

// A handler: no arguments, no result, Thumb or ARM (the dispatcher calls it by its address's low
// bit).
using IntFn = void (*)();

// Interrupt numbers are the bits of IE and IF: 0 vertical blank, 1 horizontal blank, 2 vertical
// counter match, 3 to 6 timers 0 to 3, 7 serial, 8 to 11 DMA 0 to 3, 12 keypad, 13 game pak.
inline constexpr std::uint8_t INT_COUNT = 14;

extern "C" {

// One handler per interrupt number; an entry without a handler of the program's holds
// vev_EmptyInt. Volatile so that an entry is stored before the enable bit that makes it reachable.
// Defined beside the dispatcher in fast internal work RAM; all zero until vev_InitIntrTable.
extern IntFn volatile IntrTable[INT_COUNT];

// The dispatcher: entered from the BIOS on every interrupt, never called. Serves the lowest
// pending enabled source, acknowledging only that one, and runs its handler in system mode on the
// user stack with interrupts enabled, so any source nests into a running handler. Nesting has no
// depth limit of its own and never writes outside the interrupt-mode stack: from the sixth level
// on, a level's BIOS frame moves to the user stack.
VEV_FAST_CALL void intr_main();

}  // extern "C"

// Switches interrupts off (IME = 0) and fills every entry with vev_EmptyInt. IE, IF and DISPSTAT
// keep their values; interrupts stay off until the next vev_StartIntHandler.
void vev_InitIntrTable();
// Installs `handler` for interrupt `intno` (0 to 13), replacing any previous one, and enables it:
// the IE bit, for 0 to 2 also the DISPSTAT enable bit, then IME on. The source's own enable bit
// (timer, serial, DMA, key control; the match line for 2) is the caller's. A null handler installs
// vev_EmptyInt, so the source shows the report instead of jumping to address 0. A number above
// 13 changes nothing.
void vev_StartIntHandler(std::uint8_t intno, IntFn handler);
// Disables interrupt `intno` (its IE bit, for 0 to 2 also its DISPSTAT bit) and puts vev_EmptyInt
// back in its entry. Other sources and IME keep their state. A number above 13 changes nothing.
void vev_StopIntHandler(std::uint8_t intno);
// The default handler: an enabled interrupt has no handler. Shows the assertion screen with
// interrupts off and returns after a key; the source stays enabled.
void vev_EmptyInt();

// Waits for the start of the next vertical blank (scan line 160) and returns in its first lines;
// called inside a vertical blank, it waits for the following one. While the vertical-blank
// interrupt is enabled (its IE and DISPSTAT bits, as vev_StartIntHandler(0, ...) leaves them) the
// processor halts between interrupts, its handler runs as usual; otherwise, and while still inside
// the vertical blank it was called in, the scan-line counter is polled. Works with interrupts off.
void vev_WaitVBlank();

namespace vev {

// Whether a vertical blank began between two readings of the scan-line counter, `before` then
// `after` (0 … 227), taken less than a frame apart: the counter went up past line 159, or wrapped
// from line 227 to 0 with a start of the blank on either side of the wrap.
constexpr bool vblank_began(unsigned before, unsigned after) {
  constexpr unsigned first = hw::vcount::VBLANK_FIRST;
  if (after >= before) return before < first && after >= first;
  return before < first || after >= first;
}

// The enable bit of interrupt `intno` in DISPSTAT: 3, 4, 5 for the display sources 0, 1, 2; none
// (0) for the others.
constexpr std::uint16_t dispstat_enable_bit(unsigned intno) {
  return intno < 3 ? hw::dispstat::irq_enable(intno) : std::uint16_t{0};
}

}  // namespace vev
