// Library initialisation and reset, the version query and the library's atexit (which accepts a
// function and ignores it: the program never exits).
#pragma once

#include <cstdint>

#include "hw/registers.h"

extern "C" {

// 1 once vev_Init has begun; vev_ResetAll does nothing before. Never cleared.
extern std::uint8_t intro_done;
// 1 while the program runs from work RAM (set by the intro); the intro then skips all sound work.
extern volatile std::uint32_t run_in_mb;
// 1: the image is a multiboot image, linked to run from external work RAM. Nothing reads it.
extern std::uint32_t __gba_multiboot;

}  // extern "C"

// Takes the library into use; the application's first call. Resets the library, plays the intro,
// resets again, clears all video RAM and returns with interrupts off (IME = 0).
void vev_Init();
// Before vev_Init: nothing. After: interrupt table default and IME off, background table,
// registers and video memory reset, objects reset (no object, no graphic, OAM parked, object
// layer on), window table cleared, then the display control left in mode 1 with all four
// backgrounds and forced blank off.
void vev_ResetAll();
// 0x00020008: major version 2 in the upper half, minor version 8 in the lower.
std::uint32_t vev_GetZOZedoVersion();

namespace vev {

// The version vev_GetZOZedoVersion returns.
inline constexpr std::uint32_t VERSION = 0x00020008;

// The display-control step of the reset: ten read-modify-write edits, in this order: forced blank
// on, background 2 on, mode bits cleared, mode 1, forced blank off (twice), backgrounds 0 to 3 off
// one by one. Bits 3 to 6 and 12 to 15 keep their values.
template <typename Register>
void reset_display_control(const Register& dispcnt) {
  namespace bits = hw::dispcnt;
  dispcnt.set_bits(bits::FORCED_BLANK);
  dispcnt.set_bits(bits::BG2);
  dispcnt.clear_bits(bits::MODE.mask());
  dispcnt.set_bits(bits::MODE.bits(1));
  dispcnt.clear_bits(bits::FORCED_BLANK);
  dispcnt.clear_bits(bits::FORCED_BLANK);
  for (unsigned layer = 0; layer < 4; ++layer) dispcnt.clear_bits(bits::bg(layer));
}

}  // namespace vev
