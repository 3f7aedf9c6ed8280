// A full-screen splash picture with a brightness fade in and out, timed in displayed frames by
// polling the scan-line counter, so it needs no interrupt.
#pragma once

#include <cstdint>

// Shows a picture and blocks until its fades are done: loads `bitmap` (vev_LoadBitmap) and
// `palette` (256 colours, vev_LoadBGPal256) unless null, shows the loaded page in modes 4 and 5,
// fades in from black (kind 0) or white (kind 1) over 16 brightness levels, holds `hold_frames`
// frames, fades out to black or white over 17 levels, waits `end_frames` frames, and leaves the
// screen cleared to the fade-out colour: mode 3 filled, mode 5 the back page filled and shown,
// mode 4 and the tiled modes background palette entries 0 … 254 set (mode 4 then shows the other
// page). Each level lasts floor(15 / step) + 1 frames; a step of 0 is taken as 1. A kind other
// than 0 or 1 is taken as 0. On return blending is off and BLDY is 16; the display mode is the
// caller's, set beforehand.
void hel_Splash(const void* bitmap, const void* palette, std::uint8_t fade_in_kind,
                std::uint8_t fade_out_kind, std::uint8_t fade_in_step, std::uint8_t fade_out_step,
                std::uint8_t hold_frames, std::uint8_t end_frames);

namespace hel::splash {

// Frames one brightness level is shown: the wait adds `step` to a count from 0 each frame until
// the count passes 15. A step of 0, which would never pass it, counts as 1.
constexpr unsigned frames_per_level(std::uint8_t step) {
  return 15u / (step != 0 ? step : 1u) + 1u;
}

}  // namespace hel::splash
