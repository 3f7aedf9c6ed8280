// Sound probe: silence for 10 frames, then a 1024 Hz square wave on sound channel 2 (the second
// square-wave channel) on both sides until the end.
#include "rt.h"

#define REG_SOUND2CNT_L REG16(0x04000068)
#define REG_SOUND2CNT_H REG16(0x0400006C)
#define REG_SOUNDCNT_L REG16(0x04000080)
#define REG_SOUNDCNT_H REG16(0x04000082)
#define REG_SOUNDCNT_X REG16(0x04000084)

int main(void) {
  log_enable();
  for (int i = 0; i < 10; ++i) wait_frame();
  REG_SOUNDCNT_X = 0x0080;          // sound on
  REG_SOUNDCNT_L = 0x2277;          // channel 2 to the left and right, volume 7 each side
  REG_SOUNDCNT_H = 0x0002;          // channels 1-4 at full volume
  REG_SOUND2CNT_L = 0xF080;         // duty 50%, envelope volume 15, no envelope steps
  REG_SOUND2CNT_H = 0x8000 | 1920;  // start; 131072 / (2048 - 1920) = 1024 Hz
  log_text("playing");
  for (;;) wait_frame();
}
