// The formatter's walk: the output cursor and the conversion helpers, shared by the format
// routine (in the image ARM code in fast internal RAM, format.iwram.cpp) and the plain entries
// (format.cpp). Internal to the formatter.
#pragma once

#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "format.h"
#include "library/start/fast_call.h"

// Helpers of the format walk, inlined so that it runs without calls.
#define MBV2_INLINE [[gnu::always_inline]] inline

namespace mbv2::detail {

// Widths and precisions are held to this, so column arithmetic cannot overflow.
constexpr int COLUMN_MAX = 0x3FFFFFFF;

// Room that is never used up: vsprintf's unbounded output.
constexpr std::size_t NO_BOUND = SIZE_MAX;

// Output cursor: stores while there is room, then only counts what it drops.
class Out {
 public:
  Out(char* buf, std::size_t room) : start_(buf), p_(buf), room_(room) {}

  void put(char c) {
    if (room_ != 0) {
      --room_;
      *p_++ = c;
    } else {
      ++dropped_;
    }
  }

  // `n` copies of `c`; nothing when `n` ≤ 0.
  void fill(char c, int n) {
    if (n <= 0) return;
    const std::size_t k = take(static_cast<std::size_t>(n));
    for (char* const end = p_ + k; p_ != end;) *p_++ = c;
  }

  void copy(const char* s, std::size_t n) {
    const std::size_t k = take(n);
    for (char* const end = p_ + k; p_ != end;) *p_++ = *s++;
  }

  // Characters of the whole text so far, stored or dropped.
  std::size_t count() const { return static_cast<std::size_t>(p_ - start_) + dropped_; }
  char* end() const { return p_; }

 private:
  // Reserves room for up to `n` characters, counts the rest as dropped; returns how many fit.
  std::size_t take(std::size_t n) {
    const std::size_t k = n < room_ ? n : room_;
    room_ -= k;
    dropped_ += n - k;
    return k;
  }

  char* const start_;
  char* p_;
  std::size_t room_;
  std::size_t dropped_ = 0;
};

MBV2_INLINE bool is_digit(char c) { return c >= '0' && c <= '9'; }

MBV2_INLINE int clamp_columns(int n) { return n < 0 ? 0 : n > COLUMN_MAX ? COLUMN_MAX : n; }

// Saturates at INT_MAX.
MBV2_INLINE int read_decimal(const char*& s) {
  constexpr int TENTH = INT_MAX / 10;
  int value = 0;
  for (; is_digit(*s); ++s) {
    const int digit = *s - '0';
    const bool fits = value < TENTH || (value == TENTH && digit <= INT_MAX % 10);
    value = fits ? value * 10 + digit : INT_MAX;
  }
  return value;
}

MBV2_INLINE std::size_t length_upto(const char* s, std::size_t maxlen) {
  std::size_t n = 0;
  while (n != maxlen && s[n] != '\0') ++n;
  return n;
}

// Writes the digits of `value` backwards so that they end just before `end`; returns the first.
// Bases 10, 16 and 8 divide by constants (a multiplication or a shift on the ARM7TDMI); other
// bases, only with ANY_BASE, divide by the base.
template <bool ANY_BASE>
MBV2_INLINE char* digits_before(char* end, std::uint32_t value, unsigned base, const char* table) {
  char* p = end;
  if (base == 10) {
    do {
      const std::uint32_t q = value / 10;
      *--p = static_cast<char>('0' + (value - q * 10));
      value = q;
    } while (value != 0);
  } else if (base == 16) {
    do *--p = table[value & 15];
    while ((value >>= 4) != 0);
  } else if (!ANY_BASE || base == 8) {
    do *--p = static_cast<char>('0' + (value & 7));
    while ((value >>= 3) != 0);
  } else {
    do {
      const std::uint32_t q = value / base;
      *--p = table[value - q * base];
      value = q;
    } while (value != 0);
  }
  return p;
}

// One integer conversion; `base` is 2 … 36 with ANY_BASE, else 8, 10 or 16.
template <bool ANY_BASE>
MBV2_INLINE void put_number(Out& out, std::uint32_t value, unsigned base, int width, int precision,
                            int flags) {
  if (flags & FMT_LEFT) flags &= ~FMT_ZERO_FILL;
  char sign = 0;
  if (flags & FMT_SIGNED) {
    if (static_cast<std::int32_t>(value) < 0) {
      sign = '-';
      value = 0u - value;
    } else if (flags & FMT_PLUS) {
      sign = '+';
    } else if (flags & FMT_SPACE) {
      sign = ' ';
    }
  }
  const char* const table = (flags & FMT_UPPER) ? FMT_DIGITS_UPPER : FMT_DIGITS;
  int prefix = 0;
  if (flags & FMT_ALT_FORM) prefix = base == 16 ? 2 : base == 8 ? 1 : 0;

  char digits[32];
  char* const digits_end = digits + sizeof digits;
  const char* const first = digits_before<ANY_BASE>(digits_end, value, base, table);
  const int count = static_cast<int>(digits_end - first);
  precision = clamp_columns(precision);
  if (precision < count) precision = count;
  // Columns the field still needs beyond sign, prefix and digits; the zero fill takes them as
  // zeros after the prefix, otherwise they are spaces on the aligned side.
  int pad = clamp_columns(width) - (sign != 0) - prefix - precision;
  int zeros = precision - count;
  if ((flags & FMT_ZERO_FILL) && pad > 0) {
    zeros += pad;
    pad = 0;
  }

  if (!(flags & FMT_LEFT)) out.fill(' ', pad);
  if (sign) out.put(sign);
  if (prefix != 0) {
    out.put('0');
    if (prefix == 2) out.put(table[33]);
  }
  out.fill('0', zeros);
  out.copy(first, static_cast<std::size_t>(count));
  if (flags & FMT_LEFT) out.fill(' ', pad);
}

MBV2_INLINE int read_flags(const char*& fmt) {
  int flags = 0;
  for (;; ++fmt) {
    switch (*fmt) {
      case '-':
        flags |= FMT_LEFT;
        continue;
      case '+':
        flags |= FMT_PLUS;
        continue;
      case ' ':
        flags |= FMT_SPACE;
        continue;
      case '#':
        flags |= FMT_ALT_FORM;
        continue;
      case '0':
        flags |= FMT_ZERO_FILL;
        continue;
      default:
        return flags;
    }
  }
}

// Width: digits, or * (a negative argument means left-aligned); -1 when there is none.
MBV2_INLINE int read_width(const char*& fmt, std::va_list& ap, int& flags) {
  if (is_digit(*fmt)) return read_decimal(fmt);
  if (*fmt != '*') return -1;
  ++fmt;
  const int width = va_arg(ap, int);
  if (width >= 0) return width;
  flags |= FMT_LEFT;
  return width == INT_MIN ? INT_MAX : -width;
}

// Precision: a full stop and digits, *, or nothing (0); a negative argument counts as 0; -1 when
// there is no full stop.
MBV2_INLINE int read_precision(const char*& fmt, std::va_list& ap) {
  if (*fmt != '.') return -1;
  ++fmt;
  if (is_digit(*fmt)) return read_decimal(fmt);
  if (*fmt != '*') return 0;
  ++fmt;
  const int precision = va_arg(ap, int);
  return precision < 0 ? 0 : precision;
}

// `len` characters of `s` in a field of `width` columns: spaces before them, or after them with
// FMT_LEFT.
MBV2_INLINE void put_field(Out& out, const char* s, std::size_t len, int width, int flags) {
  const auto columns = static_cast<std::size_t>(clamp_columns(width));
  const int pad = columns > len ? static_cast<int>(columns - len) : 0;
  if (!(flags & FMT_LEFT)) out.fill(' ', pad);
  out.copy(s, len);
  if (flags & FMT_LEFT) out.fill(' ', pad);
}

// One conversion; `fmt` is just past its percent sign. Returns the position after it, never
// beyond the format's NUL.
MBV2_INLINE const char* convert(Out& out, const char* fmt, std::va_list& ap) {
  int flags = read_flags(fmt);
  int width = read_width(fmt, ap, flags);
  const int precision = read_precision(fmt, ap);
  const char qualifier = *fmt;
  if (qualifier == 'h' || qualifier == 'l' || qualifier == 'L') ++fmt;

  if (*fmt == '%') {
    out.put('%');
    return fmt + 1;
  }
  unsigned base = 10;
  switch (*fmt) {
    case 'c': {
      const char c = static_cast<char>(va_arg(ap, int));
      put_field(out, &c, 1, width, flags);
      return fmt + 1;
    }
    case 's': {
      const char* text = va_arg(ap, const char*);
      if (text == nullptr) text = FMT_NULL_STRING;
      put_field(out, text, length_upto(text, static_cast<std::size_t>(precision)), width, flags);
      return fmt + 1;
    }
    case 'n':
      // A null pointer is skipped rather than written through.
      if (int* const ip = va_arg(ap, int*)) *ip = static_cast<int>(out.count());
      return fmt + 1;
    case 'd':
    case 'i':
      flags |= FMT_SIGNED;
      break;
    case 'u':
      break;
    case 'X':
      flags |= FMT_UPPER;
      base = 16;
      break;
    case 'x':
    case 'p':
      base = 16;
      break;
    case 'o':
      base = 8;
      break;
    default:
      out.put('%');
      if (*fmt == '\0') return fmt;
      out.put(*fmt);
      return fmt + 1;
  }
  std::uint32_t value;
  if (*fmt == 'p') {
    value = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(va_arg(ap, void*)));
    if (width == -1) {
      width = 8;
      flags |= FMT_ZERO_FILL;
    }
  } else {
    value = va_arg(ap, unsigned);
    if (qualifier == 'h') {
      value = (flags & FMT_SIGNED) ? static_cast<std::uint32_t>(static_cast<std::int16_t>(value))
                                   : value & 0xFFFF;
    }
  }
  put_number<false>(out, value, base, width, precision, flags);
  return fmt + 1;
}

// Formats into `buf`, storing at most `room` characters and then a NUL; returns the length of the
// whole text.
VEV_FAST_CALL std::size_t format(char* buf, std::size_t room, const char* fmt, std::va_list& ap);

}  // namespace mbv2::detail
