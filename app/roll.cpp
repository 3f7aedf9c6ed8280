// The application's seeded generator and the state of the dice generator.
#include "roll.h"

double SEED = 91648253.0;

namespace {

// Multiplier and modulus of the seeded generator.
double seed_multiplier = 1389796.0;
double seed_modulus = 2147483647.0;

}  // namespace

void rand_seed(std::int32_t seed) {
  if (seed != 0) SEED = static_cast<double>(seed);
}

namespace pipkit {

double random() {
  const double p = seed_multiplier * SEED;
  const double q = static_cast<double>(static_cast<std::int32_t>(p / seed_modulus));
  SEED = p - q * seed_modulus;
  return SEED;
}

DiceGenerator dice_generator;

}  // namespace pipkit
