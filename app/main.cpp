// GBA Tumbler: starts the library, builds the dice screen, installs the two handlers, starts the
// quarter-second timer and runs the main loop for good.
#include "assets.h"
#include "dice.h"
#include "draw.h"
#include "layout.h"
#include "library/zozedo.h"
#include "screen.h"

namespace {

// TM3CNT_H: prescaler field (bits 0–1; 1 = system clock / 64), overflow interrupt, start.
constexpr std::uint16_t TIMER_PRESCALER = 0x0003;
constexpr std::uint16_t TIMER_PRESCALER_64 = 0x0001;
constexpr std::uint16_t TIMER_IRQ = 1u << 6;
constexpr std::uint16_t TIMER_START = 1u << 7;

constexpr std::uint8_t VBLANK_INTERRUPT = 0;
constexpr std::uint16_t FONT_SIZE_U16 = 12160;    // 380 tiles of 64 bytes
constexpr std::uint16_t PICTURE_SIZE_U16 = 6144;  // 192 tiles
constexpr std::uint8_t TIMER3_INTERRUPT = 6;

void build_layers() {
  vev_LoadBGPal(working_background_Palette, 256);
  vev_bg[pipkit::TEXT_LAYER].ti = vev_InitTileSet(myfont_Tiles, FONT_SIZE_U16, 1, 1);
  vev_bg[pipkit::TEXT_LAYER].mi = vev_InitMapEmptySet(3, 0);
  vev_bg[pipkit::PICTURE_LAYER].ti =
      vev_InitTileSet(working_background_Tiles, PICTURE_SIZE_U16, 1, 1);
  vev_bg[pipkit::PICTURE_LAYER].mi = vev_InitMapEmptySet(3, 0);
  MapFragmentInfo* picture = vev_InitMapFragment(working_background_Map, 12, 16, 0, 0, 12, 16, 0);
  vev_InsertMapFragment(picture, pipkit::PICTURE_LAYER, 18, 4);
  vev_DeInitMapFragment(picture);  // the entries are in the map now
  vev_InitBg(pipkit::TEXT_LAYER, 1, 2, 0);
  vev_InitBg(pipkit::PICTURE_LAYER, 1, 3, 0);
}

// Timer 3 overflows every 65,536 × 64 cycles, exactly a quarter of a second (the reload value
// stays 0), in four read-modify-write steps.
void start_timer3() {
  hw::TM3CNT_H.clear_bits(TIMER_PRESCALER);
  hw::TM3CNT_H.set_bits(TIMER_PRESCALER_64);
  hw::TM3CNT_H.set_bits(TIMER_IRQ);
  hw::TM3CNT_H.set_bits(TIMER_START);
}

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
// so a vertical blank cannot slip in between the test and the halt; the halt ends on the request
// and the handler runs as soon as the section ends.
void wait_for_frame() {
  for (;;) {
    vev::InterruptsOff section;
    if (newframe != 0) return;
    halt_until_interrupt();
  }
}

}  // namespace

int main() {
  vev_Init();
  // SPLASH, filled in when the splash lands: vev_SetBgMode(4); hel_Splash(tumbler_splash_Bitmap,
  // tumbler_splash_Palette, 0, 0, 6, 6, 80, 16);
  vev_SetBgMode(0);
  // Background 2 stays on from the bitmap mode; in mode 0 it would show the font's first tiles as
  // a map in front of both dice layers.
  vev_SetBgVisible(2, 0);
  build_layers();
  vev_StartIntHandler(VBLANK_INTERRUPT, hblFunc);
  pipkit_DrawText(pipkit::TEXT_LAYER, pipkit::TITLE_ROW, 0, pipkit::TITLE);
  pipkit_RebuildAll();
  pipkit::blank_roll_rows();
  vev_StartIntHandler(TIMER3_INTERRUPT, Timer3Function);
  start_timer3();
  for (;;) {
    wait_for_frame();
    pipkit::main_loop_pass();
  }
}
