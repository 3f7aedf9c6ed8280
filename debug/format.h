// The library's own formatter: printf-style conversions into a caller's buffer, the arguments read
// as 32-bit words, one per conversion. Conversions c s p n % o x X d i u; flags - + space # 0;
// width and precision as digits or *; qualifiers h, l and L (l and L take the same word as none).
// No floating point: any other conversion character is copied with its percent sign. A negative
// precision argument counts as 0; widths and precisions beyond 2^30 - 1 count as 2^30 - 1; %n
// with a null pointer stores nothing.
//
// In the image these are the program's functions of these names (vsprintf takes the place of the
// C library's); the host build keeps them in namespace mbv2 beside the host C library.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Gives a declaration the plain symbol `name` in the image; the host build keeps the C++ name.
#if defined(__arm__)
#define MBV2_AS_C_SYMBOL(name) asm(#name)
#else
#define MBV2_AS_C_SYMBOL(name)
#endif

namespace mbv2 {

// Conversion flags, one bit each, collected per conversion.
inline constexpr int FMT_ZERO_FILL = 0x01;  // flag 0: the width is filled with zeros
inline constexpr int FMT_SIGNED = 0x02;     // d and i: the value is signed
inline constexpr int FMT_PLUS = 0x04;       // flag +: a plus sign before values ≥ 0
inline constexpr int FMT_SPACE = 0x08;      // flag space: a space before values ≥ 0
inline constexpr int FMT_LEFT = 0x10;       // flag -, or a negative width argument: left-aligned
inline constexpr int FMT_ALT_FORM = 0x20;   // flag #: 0 before octal, 0x or 0X before hexadecimal
inline constexpr int FMT_UPPER = 0x40;      // X: capital digits and prefix

// Digits of every base up to 36; digit 33 is the x (or X) of the hexadecimal prefix.
inline constexpr char FMT_DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
inline constexpr char FMT_DIGITS_UPPER[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// What %s shows for a null string.
inline constexpr char FMT_NULL_STRING[] = "<NULL>";

// Formats `fmt` with `args` into `buf` and ends it with a NUL; returns the characters written, NUL
// excluded. No bound: the caller sizes `buf` for the longest output (or uses vsnprintf).
int vsprintf(char* buf, const char* fmt, std::va_list args) MBV2_AS_C_SYMBOL(vsprintf);

// vsprintf over its own arguments; same result.
int dsprintf(char* buf, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// vsprintf with a bound: stores at most `size` − 1 characters and a NUL (nothing when `size` is 0),
// cutting the text there; returns the length of the whole text (so a result ≥ `size` means cut).
// A 256-byte buffer takes at most 255 characters.
int vsnprintf(char* buf, std::size_t size, const char* fmt, std::va_list args);

// Writes one integer conversion of `value` at `buf` (`base` 2 … 36, `width` and `precision` −1 when
// absent, FMT_ flags) and returns the position after it; writes no NUL. A base outside 2 … 36
// writes nothing and returns null.
char* number(char* buf, std::int32_t value, int base, int width, int precision, int flags);

// Reads the decimal digits at `*s`, moves `*s` past them and returns their value: 0 when there is
// none, INT_MAX when the value is larger.
int skip_atoi(const char** s);

// Length of `s`, but at most `maxlen` (so SIZE_MAX, −1 as unsigned, means no limit); reads no
// character beyond those.
std::size_t dstrnlen(const char* s, std::size_t maxlen);

}  // namespace mbv2

#if defined(__arm__)
// The plain names of the image. mbv2::vsprintf is the symbol vsprintf, so this declaration (the
// same as the C library header's) names the library's formatter.
extern "C" int vsprintf(char* buf, const char* fmt, std::va_list args);
using mbv2::dsprintf;
using mbv2::dstrnlen;
using mbv2::FMT_ALT_FORM;
using mbv2::FMT_DIGITS;
using mbv2::FMT_DIGITS_UPPER;
using mbv2::FMT_LEFT;
using mbv2::FMT_NULL_STRING;
using mbv2::FMT_PLUS;
using mbv2::FMT_SIGNED;
using mbv2::FMT_SPACE;
using mbv2::FMT_UPPER;
using mbv2::FMT_ZERO_FILL;
using mbv2::number;
using mbv2::skip_atoi;
#endif
