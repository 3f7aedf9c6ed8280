// The formatter as the image has it: ARM code in fast internal RAM, arguments as 32-bit words, and
// the program's vsprintf being the library's rather than the C library's.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "debug/mbv2lib.h"
#include "framework/test.h"

namespace {

char text[300];

// Through the plain C name, as the text system calls it.
const char* plain_vsprintf(const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  const int n = vsprintf(text, fmt, ap);
  va_end(ap);
  return n == static_cast<int>(std::strlen(text)) ? text : "(count differs)";
}

// The library's bounded form, into a 256-byte buffer.
int format_256(char (&buf)[256], const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  const int n = mbv2::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return n;
}

}  // namespace

TEST_CASE(vsprintf_is_the_librarys_formatter) {
  CHECK_STR("<NULL> %f", plain_vsprintf("%s %f", static_cast<const char*>(nullptr)));
  CHECK_STR("v2.8", plain_vsprintf("v%d.%d", 2, 8));
}

TEST_CASE(conversions_take_32_bit_words) {
  CHECK_STR("   42|42   |-0042", plain_vsprintf("%5d|%-5d|%05d", 42, 42, -42));
  CHECK_STR("0xff 0XFF 010", plain_vsprintf("%#x %#X %#o", 255, 255, 8));
  CHECK_STR("4294967295 ffffffff", plain_vsprintf("%u %x", -1, -1));
  CHECK_STR("22136 -1 A", plain_vsprintf("%hd %hd %c", 0x12345678, 0xFFFF, 0x141));
  CHECK_STR("-2147483648 -5", plain_vsprintf("%d %ld", -2147483647 - 1, -5L));
  CHECK_STR("00001234 ab   |",
            plain_vsprintf("%p %-5.2s|", reinterpret_cast<void*>(0x1234), "abc"));
  int count = 0;
  CHECK_STR("abcd%", plain_vsprintf("ab%ncd%", &count));
  CHECK_EQ(2, count);
}

TEST_CASE(plain_names_of_the_library) {
  CHECK_EQ(4, dsprintf(text, "v%d.%d", 2, 8));
  CHECK_STR("v2.8", text);
  char* end = number(text, -1, 36, -1, -1, 0);
  *end = '\0';
  CHECK_STR("1z141z3", text);
  CHECK_EQ(26, simple_strtoul("0x1A", &end, 0));
  CHECK_EQ(-12, simple_strtol("-12", nullptr, 10));
}

TEST_CASE(bounded_formatting_cuts_at_255_characters) {
  char buf[256];
  std::memset(text, 'q', 299);
  text[299] = '\0';
  CHECK_EQ(300, format_256(buf, "<%s", text));
  CHECK_EQ(255, std::strlen(buf));
  CHECK_EQ('<', buf[0]);
  CHECK_EQ('q', buf[254]);
}
