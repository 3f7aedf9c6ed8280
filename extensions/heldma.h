// DMA channel 3 copies and fills of the extension helpers. Each routine programs the channel's
// source, destination and count, then changes its control register DMA3CNT_H in separate
// read-modify-write steps in a fixed order, and returns when the transfer is done. The copies rely
// on both address controls being "increment", which the fills restore when they finish. Channel 3
// is shared with the library's loaders: callers must not interleave their use of it.
#pragma once

#include <cstdint>

#include "library/hw/registers.h"

// Copies `count` 16-bit units from `source` to `destination`. A count of 0 copies nothing.
void hel_DmaCopy16(volatile void* destination, const volatile void* source, std::uint16_t count);
// Copies `count` 32-bit units from `source` to `destination`. A count of 0 copies nothing.
void hel_DmaCopy32(volatile void* destination, const volatile void* source, std::uint16_t count);
// Writes `value` to `count` consecutive 16-bit units from `destination`. A count of 0 writes
// nothing.
void hel_DmaSet16(volatile void* destination, std::uint16_t value, std::uint16_t count);
// Writes `value` to `count` consecutive 32-bit units from `destination`. A count of 0 writes
// nothing.
void hel_DmaSet32(volatile void* destination, std::uint32_t value, std::uint16_t count);

namespace hel::dma {

// The control-register steps that start a copy: 16- or 32-bit units (cleared, then set for 32),
// at once, enable. The address controls are left as they are.
template <typename ControlRegister>
void start_copy(const ControlRegister& cnt_h, bool words) {
  cnt_h.clear_bits(hw::dmacnt::UNIT_32);
  if (words) cnt_h.set_bits(hw::dmacnt::UNIT_32);
  cnt_h.clear_bits(hw::dmacnt::START_TIMING.mask());
  cnt_h.set_bits(hw::dmacnt::ENABLE);
}

// The control-register steps that start a fill: units, at once, destination incrementing, source
// fixed (cleared, then set), no repeat, no interrupt, enable.
template <typename ControlRegister>
void start_fill(const ControlRegister& cnt_h, bool words) {
  cnt_h.clear_bits(hw::dmacnt::UNIT_32);
  if (words) cnt_h.set_bits(hw::dmacnt::UNIT_32);
  cnt_h.clear_bits(hw::dmacnt::START_TIMING.mask());
  cnt_h.clear_bits(hw::dmacnt::DEST_CONTROL.mask());
  cnt_h.clear_bits(hw::dmacnt::SOURCE_CONTROL.mask());
  cnt_h.set_bits(hw::dmacnt::SOURCE_CONTROL.bits(hw::dmacnt::FIXED));
  cnt_h.clear_bits(hw::dmacnt::REPEAT);
  cnt_h.clear_bits(hw::dmacnt::IRQ);
  cnt_h.set_bits(hw::dmacnt::ENABLE);
}

// After a fill: waits until the channel is done (it halts the processor while it runs, but starts
// two cycles after the enable), then sets the source address control back to incrementing.
template <typename ControlRegister>
void finish_fill(const ControlRegister& cnt_h) {
  while ((cnt_h.read() & hw::dmacnt::ENABLE) != 0) {
  }
  cnt_h.clear_bits(hw::dmacnt::SOURCE_CONTROL.mask());
}

}  // namespace hel::dma
