// The debug console from end to end, for tests/e2e/console_test.cpp: a line out, a typed key
// echoed, a host file written, rewound, read back and closed, a name that leaves the host's folder
// read as end of data. The debug log's last line says whether the bytes read back are those
// written.
#include <cstdarg>
#include <cstddef>

#include "debug/mbv2lib.h"
#include "library/hw/debug_port.h"

namespace {

// Console output of a format, at most 255 characters.
void print(const char* fmt, ...) {
  char line[256];
  std::va_list args;
  va_start(args, fmt);
  mbv2::vsnprintf(line, sizeof line, fmt, args);
  va_end(args);
  __PrintStr(line);
}

// Written byte by byte, then as a string; 27, 0 and 255 among them.
constexpr unsigned char BYTES[] = {'o', 'k', ' ', 27, 0, 255, '\n'};
constexpr char TEXT[] = "text\x1b!";
constexpr std::size_t FILE_SIZE = sizeof BYTES + sizeof TEXT - 1;

bool matches(const int (&back)[FILE_SIZE]) {
  for (std::size_t i = 0; i < FILE_SIZE; ++i) {
    const int expected =
        i < sizeof BYTES ? BYTES[i] : static_cast<unsigned char>(TEXT[i - sizeof BYTES]);
    if (back[i] != expected) return false;
  }
  return true;
}

}  // namespace

int main() {
  print("console ready: type a key\n");
  const int key = dgetch();
  print("key %d '%c'\n", key, key);

  dfopen("out.bin", "w+b");
  for (unsigned char b : BYTES) dfputc(b);
  __PrintStrToFile(nullptr, TEXT);
  drewind();
  int back[FILE_SIZE];
  print("read back:");
  for (int& b : back) print(" %02x", b = dfgetc());
  const int end = dfgetc();
  print(" then %02x\n", end);
  dfclose();

  dfopen("../outside.txt", "w");
  dfputc('x');
  print("outside: %02x\n", dfgetc());
  dfclose();
  print("done\n");

  const bool passed = matches(back) && end == 255;
  hw::debug_port::print(passed ? "1 passed, 0 failed" : "0 passed, 1 failed");
  for (;;) {
  }
}
