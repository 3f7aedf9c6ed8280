// Rotation layers.
#include "rot.h"

#include "hw/registers.h"

void vev_RotBgEx(std::uint8_t bgno, std::uint16_t angle, std::int32_t cx, std::int32_t cy,
                 std::uint16_t mx, std::uint16_t my, std::int32_t zoom_x, std::int32_t zoom_y) {
  if (bgno != 2 && bgno != 3) return;
  const vev::AffineParams p = vev::rot_bg_params(angle, cx, cy, mx, my, zoom_x, zoom_y);
  const hw::BgAffineRegisters regs = hw::bg_affine(bgno);
  regs.x.write(static_cast<std::uint32_t>(p.x));
  regs.y.write(static_cast<std::uint32_t>(p.y));
  regs.pa.write(static_cast<std::uint16_t>(p.pa));
  regs.pb.write(static_cast<std::uint16_t>(p.pb));
  regs.pc.write(static_cast<std::uint16_t>(p.pc));
  regs.pd.write(static_cast<std::uint16_t>(p.pd));
}
