// The DMA channel 3 copy.
#include "dma.h"

#include <cstdint>

#include "hw/registers.h"

namespace {

constexpr std::uint16_t DMA_UNIT_32 = 1u << 10;
constexpr std::uint16_t DMA_START_TIMING = 0x3000;
constexpr std::uint16_t DMA_ADDRESS_CONTROL = 0x01E0;  // destination bits 5–6, source bits 7–8
constexpr std::uint16_t DMA_ENABLE = 1u << 15;

}  // namespace

namespace vev {

void dma3_copy(volatile void* dst, const void* src, std::uint16_t count, DmaUnit unit) {
  if (count == 0) return;  // the hardware would take 0 as 65,536 units
  asm volatile("" ::: "memory");
  hw::DMA3.sad.write(
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(src) & 0x0FFFFFFFu));
  hw::DMA3.dad.write(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(dst)));
  hw::DMA3.cnt_l.write(count);
  hw::DMA3.cnt_h.clear_bits(DMA_UNIT_32);
  if (unit == DmaUnit::Word) hw::DMA3.cnt_h.set_bits(DMA_UNIT_32);
  hw::DMA3.cnt_h.clear_bits(DMA_START_TIMING);
  hw::DMA3.cnt_h.clear_bits(DMA_ADDRESS_CONTROL);  // a fill may have left the source fixed
  hw::DMA3.cnt_h.set_bits(DMA_ENABLE);
  asm volatile("" ::: "memory");
}

}  // namespace vev
