// Library initialisation and reset, and the start-up intro.
#include "vev.h"

#include <algorithm>
#include <cstring>

#include "assets/logo25.h"
#include "assets/logo25_ball.h"
#include "assets/logo25_h.h"
#include "assets/pong.h"
#include "bg.h"
#include "dma.h"
#include "hw/hw.h"
#include "int.h"
#include "memory.h"
#include "obj.h"
#include "pal.h"
#include "sound.h"
#include "text.h"
#include "win.h"

extern "C" {
std::uint8_t intro_done = 0;
volatile std::uint32_t run_in_mb = 0;
std::uint32_t __gba_multiboot = 1;  // kept by the link layout although unreferenced
volatile std::uint32_t frameintro4711s = 0;
volatile std::uint32_t newframeintro4711 = 0;

// The library's exit-handler registration: the program never exits, so no handler would ever
// run; nothing is stored and every registration succeeds.
int atexit(void (*)(void)) { return 0; }
}

const std::uint8_t* const _binary_pong_raw_end =
    _binary_pong_raw_start + _binary_pong_raw_start_size;

namespace {

constexpr std::uint8_t VBLANK_INTERRUPT = 0;
constexpr std::uint16_t INTRO_MIXER_HZ = 18157;
constexpr std::uint32_t SAMPLE_HEADER_BYTES = 16;
constexpr std::uint8_t OBJECT_PALETTE = 1;  // vev_FadePal's palette number for the objects

constexpr std::uint32_t CHIME_FRAME = 25;
constexpr std::uint32_t BALL_TURN_FRAME = 28;      // the first frame the ball moves left
constexpr std::uint32_t CAPTIONS_GONE_FRAME = 58;  // captions blanked, ball deleted
constexpr std::uint32_t FADE_AFTER_FRAME = 60;     // the palette darkens in every later frame
constexpr std::uint32_t LAST_FRAME = 91;           // the pass that sees it is the last
constexpr std::uint8_t CAPTION_ROW = 19;
constexpr std::uint8_t VERSION_COLUMN = 25;

// Object shapes and sizes (OAM attributes 0 and 1): square 8×8 and 64×64, tall 8×32.
constexpr std::uint16_t SQUARE = 0, TALL = 2;
constexpr std::uint16_t SIZE_8 = 0, SIZE_8X32 = 1, SIZE_64 = 3;
constexpr std::size_t LOGO_HALF_BYTES = 2048;  // one 64×64 half at 4 bits a pixel

struct IntroObjects {
  std::uint8_t h, ball, logo_left, logo_right;
};

std::uint8_t create_intro_object(const void* src, std::uint16_t shape, std::uint16_t size,
                                 std::uint16_t x, std::uint16_t y) {
  return vev_CreateObj(src, shape, size, 0, 0, 0, 0, 0, 0, 0, 0, x, y);
}

// Created in this order, each joins the end of the draw order: the paddle in front of the ball,
// both in front of the logo.
IntroObjects create_intro_objects() {
  IntroObjects o;
  o.h = create_intro_object(logo25_h_Bitmap, TALL, SIZE_8X32, 74, 70);
  o.ball = create_intro_object(logo25_ball_Bitmap, SQUARE, SIZE_8, 10, 10);
  o.logo_left = create_intro_object(logo25_Bitmap, SQUARE, SIZE_64, 56, 48);
  o.logo_right = create_intro_object(logo25_Bitmap + LOGO_HALF_BYTES, SQUARE, SIZE_64, 120, 48);
  return o;
}

std::uint32_t sample_header_word(unsigned index) {
  std::uint32_t word;
  std::memcpy(&word, _binary_pong_raw_start + 4 * index, sizeof word);
  return word;
}

// The mixer started and the chime made ready to play: its rate and length from its header, the
// length held to the bytes stored.
SampleInfo* start_chime() {
  vev_InitMixer(INTRO_MIXER_HZ);
  const auto rate = static_cast<std::uint16_t>(sample_header_word(1) >> 10);
  const std::uint8_t* data = _binary_pong_raw_start + SAMPLE_HEADER_BYTES;
  const auto stored = static_cast<std::uint32_t>(_binary_pong_raw_end - data);
  return vev_InitSample(data, std::min(sample_header_word(3), stored), rate);
}

// The frame counter as the handler left it, read afresh at every test.
std::uint32_t intro_frame() { return frameintro4711s; }

// One frame of the intro; false in the last one.
struct IntroLoop {
  IntroObjects objects;
  SampleInfo* chime;
  std::uint8_t ball_x = 248;
  std::uint8_t ball_y = 159;
  std::uint8_t h_y = 70;

  bool play_frame() {
    while (newframeintro4711 == 0) {
    }
    if (run_in_mb == 0) vev_UpdateMixer();
    if (intro_frame() < BALL_TURN_FRAME)
      ball_x = static_cast<std::uint8_t>(ball_x + 3);
    else
      ball_x = static_cast<std::uint8_t>(ball_x - 3);
    if (intro_frame() == CHIME_FRAME && run_in_mb == 0) vev_PlaySample(chime);
    move_h();
    ball_y = static_cast<std::uint8_t>(ball_y - 2);
    vev_SetObjXY(objects.ball, ball_x, ball_y);
    vev_SetObjY(objects.h, h_y);
    if (intro_frame() == CAPTIONS_GONE_FRAME) {
      vev_DrawText(VERSION_COLUMN, CAPTION_ROW, "     ");
      vev_DrawText(0, CAPTION_ROW, "         ");
      vev_DeleteObj(objects.ball);
    }
    if (intro_frame() > FADE_AFTER_FRAME) vev_FadePal(OBJECT_PALETTE, 1);
    if (intro_frame() >= LAST_FRAME) return false;
    newframeintro4711 = 0;
    return true;
  }

  // The paddle sinks 2 pixels a frame in frames 21 to 29 and rises as much in 31 to 39.
  void move_h() {
    if (intro_frame() >= 21 && intro_frame() <= 29)
      h_y = static_cast<std::uint8_t>(h_y + 2);
    else if (intro_frame() >= 31 && intro_frame() <= 39)
      h_y = static_cast<std::uint8_t>(h_y - 2);
  }
};

// The address of the code running now.
std::uintptr_t running_code_address() {
  std::uintptr_t pc;
  asm volatile("mov %0, pc" : "=r"(pc));
  return pc;
}

}  // namespace

void vblintroFunc() {
  if (run_in_mb == 0) vev_SyncMixer();
  vev_CopyObjToOAM();
  frameintro4711s = frameintro4711s + 1;
  newframeintro4711 = 1;
}

void vev::play_intro(bool from_cartridge) {
  vev_InitText(0);
  vev_SetBgMode(0);
  vev_LoadObjPal16(logo25_Palette, 0);
  IntroLoop loop{create_intro_objects(), nullptr};
  if (from_cartridge) {
    loop.chime = start_chime();
  } else {
    vev_DrawText(0, CAPTION_ROW, "MULTIBOOT");
    run_in_mb = 1;
  }
  vev_DrawText(VERSION_COLUMN, CAPTION_ROW, "v%d.%d", static_cast<int>(vev::VERSION >> 16),
               static_cast<int>(vev::VERSION & 0xFFFF));
  vev_StartIntHandler(VBLANK_INTERRUPT, vblintroFunc);
  while (loop.play_frame()) {
  }
  if (run_in_mb == 0) {
    vev_DeInitSample(loop.chime);
    vev_DeInitMixer();
  }
  vev_DeInitText();
  vev_DeleteObj(loop.objects.logo_right);
  vev_DeleteObj(loop.objects.logo_left);
  vev_DeleteObj(loop.objects.h);
  vev_StopIntHandler(VBLANK_INTERRUPT);
}

void vev_intro() { vev::play_intro(hw::in_cartridge_space(running_code_address())); }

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
  vev_intro();
  vev_ResetAll();
  vev::zero_vram(0, hw::VRAM.size_bytes / 4);
  (void)hw::IME.read();
  hw::IME.write(0);
}

std::uint32_t vev_GetZOZedoVersion() { return vev::VERSION; }
