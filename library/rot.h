// Rotation registers: the sine tables and the affine transformation of background 2 or 3. The
// operations that read layer records (vev_RotBg) live with the layers, in bg.
#pragma once

#include <cstdint>

#include "hw/registers.h"
#include "rot_tables.h"
#include "start/fast_call.h"

// Shows map pixel (mx, my) at screen pixel (cx, cy) of layer `bgno` (2 or 3), rotated by `angle`
// degrees and scaled by zoom_x, zoom_y (256 = 1:1; larger shows more of the map). Writes BGnX,
// BGnY, PA, PB, PC, PD in that order. An angle of 360 or more is taken modulo 360; a layer other
// than 2 or 3 has no affine registers, and nothing is written.
VEV_FAST_CALL void vev_RotBgEx(std::uint8_t bgno, std::uint16_t angle, std::int32_t cx,
                               std::int32_t cy, std::uint16_t mx, std::uint16_t my,
                               std::int32_t zoom_x, std::int32_t zoom_y);

namespace vev {

struct AffineParams {
  std::int32_t x, y;
  std::int16_t pa, pb, pc, pd;
};

// The register values that show map point (mx, my) at screen point (cx, cy), all arithmetic
// 32-bit with wrap-around: what vev_RotBgEx writes, and vev_RotBg with one zoom for both axes.
constexpr AffineParams rot_bg_params(std::uint16_t angle, std::int32_t cx, std::int32_t cy,
                                     std::int32_t mx, std::int32_t my, std::int32_t zoom_x,
                                     std::int32_t zoom_y) {
  auto mul = [](std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
  };
  auto sub = [](std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
  };
  auto add = [](std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
  };
  const unsigned index = angle < 360u ? angle : angle % 360u;  // no division in the common case
  const std::int32_t sn = SIN_SFP32[index];
  const std::int32_t cs = COS_SFP32[index];
  const std::int32_t a = mul(zoom_y, cx) >> 8;
  const std::int32_t b = mul(zoom_x, cy) >> 8;
  AffineParams p{};
  p.x = sub(sub(mul(mx, 256), mul(cs, a)), mul(sn, b));
  p.y = sub(add(mul(my, 256), mul(sn, a)), mul(cs, b));
  p.pa = static_cast<std::int16_t>(mul(zoom_x, cs) >> 8);
  p.pb = static_cast<std::int16_t>(mul(zoom_x, sn) >> 8);
  p.pc = static_cast<std::int16_t>(mul(zoom_y, -sn) >> 8);
  p.pd = static_cast<std::int16_t>(mul(zoom_y, cs) >> 8);
  return p;
}

// Layers 2 and 3 have affine registers; 0 and 1 have none.
constexpr bool has_affine_registers(std::uint8_t bgno) { return hw::has_bg_affine(bgno); }

// Writes BGnX, BGnY, PA, PB, PC, PD of layer `bgno` in that order; nothing for a layer without
// affine registers.
VEV_FAST_CALL void write_affine(std::uint8_t bgno, const AffineParams& p);

}  // namespace vev
