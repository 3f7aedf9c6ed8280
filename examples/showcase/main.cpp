// The library at work: three balls (objects drawn from assets/orb.png, each in a palette bank of
// its own) bounce over a patterned background layer; a spotlight (window 0) sweeps across the
// screen and everything outside it is darkened (the brightness-decrease effect, enabled outside
// the window only); every bounce plays assets/bounce.wav through the mixer, at a pitch of its
// ball's own; the text layer counts the bounces.
#include <cstdint>

#include "assets/bounce.h"
#include "assets/orb.h"
#include "library/zozedo.h"

// Read by the end-to-end test: frames since the loop began, and bounces so far.
extern "C" volatile std::uint32_t showcase_frames;
extern "C" volatile std::uint32_t showcase_bounces;
volatile std::uint32_t showcase_frames = 0;
volatile std::uint32_t showcase_bounces = 0;

namespace {

constexpr std::uint8_t TEXT_LAYER = 0;
constexpr std::uint8_t PATTERN_LAYER = 1;
constexpr std::uint8_t PATTERN_BANK = 1;  // background colours 16 … 31
constexpr int SCREEN_W = 240;
constexpr int SCREEN_H = 160;
constexpr int BALL_SIZE = 16;
constexpr int SPOT_W = 80;
constexpr std::uint16_t MIXER_HZ = 18157;
constexpr std::uint16_t DARKEN_LEVEL = 10;  // sixteenths

// Layer bits of the window and effect masks.
constexpr std::uint32_t BG0 = 1u << 0;
constexpr std::uint32_t BG1 = 1u << 1;
constexpr std::uint32_t OBJ = 1u << 4;
constexpr std::uint32_t EFFECTS = 1u << 5;   // window masks: the colour effect applies
constexpr std::uint16_t BACKDROP = 1u << 5;  // effect targets: the backdrop
constexpr std::uint16_t DARKEN = 3;

struct Ball {
  std::uint8_t objno;
  int x, y, dx, dy;
  SampleInfo* sound;
};

// Two 16-colour tiles, 8 words each: plain colour 1, and colour 1 with a diamond of colour 2.
alignas(4) std::uint32_t pattern_tiles[16];

void build_pattern() {
  for (unsigned row = 0; row < 8; ++row) {
    pattern_tiles[row] = 0x11111111u;
    const unsigned half = row < 4 ? row : 7 - row;  // the diamond's half-width on this row
    std::uint32_t word = 0;
    for (unsigned x = 0; x < 8; ++x) {
      const unsigned from_middle = x < 4 ? 3 - x : x - 4;
      word |= (from_middle <= half ? 2u : 1u) << (4 * x);
    }
    pattern_tiles[8 + row] = word;
  }
  vev_bg[PATTERN_LAYER].ti = vev_InitTileSet(pattern_tiles, sizeof pattern_tiles / 2, 0, 1);
  vev_bg[PATTERN_LAYER].mi = vev_InitMapEmptySet(0, 0);
  for (std::uint8_t y = 0; y < 32; ++y)
    for (std::uint8_t x = 0; x < 32; ++x)
      vev_SetMapTileEx(PATTERN_LAYER, x, y, (x + y) % 2, 0, 0, PATTERN_BANK);
  vev_SetBgPalCol(PATTERN_BANK * 16 + 1, 0x2D05);  // slate blue
  vev_SetBgPalCol(PATTERN_BANK * 16 + 2, 0x4E4B);  // light slate
  vev_InitBg(PATTERN_LAYER, 1, 3, 0);
}

// Palette bank 0 as the picture has it; banks 1 and 2 with its colour components rotated.
void load_ball_palettes() {
  vev_LoadObjPal16(orb_Palette, 0);
  for (std::uint8_t i = 0; i < 16; ++i) {
    const unsigned c = orb_Palette[i];
    const unsigned r = c & 31, g = c >> 5 & 31, b = c >> 10 & 31;
    vev_SetObjPalCol(static_cast<std::uint8_t>(16 + i),
                     static_cast<std::uint16_t>(b | r << 5 | g << 10));
    vev_SetObjPalCol(static_cast<std::uint8_t>(32 + i),
                     static_cast<std::uint16_t>(g | b << 5 | r << 10));
  }
}

// Word `k` of the converted sound's 16-byte header (little-endian).
std::uint32_t header_word(unsigned k) {
  const std::uint8_t* p = bounce_Sample + 4 * k;
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The bounce sound at `percent` of its recorded rate (a higher rate plays higher and shorter).
SampleInfo* bounce_sound(unsigned percent) {
  const std::uint32_t rate = header_word(1) >> 10;
  return vev_InitSample(bounce_Sample + 16, header_word(3),
                        static_cast<std::uint16_t>(rate * percent / 100));
}

// Moves the ball a step; at an edge it turns back and its sound starts again.
void step(Ball& ball) {
  ball.x += ball.dx;
  ball.y += ball.dy;
  bool bounced = false;
  if (ball.x < 0 || ball.x > SCREEN_W - BALL_SIZE) {
    ball.dx = -ball.dx;
    ball.x += 2 * ball.dx;
    bounced = true;
  }
  if (ball.y < 0 || ball.y > SCREEN_H - BALL_SIZE) {
    ball.dy = -ball.dy;
    ball.y += 2 * ball.dy;
    bounced = true;
  }
  if (bounced) {
    showcase_bounces = showcase_bounces + 1;
    vev_KillSample(ball.sound);  // back to its start, out of the play list if it was playing
    vev_PlaySample(ball.sound);
  }
  vev_SetObjXY(ball.objno, static_cast<std::int16_t>(ball.x), static_cast<std::int16_t>(ball.y));
}

void on_vblank() {
  vev_SyncMixer();
  showcase_frames = showcase_frames + 1;
}

}  // namespace

int main() {
  vev_Init();
  vev_SetBgMode(0);
  vev_InitText(TEXT_LAYER);
  vev_DrawText(7, 1, "LIBRARY SHOWCASE");
  build_pattern();

  load_ball_palettes();
  const int starts[3][4] = {{20, 30, 2, 1}, {100, 90, -1, 2}, {180, 50, 1, -1}};
  const unsigned pitches[3] = {100, 80, 125};
  vev_InitMixer(MIXER_HZ);
  Ball balls[3];
  for (unsigned i = 0; i < 3; ++i) {
    const int* s = starts[i];
    balls[i] = {vev_CreateObj(orb_Tiles, 0, 1, 0, 0, static_cast<std::uint16_t>(i), 0, 0, 0, 1, 0,
                              static_cast<std::uint16_t>(s[0]), static_cast<std::uint16_t>(s[1])),
                s[0],
                s[1],
                s[2],
                s[3],
                bounce_sound(pitches[i])};
  }

  // The spotlight: inside it the text, the pattern and the balls as they are; outside them the
  // same layers with the effect, which darkens the pattern, the balls and the backdrop.
  int spot_x = 0;
  int spot_dx = 1;
  vev_CreateWin(0, 0, 0, SPOT_W, SCREEN_H, BG0 | BG1 | OBJ, BG0 | BG1 | OBJ | EFFECTS, 0);
  vev_SetFxMode(static_cast<std::uint16_t>(BG1 | OBJ | BACKDROP), 0, DARKEN);
  vev_SetFxBrightnessLevel(DARKEN_LEVEL);

  vev_StartIntHandler(0, on_vblank);
  for (;;) {
    vev_WaitVBlank();
    vev_CopyObjToOAM();
    vev_CopyWinToHW();
    vev_UpdateMixer();

    for (Ball& ball : balls) step(ball);
    spot_x += spot_dx;
    if (spot_x == 0 || spot_x == SCREEN_W - SPOT_W) spot_dx = -spot_dx;
    vev_win[0].x1 = static_cast<std::uint32_t>(spot_x);
    vev_win[0].x2 = static_cast<std::uint32_t>(spot_x + SPOT_W);
    vev_DrawText(1, 18, "BOUNCES %d", static_cast<int>(showcase_bounces));
  }
}
