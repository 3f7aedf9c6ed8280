// The assertion screen.
#include "assert.h"

#include "dma.h"
#include "hw/hw.h"
#include "rot.h"

extern "C" {
// Nonzero makes every report return at once; C linkage keeps the symbol's name unmangled.
volatile std::uint8_t _zozedo_assert_to_dbgshow = 0;
}

namespace {

constexpr std::uint16_t HEADING = 0xFFFF;  // white
constexpr std::uint16_t VALUE = 0x00FF;    // orange-red

}  // namespace

void AssertDrawNumberMode3(std::uint16_t x, std::uint16_t y, std::uint16_t colour,
                           std::int32_t number) {
  // Sign, up to ten digits and the terminator: "-2147483648" takes 11 characters plus the null.
  char text[12];
  vev::assert_font::format_number(number, text);
  AssertDrawStringMode3(x, y, colour, text);
}

void AssertImplementation(std::uint8_t condition, const char* message, const char* expression,
                          const char* file, std::int32_t line) {
  if (condition != 0 || _zozedo_assert_to_dbgshow != 0) return;

  // Writing the whole register selects mode 3 with only background 2 shown; objects, windows and
  // other layers go off.
  hw::DISPCNT.write(hw::dispcnt::MODE.bits(3) | hw::dispcnt::BG2);  // everything else off
  vev_RotBgEx(2, 0, 0, 0, 0, 0, 256, 256);

  // 19,200 × 4 bytes equals 240 × 160 pixels × 2 bytes.
  vev::zero_vram(0, 19200);  // the 240×160 bitmap, black

  // Headings at x 10, values indented to x 30, rows 10 pixels apart; the prompt sits at rows 140
  // and 150.
  AssertDrawStringMode3(10, 10, HEADING, "Assertion failed:");
  AssertDrawStringMode3(30, 20, VALUE, expression);
  AssertDrawStringMode3(10, 30, HEADING, "In File: ");
  AssertDrawStringMode3(30, 40, VALUE, file);
  AssertDrawStringMode3(10, 50, HEADING, "At Line: ");
  AssertDrawNumberMode3(30, 60, VALUE, line);
  AssertDrawStringMode3(10, 70, HEADING, "Message:");
  AssertDrawStringMode3(30, 80, VALUE, message);
  AssertDrawStringMode3(10, 140, HEADING, "Press any key to ignore, but remember that");
  AssertDrawStringMode3(10, 150, HEADING, "VMode and VRam recovery is unlikely");

  // Any of the ten keys held (active low) ends the wait; no wait for the release.
  while ((hw::KEYINPUT.read() & hw::KEY_ALL) == hw::KEY_ALL) {
  }
}
