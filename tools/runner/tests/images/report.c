// Prints a few results and then ends in the way selected by ENDING:
// 1 = all passed, 2 = one failure, 3 = FATAL log line, 4 = jump into
// unmapped memory, 5 = runs forever without a summary, 6 = call through a
// null function pointer.
#include "rt.h"

static void emit_bench(const char* name, uint32_t cycles) {
  char line[96];
  int p = 0;
  put_str(line, &p, "bench ");
  put_str(line, &p, name);
  put_str(line, &p, "\t");
  put_dec(line, &p, cycles);
  log_text(line);
}

int main(void) {
  log_enable();
  for (int i = 0; i < 3; ++i) wait_frame();
  log_text("starting");
  hold_keys(0x004);  // SELECT, held across frames on top of the runner's own keys
  wait_frame();
  wait_frame();
  char line[32];
  int p = 0;
  put_str(line, &p, "held ");
  put_hex(line, &p, (uint16_t)(~REG_KEYINPUT & 0x3FF), 3);
  log_text(line);
  hold_keys(0);
  emit_bench("assert screen draw", 123456);
  emit_bench("quote \" and \\ slash", 7);
  emit_bench("zero", 0);
#if ENDING == 1
  log_text("3 passed, 0 failed");
#elif ENDING == 2
  log_text("2 passed, 1 failed");
#elif ENDING == 3
  log_level(LOG_FATAL, "assertion exploded");
#elif ENDING == 4
  ((void (*)(void))0x10000000)();
#elif ENDING == 6
  void (*volatile null_fn)(void) = 0;
  null_fn();
#endif
  for (;;) wait_frame();
}
