// A function in fast internal RAM, for the start-up test.
#pragma once

#include "library/start/fast_call.h"

VEV_FAST_CALL int fast_double(int v);
