// The format walk, ARM code in fast internal RAM in the image.
#include "format_core.h"

namespace mbv2::detail {

// Formats into `buf`, storing at most `room` characters and then a NUL; returns the length of the
// whole text.
std::size_t format(char* buf, std::size_t room, const char* fmt, std::va_list& ap) {
  Out out(buf, room);
  for (;;) {
    const char c = *fmt++;
    if (c == '%') {
      fmt = convert(out, fmt, ap);
    } else if (c != '\0') {
      out.put(c);
    } else {
      break;
    }
  }
  *out.end() = '\0';
  return out.count();
}

}  // namespace mbv2::detail
