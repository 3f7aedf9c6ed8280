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
// The intro's frame counter: vertical blanks since its handler was installed. Keeps its last
// value (91) after the intro.
extern volatile std::uint32_t frameintro4711s;
// 1 when the intro's handler has counted a frame the intro's loop has not yet played.
extern volatile std::uint32_t newframeintro4711;

}  // extern "C"

// The end of the intro's chime, which begins at _binary_pong_raw_start (assets/pong.h): a 16-byte
// header of four little-endian words (0, the rate in 1/1024 Hz, 0, the number of samples), then
// the signed 8-bit samples, 496 bytes in all.
extern const std::uint8_t* const _binary_pong_raw_end;

// The start-up intro, run by vev_Init between its two resets: a logo of two 64×64 objects, a
// paddle that sinks 18 pixels and rises back, a ball that crosses from the lower left and turns
// back at frame 28, the version "V2.8" in the bottom right corner and an object palette that
// darkens from frame 61 on; 91 frames on its own vertical-blank handler. Running from cartridge
// space it plays a chime through the mixer at frame 25; running from work RAM (always, in this
// build: the start-up code copies a cartridge-started image there) it shows "MULTIBOOT" in the
// bottom left corner instead and uses no sound. Leaves its objects deleted, the text layer shut
// down, the mixer stopped and its handler removed; uses layer 0, object palette bank 0 and,
// from cartridge space, the mixer.
void vev_intro();
// The intro's vertical-blank handler: the mixer's switch to the frame just filled (from cartridge
// space only), the object table copied to OAM, the frame counted and flagged.
void vblintroFunc();

// Takes the library into use; the application's first call. Resets the library, plays the intro
// (about one and a half seconds), resets again, clears all video RAM and returns with interrupts
// off (IME = 0).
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

// The intro with its cartridge/work-RAM decision made by the caller (vev_intro decides by the
// address of the running code): from_cartridge starts the mixer and plays the chime, otherwise
// "MULTIBOOT" is shown and run_in_mb set. Expects the state of a fresh library reset.
void play_intro(bool from_cartridge);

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
