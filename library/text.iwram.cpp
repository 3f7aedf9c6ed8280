// The text system's fast-RAM code: the font recolouring loop, and the software interrupt of the
// debugger output, which must be issued in ARM state.
#include "text.h"

namespace vev::text {

namespace {

// Each byte of `w` replaced by its entry in `table`.
inline std::uint32_t recoloured(std::uint32_t w, const std::uint8_t* table) {
  return table[w & 0xFFu] | std::uint32_t{table[(w >> 8) & 0xFFu]} << 8 |
         std::uint32_t{table[(w >> 16) & 0xFFu]} << 16 | std::uint32_t{table[w >> 24]} << 24;
}

}  // namespace

// Four words a step: the loop's own cost falls to a quarter.
void recolour_quads(volatile std::uint32_t* first, unsigned quads, const std::uint8_t* table) {
  for (volatile std::uint32_t* p = first; p != first + 4 * quads; p += 4) {
    p[0] = recoloured(p[0], table);
    p[1] = recoloured(p[1], table);
    p[2] = recoloured(p[2], table);
    p[3] = recoloured(p[3], table);
  }
}

void debugger_print(const char* text) {
  register const char* r0 asm("r0") = text;
  asm volatile("swi 0xFF0000" : "+r"(r0) : : "r1", "r2", "r3", "r12", "lr", "memory", "cc");
}

}  // namespace vev::text
