// Throwing the dice and building the texts of a roll, in fast internal RAM: a roll of 99 dice
// must be on screen in the frame after the key is released.
#include "draw.h"

namespace pipkit {

void throw_dice(RollTexts& texts, DiceGenerator& generator, std::int32_t count, std::int32_t sides,
                std::int32_t modifier) {
  build_roll_texts(
      texts, [&generator] { return generator.draw(); }, count, sides, modifier);
}

}  // namespace pipkit
