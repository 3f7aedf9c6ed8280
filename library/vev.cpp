// Library initialisation and reset.
#include "vev.h"

#include "bg.h"
#include "dma.h"
#include "hw/hw.h"
#include "int.h"
#include "memory.h"
#include "obj.h"
#include "win.h"

extern "C" {
std::uint8_t intro_done = 0;
volatile std::uint32_t run_in_mb = 0;
std::uint32_t __gba_multiboot = 1;  // kept by the link layout although unreferenced

// The library's exit-handler registration: the program never exits, so no handler would ever
// run; nothing is stored and every registration succeeds.
int atexit(void (*)(void)) { return 0; }
}

void vev_ResetAll() {
  if (intro_done == 0) return;
  vev_InitIntrTable();
  vev_ResetBg();
  vev_ResetObj();
  vev_InitWin();
  vev::reset_display_control(hw::DISPCNT);
}

void vev_Init() {
  intro_done = 1;
  vev_ResetAll();
  // Start-up intro: vev_intro() belongs here once the intro exists.
  vev_ResetAll();
  vev::zero_vram(0, hw::VRAM.size_bytes / 4);
  (void)hw::IME.read();
  hw::IME.write(0);
}

std::uint32_t vev_GetZOZedoVersion() { return vev::VERSION; }
