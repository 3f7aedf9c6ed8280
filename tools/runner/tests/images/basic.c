// General probe image: logs, a known mode-3 picture, write-only register
// peeks, cycle reads, keys held through the runner, and a per-frame mirror
// of KEYINPUT. Never reports done.
#include "rt.h"

volatile uint16_t peek_bg0hofs;
volatile uint16_t peek_bg3pa;
volatile uint16_t peek_immediate;  // read by the instruction right after the request
volatile uint32_t cycles_a, cycles_b;
volatile uint16_t keys_now;  // active-high copy of KEYINPUT, updated every frame
volatile uint32_t frames_seen;
volatile uint32_t frames_with_a;  // frames in which A was down

static void draw_picture(void) {
  REG_DISPCNT = 3 | (1 << 10);       // mode 3, BG2 on; VRAM starts out black
  VRAM16[0] = 0x001F;                // (0,0) red
  VRAM16[20 * 240 + 10] = 0x7C1F;    // (10,20) magenta
  VRAM16[159 * 240 + 239] = 0x03E0;  // (239,159) green
  for (int x = 0; x < 32; ++x)       // row 100: every 5-bit level in each channel
    VRAM16[100 * 240 + x] = (uint16_t)(x | ((31 - x) << 5) | (((x * 7) & 31) << 10));
}

int main(void) {
  log_enable();
  log_text("hello from basic");
  log_level(LOG_WARN, "a warning line");

  draw_picture();

  REG_BG0HOFS = 0x0123;
  REG_BG3PA = 0xBEEF;
  peek_io(0x04000010, &peek_bg0hofs);
  peek_io(0x04000030, &peek_bg3pa);

  REG_BG0HOFS = 0x0055;
  peek_io(0x04000010, &peek_immediate);
  uint16_t seen = peek_immediate;

  read_cycles(&cycles_a);
  read_cycles(&cycles_b);

  char line[64];
  int p = 0;
  put_str(line, &p, "peeks ");
  put_hex(line, &p, peek_bg0hofs, 4);
  put_str(line, &p, " ");
  put_hex(line, &p, peek_bg3pa, 4);
  put_str(line, &p, " ");
  put_hex(line, &p, seen, 4);
  log_text(line);

  hold_keys(0x101);
  uint16_t held = (uint16_t)(~REG_KEYINPUT & 0x3FF);
  hold_keys(0);
  uint16_t released = (uint16_t)(~REG_KEYINPUT & 0x3FF);
  p = 0;
  put_str(line, &p, "service keys ");
  put_hex(line, &p, held, 3);
  put_str(line, &p, " ");
  put_hex(line, &p, released, 3);
  log_text(line);

  uint16_t last = 0xFFFF;
  for (;;) {
    wait_frame();
    uint16_t keys = (uint16_t)(~REG_KEYINPUT & 0x3FF);
    keys_now = keys;
    ++frames_seen;
    if (keys & 1) ++frames_with_a;
    if (keys != last) {
      p = 0;
      put_str(line, &p, "keys ");
      put_hex(line, &p, keys, 3);
      log_text(line);
      last = keys;
    }
  }
}
