// Benchmarks of the bitmap modes and the palette helpers. The page load and the back-page clear
// are DMA transfers: each is followed by the DMA's own time for the same bytes, the channel
// programmed by hand with nothing else around it.
#include <cstdlib>

#include "bench.h"
#include "extensions/helpalette.h"
#include "library/hw/hw.h"
#include "library/zozedo.h"

namespace {

constexpr std::uint16_t PAGE_WORDS = 240 * 160 / 4;  // a mode-4 picture: 38,400 bytes
constexpr std::uint16_t PAGE_UNITS = 240 * 160 / 2;

// Mode 4 with page 0 shown: drawing goes to page 1.
void mode4() { hw::DISPCNT.write(4); }

// A mode-4 picture in external work RAM, where the program's pictures are.
const std::uint8_t* picture() {
  static std::uint8_t* pixels = nullptr;
  if (pixels == nullptr) {
    pixels = static_cast<std::uint8_t*>(std::malloc(240 * 160));
    for (unsigned i = 0; pixels != nullptr && i < 240 * 160; ++i)
      pixels[i] = static_cast<std::uint8_t>(i);
  }
  return pixels;
}

std::uint32_t address(const volatile void* p) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

BENCHMARK(load_bitmap_mode4, "vev_LoadBitmap mode 4 (38,400 bytes)", 1) {
  const std::uint8_t* src = picture();
  mode4();
  sw.start();
  vev_LoadBitmap(src);
  sw.stop();
}

BENCHMARK(dma_floor_copy, "  DMA floor: 38,400 bytes copied, 32-bit", 1) {
  const std::uint8_t* src = picture();
  sw.start();
  hw::DMA3.sad.write(address(src));
  hw::DMA3.dad.write(address(hw::BITMAP_PAGE1.halfwords()));
  hw::DMA3.cnt.write(hw::dma_cnt(PAGE_WORDS, hw::dmacnt::ENABLE | hw::dmacnt::UNIT_32));
  sw.stop();
}

BENCHMARK(clear_back_buffer_mode4, "vev_ClearBackBuffer mode 4 (38,400 bytes)", 1) {
  mode4();
  sw.start();
  vev_ClearBackBuffer(0x12);
  sw.stop();
}

BENCHMARK(dma_floor_fill, "  DMA floor: 38,400 bytes filled, 16-bit", 1) {
  volatile std::uint32_t fill = 0x1212;
  sw.start();
  hw::DMA3.sad.write(address(&fill));
  hw::DMA3.dad.write(address(hw::BITMAP_PAGE1.halfwords()));
  hw::DMA3.cnt.write(hw::dma_cnt(
      PAGE_UNITS, hw::dmacnt::ENABLE | hw::dmacnt::SOURCE_CONTROL.bits(hw::dmacnt::FIXED)));
  sw.stop();
  hw::DMA3.cnt_h.clear_bits(hw::dmacnt::SOURCE_CONTROL.mask());
}

BENCHMARK(put_line_240, "vev_PutLine 240 pixels, mode 4", 1) {
  mode4();
  sw.start();
  vev_PutLine(0, 0, 239, 159, 7);
  sw.stop();
}

BENCHMARK(pal_bg_clear_256, "hel_PalBgClear256", 1) {
  sw.start();
  hel_PalBgClear256();
  sw.stop();
}

BENCHMARK(pal_bg_invert_256, "hel_PalBgInvert256", 1) {
  sw.start();
  hel_PalBgInvert256();
  sw.stop();
}
