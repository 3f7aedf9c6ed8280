// Fast-RAM code of the start-up test: copied to internal work RAM before main.
#include "start_test_fast.h"

int fast_double(int v) { return v * 2; }
