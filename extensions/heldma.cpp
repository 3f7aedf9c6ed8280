// DMA channel 3 copies and fills.
#include "heldma.h"

namespace {

std::uint32_t address(const volatile void* p) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// Source (top four bits cleared), destination and count, before the control steps.
void set_transfer(volatile void* destination, const volatile void* source, std::uint16_t count) {
  hw::DMA3.sad.write(address(source) & hw::DMA_ADDRESS_MASK);
  hw::DMA3.dad.write(address(destination));
  hw::DMA3.cnt_l.write(count);
}

void copy(volatile void* destination, const volatile void* source, std::uint16_t count,
          bool words) {
  if (count == 0) return;  // the channel would take 0 as 65,536 units
  asm volatile("" ::: "memory");
  set_transfer(destination, source, count);
  hel::dma::start_copy(hw::DMA3.cnt_h, words);
  while ((hw::DMA3.cnt_h.read() & hw::dmacnt::ENABLE) != 0) {
  }
  asm volatile("" ::: "memory");
}

// `value` is read from the temporary for every unit: it lives until the transfer is done.
template <typename Unit>
void fill(volatile void* destination, Unit value, std::uint16_t count) {
  if (count == 0) return;
  volatile Unit temporary = value;
  asm volatile("" ::: "memory");
  set_transfer(destination, &temporary, count);
  hel::dma::start_fill(hw::DMA3.cnt_h, sizeof(Unit) == 4);
  hel::dma::finish_fill(hw::DMA3.cnt_h);
  asm volatile("" ::: "memory");
}

}  // namespace

void hel_DmaCopy16(volatile void* destination, const volatile void* source, std::uint16_t count) {
  copy(destination, source, count, false);
}

void hel_DmaCopy32(volatile void* destination, const volatile void* source, std::uint16_t count) {
  copy(destination, source, count, true);
}

void hel_DmaSet16(volatile void* destination, std::uint16_t value, std::uint16_t count) {
  fill(destination, value, count);
}

void hel_DmaSet32(volatile void* destination, std::uint32_t value, std::uint16_t count) {
  fill(destination, value, count);
}
