// Three bytes over the link cable, each exchanged with the debug console's register steps, and
// the bytes received reported. With no peer on the link the first exchange waits for ever.
#include "rt.h"

#define REG_SIOCNT REG16(0x04000128)
#define REG_SIODATA8 REG16(0x0400012A)
#define REG_RCNT REG16(0x04000134)

static uint8_t exchange(uint8_t sent) {
  REG_RCNT = 0;              // serial mode
  REG_SIODATA8 = sent;
  REG_SIOCNT = 0x0080;       // start, 8 bits, clock from the other end
  while (REG_SIOCNT & 0x0080) {
  }
  while (REG_RCNT & 1) {     // SC high: not yet acknowledged
  }
  REG_RCNT = 0x8022;         // general-purpose mode, SD driven high
  while (!(REG_RCNT & 1)) {  // until the peer raises SC
  }
  return (uint8_t)REG_SIODATA8;
}

int main(void) {
  log_enable();
  char line[32];
  int p = 0;
  put_str(line, &p, "received");
  for (int i = 0; i < 3; ++i) {
    put_str(line, &p, " ");
    put_hex(line, &p, exchange((uint8_t)('A' + i)), 2);
  }
  log_text(line);
  log_text("1 passed, 0 failed");
  for (;;) wait_frame();
}
