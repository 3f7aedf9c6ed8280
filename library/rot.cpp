// Rotation layers.
#include "rot.h"

#include "bg.h"
#include "hw/registers.h"

namespace {

bool has_affine_registers(std::uint8_t bgno) { return bgno == 2 || bgno == 3; }

// Writes BGnX, BGnY, PA, PB, PC, PD in that order.
void write_affine(std::uint8_t bgno, const vev::AffineParams& p) {
  const hw::BgAffineRegisters regs = hw::bg_affine(bgno);
  regs.x.write(static_cast<std::uint32_t>(p.x));
  regs.y.write(static_cast<std::uint32_t>(p.y));
  regs.pa.write(static_cast<std::uint16_t>(p.pa));
  regs.pb.write(static_cast<std::uint16_t>(p.pb));
  regs.pc.write(static_cast<std::uint16_t>(p.pc));
  regs.pd.write(static_cast<std::uint16_t>(p.pd));
}

}  // namespace

// ARM code in fast internal RAM: eight multiplications and six register writes.
__attribute__((section(".iwram.vev_RotBgEx"), target("arm"))) void vev_RotBgEx(
    std::uint8_t bgno, std::uint16_t angle, std::int32_t cx, std::int32_t cy, std::uint16_t mx,
    std::uint16_t my, std::int32_t zoom_x, std::int32_t zoom_y) {
  if (!has_affine_registers(bgno)) return;
  write_affine(bgno, vev::rot_bg_params(angle, cx, cy, mx, my, zoom_x, zoom_y));
}

void vev_RotBg(std::uint8_t bgno, std::uint16_t angle, std::int32_t cx, std::int32_t cy,
               std::int32_t zoom) {
  if (!has_affine_registers(bgno)) return;
  write_affine(
      bgno, vev::bg::rot_layer_params(angle, cx, cy, vev_bg[bgno].rot_x, vev_bg[bgno].rot_y, zoom));
}
