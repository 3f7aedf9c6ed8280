// Palettes on the console: single colours, loads into palettes and banks, and fades.
#include "library/pal.h"
#include "framework/test.h"
#include "library/hw/hw.h"

namespace {

// Colour i of palette memory, background 0 … 255 then object 256 … 511.
std::uint16_t colour(unsigned i) {
  return i < 256 ? hw::BG_PALETTE.read16(i) : hw::OBJ_PALETTE.read16(i - 256);
}

void fill_palettes(std::uint16_t value) {
  for (unsigned i = 0; i < 256; ++i) {
    hw::BG_PALETTE.write16(i, value);
    hw::OBJ_PALETTE.write16(i, value);
  }
}

// Source colours: 1, 2, 3 … (never 0, never the fill value used below).
const std::uint16_t* source() {
  static std::uint16_t colours[600];
  for (unsigned i = 0; i < 600; ++i) colours[i] = static_cast<std::uint16_t>(i + 1);
  return colours;
}

// How many colours from `first` hold source colours 1, 2, … and where the run of the fill value
// resumes: the copy wrote exactly [first, first + count).
bool loaded_exactly(unsigned first, unsigned count, std::uint16_t fill) {
  for (unsigned i = 0; i < 512; ++i) {
    const bool inside = i >= first && i < first + count;
    const std::uint16_t want = inside ? static_cast<std::uint16_t>(i - first + 1) : fill;
    if (colour(i) != want) {
      target_test::log("colour %u: 0x%04x, want 0x%04x", i, colour(i), want);
      return false;
    }
  }
  return true;
}

}  // namespace

TEST_CASE(single_colours) {
  fill_palettes(0x7FFF);
  vev_SetBgPalColRGB(1, 255, 128, 7);
  CHECK_EQ(0x021F, colour(1));
  vev_SetObjPalColRGB(255, 8, 16, 255);
  CHECK_EQ(0x7C41, colour(511));
  vev_SetBgPalCol(0, 0);
  vev_SetObjPalCol(0, 0x1234);
  CHECK_EQ(0, colour(0));
  CHECK_EQ(0x1234, colour(256));
  CHECK_EQ(0x7FFF, colour(2));
}

TEST_CASE(loads_write_exactly_their_colours) {
  const std::uint16_t* src = source();
  struct Case {
    int which;
    unsigned arg;
    unsigned first, count;
  } const cases[] = {
      {0, 256, 0, 256},                      // vev_LoadBGPal
      {0, 300, 0, 300},                      // runs on into the object palette
      {0, 512, 0, 512},   {0, 600, 0, 512},  // stops at the end of palette memory
      {0, 0, 0, 0},       {1, 0, 0, 256},    // vev_LoadBGPal256
      {2, 100, 256, 100},                    // vev_LoadObjPal
      {2, 300, 256, 256},  // the object palette only, not round into the background palette
      {3, 0, 256, 256},    // vev_LoadObjPal256
      {4, 15, 240, 16},    // vev_LoadBGPal16
      {4, 16, 256, 16},    // bank 16 is the object palette's first
      {4, 32, 0, 0},       // past palette memory: nothing
      {5, 0, 256, 16},     // vev_LoadObjPal16
      {5, 15, 496, 16},   {5, 16, 0, 0},
  };
  for (const Case& c : cases) {
    fill_palettes(0x5A5A);
    const auto arg8 = static_cast<std::uint8_t>(c.arg);
    const auto arg16 = static_cast<std::uint16_t>(c.arg);
    switch (c.which) {
      case 0:
        vev_LoadBGPal(src, arg16);
        break;
      case 1:
        vev_LoadBGPal256(src);
        break;
      case 2:
        vev_LoadObjPal(src, arg16);
        break;
      case 3:
        vev_LoadObjPal256(src);
        break;
      case 4:
        vev_LoadBGPal16(src, arg8);
        break;
      default:
        vev_LoadObjPal16(src, arg8);
        break;
    }
    if (!CHECK(loaded_exactly(c.first, c.count, 0x5A5A)))
      target_test::log("case %d, %u", c.which, c.arg);
    const bool bank = c.which >= 4;
    if (c.count != 0)
      CHECK_EQ(bank ? hw::dmacnt::UNIT_32 : 0, hw::DMA3.cnt_h.read() & hw::dmacnt::UNIT_32);
  }
}

TEST_CASE(fade_darkens_a_palette_step_by_step) {
  fill_palettes(0x7FFF);
  vev_SetBgPalColRGB(5, 10 << 3, 1 << 3, 0);  // (10, 1, 0)
  vev_SetBgPalCol(6, 0x0421);                 // (1, 1, 1)
  vev_SetBgPalCol(7, 0x8000 | 31);            // bit 15 set
  vev_FadePal(0, 1);
  CHECK_EQ(9 | 1 << 5, colour(5));
  CHECK_EQ(0x0421, colour(6));
  CHECK_EQ(30, colour(7));
  CHECK_EQ(0x7BDE, colour(0));
  CHECK_EQ(0x7FFF, colour(256));  // the object palette is not touched
  vev_FadePal(0, 1);
  CHECK_EQ(8 | 1 << 5, colour(5));
  CHECK_EQ(0x0421, colour(6));
  vev_FadePal(1, 31);
  CHECK_EQ(0x7FFF, colour(256));  // 31 is not above 31
  vev_FadePal(1, 16);
  CHECK_EQ(0x3DEF, colour(300));
  vev_FadePal(2, 1);  // no third palette
  CHECK_EQ(0x3DEF, colour(300));
  CHECK_EQ(8 | 1 << 5, colour(5));

  // A negative step brightens, up to 31 in each component and no further.
  vev_SetBgPalCol(8, 29 | 3 << 5 | 31 << 10);
  vev_FadePal(0, -4);
  CHECK_EQ(31 | 7 << 5 | 31 << 10, colour(8));
}

TEST_CASE(fade_of_one_colour_reports_black) {
  fill_palettes(0);
  vev_SetBgPalCol(3, 2 | 10 << 5 | 31 << 10);
  CHECK_EQ(0, vev_FadePalCol(3, -4));
  CHECK_EQ(0 | 6 << 5 | 27 << 10, colour(3));
  vev_SetBgPalCol(3, 3 | 4 << 5 | 2 << 10);
  CHECK_EQ(1, vev_FadePalCol(3, -4));
  CHECK_EQ(0, colour(3));
  vev_SetObjPalCol(44, 30 | 31 << 5);
  CHECK_EQ(0, vev_FadePalCol(300, 3));  // object colour 44, held at 31
  CHECK_EQ(31 | 31 << 5 | 3 << 10, colour(300));
  CHECK_EQ(0, vev_FadePalCol(512, -31));  // past palette memory: nothing
  CHECK_EQ(0, colour(0));
  CHECK_EQ(31 | 31 << 5 | 3 << 10, colour(300));
}
