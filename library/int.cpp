// Interrupt ownership.
#include "int.h"

extern "C" {
volatile std::uint8_t _zozedo_intset = 0;
}
