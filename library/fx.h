// Colour effects: the blending effect and its target layers, the blending and brightness
// coefficients. Each call writes its register at once; nothing is kept.
#pragma once

#include <cstdint>

// Selects effect `fx_mode` (0 none, 1 alpha blending of the first target over the second, 2
// brightness increase, 3 brightness decrease of the first target) for the layers of the two
// target masks (bit 0 … 3 BG0 … BG3, bit 4 objects, bit 5 backdrop): one write of BLDCNT. An
// `fx_mode` above 3 shows the assertion screen; BLDCNT then gets the mode's low two bits.
void vev_SetFxMode(std::uint16_t first_target, std::uint16_t second_target, std::uint16_t fx_mode);
// Blending coefficients of the first and second target, in sixteenths (0 … 16): BLDALPHA.
void vev_SetFxAlphaLevel(std::uint16_t level_a, std::uint16_t level_b);
// Brightness coefficient in sixteenths (0 … 16): BLDY.
void vev_SetFxBrightnessLevel(std::uint16_t level);
