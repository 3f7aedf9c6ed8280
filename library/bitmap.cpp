// Bitmap modes: picture loads, back-page clears and page flips.
#include "bitmap.h"

#include "assert.h"
#include "dma.h"
#include "hw/memories.h"
#include "hw/registers.h"

// Page 0's start; the pixel writers add page 1's offset to it for the back page of modes 4 and 5.
volatile std::uint16_t* VideoBuffer = hw::BITMAP_PAGE0.halfwords();

namespace {

constexpr std::uint32_t WIDTH = hw::SCREEN_WIDTH;
constexpr std::uint32_t HEIGHT = hw::SCREEN_HEIGHT;
// Picture sizes in 32-bit words: a mode-3 frame, a mode-4 page, a mode-5 page.
constexpr std::uint16_t MODE3_WORDS = WIDTH * HEIGHT * 2 / 4;
// 240 × 160 one-byte indices make 38,400 bytes, 9,600 words; mode 3 needs 19,200 words and mode 5
// 10,240, all within 16 bits.
constexpr std::uint16_t MODE4_WORDS = WIDTH * HEIGHT / 4;
constexpr std::uint16_t MODE5_WORDS = hw::MODE5_WIDTH * hw::MODE5_HEIGHT * 2 / 4;

using vev::bitmap::back_is_page1;
using vev::bitmap::mode;

// Frame select clear means page 0 is shown, so page 1 is drawn into.
volatile std::uint16_t* back_page(std::uint16_t dispcnt) {
  return back_is_page1(dispcnt) ? hw::BITMAP_PAGE1.halfwords() : hw::BITMAP_PAGE0.halfwords();
}

}  // namespace

void vev_LoadBitmap(const void* src) {
  const std::uint16_t dispcnt = hw::DISPCNT.read();
  switch (mode(dispcnt)) {
    case 3:
      // Mode 3 has a single page, so the copy always goes to page 0.
      vev::dma3_copy(hw::BITMAP_PAGE0.halfwords(), src, MODE3_WORDS, vev::DmaUnit::Word);
      break;
    case 4:
      vev::dma3_copy(back_page(dispcnt), src, MODE4_WORDS, vev::DmaUnit::Word);
      break;
    case 5:
      vev::dma3_copy(back_page(dispcnt), src, MODE5_WORDS, vev::DmaUnit::Word);
      break;
    default:
      break;
  }
}

void vev_ClearBackBuffer(std::uint16_t colour) {
  const std::uint16_t dispcnt = hw::DISPCNT.read();
  const unsigned m = mode(dispcnt);
  if (m != 4 && m != 5) {
    VEV_ASSERT_AS(false, "vev_Putpixel: You can only use this in Mode4 or 5", "0", 61);
    return;
  }
  if (m == 4) {
    // Each halfword holds two mode-4 pixels, so the index is doubled into both bytes: 0x12 becomes
    // 0x1212, filled over MODE4_WORDS × 2 = 19,200 halfwords.
    const auto index = static_cast<std::uint16_t>(colour & 0xFFu);
    vev::dma3_fill16(back_page(dispcnt), static_cast<std::uint16_t>(index * 0x0101u),
                     MODE4_WORDS * 2);
  } else {
    vev::dma3_fill16(back_page(dispcnt), colour, MODE5_WORDS * 2);
  }
}

void vev_FlipBGBuffer() {
  const std::uint16_t dispcnt = hw::DISPCNT.read();
  // XOR inverts only the frame select bit, leaving mode and layer bits unchanged.
  hw::DISPCNT.write(static_cast<std::uint16_t>(dispcnt ^ hw::dispcnt::FRAME_SELECT));
}

std::uint8_t vev_GetBGBuffer() {
  return (hw::DISPCNT.read() & hw::dispcnt::FRAME_SELECT) != 0 ? 1 : 0;
}
