// Rotation registers, ARM code in fast internal RAM: eight multiplications and six register
// writes.
#include "rot.h"
#include "hw/registers.h"

namespace {

// Writes BGnX, BGnY, PA, PB, PC, PD in that order.
void write_to(const hw::BgAffineRegisters& regs, const vev::AffineParams& p) {
  regs.x.write(static_cast<std::uint32_t>(p.x));
  regs.y.write(static_cast<std::uint32_t>(p.y));
  regs.pa.write(static_cast<std::uint16_t>(p.pa));
  regs.pb.write(static_cast<std::uint16_t>(p.pb));
  regs.pc.write(static_cast<std::uint16_t>(p.pc));
  regs.pd.write(static_cast<std::uint16_t>(p.pd));
}

}  // namespace

namespace vev {

void write_affine(std::uint8_t bgno, const AffineParams& p) {
  if (!has_affine_registers(bgno)) return;
  write_to(*hw::bg_affine(bgno), p);
}

}  // namespace vev

void vev_RotBgEx(std::uint8_t bgno, std::uint16_t angle, std::int32_t cx, std::int32_t cy,
                 std::uint16_t mx, std::uint16_t my, std::int32_t zoom_x, std::int32_t zoom_y) {
  if (!vev::has_affine_registers(bgno)) return;
  write_to(*hw::bg_affine(bgno), vev::rot_bg_params(angle, cx, cy, mx, my, zoom_x, zoom_y));
}
