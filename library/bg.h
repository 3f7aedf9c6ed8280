// Background layers: the table of the four layers, their control registers, the video mode,
// visibility, scrolling and the rotation of rotation layers.
#pragma once

#include <cstdint>

#include "rot.h"
#include "tile.h"

struct BgLayer {
  MapSetInfo* mi;   // the layer's map; null when unset
  TileSetInfo* ti;  // the layer's tile set; null when unset
  std::uint16_t mosaic;
  std::uint16_t visible;  // 1 while switched on through this module
  std::uint16_t prio;     // 0 … 3, 0 in front
  std::int16_t rot_x;     // map pixel that vev_RotBg places at the rotation centre
  std::int16_t rot_y;
};

extern BgLayer vev_bg[4];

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
void vev_SetBgVisible(std::uint16_t bgno, std::uint16_t visible);
// Scrolls a text layer; a layer above 3 is left alone.
void vev_SetBgXY(std::uint16_t bgno, std::int16_t x, std::int16_t y);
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
