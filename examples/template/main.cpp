// A program on the zozedo library: a ball moved with the D-pad over a screen of text. The ball is
// an object whose graphic and colours come from assets/ball.png (converted by the build); a
// vertical-blank handler counts the frames, and the main loop runs once a frame.
#include <cstdint>

#include "assets/ball.h"
#include "library/hw/hw.h"
#include "library/zozedo.h"

namespace {

constexpr int BALL_SIZE = 16;
constexpr int SCREEN_W = 240;
constexpr int SCREEN_H = 160;

volatile std::uint32_t frames = 0;

void count_frame() { frames = frames + 1; }

bool held(std::uint16_t key) { return (hw::KEYINPUT.read() & key) == 0; }

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

int main() {
  vev_Init();  // the library's start: reset, intro, reset again; interrupts off
  vev_SetBgMode(0);

  vev_InitText(0);
  vev_DrawText(1, 1, "HELLO FROM MY PROGRAM");
  vev_DrawText(1, 3, "MOVE THE BALL WITH THE D-PAD");

  // A 16 x 16 object (square shape 0, size 1) in 16 colours from palette bank 0, priority 0.
  vev_LoadObjPal16(ball_Palette, 0);
  int x = (SCREEN_W - BALL_SIZE) / 2;
  int y = (SCREEN_H - BALL_SIZE) / 2;
  const std::uint8_t ball =
      vev_CreateObj(ball_Tiles, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint16_t>(x),
                    static_cast<std::uint16_t>(y));

  vev_StartIntHandler(0, count_frame);  // also switches interrupts on
  for (;;) {
    vev_WaitVBlank();    // halts until the next frame begins
    vev_CopyObjToOAM();  // show the objects as the last frame left them
    vev_DrawText(1, 18, "FRAME %d", static_cast<int>(frames));

    x = clamp(x + held(hw::KEY_RIGHT) - held(hw::KEY_LEFT), 0, SCREEN_W - BALL_SIZE);
    y = clamp(y + held(hw::KEY_DOWN) - held(hw::KEY_UP), 0, SCREEN_H - BALL_SIZE);
    vev_SetObjXY(ball, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  }
}
