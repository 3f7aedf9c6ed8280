// The splash screen on the console: its length in frames, the brightness level shown in each frame,
// the blending set-up, and the screen it leaves in each kind of display mode. A vertical-blank
// handler records the blending registers of every frame while the splash runs.
#include <cstdlib>

#include "extensions/helsplash.h"
#include "framework/test.h"
#include "library/bg.h"
#include "library/bitmap.h"
#include "library/hw/hw.h"
#include "library/int.h"

namespace {

constexpr std::uint32_t FRAME_CYCLES = 280896;
constexpr std::uint16_t SENTINEL = 0xA5C3;
constexpr std::uint16_t LAST_COLOUR = 0x1234;  // palette entry 255 of the picture's palette

// Per displayed frame, as the display drew it: BLDY and BLDCNT.
constexpr unsigned MAX_FRAMES = 400;
volatile unsigned frames_seen;
std::uint8_t brightness[MAX_FRAMES];
std::uint16_t blend_control[MAX_FRAMES];

void record_frame() {
  const unsigned n = frames_seen;
  if (n < MAX_FRAMES) {
    brightness[n] = static_cast<std::uint8_t>(target_test::peek_io(hw::BLDY.address_v));
    blend_control[n] = hw::BLDCNT.read();
  }
  frames_seen = n + 1;
}

// A 240 × 160 picture of palette indices, different in every row. Made before the first case, so
// that no case appears to keep it.
const std::uint8_t* make_picture() {
  auto* pixels = static_cast<std::uint8_t*>(std::malloc(240 * 160));
  if (pixels != nullptr)
    for (unsigned i = 0; i < 240 * 160; ++i) pixels[i] = static_cast<std::uint8_t>(i % 241 + 1);
  return pixels;
}
const std::uint8_t* const picture_pixels = make_picture();
const std::uint8_t* picture() { return picture_pixels; }

const std::uint16_t* palette() {
  static std::uint16_t colours[256];
  for (unsigned i = 0; i < 256; ++i) colours[i] = static_cast<std::uint16_t>(0x0421 * (i % 31));
  colours[255] = LAST_COLOUR;
  return colours;
}

void fill_vram(std::uint16_t value) {
  for (std::size_t i = 0; i < hw::VRAM.size_u16; ++i) hw::VRAM.write16(i, value);
}

struct Splash {
  const void* bitmap;
  const void* palette;
  std::uint8_t in_kind, out_kind, in_step, out_step, hold, end;
};

// Runs the splash from the start of a frame with every frame recorded; returns the displayed
// frames it took.
unsigned run(const Splash& s) {
  vev_StartIntHandler(0, record_frame);
  while (hw::VCOUNT.read() == 0) {
  }
  while (hw::VCOUNT.read() != 0) {
  }
  frames_seen = 0;  // vertical blanks before this frame (one may have been pending) do not count
  const std::uint32_t start = target_test::emulated_cycles();
  hel_Splash(s.bitmap, s.palette, s.in_kind, s.out_kind, s.in_step, s.out_step, s.hold, s.end);
  const std::uint32_t cycles = target_test::emulated_cycles() - start;
  vev_StopIntHandler(0);
  hw::IME.write(0);
  CHECK_EQ(frames_seen, cycles / FRAME_CYCLES);  // both ways of counting agree
  return cycles / FRAME_CYCLES;
}

struct Run {
  std::uint8_t level;
  unsigned frames;
};

// The recorded brightness levels are these runs, in order.
bool levels_are(const Run* runs, unsigned count) {
  unsigned frame = 0;
  for (unsigned r = 0; r < count; ++r) {
    for (unsigned k = 0; k < runs[r].frames; ++k, ++frame) {
      if (frame >= frames_seen || brightness[frame] != runs[r].level) {
        target_test::log("frame %u: level %u, want %u (run %u)", frame,
                         frame < frames_seen ? brightness[frame] : 99u, runs[r].level, r);
        return false;
      }
    }
  }
  return CHECK_EQ(frame, frames_seen);
}

// Every recorded frame up to `last` (excluded) from `first` had this blending control.
bool blend_control_is(unsigned first, unsigned last, std::uint16_t want) {
  for (unsigned f = first; f < last; ++f)
    if (!CHECK_EQ(want, blend_control[f])) return false;
  return true;
}

// Brightness runs of a fade-in at `in` frames per level, a hold, a fade-out at `out` and an end.
unsigned fade_runs(Run* runs, unsigned in, unsigned hold, unsigned out, unsigned end) {
  unsigned n = 0;
  for (int level = 15; level >= 1; --level) runs[n++] = {static_cast<std::uint8_t>(level), in};
  runs[n++] = {0, in + hold + out};
  for (int level = 1; level <= 15; ++level) runs[n++] = {static_cast<std::uint8_t>(level), out};
  runs[n++] = {16, out + end};
  return n;
}

bool palette_cleared_to(std::uint16_t colour, std::uint16_t last) {
  for (unsigned i = 0; i < 255; ++i)
    if (!CHECK_EQ(colour, hw::BG_PALETTE.read16(i))) return false;
  return CHECK_EQ(last, hw::BG_PALETTE.read16(255));
}

// Blending off, brightness left at 16.
void check_effects_off() {
  CHECK_EQ(0x2424, hw::BLDCNT.read());
  CHECK_EQ(16, target_test::peek_io(hw::BLDY.address_v));
}

}  // namespace

TEST_CASE(application_splash_lasts_195_frames_and_ends_black_in_mode_4) {
  const std::uint8_t* pixels = picture();
  if (!CHECK(pixels != nullptr)) return;
  hw::DISPCNT.write(0);
  vev_SetBgMode(4);
  CHECK_EQ(195u, run({pixels, palette(), 0, 0, 6, 6, 80, 16}));
  Run runs[40];
  const unsigned n = fade_runs(runs, 3, 80, 3, 16);  // 48 + 80 + 51 + 16 frames
  CHECK(levels_are(runs, n));
  CHECK(blend_control_is(0, 195, 0x24E4));  // darken BG2 and the backdrop
  check_effects_off();
  CHECK(palette_cleared_to(0x0000, LAST_COLOUR));
  // Flipped to the picture, then away from it: page 0 shown, the picture in page 1.
  CHECK_EQ(0x0404, hw::DISPCNT.read());
  for (unsigned i = 0; i < 240 * 160; i += 2) {
    const std::uint16_t want = static_cast<std::uint16_t>(pixels[i] | pixels[i + 1] << 8);
    if (!CHECK_EQ(want, hw::BITMAP_PAGE1.read16(i / 2))) break;
  }
}

TEST_CASE(steps_of_16_or_more_take_one_frame_per_level_and_kind_1_ends_white) {
  hw::DISPCNT.write(0);
  vev_SetBgMode(4);
  vev_FlipBGBuffer();  // page 1 shown: the picture goes to page 0
  CHECK_EQ(16u + 17u + 2u, run({picture(), palette(), 0, 1, 16, 255, 0, 2}));
  Run runs[40];
  CHECK(levels_are(runs, fade_runs(runs, 1, 0, 1, 2)));
  CHECK(blend_control_is(0, 16, 0x24E4));   // fade-in from black
  CHECK(blend_control_is(16, 35, 0x24A4));  // fade-out to white
  check_effects_off();
  CHECK(palette_cleared_to(0x7FFF, LAST_COLOUR));
  CHECK_EQ(0x0414, hw::DISPCNT.read());
  CHECK_EQ(0x0201, hw::BITMAP_PAGE0.read16(0));
}

TEST_CASE(a_step_of_0_is_taken_as_1) {
  hw::DISPCNT.write(0);
  CHECK_EQ(16u * 16u + 17u, run({nullptr, nullptr, 1, 0, 0, 16, 0, 0}));
  Run runs[40];
  CHECK(levels_are(runs, fade_runs(runs, 16, 0, 1, 0)));
  CHECK(blend_control_is(0, 256, 0x24A4));  // fade-in from white
}

TEST_CASE(mode_3_ends_with_all_bitmap_memory_filled) {
  fill_vram(SENTINEL);
  hw::DISPCNT.write(0);
  vev_SetBgMode(3);
  hw::BG_PALETTE.write16(7, 0x0007);
  // No picture and no palette: the splash fades what is on screen.
  CHECK_EQ(33u, run({nullptr, nullptr, 0, 1, 16, 16, 0, 0}));
  check_effects_off();
  for (std::size_t i = 0; i < hw::VRAM.size_u16; ++i)  // 81,920 bytes, 40,960 halfwords
    if (!CHECK_EQ(i < 0xA000 ? 0x7FFF : SENTINEL, hw::VRAM.read16(i))) break;
  CHECK_EQ(0x0007, hw::BG_PALETTE.read16(7));
  CHECK_EQ(0x0403, hw::DISPCNT.read());  // one page: no flips
}

TEST_CASE(mode_5_ends_showing_a_cleared_page) {
  auto* pixels = static_cast<std::uint16_t*>(std::malloc(160 * 128 * 2));
  if (!CHECK(pixels != nullptr)) return;
  for (unsigned i = 0; i < 160 * 128; ++i) pixels[i] = static_cast<std::uint16_t>(i | 1);
  fill_vram(SENTINEL);
  hw::DISPCNT.write(0);
  vev_SetBgMode(5);
  CHECK_EQ(33u, run({pixels, nullptr, 0, 0, 16, 16, 0, 0}));
  check_effects_off();
  CHECK_EQ(0x0405, hw::DISPCNT.read());  // page 0 shown again
  for (unsigned i = 0; i < 160 * 128; ++i) {
    if (!CHECK_EQ(0, hw::BITMAP_PAGE0.read16(i))) break;          // every row cleared
    if (!CHECK_EQ(pixels[i], hw::BITMAP_PAGE1.read16(i))) break;  // the picture
  }
  std::free(pixels);
}

TEST_CASE(tiled_modes_only_fade_and_clear_the_palette) {
  for (std::uint16_t mode = 0; mode < 3; ++mode) {
    fill_vram(SENTINEL);
    hw::BG_PALETTE.write16(255, 0x0FF0);
    hw::DISPCNT.write(static_cast<std::uint16_t>(0x0100 | mode));
    CHECK_EQ(33u, run({nullptr, nullptr, 0, 1, 16, 16, 0, 0}));
    check_effects_off();
    CHECK(palette_cleared_to(0x7FFF, 0x0FF0));
    CHECK_EQ(0x0100 | mode, hw::DISPCNT.read());
    for (std::size_t i = 0; i < hw::VRAM.size_u16; ++i)
      if (!CHECK_EQ(SENTINEL, hw::VRAM.read16(i))) break;
  }
}
