// Calls into fast internal work RAM. Code in a `*.iwram.cpp` file is compiled as ARM with long
// calls and placed in internal work RAM by the link layout (0x03000000, 16 MiB away from the
// program in external work RAM, out of reach of a plain branch-with-link). Functions defined there
// and called from elsewhere are declared with VEV_FAST_CALL, so every call into them is a direct
// long call, with no linker stub in between.
#pragma once

// Declares a function of a `*.iwram.cpp` file for calls from elsewhere: a long call on the console.
#if defined(__arm__)
#define VEV_FAST_CALL __attribute__((long_call))
#else
#define VEV_FAST_CALL
#endif
