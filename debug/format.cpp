// The formatter's entries. One routine walks the format (format.iwram.cpp) and writes through an
// output cursor that stores while there is room and then only counts, so the unbounded vsprintf
// and the bounded vsnprintf share it.
#include "format.h"

#include "format_core.h"

namespace mbv2 {
namespace {

using namespace detail;

int to_int(std::size_t n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

}  // namespace

int vsprintf(char* buf, const char* fmt, std::va_list args) {
  std::va_list ap;
  va_copy(ap, args);
  const std::size_t n = format(buf, NO_BOUND, fmt, ap);
  va_end(ap);
  return to_int(n);
}

int dsprintf(char* buf, const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  const std::size_t n = format(buf, NO_BOUND, fmt, ap);
  va_end(ap);
  return to_int(n);
}

int vsnprintf(char* buf, std::size_t size, const char* fmt, std::va_list args) {
  char scratch;
  std::va_list ap;
  va_copy(ap, args);
  const std::size_t n = size == 0 ? format(&scratch, 0, fmt, ap) : format(buf, size - 1, fmt, ap);
  va_end(ap);
  return to_int(n);
}

char* number(char* buf, std::int32_t value, int base, int width, int precision, int flags) {
  if (base < 2 || base > 36) return nullptr;
  Out out(buf, NO_BOUND);
  put_number<true>(out, static_cast<std::uint32_t>(value), static_cast<unsigned>(base), width,
                   precision, flags);
  return out.end();
}

int skip_atoi(const char** s) { return read_decimal(*s); }

std::size_t dstrnlen(const char* s, std::size_t maxlen) { return length_upto(s, maxlen); }

}  // namespace mbv2
