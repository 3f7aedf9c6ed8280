// GBA Tumbler: starts the library, builds the dice screen, installs the two handlers, starts the
// quarter-second timer and runs the main loop for good.
#include "assets.h"
#include "dice.h"
#include "draw.h"
#include "extensions/helsplash.h"
#include "layout.h"
#include "library/zozedo.h"
#include "screen.h"

namespace {

constexpr std::uint8_t VBLANK_INTERRUPT = 0;
constexpr std::uint8_t TIMER3_INTERRUPT = 6;
constexpr std::uint16_t LAST_VISIBLE_LINE = hw::SCREEN_HEIGHT - 1;

// The BIOS halt: the processor sleeps until an enabled interrupt is requested, whether or not IME
// lets it be served.
void halt_until_interrupt() {
#if defined(__thumb__)
  asm volatile("swi 0x02" ::: "r0", "r1", "r2", "r3", "memory");
#else
  asm volatile("swi 0x020000" ::: "r0", "r1", "r2", "r3", "memory");
#endif
}

// Sleeps until a vertical blank has raised newframe. The flag is tested with interrupts held off,
// so a vertical blank cannot be served between the test and the halt; the halt ends on the request
// and the handler runs as soon as the section ends. A halt is not begun while a request is already
// pending, nor on the last line before the vertical blank, whose request could come before the
// halt begins: some emulators end a halt only on a request made during it.
void wait_for_frame() {
  for (;;) {
    vev::InterruptsOff section;
    if (newframe != 0) return;
    if (hw::VCOUNT.read() == LAST_VISIBLE_LINE) continue;
    if ((hw::IE.read() & hw::IF.read()) != 0) continue;
    halt_until_interrupt();
  }
}

}  // namespace

int main() {
  vev_Init();
  // The title picture: fades in from black and out to black, 3 frames a brightness level, 80
  // frames held, 16 frames of black after it.
  vev_SetBgMode(4);
  hel_Splash(tumbler_splash_Bitmap, tumbler_splash_Palette, 0, 0, 6, 6, 80, 16);
  vev_SetBgMode(0);
  // Background 2 stays on from the bitmap mode; in mode 0 it would show the font's first tiles as
  // a map in front of both dice layers.
  vev_SetBgVisible(2, 0);
  pipkit::build_layers();
  vev_StartIntHandler(VBLANK_INTERRUPT, hblFunc);
  pipkit_DrawText(pipkit::TEXT_LAYER, pipkit::TITLE_ROW, 0, pipkit::TITLE);
  pipkit_RebuildAll();
  pipkit::blank_roll_rows();
  vev_StartIntHandler(TIMER3_INTERRUPT, Timer3Function);
  pipkit::start_timer3();
  for (;;) {
    wait_for_frame();
    pipkit::main_loop_pass();
  }
}
