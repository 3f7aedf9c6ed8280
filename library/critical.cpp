// The critical-section flag.
#include "critical.h"

extern "C" {
volatile std::uint8_t _zozedo_intset = 0;
}
