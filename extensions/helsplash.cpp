// The splash picture with brightness fades.
#include "helsplash.h"

#include "heldma.h"
#include "helpalette.h"
#include "library/bitmap.h"
#include "library/fx.h"
#include "library/hw/hw.h"
#include "library/pal.h"

namespace {

// By fade kind: the brightness effect, and the colour the screen fades to and is cleared to.
struct FadeKind {
  std::uint16_t effect;  // BLDCNT's effect: brightness decrease or increase
  std::uint16_t colour;
  std::uint8_t component;  // of the colour, for the palette clear
};
constexpr FadeKind FADE_KINDS[2] = {
    {hw::bldcnt::DARKEN, 0x0000, 0},
    {hw::bldcnt::BRIGHTEN, 0x7FFF, 255},
};
// Background 2 (the bitmap) and the backdrop, as both blending targets.
constexpr std::uint16_t TARGETS = hw::layer::BG2 | hw::layer::BACKDROP;
constexpr std::uint16_t FIRST_LEVEL = 15;  // fade-in: 15 down to 0; fade-out: 0 up to 16
// Mode 3 clear: 0xA000 halfwords, all bitmap video memory.
constexpr std::uint16_t MODE3_FILL_UNITS = 0xA000;

const FadeKind& kind_of(std::uint8_t kind) { return FADE_KINDS[kind == 1 ? 1 : 0]; }

// One displayed frame: ends when the display starts line 0 of the next frame.
void wait_frame() {
  while (hw::VCOUNT.read() == 0) {
  }
  while (hw::VCOUNT.read() != 0) {
  }
}

void wait_frames(unsigned frames) {
  for (; frames != 0; --frames) wait_frame();
}

void show_level(std::uint16_t level, std::uint8_t step) {
  vev_SetFxBrightnessLevel(level);
  wait_frames(hel::splash::frames_per_level(step));
}

void clear_palette(const FadeKind& kind) {
  hel_PalBgClearEx(0, 255, kind.component, kind.component, kind.component);
}

void clear_screen(const FadeKind& kind) {
  switch (hw::dispcnt::MODE.of(hw::DISPCNT.read())) {
    case 3:
      hel_DmaSet16(hw::VRAM.halfwords(), kind.colour, MODE3_FILL_UNITS);
      break;
    case 5:
      vev_ClearBackBuffer(kind.colour);
      vev_FlipBGBuffer();
      break;
    case 4:
      clear_palette(kind);
      vev_FlipBGBuffer();
      break;
    default:
      clear_palette(kind);
      break;
  }
}

}  // namespace

void hel_Splash(const void* bitmap, const void* palette, std::uint8_t fade_in_kind,
                std::uint8_t fade_out_kind, std::uint8_t fade_in_step, std::uint8_t fade_out_step,
                std::uint8_t hold_frames, std::uint8_t end_frames) {
  const FadeKind& in = kind_of(fade_in_kind);
  const FadeKind& out = kind_of(fade_out_kind);
  vev_SetFxMode(TARGETS, TARGETS, in.effect);
  if (bitmap != nullptr) vev_LoadBitmap(bitmap);
  if (palette != nullptr) vev_LoadBGPal256(palette);
  const unsigned mode = hw::dispcnt::MODE.of(hw::DISPCNT.read());
  if (mode == 4 || mode == 5) vev_FlipBGBuffer();

  for (int level = FIRST_LEVEL; level >= 0; --level)
    show_level(static_cast<std::uint16_t>(level), fade_in_step);
  wait_frames(hold_frames);
  vev_SetFxMode(TARGETS, TARGETS, out.effect);
  for (std::uint16_t level = 0; level <= hw::bldy::MAX; ++level) show_level(level, fade_out_step);
  wait_frames(end_frames);

  clear_screen(out);
  vev_SetFxMode(TARGETS, TARGETS, hw::bldcnt::NONE);
}
