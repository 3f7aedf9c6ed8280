// The assertion screen's text drawing, ARM code in fast internal RAM.
#include "assert.h"
#include "hw/memories.h"

void AssertDrawStringMode3(std::uint16_t x, std::uint16_t y, std::uint16_t colour,
                           const char* text) {
  volatile std::uint16_t* bitmap = hw::BITMAP_PAGE0.halfwords();
  vev::assert_font::draw_string(x, y, text,
                                [bitmap, colour](int pixel) { bitmap[pixel] = colour; });
}
