// Palettes: single colours, whole palettes and 16-colour banks loaded from the image, and fades.
// The background palette holds colours 0 … 255 and the object palette 256 … 511 of palette memory.
#pragma once

#include <cstdint>

#include "hw/memories.h"
#include "start/fast_call.h"

// Sets colour `index` (0 … 255) of the background or the object palette to `colour` (15 bits).
void vev_SetBgPalCol(std::uint8_t index, std::uint16_t colour);
void vev_SetObjPalCol(std::uint8_t index, std::uint16_t colour);
// Components 0 … 255 each; their low three bits are dropped.
void vev_SetBgPalColRGB(std::uint8_t index, std::uint8_t red, std::uint8_t green,
                        std::uint8_t blue);
void vev_SetObjPalColRGB(std::uint8_t index, std::uint8_t red, std::uint8_t green,
                         std::uint8_t blue);

// Copies `count` colours to background colour 0 upward; past 256 they run on into the object
// palette, and a count above 512 stops at the end of it.
void vev_LoadBGPal(const void* src, std::uint16_t count);
// Copies 256 colours: the whole background palette.
void vev_LoadBGPal256(const void* src);
// Copies `count` colours (at most 256) to object colour 0 upward.
void vev_LoadObjPal(const void* src, std::uint16_t count);
// Copies 256 colours: the whole object palette.
void vev_LoadObjPal256(const void* src);
// Copies 16 colours to bank `pal_no` of the background palette; banks 16 … 31 are the object
// palette's, higher banks are not written.
void vev_LoadBGPal16(const void* src, std::uint8_t pal_no);
// Copies 16 colours to bank `pal_no` (0 … 15) of the object palette.
void vev_LoadObjPal16(const void* src, std::uint8_t pal_no);

// Darkens every colour of palette `number` (0 background, 1 object) by `step`: each component
// above `step` loses `step`, the others keep their value. A negative step brightens, up to 31.
void vev_FadePal(std::uint8_t number, std::int8_t step);
// Adds `step` to each component of colour `index` (0 … 511), held within 0 … 31. Returns 1 when
// the colour is black afterwards, else 0.
std::uint8_t vev_FadePalCol(std::uint16_t index, std::int8_t step);

namespace vev::pal {

constexpr std::uint16_t rgb(unsigned red, unsigned green, unsigned blue) {
  return static_cast<std::uint16_t>(hw::colour::RED.bits(red) | hw::colour::GREEN.bits(green) |
                                    hw::colour::BLUE.bits(blue));
}

constexpr std::uint16_t rgb_from_8bit(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return rgb(red >> 3u, green >> 3u, blue >> 3u);
}

// One component of vev_FadePal: v − step when v > step, else v unchanged; never above 31.
constexpr unsigned fade_component(unsigned v, int step) {
  if (static_cast<int>(v) <= step) return v;
  const int faded = static_cast<int>(v) - step;
  return faded > static_cast<int>(hw::colour::COMPONENT_MAX) ? hw::colour::COMPONENT_MAX
                                                             : static_cast<unsigned>(faded);
}

constexpr std::uint16_t fade_colour(std::uint16_t colour, int step) {
  return rgb(fade_component(hw::colour::RED.of(colour), step),
             fade_component(hw::colour::GREEN.of(colour), step),
             fade_component(hw::colour::BLUE.of(colour), step));
}

// One component of vev_FadePalCol: v + step, held within 0 … 31.
constexpr unsigned shift_component(unsigned v, int step) {
  const int shifted = static_cast<int>(v) + step;
  return shifted < 0                                             ? 0u
         : shifted > static_cast<int>(hw::colour::COMPONENT_MAX) ? hw::colour::COMPONENT_MAX
                                                                 : static_cast<unsigned>(shifted);
}

constexpr std::uint16_t shift_colour(std::uint16_t colour, int step) {
  return rgb(shift_component(hw::colour::RED.of(colour), step),
             shift_component(hw::colour::GREEN.of(colour), step),
             shift_component(hw::colour::BLUE.of(colour), step));
}

// Fades the 256 colours at `colours` by `step` (vev_FadePal's loop), from fast internal RAM.
VEV_FAST_CALL void fade_colours(volatile std::uint16_t* colours, int step);

}  // namespace vev::pal
