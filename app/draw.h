// The drawing and throwing the dice screen does from fast internal RAM (ARM code, called from
// anywhere): text on a layer through vev_SetMapTile, text areas, and the dice of a roll.
#pragma once

#include <cstdint>

#include "library/zozedo.h"
#include "roll.h"
#include "text.h"

// Draws `text` into layer `layer`'s map from text row `row`, text column `column`: four
// vev_SetMapTile calls a character, the glyph of ch at tile 4 × ch − 128, wrapping after tile
// column 28 to tile column 1 of the next text row. Nothing is clipped (vev_SetMapTile leaves cells
// outside the map alone). An empty or null text draws nothing.
VEV_FAST_CALL void pipkit_DrawText(std::uint8_t layer, std::int32_t row, std::int32_t column,
                                   const char* text);

namespace pipkit {

// Draws `text` into `area` on layer `layer`, writing only the cells that change (update_area).
VEV_FAST_CALL void draw_area(std::uint8_t layer, TextArea& area, const char* text);

// Throws `count` dice of `sides` from `generator` and builds the roll's texts (build_roll_texts).
// Count 1 … 99, sides 1 … 100, modifier 0 … 99.
VEV_FAST_CALL void throw_dice(RollTexts& texts, DiceGenerator& generator, std::int32_t count,
                              std::int32_t sides, std::int32_t modifier);

}  // namespace pipkit
