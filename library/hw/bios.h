// Calls into the console's BIOS through software interrupts, from Thumb code (the comment field
// holds the function number). The BIOS may change r0 to r3, so every call declares them clobbered.
#pragma once

namespace hw::bios {

#if defined(__arm__) && defined(__thumb__)
// Halts the processor until an enabled interrupt is requested (IE & IF not 0, whatever IME says).
// Returns at once when one is already pending and unacknowledged.
inline void halt() { asm volatile("swi 0x02" ::: "r0", "r1", "r2", "r3", "memory"); }
#endif

}  // namespace hw::bios
