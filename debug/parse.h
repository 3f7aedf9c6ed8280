// Number parsers of the debug library: unsigned and signed numbers in any base up to 16, or in the
// base the text shows (0x, a leading 0, or decimal).
#pragma once

#include <cstdint>

namespace mbv2 {

// Parses an unsigned number at `cp`. `base` 0 takes it from the text: 0 then x and a hexadecimal
// digit means 16 (both skipped), a leading 0 otherwise 8 (the 0 skipped), anything else 10.
// Digits are 0-9 and a-f/A-F whose value is below the base; parsing stops at the first other
// character, never reading past the NUL, and its position goes to `*endp` when `endp` is not null.
// No digit gives 0; a value beyond 32 bits wraps modulo 2^32.
std::uint32_t simple_strtoul(const char* cp, char** endp, unsigned base);

// simple_strtoul with an optional leading minus sign: the rest parsed as unsigned, negated
// (modulo 2^32).
std::int32_t simple_strtol(const char* cp, char** endp, unsigned base);

}  // namespace mbv2

#if defined(__arm__)
using mbv2::simple_strtol;
using mbv2::simple_strtoul;
#endif
