// Reading the assertion screen back in on-target tests: whether a report was shown, and whether the
// screen shows exactly the report with a given message, expression, file and line.
#pragma once

#include <cstdlib>

#include "framework/test.h"
#include "library/assert_font.h"
#include "library/hw/hw.h"

namespace assert_screen {

inline constexpr std::size_t PIXELS = hw::SCREEN_WIDTH * hw::SCREEN_HEIGHT;
// The report's last pixel lies in object video memory, which no background operation touches.
inline constexpr std::size_t MARK_PIXEL = PIXELS - 1;
inline constexpr std::uint16_t MARK = 0xBEEF;

// The expected screen, allocated before the first case: no case exhausts the heap before it, and
// no case appears to keep it.
inline std::uint16_t* const expected_pixels = static_cast<std::uint16_t*>(std::malloc(PIXELS * 2));
inline std::uint16_t* expected_screen() { return expected_pixels; }

// Holds a key (so that a report returns at once) and marks the screen.
inline void arm() {
  target_test::hold_keys(hw::KEY_START);
  hw::VRAM.write16(MARK_PIXEL, MARK);
}

// True when a report has been drawn since arm().
inline bool shown() { return hw::VRAM.read16(MARK_PIXEL) != MARK; }

// Releases the key.
inline void disarm() { target_test::hold_keys(0); }

// True when the screen holds exactly the report of these texts: every pixel as the report draws
// it (later texts over earlier ones), everything else black. Pixels below `from_pixel` are not
// compared (an operation that carries on after its report may have written there).
inline bool shows(const char* message, const char* expression, const char* file, std::int32_t line,
                  std::size_t from_pixel = 0) {
  std::uint16_t* const expected = expected_screen();
  if (expected == nullptr) return false;
  for (std::size_t i = 0; i < PIXELS; ++i) expected[i] = 0;
  char number[12];
  vev::assert_font::format_number(line, number);
  struct Text {
    int x, y;
    std::uint16_t colour;
    const char* text;
  } const texts[] = {
      {10, 10, 0xFFFF, "Assertion failed:"},
      {30, 20, 0x00FF, expression},
      {10, 30, 0xFFFF, "In File: "},
      {30, 40, 0x00FF, file},
      {10, 50, 0xFFFF, "At Line: "},
      {30, 60, 0x00FF, number},
      {10, 70, 0xFFFF, "Message:"},
      {30, 80, 0x00FF, message},
      {10, 140, 0xFFFF, "Press any key to ignore, but remember that"},
      {10, 150, 0xFFFF, "VMode and VRam recovery is unlikely"},
  };
  for (const Text& t : texts) {
    vev::assert_font::draw_string(t.x, t.y, t.text, [&](int pixel) { expected[pixel] = t.colour; });
  }
  for (std::size_t i = from_pixel; i < PIXELS; ++i) {
    if (hw::VRAM.read16(i) != expected[i]) {
      target_test::log("report differs at pixel (%u,%u): 0x%04x, want 0x%04x",
                       static_cast<unsigned>(i % 240), static_cast<unsigned>(i / 240),
                       hw::VRAM.read16(i), expected[i]);
      return false;
    }
  }
  return true;
}

}  // namespace assert_screen
