// Bitmap modes: picture loads, back-page clears, pixels, lines and page flips.
#include "bitmap.h"

#include "assert.h"
#include "dma.h"
#include "hw/memories.h"
#include "hw/registers.h"

volatile std::uint16_t* VideoBuffer = hw::BITMAP_PAGE0.halfwords();

namespace {

// Halfwords from page 0 to page 1.
constexpr std::uint32_t PAGE1_UNITS = (hw::BITMAP_PAGE1.base - hw::BITMAP_PAGE0.base) / 2;
constexpr std::uint32_t WIDTH = hw::SCREEN_WIDTH;
constexpr std::uint32_t HEIGHT = hw::SCREEN_HEIGHT;
// Picture sizes in 32-bit words: a mode-3 frame, a mode-4 page, a mode-5 page.
constexpr std::uint16_t MODE3_WORDS = WIDTH * HEIGHT * 2 / 4;
constexpr std::uint16_t MODE4_WORDS = WIDTH * HEIGHT / 4;
constexpr std::uint16_t MODE5_WORDS = hw::MODE5_WIDTH * hw::MODE5_HEIGHT * 2 / 4;

unsigned mode(std::uint16_t dispcnt) { return dispcnt & hw::DISPCNT_MODE; }

// True while page 1 is the back page (page 0 shown).
bool back_is_page1(std::uint16_t dispcnt) { return (dispcnt & hw::DISPCNT_PAGE) == 0; }

volatile std::uint16_t* back_page(std::uint16_t dispcnt) {
  return back_is_page1(dispcnt) ? hw::BITMAP_PAGE1.halfwords() : hw::BITMAP_PAGE0.halfwords();
}

bool on_screen(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) {
  return static_cast<std::uint32_t>(x) < width && static_cast<std::uint32_t>(y) < height;
}

}  // namespace

void vev_LoadBitmap(const void* src) {
  const std::uint16_t dispcnt = hw::DISPCNT.read();
  switch (mode(dispcnt)) {
    case 3:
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
    const auto index = static_cast<std::uint16_t>(colour & 0xFFu);
    vev::dma3_fill16(back_page(dispcnt), static_cast<std::uint16_t>(index * 0x0101u),
                     MODE4_WORDS * 2);
  } else {
    vev::dma3_fill16(back_page(dispcnt), colour, MODE5_WORDS * 2);
  }
}

void vev_PutPixel(std::int32_t x, std::int32_t y, std::uint32_t colour) {
  const std::uint16_t dispcnt = hw::DISPCNT.read();
  const std::uint32_t page = back_is_page1(dispcnt) ? PAGE1_UNITS : 0;
  switch (mode(dispcnt)) {
    case 3:
      if (on_screen(x, y, WIDTH, HEIGHT))
        VideoBuffer[WIDTH * y + x] = static_cast<std::uint16_t>(colour);
      break;
    case 4:
      if (on_screen(x, y, WIDTH, HEIGHT)) {
        volatile std::uint16_t& unit = VideoBuffer[page + (WIDTH * y + x) / 2];
        unit = vev::bitmap::with_pixel_byte(unit, static_cast<std::uint32_t>(x),
                                            static_cast<std::uint8_t>(colour));
      }
      break;
    case 5:
      if (on_screen(x, y, hw::MODE5_WIDTH, hw::MODE5_HEIGHT))
        VideoBuffer[page + hw::MODE5_WIDTH * y + x] = static_cast<std::uint16_t>(colour);
      break;
    default:
      break;
  }
}

void vev_PutLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                 std::int16_t colour) {
  const auto c = static_cast<std::uint32_t>(static_cast<std::uint16_t>(colour));
  vev::bitmap::for_each_line_pixel(x1, y1, x2, y2,
                                   [c](std::int32_t x, std::int32_t y) { vev_PutPixel(x, y, c); });
}

void vev_FlipBGBuffer() {
  const std::uint16_t dispcnt = hw::DISPCNT.read();
  hw::DISPCNT.write(static_cast<std::uint16_t>(dispcnt ^ hw::DISPCNT_PAGE));
}

std::uint8_t vev_GetBGBuffer() { return (hw::DISPCNT.read() & hw::DISPCNT_PAGE) != 0 ? 1 : 0; }
