// The debug library's formatter and number parsers. Formats and parsed texts are copied into heap
// blocks of exactly their size, so AddressSanitizer reports any read past a terminator, and
// output buffers are guarded, so any write past the NUL shows.
#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "debug/mbv2lib.h"

namespace {

using namespace mbv2;

constexpr char GUARD = '\x5A';

// The heap block is exactly size + 1 bytes, so AddressSanitizer catches any read past the
// terminator.
std::unique_ptr<char[]> exact_copy(const std::string& text) {
  auto copy = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  return copy;
}

// Formats with vsprintf into a guarded buffer; checks the count, the NUL and the guard, and that
// vsnprintf with room to spare gives the same.
std::string format_text(const char* fmt, ...) {
  const auto exact_fmt = exact_copy(fmt);
  char buf[512];
  std::memset(buf, GUARD, sizeof buf);
  std::va_list ap;
  va_start(ap, fmt);
  std::va_list ap2;
  // vsprintf consumes ap, so a copy lets vsnprintf walk the same arguments.
  va_copy(ap2, ap);
  const int n = mbv2::vsprintf(buf, exact_fmt.get(), ap);
  char bounded[512];
  const int bounded_n = mbv2::vsnprintf(bounded, sizeof bounded, exact_fmt.get(), ap2);
  va_end(ap2);
  va_end(ap);
  // Keeping n below 500 keeps buf[n + 1] inside the 512-byte buffer.
  EXPECT_TRUE(n >= 0 && n < 500) << fmt;
  if (n < 0 || n >= 500) return {};
  EXPECT_EQ(buf[n], '\0') << fmt;
  EXPECT_EQ(buf[n + 1], GUARD) << fmt;
  EXPECT_EQ(bounded_n, n) << fmt;
  EXPECT_EQ(std::string(bounded, static_cast<std::size_t>(n)), std::string(buf, n)) << fmt;
  return std::string(buf, static_cast<std::size_t>(n));
}

struct FormatCase {
  const char* format;
  std::string got;
  std::string want;
};

template <class... Args>
FormatCase row(std::string want, const char* format, Args... args) {
  return {format, format_text(format, args...), std::move(want)};
}

TEST(Formatter, Conversions) {
  // Builds pointers from integers for the %p rows.
  const auto p = [](std::uintptr_t v) { return reinterpret_cast<void*>(v); };
  // Among the rows: a negative star width aligns left, - overrides 0, and a negative star
  // precision counts as none. A conversion the formatter does not know prints % and its letter,
  // dropping flags and width, e.g. "a%5.2fb" gives "a%fb".
  const FormatCase cases[] = {
      // Widths and alignment.
      row("   42", "%5d", 42),
      row("42   ", "%-5d", 42),
      row("12345", "%3d", 12345),
      row("   42", "%*d", 5, 42),
      row("42   |", "%*d|", -5, 42),
      row("42   |", "%-05d|", 42),
      // Zero fill, signs and precision.
      row("-0042", "%05d", -42),
      row("+7", "%+d", 7),
      row(" 7", "% d", 7),
      row("+7", "%+ d", 7),
      row("   +7", "%+5d", 7),
      row("+7   |", "%-+5d|", 7),
      row("+0007", "%+05d", 7),
      row("-0007", "% 05d", -7),
      row("005", "%.3d", 5),
      row("     005", "%8.3d", 5),
      row("00000005", "%08.3d", 5),
      row("005", "%.*d", 3, 5),
      row("5", "%.*d", -3, 5),
      row("0", "%.0d", 0),
      row("-2147483648", "%d", INT_MIN),
      row("-2147483648", "%i", INT_MIN),
      row("2147483647", "%i", INT_MAX),
      // Unsigned, octal and hexadecimal.
      row("4294967295", "%u", -1),
      row("ffffffff", "%x", -1),
      row("ABCDEF", "%X", 0xABCDEF),
      row("10", "%o", 8),
      row("0xff", "%#x", 255),
      row("0XFF", "%#X", 255),
      row("010", "%#o", 8),
      row("0x0", "%#x", 0),
      row("0x0000ff", "%#08x", 255),
      row("0xff    |", "%-#8x|", 255),
      // Qualifiers: h takes the low 16 bits, l and L the whole word.
      row("22136", "%hd", 0x12345678),
      row("-1", "%hd", 0x0000FFFF),
      row("65535", "%hu", -1),
      row("cdef", "%hx", 0xABCDEF),
      row("-5", "%ld", -5),
      row("ff", "%Lx", 255),
      // Characters and strings.
      row("A", "%c", 0x141),
      row("  x", "%3c", 'x'),
      row("x  |", "%-3c|", 'x'),
      row("<NULL>", "%s", static_cast<const char*>(nullptr)),
      row("ab", "%.2s", "abc"),
      row("", "%.s", "abc"),
      row("", "%.*s", -1, "abc"),
      row("   ab", "%5s", "ab"),
      row("ab   |", "%-5s|", "ab"),
      row("x=1, y=ab", "x=%d, y=%s", 1, "ab"),
      // Pointers: eight zero-filled digits unless a width is given.
      row("00001234", "%p", p(0x1234)),
      row("      1234", "%10p", p(0x1234)),
      // Percent signs and conversions the formatter does not know.
      row("%", "%%"),
      row("%", "%5%"),
      row("100%", "100%"),
      row("%", "%"),
      row("%", "%-5"),
      row("%", "%.3"),
      row("%", "%h"),
      row("%f", "%f"),
      row("a%fb", "a%5.2fb"),
      row("%hd", "%hhd", 1),
  };
  for (const FormatCase& c : cases) EXPECT_EQ(c.got, c.want) << "format: " << c.format;
}

TEST(Formatter, CountStoresCharactersSoFar) {
  int at_two = -1;
  int at_five = -1;
  // %n stores the count at that point: 2 after "ab", then 2 + 2 + 5 = 9 after "cd" and the
  // five-column 7.
  EXPECT_EQ(format_text("ab%ncd%5d%n", &at_two, 7, &at_five), "abcd    7");
  EXPECT_EQ(at_two, 2);
  EXPECT_EQ(at_five, 9);
  // A null pointer is not written through.
  EXPECT_EQ(format_text("x%ny", static_cast<int*>(nullptr)), "xy");
}

TEST(Formatter, DsprintfFormatsItsOwnArguments) {
  char buf[16];
  EXPECT_EQ(dsprintf(buf, "v%d.%d", 2, 8), 4);
  EXPECT_STREQ(buf, "v2.8");
}

// Precision 3 on a three-byte unterminated block: reading a fourth byte would be reported by
// AddressSanitizer.
TEST(Formatter, StringPrecisionReadsNoFurther) {
  const auto unterminated = std::make_unique<char[]>(3);
  std::memcpy(unterminated.get(), "abc", 3);
  EXPECT_EQ(format_text("[%.3s]", unterminated.get()), "[abc]");
  EXPECT_EQ(dstrnlen(unterminated.get(), 3), 3u);
  EXPECT_EQ(dstrnlen(unterminated.get(), 2), 2u);
  EXPECT_EQ(dstrnlen("abc", SIZE_MAX), 3u);
  EXPECT_EQ(dstrnlen("", 5), 0u);
}

// vsnprintf into a guarded buffer of `size` bytes.
struct Bounded {
  std::string stored;
  int length;
};

Bounded bounded(std::size_t size, const char* fmt, ...) {
  // Sixteen guard bytes follow the bound, and every byte from size onward must keep the guard.
  std::vector<char> buf(size + 16, GUARD);
  std::va_list ap;
  va_start(ap, fmt);
  const int length = mbv2::vsnprintf(buf.data(), size, fmt, ap);
  va_end(ap);
  for (std::size_t i = size; i < buf.size(); ++i) EXPECT_EQ(buf[i], GUARD) << fmt << " byte " << i;
  // Size 0 stores nothing, so only the count is returned.
  if (size == 0) return {"", length};
  const std::size_t n = std::strlen(buf.data());
  EXPECT_LT(n, size) << fmt;
  return {std::string(buf.data(), n), length};
}

TEST(Formatter, BoundedOutputIsCutAt255CharactersOfA256ByteBuffer) {
  const std::string long_text(1000, 'q');
  const std::string long_format = std::string(400, 'f') + "%d";

  const Bounded width = bounded(256, "%300d", 1);
  EXPECT_EQ(width.stored, std::string(255, ' '));
  EXPECT_EQ(width.length, 300);

  // The count runs over the whole output: "<", 1000 q and ">" make 1002, of which "<" and 254 q
  // are stored.
  const Bounded string = bounded(256, "<%s>", long_text.c_str());
  EXPECT_EQ(string.stored, "<" + std::string(254, 'q'));
  EXPECT_EQ(string.length, 1002);

  const Bounded format = bounded(256, long_format.c_str(), 5);
  EXPECT_EQ(format.stored, std::string(255, 'f'));
  EXPECT_EQ(format.length, 401);

  // 250 x + "-12" + 17 spaces + "|" = 271; the first 255 characters end after two of the spaces.
  const Bounded number = bounded(256, "%s%-20d|", std::string(250, 'x').c_str(), -12);
  EXPECT_EQ(number.stored, std::string(250, 'x') + "-12  ");
  EXPECT_EQ(number.length, 271);
}

TEST(Formatter, BoundedOutputAtSmallSizes) {
  EXPECT_EQ(bounded(5, "abcd").stored, "abcd");
  EXPECT_EQ(bounded(4, "abcd").stored, "abc");
  // A one-byte buffer holds only the NUL, yet the count is still 4 + 2 = 6.
  const Bounded one = bounded(1, "abcd%d", 12);
  EXPECT_EQ(one.stored, "");
  EXPECT_EQ(one.length, 6);
  EXPECT_EQ(bounded(0, "abcd%d", 12).length, 6);
  // Beyond the bound the count runs on, %n included.
  int count = -1;
  // Size 3 keeps "ab", while %n still sees all six characters.
  EXPECT_EQ(bounded(3, "abcdef%n", &count).stored, "ab");
  EXPECT_EQ(count, 6);
}

TEST(Formatter, HugeWidthsAreCountedWithoutWriting) {
  // Widths beyond 2^30 - 1 count as 2^30 - 1.
  EXPECT_EQ(bounded(8, "%2147483647d", 1).length, 0x3FFFFFFF);
  EXPECT_EQ(bounded(8, "%99999999999c", 'x').length, 0x3FFFFFFF);
  // An INT_MIN star width aligns left and is clamped to 2^30 - 1 columns; "|" adds one more to the
  // count.
  const Bounded left = bounded(8, "%*s|", INT_MIN, "ab");
  EXPECT_EQ(left.stored, "ab     ");
  EXPECT_EQ(left.length, 0x3FFFFFFF + 1);
  EXPECT_EQ(bounded(8, "%.2147483647d", 1).length, 0x3FFFFFFF);
}

TEST(Formatter, Number) {
  struct Case {
    std::int32_t value;
    int base, width, precision, flags;
    const char* want;
  };
  // -1 in base 36 reads as 4294967295 ("1z141z3") unless FMT_SIGNED is given. INT_MIN width and
  // precision count as none.
  const Case cases[] = {
      {255, 16, -1, -1, FMT_ALT_FORM | FMT_UPPER, "0XFF"},
      {5, 2, 8, -1, FMT_ZERO_FILL, "00000101"},
      {35, 36, -1, -1, 0, "z"},
      {35, 36, -1, -1, FMT_UPPER, "Z"},
      {-1, 36, -1, -1, 0, "1z141z3"},
      {-1, 36, -1, -1, FMT_SIGNED, "-1"},
      {100, 3, 6, -1, FMT_LEFT, "10201 "},
      {7, 8, -1, -1, FMT_ALT_FORM, "07"},
      {7, 10, -1, -1, FMT_ALT_FORM, "7"},
      {INT_MIN, 10, -1, -1, FMT_SIGNED, "-2147483648"},
      {42, 10, INT_MIN, INT_MIN, FMT_SIGNED | FMT_PLUS, "+42"},
  };
  for (const Case& c : cases) {
    char buf[64];
    std::memset(buf, GUARD, sizeof buf);
    char* const end = number(buf, c.value, c.base, c.width, c.precision, c.flags);
    ASSERT_NE(end, nullptr) << c.want;
    EXPECT_EQ(std::string(buf, end), c.want);
    EXPECT_EQ(*end, GUARD) << "number writes no NUL";
  }
  // Every base outside 2 to 36 returns nullptr with the buffer untouched.
  for (const int base : {-16, 0, 1, 37, 100}) {
    char buf[8];
    std::memset(buf, GUARD, sizeof buf);
    EXPECT_EQ(number(buf, 5, base, 4, -1, 0), nullptr) << base;
    EXPECT_EQ(buf[0], GUARD) << base;
  }
}

TEST(Formatter, SkipAtoi) {
  struct Case {
    const char* text;
    int want;
    std::size_t consumed;
  };
  // Leading digits are read and the pointer advanced past all of them; values above INT_MAX stay
  // at INT_MAX, as "99999999999x" still consumes 11.
  const Case cases[] = {
      {"123abc", 123, 3},
      {"abc", 0, 0},
      {"", 0, 0},
      {"007x", 7, 3},
      {"2147483647", INT_MAX, 10},
      {"2147483648", INT_MAX, 10},
      {"99999999999x", INT_MAX, 11},
  };
  for (const Case& c : cases) {
    const auto text = exact_copy(c.text);
    const char* p = text.get();
    EXPECT_EQ(skip_atoi(&p), c.want) << c.text;
    EXPECT_EQ(static_cast<std::size_t>(p - text.get()), c.consumed) << c.text;
  }
}

TEST(Parsers, SimpleStrtoulAndStrtol) {
  struct Case {
    const char* text;
    unsigned base;
    bool is_signed;
    std::int64_t want;
    std::size_t consumed;
  };
  // Base 0 picks 16 after "0x" or "0X", 8 after a leading 0, and 10 otherwise. "0x" with no hex
  // digit consumes only the "0". An explicit base 16 does not skip "0x". "4294967296" wraps to 0
  // in 32 bits. Signed parses accept "-" but not "+".
  const Case cases[] = {
      // The base from the text.
      {"0x1A", 0, false, 26, 4},
      {"0X1a", 0, false, 26, 4},
      {"0x", 0, false, 0, 1},
      {"0xg", 0, false, 0, 1},
      {"017", 0, false, 15, 3},
      {"0", 0, false, 0, 1},
      {"09", 0, false, 0, 1},
      {"", 0, false, 0, 0},
      {"42z", 0, false, 42, 2},
      // Digits beyond the base end the number.
      {"19", 8, false, 1, 1},
      {"12ab", 10, false, 12, 2},
      {"ffG", 16, false, 255, 2},
      {"FF", 16, false, 255, 2},
      {"zz", 16, false, 0, 0},
      {"0x1A", 16, false, 0, 1},
      {"1012", 2, false, 5, 3},
      {"4294967295", 10, false, 4294967295, 10},
      {"4294967296", 10, false, 0, 10},
      // Signed: the unsigned parse of the rest, negated.
      {"-12", 10, true, -12, 3},
      {"-0x10", 0, true, -16, 5},
      {"12", 0, true, 12, 2},
      {"-", 10, true, 0, 1},
      {"-2147483648", 10, true, INT32_MIN, 11},
      {"+5", 10, true, 0, 0},
  };
  for (const Case& c : cases) {
    const auto text = exact_copy(c.text);
    const auto parse = [&](char** end) -> std::int64_t {
      if (c.is_signed) return simple_strtol(text.get(), end, c.base);
      return simple_strtoul(text.get(), end, c.base);
    };
    char* end = nullptr;
    const std::int64_t got = parse(&end);
    EXPECT_EQ(got, c.want) << c.text << " base " << c.base;
    EXPECT_EQ(static_cast<std::size_t>(end - text.get()), c.consumed) << c.text;
    // A null end pointer must give the same value.
    EXPECT_EQ(parse(nullptr), got) << "the end pointer is optional";
  }
}

}  // namespace
