// Colour effects.
#include "fx.h"

#include "assert.h"
#include "hw/registers.h"

void vev_SetFxMode(std::uint16_t first_target, std::uint16_t second_target, std::uint16_t fx_mode) {
  VEV_ASSERT_AS(!(fx_mode > hw::BLDCNT_EFFECT_MAX), "No such FX_MODE. Set to 0-3", "!(fx_mode>3)",
                78);
  const unsigned effect = fx_mode & hw::BLDCNT_EFFECT_MAX;
  hw::BLDCNT.write(static_cast<std::uint16_t>(
      first_target | second_target << hw::BLDCNT_SECOND_SHIFT | effect << hw::BLDCNT_EFFECT_SHIFT));
}

void vev_SetFxAlphaLevel(std::uint16_t level_a, std::uint16_t level_b) {
  hw::BLDALPHA.write(static_cast<std::uint16_t>(level_a | level_b << hw::BLDALPHA_SECOND_SHIFT));
}

void vev_SetFxBrightnessLevel(std::uint16_t level) { hw::BLDY.write(level); }
