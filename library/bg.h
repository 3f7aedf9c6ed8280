// Background layers: the four layers' control registers, the video mode,
// visibility, scrolling and the rotation of rotation layers.
#pragma once

#include <cstdint>

#include "map.h"
#include "rot.h"

// Programs BGnCNT from the layer's tile set and map (priority, character base, screen base,
// colour mode, screen size, mosaic, field by field) and switches the layer on when `visible` is
// nonzero. Store .ti and .mi first: without them it reports and changes no register.
void vev_InitBg(std::uint16_t bgno, std::uint16_t visible, std::uint16_t prio,
                std::uint16_t mosaic);
// Releases the layer's tile set and map (whichever is there), hides it and unsets it. BGnCNT
// keeps its value.
void vev_DeInitBg(std::uint16_t bgno);
// Frees and clears all background video memory, unsets and hides all four layers (records still
// referenced are abandoned, not released) and centres layer 2's rotation point on the screen.
void vev_ResetBg();
// 0 text layer, 1 rotation layer, 0xFF no such layer in the current mode (0 … 2). In a bitmap
// mode it reports and returns 0xFF.
std::uint8_t vev_GetBgType(std::uint8_t bgno);
// Sets the video mode (0 … 7); a bitmap mode (above 2) also switches BG2 on. Layer bits stay.
void vev_SetBgMode(std::uint8_t mode);
// Shows layer `bgno` when `visible` is nonzero, else hides it; a layer above 3 is left alone.
void vev_SetBgVisible(std::uint16_t bgno, std::uint16_t visible);
// Scrolls a text layer; a layer above 3 is left alone.
void vev_SetBgXY(std::uint16_t bgno, std::int16_t x, std::int16_t y);
// Shows the layer's map pixel (vev_bg[bgno].rot_x, rot_y) at screen pixel (cx, cy), rotated by
// `angle` degrees (taken modulo 360) and scaled by `zoom` (256 = 1:1). Layers other than 2 and 3
// have no affine registers: nothing is written.
void vev_RotBg(std::uint8_t bgno, std::uint16_t angle, std::int32_t cx, std::int32_t cy,
               std::int32_t zoom);

namespace vev::bg {

// Kind of layer `bgno` in video mode `mode` (0 … 2); 0xFF for a layer the mode does not have.
constexpr std::uint8_t layer_type(unsigned mode, unsigned bgno) {
  constexpr std::uint8_t TYPES[3][4] = {{0, 0, 0, 0}, {0, 0, 1, 0xFF}, {0xFF, 0xFF, 1, 1}};
  return mode < 3 && bgno < 4 ? TYPES[mode][bgno] : 0xFF;
}

// The affine registers vev_RotBg writes: the layer's rotation centre shown at (cx, cy), one zoom
// for both axes.
constexpr AffineParams rot_layer_params(std::uint16_t angle, std::int32_t cx, std::int32_t cy,
                                        std::int16_t rot_x, std::int16_t rot_y, std::int32_t zoom) {
  return rot_bg_params(angle, cx, cy, rot_x, rot_y, zoom, zoom);
}

}  // namespace vev::bg
