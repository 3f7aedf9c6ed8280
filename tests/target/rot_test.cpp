// vev_RotBgEx writes the affine registers of layers 2 and 3 as the hardware holds them.
#include "library/rot.h"
#include "framework/test.h"
#include "library/hw/hw.h"

namespace {

// Fields follow the hardware order: four 16-bit matrix entries, then the 32-bit reference point X
// and Y, so brace lists fill them in register order.
struct Affine {
  std::int16_t pa, pb, pc, pd;
  std::int32_t x, y;
};

template <unsigned Layer>
Affine read_affine() {
  // Offsets count from PA's address: 0 to 6 for PA to PD, then 8 and 12 for X and Y.
  const std::uintptr_t base = hw::bg_affine<Layer>().pa.address;
  auto peek16 = [base](unsigned offset) {
    return static_cast<std::int16_t>(target_test::peek_io(base + offset));
  };
  // Joins two 16-bit reads, low half first, and casts to signed so that a negative reference point
  // compares equal to a signed expectation.
  auto peek32 = [base](unsigned offset) {
    return static_cast<std::int32_t>(std::uint32_t{target_test::peek_io(base + offset)} |
                                     std::uint32_t{target_test::peek_io(base + offset + 2)} << 16);
  };
  return {peek16(0), peek16(2), peek16(4), peek16(6), peek32(8), peek32(12)};
}

template <unsigned Layer>
void expect_affine(const Affine& want, int line) {
  const Affine got = read_affine<Layer>();
  target_test::check_eq(want.pa, got.pa, __FILE__, line, "PA");
  target_test::check_eq(want.pb, got.pb, __FILE__, line, "PB");
  target_test::check_eq(want.pc, got.pc, __FILE__, line, "PC");
  target_test::check_eq(want.pd, got.pd, __FILE__, line, "PD");
  target_test::check_eq(want.x, got.x, __FILE__, line, "X");
  target_test::check_eq(want.y, got.y, __FILE__, line, "Y");
}

}  // namespace

TEST_CASE(identity_quarter_turn_and_unequal_zooms) {
  vev_RotBgEx(2, 0, 0, 0, 0, 0, 256, 256);
  expect_affine<2>({256, 0, 0, 256, 0, 0}, __LINE__);
  vev_RotBgEx(3, 90, 0, 0, 0, 0, 256, 256);
  // A quarter turn is expected as ±255 in the matrix, not 256.
  expect_affine<3>({0, 255, -255, 0, 0, 0}, __LINE__);
  // cx is scaled by zoom_y and cy by zoom_x: a = 512*10>>8 = 20, b = 128*4>>8 = 2.
  vev_RotBgEx(2, 0, 10, 4, 5, 7, 128, 512);
  // Worked: X = 1280 − 5120 = −3840 and Y = 1792 − 512 = 1280.
  expect_affine<2>({128, 0, 0, 512, (5 << 8) - 256 * 20, (7 << 8) - 256 * 2}, __LINE__);
  // 45 degrees about the screen centre, map point (64, 64).
  vev_RotBgEx(3, 45, 120, 80, 64, 64, 256, 256);
  const std::int32_t s = SIN_SFP32[45], c = COS_SFP32[45];
  expect_affine<3>(
      {static_cast<std::int16_t>(c), static_cast<std::int16_t>(s), static_cast<std::int16_t>(-s),
       static_cast<std::int16_t>(c), (64 << 8) - c * 120 - s * 80, (64 << 8) + s * 120 - c * 80},
      __LINE__);
}

TEST_CASE(angles_past_a_full_turn_wrap) {
  // 450 degrees must give the same registers as 90.
  vev_RotBgEx(2, 450, 0, 0, 0, 0, 256, 256);
  expect_affine<2>({0, 255, -255, 0, 0, 0}, __LINE__);
}

TEST_CASE(layers_without_affine_registers_are_left_alone) {
  hw::DISPCNT.write(0x0100);
  hw::BGCNT[0].write(0x1234);
  hw::BGCNT[1].write(0x4321);
  // Sets layer 2 to the identity first, so the final check shows that the calls on layers 0, 1 and
  // 4 did not touch it.
  vev_RotBgEx(2, 0, 0, 0, 0, 0, 256, 256);
  for (std::uint8_t layer : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{4}}) {
    vev_RotBgEx(layer, 90, 10, 10, 3, 3, 100, 100);
  }
  CHECK_EQ(0x0100, hw::DISPCNT.read());
  CHECK_EQ(0x1234, hw::BGCNT[0].read());
  CHECK_EQ(0x4321, hw::BGCNT[1].read());
  expect_affine<2>({256, 0, 0, 256, 0, 0}, __LINE__);
}
