// Seeded random inputs for the formatter: formats of the conversions where it and the host C
// library agree (d i u x X o c s % with flags, width and precision) compared with snprintf, and
// arbitrary formats and number() calls checked for crashes under the sanitizers.
//
// Each test runs TUMBLER_FUZZ_INPUTS inputs (default 20000) from TUMBLER_FUZZ_SEED (default 1).
// A long run:
//   TUMBLER_FUZZ_INPUTS=10000000 build/tests/host/host_tests --gtest_filter='FormatFuzz.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "debug/mbv2lib.h"

namespace {

// An unset or empty variable gives the fallback; any other text is read in base 10, and text that
// is not a number reads as 0.
std::uint64_t env_number(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

// Read once, before the tests run, so a run is fixed by these two variables.
const std::uint64_t INPUTS = env_number("TUMBLER_FUZZ_INPUTS", 20000);
const std::uint64_t SEED = env_number("TUMBLER_FUZZ_SEED", 1);

// Stops a test after this many reported mismatches.
constexpr int MAX_REPORTS = 5;

// A seeded mt19937_64 engine, so one seed always replays the same sequence of inputs and a
// reported failure can be rerun. below(n) needs n > 0.
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  int between(int lo, int hi) {
    // The span is computed in 64 bits: between(0, INT_MAX) needs 2^31 values, which an int cannot
    // hold.
    const auto span = static_cast<std::uint64_t>(std::int64_t{hi} - lo + 1);
    return static_cast<int>(lo + static_cast<std::int64_t>(engine_() % span));
  }
  std::uint32_t word() { return static_cast<std::uint32_t>(engine_()); }
  // Picks a character from the set before its terminator, so the NUL itself is never chosen.
  char pick(const char* set) { return set[below(static_cast<int>(std::strlen(set)))]; }

 private:
  std::mt19937_64 engine_;
};

// One argument: an int or a string.
struct Arg {
  bool is_string;
  int i;
  const char* s;
};

// Bounds how many arguments apply_args passes; each conversion needs at most three of them.
constexpr std::size_t MAX_ARGS = 6;

// Calls `f(args...)` with the arguments at their own types.
template <class F, class... Done>
void apply_args(const std::vector<Arg>& args, std::size_t next, F& f, Done... done) {
  // Stops template instantiation once six arguments are gathered. Every step instantiates both an
  // int and a const char* branch, so the depth must be bounded at compile time.
  if constexpr (sizeof...(Done) < MAX_ARGS) {
    if (next < args.size()) {
      const Arg& a = args[next];
      if (a.is_string)
        apply_args(args, next + 1, f, done..., a.s);
      else
        apply_args(args, next + 1, f, done..., a.i);
      return;
    }
  }
  // f gets the arguments in order, each at its own type, so the variadic callees read ints as int
  // and strings as const char*.
  f(done...);
}

// Variadic front end so the same argument list reaches mbv2::vsprintf as reaches snprintf.
int ours(char* buf, const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  const int n = mbv2::vsprintf(buf, fmt, ap);
  va_end(ap);
  return n;
}

int ours_bounded(char* buf, std::size_t size, const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  const int n = mbv2::vsnprintf(buf, size, fmt, ap);
  va_end(ap);
  return n;
}

// The strings cover the empty case, trailing spaces, a % sign that %s must print literally, and 46
// characters, more than the widest width of 30.
const char* const STRINGS[] = {"",
                               "a",
                               "hello",
                               "GBA Tumbler",
                               "with spaces  ",
                               "%d not a format",
                               "0123456789abcdefghijklmnopqrstuvwxyz0123456789"};

// Eight equally likely cases, so random words come up a quarter of the time and zero, small
// numbers and the int limits share the rest.
int interesting_int(Random& r) {
  switch (r.below(8)) {
    case 0:
      return 0;
    case 1:
      return r.between(-10, 10);
    case 2:
      return INT_MIN;
    case 3:
      return INT_MAX;
    case 4:
      // A byte from the set, moved by -0x8000, 0 or +0x8000, gives values near the 16-bit edge
      // that the h qualifier cuts at. Its sign depends on whether char is signed.
      return r.pick("\x01\x7F\x80\xFF") + r.between(-1, 1) * 0x8000;
    case 5:
      return r.between(-100000, 100000);
    default:
      return static_cast<int>(r.word());
  }
}

// Appends one conversion that the formatter and the C library write alike, and its arguments.
void agreeing_conversion(Random& r, std::string& fmt, std::vector<Arg>& args) {
  const char conv = r.pick("diuxXocs%");
  fmt += '%';
  if (conv == '%') {
    fmt += '%';
    return;
  }
  const bool integer = conv != 'c' && conv != 's';
  // d, i and u take the flags - + space 0, the other integer conversions also take #, and c and s
  // take only -.
  const char* allowed = conv == 'd' || conv == 'i' ? "-+ 0"
                        : conv == 'u'              ? "-+ 0"
                        : integer                  ? "-+ 0#"
                                                   : "-";
  std::string flags;
  // Up to three flags, repeats allowed.
  for (int n = r.below(4); n > 0; --n) flags += r.pick(allowed);

  std::string width;
  int width_arg = 0;
  bool width_star = false;
  // A roll of 0 adds no width.
  switch (r.below(3)) {
    case 1:
      width = std::to_string(r.between(1, 30));
      break;
    case 2:
      width = "*";
      width_star = true;
      // A negative star width means left alignment, as in the C library.
      width_arg = r.between(-30, 30);
      break;
  }

  // The C library ignores the 0 flag and the # of octal where a precision is given, prints nothing
  // for a zero value with precision 0 and no prefix for zero with #; the formatter does otherwise.
  int precision = -1;
  std::string precision_text;
  bool precision_star = false;
  // %c never gets a precision, and other conversions get one 40% of the time.
  if (conv != 'c' && r.chance(40)) {
    switch (r.below(3)) {
      case 0:
        precision_text = ".";
        precision = 0;
        break;
      case 1:
        precision = r.between(0, 12);
        precision_text = "." + std::to_string(precision);
        break;
      default:
        precision = r.between(0, 12);
        precision_text = ".*";
        precision_star = true;
    }
  }
  const bool alt = flags.find('#') != std::string::npos;
  if (integer && precision >= 0) std::erase(flags, '0');
  if (conv == 'o' && precision >= 0) std::erase(flags, '#');

  // Adds the h qualifier to a fifth of integer conversions; converted gives the low 16 bits the
  // formatters then print.
  const bool half = integer && r.chance(20);
  int value = conv == 's' ? 0 : interesting_int(r);
  const auto converted = [&] { return half ? value & 0xFFFF : value; };
  // Setting the low bit makes the printed value nonzero, away from the zero cases named above. For
  // example, 0x10000 under h has a zero low half and becomes 0x10001, which prints as 1.
  if ((alt || precision == 0) && integer && converted() == 0) value |= 1;

  fmt += flags + width + precision_text + (half ? "h" : "") + conv;
  // Pushes star width, then star precision, then the value, the order in which both formatters
  // take them.
  if (width_star) args.push_back({false, width_arg, nullptr});
  if (precision_star) args.push_back({false, precision, nullptr});
  if (conv == 's')
    args.push_back({true, 0, STRINGS[r.below(std::size(STRINGS))]});
  else
    args.push_back({false, value, nullptr});
}

// The text set holds no %, so literal text never starts a conversion.
void literal_text(Random& r, std::string& fmt) {
  for (int n = r.below(4); n > 0; --n) fmt += r.pick("abcXYZ -=:.,019");
}

std::string describe(const std::string& fmt, const std::vector<Arg>& args) {
  std::string text = "format \"" + fmt + "\" args";
  for (const Arg& a : args)
    text += a.is_string ? " \"" + std::string(a.s) + "\"" : " " + std::to_string(a.i);
  return text;
}

TEST(FormatFuzz, AgreesWithTheCLibrary) {
  Random r(SEED);
  int reports = 0;
  char mine[1024];
  char theirs[1024];
  char cut[1024];
  // A test stops after INPUTS inputs or after MAX_REPORTS failures, whichever comes first.
  for (std::uint64_t input = 0; input < INPUTS && reports < MAX_REPORTS; ++input) {
    std::string fmt;
    std::vector<Arg> args;
    literal_text(r, fmt);
    do {
      agreeing_conversion(r, fmt, args);
      literal_text(r, fmt);
    } while (args.size() + 3 <= MAX_ARGS && r.chance(60));
    // Bounds of 0 to 39 bytes, usually shorter than the text, so the cut is exercised often.
    const std::size_t size = static_cast<std::size_t>(r.below(40));

    int n_mine = 0;
    int n_theirs = 0;
    int n_cut = 0;
    // A generic lambda, so apply_args can call it with any mix of int and const char* arguments.
    auto run = [&](auto... a) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
      n_theirs = std::snprintf(theirs, sizeof theirs, fmt.c_str(), a...);
#pragma GCC diagnostic pop
      n_mine = ours(mine, fmt.c_str(), a...);
      n_cut = ours_bounded(cut, size, fmt.c_str(), a...);
    };
    apply_args(args, 0, run);

    // n_mine + 1 bytes, so the terminating NUL must match too.
    const bool same = n_mine == n_theirs && std::memcmp(mine, theirs, n_mine + 1u) == 0;
    // vsnprintf keeps min(length, size - 1) characters. For example, size 5 with a 12-character
    // text stores 4, with the NUL at cut[4]. Size 0 stores nothing, and only the count is checked.
    const std::size_t stored = std::min<std::size_t>(n_theirs, size == 0 ? 0 : size - 1);
    const bool cut_ok = n_cut == n_theirs &&
                        (size == 0 || (std::memcmp(cut, theirs, stored) == 0 && cut[stored] == 0));
    if (!same || !cut_ok) {
      ++reports;
      ADD_FAILURE() << "input " << input << " (seed " << SEED << "): " << describe(fmt, args)
                    << "\n  C library: \"" << theirs << "\" (" << n_theirs << ")"
                    << "\n  formatter: \"" << mine << "\" (" << n_mine << ")"
                    << "\n  cut to " << size << ": \"" << (size ? cut : "") << "\" (" << n_cut
                    << ")";
    }
  }
}

// A format made of format pieces in any order: flags, widths, stars, full stops, qualifiers,
// conversions known and unknown, plain text.
std::string arbitrary_format(Random& r) {
  // % appears three times to make conversions common, beside qualifiers, known and unknown
  // conversion letters, and plain text.
  static const char* const PIECES[] = {"%", "%", "%", "-",  "+", " ", "#", "0",  "*",  ".",   ".*",
                                       "h", "l", "L", "hh", "d", "i", "u", "x",  "X",  "o",   "c",
                                       "s", "p", "n", "f",  "e", "z", "q", "%%", "ab", "\x80"};
  std::string fmt;
  for (int n = r.between(1, 24); n > 0; --n) {
    if (r.chance(15))
      fmt += std::to_string(r.between(0, r.chance(80) ? 99 : INT_MAX));
    else
      fmt += PIECES[r.below(std::size(PIECES))];
  }
  return fmt;
}

// Every argument is a pointer to a small terminated buffer that %n may write; conversions that
// take an int read a pointer's low half, much as on the 32-bit target where both are one word.
struct Slots {
  // Eight slots of 16 bytes, one for each argument passed below.
  alignas(8) char data[8][16];
  void reset() {
    std::memset(data, 0, sizeof data);
    // Each slot holds a short text followed by zeros, so %s stops inside it and %n may overwrite
    // its first bytes.
    for (auto& slot : data) std::memcpy(slot, "slot", 4);
  }
};

TEST(FormatFuzz, ArbitraryFormatsStayInBounds) {
  Random r(SEED + 1);
  Slots slots;
  int reports = 0;
  for (std::uint64_t input = 0; input < INPUTS && reports < MAX_REPORTS; ++input) {
    const std::string fmt = arbitrary_format(r);
    // The format is copied into a block of exactly its size, so AddressSanitizer reports any read
    // past its NUL.
    const auto exact_fmt = std::make_unique<char[]>(fmt.size() + 1);
    std::memcpy(exact_fmt.get(), fmt.c_str(), fmt.size() + 1);
    const std::size_t size = static_cast<std::size_t>(r.below(300));
    // Eight guard bytes past the bound; the loop below requires all of them untouched.
    std::vector<char> bounded(size + 8, '\x5A');
    auto d = slots.data;

    slots.reset();
    // All eight slot pointers are passed whatever the format asks for.
    const int length = ours_bounded(bounded.data(), size, exact_fmt.get(), d[0], d[1], d[2], d[3],
                                    d[4], d[5], d[6], d[7]);
    bool ok = length >= 0;
    for (std::size_t i = size; i < bounded.size(); ++i) ok = ok && bounded[i] == '\x5A';
    // Skips the unbounded rerun when the announced length is huge, as a width near INT_MAX gives.
    if (ok && length < 4096) {
      // Unbounded, into a block of exactly the announced size: the same text.
      slots.reset();
      const auto exact = std::make_unique<char[]>(static_cast<std::size_t>(length) + 1);
      const int n =
          ours(exact.get(), exact_fmt.get(), d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
      // The rerun must return the same length and end in a NUL inside a block of length + 1 bytes.
      ok = n == length && exact[n] == '\0';
      // The bounded output must be the first min(n, size - 1) characters of the full text.
      if (ok && size > 0)
        ok = std::memcmp(exact.get(), bounded.data(), std::min<std::size_t>(n, size - 1)) == 0;
    }
    if (!ok) {
      ++reports;
      ADD_FAILURE() << "input " << input << " (seed " << SEED << "): format \"" << fmt << "\" size "
                    << size << " length " << length;
    }
  }
}

// number(): every base, flag set, width and precision; checked against std::to_chars digits and
// the field width.
TEST(FormatFuzz, NumberFieldsAreExact) {
  Random r(SEED + 2);
  int reports = 0;
  // Picks -1, INT_MIN, another negative value, or 0 to 40, for both width and precision.
  const auto column = [&] {
    switch (r.below(6)) {
      case 0:
        return -1;
      case 1:
        return INT_MIN;
      case 2:
        return r.between(-40, -2);
      default:
        return r.between(0, 40);
    }
  };
  for (std::uint64_t input = 0; input < INPUTS && reports < MAX_REPORTS; ++input) {
    const auto value = static_cast<std::int32_t>(r.chance(20) ? interesting_int(r) : r.word());
    // Bases below 2 and above 36 are included to check the refusal path.
    const int base = r.between(-2, 40);
    const int width = column();
    const int precision = column();
    // Any combination of the low seven flag bits.
    const int flags = r.below(128);
    char buf[128];
    std::memset(buf, '\x5A', sizeof buf);
    char* const end = mbv2::number(buf, value, base, width, precision, flags);

    bool ok;
    std::string expected_digits;
    if (base < 2 || base > 36) {
      // An invalid base must return nullptr and leave the buffer unwritten.
      ok = end == nullptr && buf[0] == '\x5A';
    } else {
      const bool is_signed = (flags & mbv2::FMT_SIGNED) != 0;
      const bool negative = is_signed && value < 0;
      const std::uint32_t magnitude =
          negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
      char digits[40];
      const auto [digits_end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude, base);
      expected_digits.assign(digits, digits_end);
      if (flags & mbv2::FMT_UPPER)
        for (char& c : expected_digits) c = static_cast<char>(std::toupper(c));
      const bool sign = negative || (is_signed && (flags & (mbv2::FMT_PLUS | mbv2::FMT_SPACE)));
      // The alternate form adds two columns in base 16 and one in base 8.
      const int prefix = !(flags & mbv2::FMT_ALT_FORM) ? 0 : base == 16 ? 2 : base == 8 ? 1 : 0;
      // A negative precision counts as none, because the digit count is larger.
      const int digit_columns = std::max<int>(precision, static_cast<int>(expected_digits.size()));
      // For example, -5 in base 10, signed, with width 6 and precision 3: 1 sign + 3 digit columns
      // = 4, so the field is 6.
      const int field = std::max(width, int{sign} + prefix + digit_columns);
      const std::string text = end != nullptr ? std::string(buf, end) : std::string();
      // Left-aligned fields end in spaces, the others in the digits.
      const std::string body =
          (flags & mbv2::FMT_LEFT) ? text.substr(0, text.find_last_not_of(' ') + 1) : text;
      ok = ec == std::errc() && end != nullptr && static_cast<int>(text.size()) == field &&
           *end == '\x5A' && body.ends_with(expected_digits);
    }
    if (!ok) {
      ++reports;
      ADD_FAILURE() << "input " << input << " (seed " << SEED << "): number(" << value << ", "
                    << base << ", " << width << ", " << precision << ", " << flags << ") wrote \""
                    << (end ? std::string(buf, end) : "null") << "\", digits " << expected_digits;
    }
  }
}

}  // namespace
