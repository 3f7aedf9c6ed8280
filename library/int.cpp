// Interrupts: the operations on the handler table. The dispatcher and the table itself are
// start/intr_main.s.
#include "int.h"

#include "assert.h"
#include "hw/bios.h"

void vev_InitIntrTable() {
  (void)hw::IME.read();
  hw::IME.write(0);
  for (auto& entry : IntrTable) entry = vev_EmptyInt;
}

// The table entry is stored before the enable bits, so a request that is already pending reaches
// the new handler. The register edits are one critical section: a handler that edits IE or
// DISPSTAT meanwhile would otherwise have its change overwritten.
void vev_StartIntHandler(std::uint8_t intno, IntFn handler) {
  if (intno >= INT_COUNT) return;
  {
    vev::InterruptsOff section;
    IntrTable[intno] = handler != nullptr ? handler : vev_EmptyInt;
    hw::IE.set_bits(hw::irq::bit(intno));
    if (const std::uint16_t bit = vev::dispstat_enable_bit(intno); bit != 0)
      hw::DISPSTAT.set_bits(bit);
  }
  hw::IME.set_bits(hw::ime::ENABLE);
}

void vev_StopIntHandler(std::uint8_t intno) {
  if (intno >= INT_COUNT) return;
  vev::InterruptsOff section;
  hw::IE.clear_bits(hw::irq::bit(intno));
  if (const std::uint16_t bit = vev::dispstat_enable_bit(intno); bit != 0)
    hw::DISPSTAT.clear_bits(bit);
  IntrTable[intno] = vev_EmptyInt;
}

void vev_EmptyInt() {
  VEV_ASSERT_AS(false,
                "Reached EmptyInt!!! This means you have an INT on, but not set to a function", "0",
                40);
}

// The counter is read between halts, or continuously: a start of the vertical blank between two
// readings is found from the two lines alone (vev::vblank_began). A halt is safe only once the
// counter has been seen outside the vertical blank: from inside one, the next wake-up could be the
// following blank's interrupt at the line the wait began on, and that blank would pass unseen.
void vev_WaitVBlank() {
  const bool irq_on = (hw::IE.read() & hw::irq::VBLANK) != 0 &&
                      (hw::DISPSTAT.read() & hw::dispstat::VBLANK_IRQ) != 0;
  unsigned before = hw::VCOUNT.read();
  bool outside = before < hw::vcount::VBLANK_FIRST;
  for (;;) {
    if (irq_on && outside) hw::bios::halt();
    const unsigned line = hw::VCOUNT.read();
    if (outside && vev::vblank_began(before, line)) return;
    outside = outside || line < hw::vcount::VBLANK_FIRST;
    before = line;
  }
}
