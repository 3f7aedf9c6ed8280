// The C library's system calls for a program with no operating system: a heap that ends at the
// end of external work RAM, and no files.
#include <sys/stat.h>
#include <cerrno>
#include <cstddef>
#include <cstdint>

extern "C" {

extern char __heap_start[];
extern char __heap_end[];

namespace {
char* heap_top = __heap_start;
}

// Grows the heap by `increment` bytes. Refuses, rather than run past the end of external work
// RAM: malloc then returns null.
void* _sbrk(std::ptrdiff_t increment) {
  char* const old_top = heap_top;
  if (increment > __heap_end - old_top || increment < __heap_start - old_top) {
    errno = ENOMEM;
    return reinterpret_cast<void*>(-1);
  }
  heap_top = old_top + increment;
  return old_top;
}

int _close(int) {
  errno = EBADF;
  return -1;
}
int _fstat(int, struct stat* st) {
  st->st_mode = S_IFCHR;
  return 0;
}
int _isatty(int) { return 1; }
int _lseek(int, int, int) { return 0; }
int _read(int, char*, int) { return 0; }
int _write(int, const char*, int len) { return len; }
int _getpid() { return 1; }
int _kill(int, int) {
  errno = EINVAL;
  return -1;
}
[[noreturn]] void _exit(int) {
  for (;;) {
  }
}
}
