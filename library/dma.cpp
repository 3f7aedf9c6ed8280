// The DMA channel 3 copy.
#include "dma.h"

#include <cstdint>

#include "hw/registers.h"

namespace vev {

void dma3_copy(volatile void* dst, const void* src, std::uint16_t count, DmaUnit unit) {
  if (count == 0) return;  // the hardware would take 0 as 65,536 units
  asm volatile("" ::: "memory");
  using namespace hw::dmacnt;
  hw::DMA3.sad.write(
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(src) & hw::DMA_ADDRESS_MASK));
  hw::DMA3.dad.write(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(dst)));
  hw::DMA3.cnt_l.write(count);
  hw::DMA3.cnt_h.clear_bits(UNIT_32);
  if (unit == DmaUnit::Word) hw::DMA3.cnt_h.set_bits(UNIT_32);
  hw::DMA3.cnt_h.clear_bits(START_TIMING.mask());
  // Both addresses incrementing, in one step: a fill may have left the source fixed.
  hw::DMA3.cnt_h.clear_bits(DEST_CONTROL.mask() | SOURCE_CONTROL.mask());
  hw::DMA3.cnt_h.set_bits(ENABLE);
  asm volatile("" ::: "memory");
}

// The value is read through a word on the stack; the channel halts the processor until it is done,
// and the loop covers the two cycles before it starts.
void dma3_fill16(volatile void* dst, std::uint16_t value, std::uint16_t count) {
  if (count == 0) return;
  volatile std::uint32_t fill = value;
  asm volatile("" ::: "memory");
  hw::DMA3.sad.write(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&fill)) &
                     hw::DMA_ADDRESS_MASK);
  hw::DMA3.dad.write(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(dst)));
  hw::DMA3.cnt.write(
      hw::dma_cnt(count, hw::dmacnt::ENABLE | hw::dmacnt::SOURCE_CONTROL.bits(hw::dmacnt::FIXED)));
  while ((hw::DMA3.cnt_h.read() & hw::dmacnt::ENABLE) != 0) {
  }
  hw::DMA3.cnt_h.clear_bits(hw::dmacnt::SOURCE_CONTROL.mask());
  asm volatile("" ::: "memory");
}

}  // namespace vev
