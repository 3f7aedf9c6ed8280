// Bitmap modes 3, 4 and 5, where background layer 2 shows a bitmap straight from video memory:
// whole pictures loaded, the back page cleared, pixels and lines plotted, the two pages of modes 4
// and 5 flipped. The mode itself is set with vev_SetBgMode.
//
// Mode 3: one page of 240 × 160 16-bit colours at 0x06000000. Mode 4: two pages of 240 × 160
// palette indices (8 bits), at 0x06000000 and 0x0600A000. Mode 5: two pages of 160 × 128 16-bit
// colours at the same two addresses. In modes 4 and 5 everything is drawn into the back page, the
// one not shown (DISPCNT bit 4 clear: page 1; set: page 0), and a flip shows it.
#pragma once

#include <cstdint>

#include "hw/registers.h"
#include "start/fast_call.h"

// Where vev_PutPixel's pages start: video memory (0x06000000). Never changed by the library.
extern volatile std::uint16_t* VideoBuffer;

// Copies one picture from `src` by DMA channel 3 in 32-bit units: in mode 3 a 240 × 160 frame of
// 16-bit colours (76,800 bytes) to the page, in mode 4 a 240 × 160 picture of palette indices
// (38,400 bytes) and in mode 5 a 160 × 128 picture of 16-bit colours (40,960 bytes) to the back
// page. Exactly one picture is read from `src`. Other modes: nothing. Does not flip.
void vev_LoadBitmap(const void* src);
// Fills the back page with `colour`: in mode 4 a palette index (low 8 bits), in mode 5 a 16-bit
// colour. Another mode shows the assertion screen and fills nothing.
void vev_ClearBackBuffer(std::uint16_t colour);
// Sets pixel (x, y), counted from the top left of the page: in mode 3 the 16-bit colour, in mode 4
// the palette index (low 8 bits, by a 16-bit read-modify-write) and in mode 5 the 16-bit colour of
// the back page. A pixel off the screen, or another mode: nothing.
VEV_FAST_CALL void vev_PutPixel(std::int32_t x, std::int32_t y, std::uint32_t colour);
// Draws the line from (x1, y1) to (x2, y2), both ends included, pixel by pixel as vev_PutPixel.
VEV_FAST_CALL void vev_PutLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                               std::int16_t colour);
// Shows the back page: the page shown becomes the back page (DISPCNT bit 4 inverted).
void vev_FlipBGBuffer();
// The page on display: 0 or 1 (DISPCNT bit 4).
std::uint8_t vev_GetBGBuffer();

namespace vev::bitmap {

// The video mode (0 … 7) of a DISPCNT value.
constexpr unsigned mode(std::uint16_t dispcnt) { return hw::dispcnt::MODE.of(dispcnt); }

// True while page 1 is the back page (page 0 shown).
constexpr bool back_is_page1(std::uint16_t dispcnt) {
  return (dispcnt & hw::dispcnt::FRAME_SELECT) == 0;
}

// Calls plot(x, y) for every pixel of the line from (x1, y1) to (x2, y2), both ends included, in
// order from (x1, y1): an integer line with a decision variable, a tie stepping diagonally. A line
// and its reverse may differ in the pixels between the ends.
template <typename Plot>
constexpr void for_each_line_pixel(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                   std::int32_t y2, Plot plot) {
  const std::int32_t dx = x2 > x1 ? x2 - x1 : x1 - x2;
  const std::int32_t dy = y2 > y1 ? y2 - y1 : y1 - y2;
  const bool shallow = dx >= dy;
  const std::int32_t major = shallow ? dx : dy;
  const std::int32_t minor = shallow ? dy : dx;
  std::int32_t d = 2 * minor - major;
  const std::int32_t inc1 = 2 * minor;
  const std::int32_t inc2 = 2 * (minor - major);
  // Step while d < 0: along the major axis only; otherwise diagonally.
  std::int32_t sx1 = shallow ? 1 : 0, sy1 = shallow ? 0 : 1;
  std::int32_t sx2 = 1, sy2 = 1;
  if (x1 > x2) sx1 = -sx1, sx2 = -1;
  if (y1 > y2) sy1 = -sy1, sy2 = -1;
  std::int32_t x = x1, y = y1;
  for (std::int32_t n = major + 1; n > 0; --n) {
    plot(x, y);
    if (d < 0) {
      d += inc1, x += sx1, y += sy1;
    } else {
      d += inc2, x += sx2, y += sy2;
    }
  }
}

// A mode-4 halfword with the byte of pixel column `x` replaced by `index`: the high byte for odd
// x, the low byte for even x.
constexpr std::uint16_t with_pixel_byte(std::uint16_t unit, std::uint32_t x, std::uint8_t index) {
  return (x & 1) != 0 ? static_cast<std::uint16_t>((unit & 0x00FFu) | unsigned{index} << 8)
                      : static_cast<std::uint16_t>((unit & 0xFF00u) | index);
}

}  // namespace vev::bitmap
