// Save memory probe: logs the first bytes and the last byte of the battery-backed SRAM as it finds
// them, then counts one more power-on in byte 0 (erased 0xFF becomes 0x00), writes "SAVE" at
// bytes 1 to 4 and 0x5A at the last byte, with 8-bit accesses as the SRAM's bus requires.
#include "rt.h"

#define SRAM ((volatile uint8_t*)0x0E000000)
#define SRAM_LAST 0x7FFF

int main(void) {
  log_enable();
  char line[64];
  int p = 0;
  put_str(line, &p, "sram");
  for (int i = 0; i < 8; ++i) {
    put_str(line, &p, " ");
    put_hex(line, &p, SRAM[i], 2);
  }
  put_str(line, &p, " last ");
  put_hex(line, &p, SRAM[SRAM_LAST], 2);
  log_text(line);

  SRAM[0] = (uint8_t)(SRAM[0] + 1);
  SRAM[1] = 'S';
  SRAM[2] = 'A';
  SRAM[3] = 'V';
  SRAM[4] = 'E';
  SRAM[SRAM_LAST] = 0x5A;
  log_text("saved");
  for (;;) wait_frame();
}
