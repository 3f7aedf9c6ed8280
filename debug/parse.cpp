// Number parsers.
#include "parse.h"

#include <climits>

namespace mbv2 {
namespace {

// Value of a hexadecimal digit; above every base for any other character.
unsigned hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return UINT_MAX;
}

// The base that a number's text shows; moves `cp` past its prefix.
unsigned base_from_text(const char*& cp) {
  if (cp[0] != '0') return 10;
  ++cp;
  // cp[1] is read only when cp[0] is an x, so never past the NUL.
  if ((cp[0] == 'x' || cp[0] == 'X') && hex_value(cp[1]) < 16) {
    ++cp;
    return 16;
  }
  return 8;
}

}  // namespace

std::uint32_t simple_strtoul(const char* cp, char** endp, unsigned base) {
  if (base == 0) base = base_from_text(cp);
  std::uint32_t value = 0;
  for (unsigned digit; (digit = hex_value(*cp)) < base; ++cp) value = value * base + digit;
  if (endp != nullptr) *endp = const_cast<char*>(cp);
  return value;
}

std::int32_t simple_strtol(const char* cp, char** endp, unsigned base) {
  if (*cp == '-') return static_cast<std::int32_t>(0u - simple_strtoul(cp + 1, endp, base));
  return static_cast<std::int32_t>(simple_strtoul(cp, endp, base));
}

}  // namespace mbv2
