/*
 * Implements the test-image runtime. Log text goes to a debug string area in I/O space and is sent
 * by a store to the flags register. The runner services are log lines that begin with '@' and
 * carry their addresses in hex. The put_ helpers append to a caller's buffer and keep it
 * NUL-terminated after every call.
 */
#include "rt.h"

#define DEBUG_ENABLE REG16(0x04FFF780)
#define DEBUG_FLAGS REG16(0x04FFF700)
#define DEBUG_STRING ((volatile char*)0x04FFF600)

void log_enable(void) { DEBUG_ENABLE = 0xC0DE; }

void log_level(int level, const char* text) {
  int i = 0;
  // At most 255 characters are copied, which leaves index 255 for the terminating NUL.
  for (; i < 255 && text[i]; ++i) DEBUG_STRING[i] = text[i];
  DEBUG_STRING[i] = 0;
  // The flags are written after the text, so the text is complete when this store sends it.
  DEBUG_FLAGS = 0x100 | level;
}

void log_text(const char* text) { log_level(LOG_INFO, text); }

void put_str(char* buf, int* pos, const char* text) {
  while (*text) buf[(*pos)++] = *text++;
  buf[*pos] = 0;
}

void put_hex(char* buf, int* pos, uint32_t value, int digits) {
  for (int i = digits - 1; i >= 0; --i) buf[(*pos)++] = "0123456789abcdef"[(value >> (4 * i)) & 15];
  buf[*pos] = 0;
}

void put_dec(char* buf, int* pos, uint32_t value) {
  char tmp[10];
  int n = 0;
  do {
    // value / 10 without a libgcc call
    uint32_t q = (uint32_t)(((uint64_t)value * 0xCCCCCCCDu) >> 35);
    tmp[n++] = (char)('0' + (value - q * 10));
    value = q;
  } while (value);
  while (n) buf[(*pos)++] = tmp[--n];
  buf[*pos] = 0;
}

void peek_io(uint32_t io_addr, volatile void* dest) {
  char line[32];
  int p = 0;
  put_str(line, &p, "@peekio ");
  put_hex(line, &p, io_addr, 8);
  put_str(line, &p, " ");
  put_hex(line, &p, (uint32_t)dest, 8);
  log_text(line);
}

void read_cycles(volatile uint32_t* dest) {
  char line[32];
  int p = 0;
  put_str(line, &p, "@cycles ");
  put_hex(line, &p, (uint32_t)dest, 8);
  log_text(line);
}

void hold_keys(uint16_t keys) {
  char line[32];
  int p = 0;
  put_str(line, &p, "@keys ");
  put_hex(line, &p, keys, 3);
  log_text(line);
}

void wait_frame(void) {
  // First waits out any vertical blank in progress (VCOUNT 160 and above), then waits for the next
  // one to start. Each call therefore returns at the beginning of a fresh vblank.
  while (REG_VCOUNT >= 160) {
  }
  while (REG_VCOUNT < 160) {
  }
}
