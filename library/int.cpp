// Interrupts: the operations on the handler table. The dispatcher and the table itself are
// start/intr_main.s.
#include "int.h"

#include "assert.h"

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
