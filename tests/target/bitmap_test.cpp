// Bitmap modes on the console: pixels in each mode and page, the back-page clear's exact range,
// picture loads, flips, and the report of a clear in a tiled mode.
#include <cstdlib>

#include "assert_screen.h"
#include "extensions/heldma.h"
#include "framework/test.h"
#include "library/bitmap.h"
#include "library/hw/hw.h"

namespace {

constexpr std::uint16_t SENTINEL = 0xA5C3;
constexpr std::size_t PAGE1 = 0xA000 / 2;  // halfword index of page 1
constexpr std::size_t VRAM_U16 = hw::VRAM.size_u16;

std::uint16_t vram(std::size_t halfword) { return hw::VRAM.read16(halfword); }

void fill_vram(std::uint16_t value) {
  for (std::size_t i = 0; i < VRAM_U16; ++i) hw::VRAM.write16(i, value);
}

void set_mode(unsigned mode, bool page_bit) {
  hw::DISPCNT.write(static_cast<std::uint16_t>(mode | (page_bit ? hw::dispcnt::FRAME_SELECT : 0)));
}

// Video memory holds `want(i)` in halfwords [first, first + count) and SENTINEL everywhere else.
template <typename Want>
bool vram_is(std::size_t first, std::size_t count, Want want) {
  for (std::size_t i = 0; i < VRAM_U16; ++i) {
    const bool inside = i >= first && i < first + count;
    const std::uint16_t expected = inside ? want(i - first) : SENTINEL;
    if (vram(i) != expected) {
      target_test::log("vram halfword 0x%x (0x%08x): 0x%04x, want 0x%04x", static_cast<unsigned>(i),
                       static_cast<unsigned>(hw::VRAM.base + 2 * i), vram(i), expected);
      return false;
    }
  }
  return true;
}

bool vram_holds(std::size_t first, std::size_t count, std::uint16_t value) {
  return vram_is(first, count, [value](std::size_t) { return value; });
}

bool dma_source_increments() {
  return (hw::DMA3.cnt_h.read() & hw::dmacnt::SOURCE_CONTROL.mask()) == 0;
}

}  // namespace

TEST_CASE(mode4_pixel_replaces_its_byte_within_the_16_bit_unit) {
  struct Case {
    bool page_bit;
    std::int32_t x, y;
    std::size_t unit;
    std::uint16_t want;
  } const cases[] = {
      // Page bit clear: the back page is page 1. A byte store would write 0x0707.
      {false, 3, 1, PAGE1 + 121, 0x07C3},  // odd x: the high byte of 0x0600A000 + 242
      {false, 2, 1, PAGE1 + 121, 0xA507},  // even x: the low byte of the same unit
      {true, 3, 1, 121, 0x07C3},           // page bit set: page 0
      {false, 239, 159, PAGE1 + 19199, 0x07C3},
  };
  for (const Case& c : cases) {
    fill_vram(SENTINEL);
    set_mode(4, c.page_bit);
    vev_PutPixel(c.x, c.y, 0x307);  // the index is the low byte
    if (!CHECK(vram_holds(c.unit, 1, c.want))) target_test::log("pixel (%ld,%ld)", c.x, c.y);
  }
  // Both bytes of a unit, one after the other.
  fill_vram(SENTINEL);
  set_mode(4, false);
  vev_PutPixel(2, 1, 0x11);
  vev_PutPixel(3, 1, 0x22);
  CHECK(vram_holds(PAGE1 + 121, 1, 0x2211));
}

TEST_CASE(mode3_and_mode5_pixels_and_pages) {
  struct Case {
    std::uint16_t mode;
    bool page_bit;
    std::size_t unit;
  } const cases[] = {
      {5, true, 161},           // 0x06000000 + 322
      {5, false, PAGE1 + 161},  // 0x0600A000 + 322
      {3, false, 241},          // one page: the page bit does not matter
      {3, true, 241},
  };
  for (const Case& c : cases) {
    fill_vram(SENTINEL);
    set_mode(c.mode, c.page_bit);
    vev_PutPixel(1, 1, 0x7FFF);
    if (!CHECK(vram_holds(c.unit, 1, 0x7FFF))) target_test::log("mode %u", c.mode);
  }
  fill_vram(SENTINEL);
  set_mode(5, false);
  vev_PutPixel(159, 127, 0x1234);  // the last pixel of a mode-5 page
  CHECK(vram_holds(PAGE1 + 160 * 128 - 1, 1, 0x1234));
}

TEST_CASE(pixels_off_the_screen_or_in_tiled_modes_write_nothing) {
  struct Pixel {
    std::int32_t x, y;
  };
  const Pixel off_screen[] = {{240, 0}, {0, 160}, {-1, 0}, {0, -1}, {-100000, -100000}, {7, 99999}};
  std::uint16_t palette_255 = hw::BG_PALETTE.read16(255);
  fill_vram(SENTINEL);
  for (unsigned mode : {3u, 4u, 5u}) {
    for (bool page_bit : {false, true}) {
      set_mode(mode, page_bit);
      for (const Pixel& p : off_screen) vev_PutPixel(p.x, p.y, 0);
    }
  }
  set_mode(5, false);
  vev_PutPixel(160, 0, 0);  // inside a mode-3/4 row, outside mode 5's
  vev_PutPixel(0, 128, 0);
  for (unsigned mode : {0u, 1u, 2u, 6u, 7u}) {
    set_mode(mode, false);
    vev_PutPixel(1, 1, 0);
  }
  CHECK(vram_holds(0, 0, 0));
  CHECK_EQ(palette_255, hw::BG_PALETTE.read16(255));
}

TEST_CASE(put_line_plots_its_pixels_through_put_pixel) {
  fill_vram(SENTINEL);
  set_mode(3, false);
  vev_PutLine(4, 2, 0, 0, 0x1234);
  const std::size_t pixels[] = {2 * 240 + 4, 1 * 240 + 3, 1 * 240 + 2, 1, 0};
  for (std::size_t i = 0; i < VRAM_U16; ++i) {
    bool on_line = false;
    for (std::size_t p : pixels) on_line = on_line || p == i;
    if (!CHECK_EQ(on_line ? 0x1234 : SENTINEL, vram(i))) break;
  }
}

TEST_CASE(clear_back_buffer_fills_exactly_the_back_page) {
  struct Case {
    std::uint16_t mode;
    bool page_bit;
    std::uint16_t colour;
    std::size_t first, count;
    std::uint16_t want;
  } const cases[] = {
      {4, false, 0x12, PAGE1, 19200, 0x1212},    // 0x0600A000 … 0x060135FF
      {4, true, 0x12, 0, 19200, 0x1212},         // 0x06000000 … 0x060095FF
      {4, false, 0x1FF, PAGE1, 19200, 0xFFFF},   // the index is the low byte
      {5, false, 0x7C1F, PAGE1, 20480, 0x7C1F},  // the whole 160 × 128 page
      {5, true, 0x03E0, 0, 20480, 0x03E0},
  };
  for (const Case& c : cases) {
    fill_vram(SENTINEL);
    set_mode(c.mode, c.page_bit);
    vev_ClearBackBuffer(c.colour);
    if (!CHECK(vram_holds(c.first, c.count, c.want)))
      target_test::log("mode %u, page bit %d", c.mode, c.page_bit);
    CHECK(dma_source_increments());
  }
}

// The fill leaves the channel ready for copies: a copy after it copies rather than repeating
// its first unit.
TEST_CASE(a_copy_after_a_clear_copies) {
  set_mode(4, false);
  vev_ClearBackBuffer(1);
  static std::uint16_t src[4] = {1, 2, 3, 4};
  static volatile std::uint16_t dst[4];
  hel_DmaCopy16(dst, src, 4);
  for (unsigned i = 0; i < 4; ++i) CHECK_EQ(src[i], dst[i]);
}

TEST_CASE(clear_back_buffer_in_a_tiled_mode_reports_and_fills_nothing) {
  for (unsigned mode : {0u, 3u}) {
    fill_vram(SENTINEL);
    set_mode(mode, false);
    assert_screen::arm();
    vev_ClearBackBuffer(0x12);
    CHECK(assert_screen::shows("vev_Putpixel: You can only use this in Mode4 or 5", "0",
                               "library/bitmap.cpp", 61));
    assert_screen::disarm();
    // The report covers the first 76,800 bytes; the rest of video memory is as it was.
    for (std::size_t i = assert_screen::PIXELS; i < VRAM_U16; ++i)
      if (!CHECK_EQ(SENTINEL, vram(i))) break;
  }
}

TEST_CASE(load_bitmap_copies_one_picture_into_the_back_page) {
  auto* src = static_cast<std::uint16_t*>(std::malloc(240 * 160 * 2));
  if (!CHECK(src != nullptr)) return;
  for (std::size_t i = 0; i < 240 * 160; ++i) src[i] = static_cast<std::uint16_t>(i * 0x9E37u + 1);
  const auto from_src = [src](std::size_t i) { return src[i]; };
  struct Case {
    std::uint16_t mode;
    bool page_bit;
    std::size_t first, count;  // halfwords written
  } const cases[] = {
      {4, false, PAGE1, 240 * 160 / 2},  // 38,400 bytes: the picture, not the whole page
      {4, true, 0, 240 * 160 / 2},
      {5, false, PAGE1, 160 * 128},  // 40,960 bytes, the whole page
      {5, true, 0, 160 * 128},
      {3, true, 0, 240 * 160},  // 76,800 bytes: one frame
      {0, false, 0, 0},         // tiled mode: nothing
      {1, false, 0, 0},
  };
  for (const Case& c : cases) {
    fill_vram(SENTINEL);
    set_mode(c.mode, c.page_bit);
    vev_LoadBitmap(src);
    if (!CHECK(vram_is(c.first, c.count, from_src)))
      target_test::log("mode %u, page bit %d", c.mode, c.page_bit);
    CHECK_EQ(c.mode | (c.page_bit ? hw::dispcnt::FRAME_SELECT : 0), hw::DISPCNT.read());  // no flip
  }
  std::free(src);
}

TEST_CASE(flips_invert_the_page_bit_only) {
  hw::DISPCNT.write(0x0404);
  CHECK_EQ(0, vev_GetBGBuffer());
  vev_FlipBGBuffer();
  CHECK_EQ(0x0414, hw::DISPCNT.read());
  CHECK_EQ(1, vev_GetBGBuffer());
  vev_FlipBGBuffer();
  CHECK_EQ(0x0404, hw::DISPCNT.read());
  CHECK_EQ(0, vev_GetBGBuffer());
  hw::DISPCNT.write(0xFFF5);  // bit 3 is not writable
  vev_FlipBGBuffer();
  CHECK_EQ(0xFFE5, hw::DISPCNT.read());
  CHECK_EQ(0, vev_GetBGBuffer());
}

TEST_CASE(video_buffer_is_the_base_of_pixel_addresses) {
  CHECK(VideoBuffer == hw::VRAM.halfwords());
  static volatile std::uint16_t elsewhere[242];
  volatile std::uint16_t* const saved = VideoBuffer;
  VideoBuffer = elsewhere;
  fill_vram(SENTINEL);
  set_mode(3, false);
  vev_PutPixel(1, 1, 0x4321);
  VideoBuffer = saved;
  CHECK_EQ(0x4321, elsewhere[241]);
  CHECK(vram_holds(0, 0, 0));
}
