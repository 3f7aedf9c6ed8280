// Colour effects.
#include "fx.h"

#include "assert.h"
#include "hw/registers.h"

namespace {

// The highest effect number; any fx_mode above it is reported.
constexpr unsigned LAST_EFFECT = hw::bldcnt::DARKEN;

}  // namespace

void vev_SetFxMode(std::uint16_t first_target, std::uint16_t second_target, std::uint16_t fx_mode) {
  // BLDCNT is written after this report even for a bad mode; EFFECT.bits keeps only the field's
  // bits of fx_mode.
  VEV_ASSERT_AS(!(fx_mode > LAST_EFFECT), "No such FX_MODE. Set to 0-3", "!(fx_mode>3)", 78);
  // The masks are ORed in whole; the effect is cut to its field.
  hw::BLDCNT.write(static_cast<std::uint16_t>(first_target |
                                              second_target << hw::bldcnt::SECOND_TARGET.shift |
                                              hw::bldcnt::EFFECT.bits(fx_mode)));
}

void vev_SetFxAlphaLevel(std::uint16_t level_a, std::uint16_t level_b) {
  // level_a goes into the low field; level_b is shifted to the second coefficient's position.
  hw::BLDALPHA.write(static_cast<std::uint16_t>(level_a | level_b << hw::bldalpha::SECOND.shift));
}

// The level is written unchanged as the whole register value.
void vev_SetFxBrightnessLevel(std::uint16_t level) { hw::BLDY.write(level); }
