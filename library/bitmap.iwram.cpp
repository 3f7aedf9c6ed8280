// Pixels and lines, ARM code in fast internal RAM. A line reads the display control once and
// plots with the pixel writer of its mode.
#include "bitmap.h"
#include "hw/memories.h"

namespace {

using vev::bitmap::back_is_page1;

// Halfwords from page 0 to page 1.
constexpr std::uint32_t PAGE1_UNITS = (hw::BITMAP_PAGE1.base - hw::BITMAP_PAGE0.base) / 2;

template <unsigned Mode>
constexpr std::uint32_t WIDTH = Mode == 5 ? hw::MODE5_WIDTH : hw::SCREEN_WIDTH;
template <unsigned Mode>
constexpr std::uint32_t HEIGHT = Mode == 5 ? hw::MODE5_HEIGHT : hw::SCREEN_HEIGHT;

// Writes pixel (x, y) of mode `Mode` into `page` (VideoBuffer, plus page 1's offset for the back
// page of modes 4 and 5); off the screen: nothing.
template <unsigned Mode>
inline void plot(volatile std::uint16_t* page, std::int32_t x, std::int32_t y,
                 std::uint32_t colour) {
  if (static_cast<std::uint32_t>(x) >= WIDTH<Mode> || static_cast<std::uint32_t>(y) >= HEIGHT<Mode>)
    return;
  const std::uint32_t pixel = WIDTH<Mode> * y + x;
  if constexpr (Mode == 4) {
    volatile std::uint16_t& unit = page[pixel / 2];
    unit = vev::bitmap::with_pixel_byte(unit, static_cast<std::uint32_t>(x),
                                        static_cast<std::uint8_t>(colour));
  } else {
    page[pixel] = static_cast<std::uint16_t>(colour);
  }
}

volatile std::uint16_t* draw_page(std::uint16_t dispcnt) {
  return VideoBuffer + (back_is_page1(dispcnt) ? PAGE1_UNITS : 0);
}

template <unsigned Mode>
void draw_line(volatile std::uint16_t* page, std::int32_t x1, std::int32_t y1, std::int32_t x2,
               std::int32_t y2, std::uint32_t colour) {
  vev::bitmap::for_each_line_pixel(x1, y1, x2, y2, [page, colour](std::int32_t x, std::int32_t y) {
    plot<Mode>(page, x, y, colour);
  });
}

}  // namespace

void vev_PutPixel(std::int32_t x, std::int32_t y, std::uint32_t colour) {
  const std::uint16_t dispcnt = hw::DISPCNT.read();
  switch (vev::bitmap::mode(dispcnt)) {
    case 3:
      plot<3>(VideoBuffer, x, y, colour);
      break;
    case 4:
      plot<4>(draw_page(dispcnt), x, y, colour);
      break;
    case 5:
      plot<5>(draw_page(dispcnt), x, y, colour);
      break;
    default:
      break;
  }
}

void vev_PutLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                 std::int16_t colour) {
  const std::uint16_t dispcnt = hw::DISPCNT.read();
  const auto c = static_cast<std::uint32_t>(static_cast<std::uint16_t>(colour));
  switch (vev::bitmap::mode(dispcnt)) {
    case 3:
      draw_line<3>(VideoBuffer, x1, y1, x2, y2, c);
      break;
    case 4:
      draw_line<4>(draw_page(dispcnt), x1, y1, x2, y2, c);
      break;
    case 5:
      draw_line<5>(draw_page(dispcnt), x1, y1, x2, y2, c);
      break;
    default:
      break;
  }
}
