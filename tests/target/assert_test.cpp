// The assertion screen on the console: what it draws, where, in which colours, and when it returns.
#include <cstring>

#include "framework/test.h"
#include "library/assert.h"
#include "library/hw/hw.h"

namespace {

using vev::assert_font::GLYPH_ART;

// Page 0 is read as rows of 240 sixteen-bit pixels, so (x, y) is entry y * 240 + x.
std::uint16_t pixel(int x, int y) {
  return hw::BITMAP_PAGE0.read16(static_cast<std::size_t>(y * 240 + x));
}

// Checks one glyph cell against the glyph's drawing: ink pixels in `colour`, the rest black.
bool glyph_matches(int x, int y, std::uint8_t glyph, std::uint16_t colour) {
  // A glyph cell is 4 pixels wide and 5 high; GLYPH_ART holds it row by row as 20 characters, so
  // pixel (i, j) is entry 4 * j + i, e.g. (2, 1) is entry 6.
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 4; ++i) {
      const std::uint16_t want = GLYPH_ART[glyph][4 * j + i] == '#' ? colour : 0;
      if (pixel(x + i, y + j) != want) {
        target_test::log("glyph %u at (%d,%d): pixel (%d,%d) is 0x%04x, want 0x%04x", glyph, x, y,
                         x + i, y + j, pixel(x + i, y + j), want);
        return false;
      }
    }
  }
  return true;
}

// Checks a single-row text drawn at (x, y) and returns how many ink pixels it has.
int expect_text(int x, int y, std::uint16_t colour, const char* text, int line) {
  int ink = 0;
  // Each character takes 5 columns, its 4 pixels and a gap; a space still moves x on but is
  // neither checked nor counted as ink.
  for (const char* p = text; *p != '\0'; ++p, x += 5) {
    if (*p == ' ') continue;
    const std::uint8_t g = vev::assert_font::glyph_index(static_cast<unsigned char>(*p));
    ::target_test::check(glyph_matches(x, y, g, colour), __FILE__, line, text);
    // The ink of a glyph is the number of '#' among its 20 entries.
    for (int k = 0; k < 20; ++k) ink += GLYPH_ART[g][k] == '#';
  }
  return ink;
}

// Counts every non-black pixel of the 240 × 160 page; equal to the summed ink of the expected
// texts, it shows that nothing else was drawn.
int lit_pixels() {
  int n = 0;
  for (int i = 0; i < 240 * 160; ++i)
    n += hw::BITMAP_PAGE0.read16(static_cast<std::size_t>(i)) != 0;
  return n;
}

void hold_any_key() { target_test::hold_keys(hw::KEY_START); }

}  // namespace

TEST_CASE(screen_shows_every_text_at_its_place_in_its_colour) {
  hold_any_key();
  // A different value beforehand, so that the later check shows the report wrote the display
  // control itself.
  hw::DISPCNT.write(0x1F40);
  // The key is held first so that the report returns at once instead of waiting.
  AssertImplementation(0, "size must be even", "vev_bg[bgno].ti!=0", "library/tile.cpp", 40);
  target_test::hold_keys(0);

  CHECK_EQ(0x0403, hw::DISPCNT.read());
  int ink = 0;
  ink += expect_text(10, 10, 0xFFFF, "Assertion failed:", __LINE__);
  ink += expect_text(30, 20, 0x00FF, "vev_bg[bgno].ti!=0", __LINE__);
  ink += expect_text(10, 30, 0xFFFF, "In File: ", __LINE__);
  ink += expect_text(30, 40, 0x00FF, "library/tile.cpp", __LINE__);
  ink += expect_text(10, 50, 0xFFFF, "At Line: ", __LINE__);
  // The line number is drawn with its sign: 40 as "+40".
  ink += expect_text(30, 60, 0x00FF, "+40", __LINE__);
  ink += expect_text(10, 70, 0xFFFF, "Message:", __LINE__);
  ink += expect_text(30, 80, 0x00FF, "size must be even", __LINE__);
  ink += expect_text(10, 140, 0xFFFF, "Press any key to ignore, but remember that", __LINE__);
  ink += expect_text(10, 150, 0xFFFF, "VMode and VRam recovery is unlikely", __LINE__);
  CHECK_EQ(ink, lit_pixels());  // nothing else drawn, the rest cleared
}

TEST_CASE(lower_case_is_drawn_in_capitals_and_unknown_bytes_as_blocks) {
  hold_any_key();
  AssertImplementation(0, "abc", "x", "f", 1);
  target_test::hold_keys(0);
  // "abc" on the message row at (30, 80) must show glyphs 0, 1 and 2 at 5-pixel steps.
  CHECK(glyph_matches(30, 80, 0, 0x00FF));
  CHECK(glyph_matches(35, 80, 1, 0x00FF));
  CHECK(glyph_matches(40, 80, 2, 0x00FF));
  // Both '[' and byte 0x80 must come out as the unknown-character glyph.
  AssertDrawStringMode3(100, 100, 0x7C00, "[\x80");
  CHECK(glyph_matches(100, 100, UNKNOWN_CHARACTER_INDEX, 0x7C00));
  CHECK(glyph_matches(105, 100, UNKNOWN_CHARACTER_INDEX, 0x7C00));
}

TEST_CASE(long_message_wraps_back_to_its_start_column) {
  hold_any_key();
  AssertImplementation(0, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQ", "x", "f", 1);
  target_test::hold_keys(0);
  // From column 30 a row holds 42 characters: the 42nd starts at 30 + 41 * 5 = 235, and the 43rd
  // goes back to column 30 one cell plus a pixel, 6 rows, lower.
  CHECK(glyph_matches(30 + 41 * 5, 80, 15, 0x00FF));  // 42nd character, 'P', ends the row
  CHECK(glyph_matches(30, 86, 16, 0x00FF));           // 43rd, 'Q', six rows lower at column 30
}

TEST_CASE(numbers_carry_a_sign) {
  struct Case {
    std::int32_t n;
    const char* text;
  } const cases[] = {{40, "+40"}, {2147483647, "+2147483647"}, {0, "0"}, {-12, "-12"}};
  for (const auto& c : cases) {
    // Each 32-bit write clears two pixels, so half the pixel count clears the page.
    for (int i = 0; i < 240 * 160 / 2; ++i)
      hw::BITMAP_PAGE0.write32(static_cast<std::size_t>(i), 0);
    AssertDrawNumberMode3(30, 60, 0x00FF, c.n);
    // Zero is drawn without a sign; any other lit pixel would break the equality.
    CHECK_EQ(expect_text(30, 60, 0x00FF, c.text, __LINE__), lit_pixels());
  }
}

TEST_CASE(a_holding_condition_or_the_switch_returns_without_touching_anything) {
  hw::DISPCNT.write(0x0100);
  hw::VRAM.write16(0, 0x1234);
  hw::VRAM.write16(240 * 20 + 30, 0x4321);
  // Condition values 1 and 0x80 both hold; then the switch set to 1 must stop both the direct call
  // and VEV_ASSERT from drawing.
  AssertImplementation(1, "m", "e", "f", 1);
  AssertImplementation(0x80, "m", "e", "f", 1);
  _zozedo_assert_to_dbgshow = 1;
  AssertImplementation(0, "m", "e", "f", 1);
  VEV_ASSERT(false, "switched off");
  _zozedo_assert_to_dbgshow = 0;
  CHECK_EQ(0x0100, hw::DISPCNT.read());
  CHECK_EQ(0x1234, hw::VRAM.read16(0));
  CHECK_EQ(0x4321, hw::VRAM.read16(240 * 20 + 30));
}

TEST_CASE(a_held_key_ends_the_wait_at_once) {
  target_test::hold_keys(hw::KEY_L);
  const std::uint32_t before = target_test::emulated_cycles();
  AssertImplementation(0, "m", "e", "f", 1);
  const std::uint32_t spent = target_test::emulated_cycles() - before;
  target_test::hold_keys(0);
  // The limit is two frames of 280896 cycles each.
  CHECK(spent < 280896 * 2);  // drawn and returned within two frames: no wait for a release
}

TEST_CASE(assertion_site_switches_interrupts_off_only_for_the_report) {
  hold_any_key();
  // Starting from 1 and then from 0 shows that the assertion site puts back the earlier interrupt
  // state rather than always setting one value.
  hw::IME.write(1);
  // This form passes the expression text and line itself, so the screen shows "1==2" and "+77".
  VEV_ASSERT_AS(1 == 2, "site message", "1==2", 77);
  CHECK_EQ(1, hw::IME.read());
  CHECK(expect_text(30, 20, 0x00FF, "1==2", __LINE__) > 0);
  CHECK(expect_text(30, 60, 0x00FF, "+77", __LINE__) > 0);
  hw::IME.write(0);
  VEV_ASSERT(2 + 2 == 5, "site message");
  CHECK_EQ(0, hw::IME.read());
  CHECK(expect_text(30, 20, 0x00FF, "2 + 2 == 5", __LINE__) > 0);
  target_test::hold_keys(0);
}
