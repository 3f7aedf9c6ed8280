// A tone through the whole mixer, as a program plays sound: a sine of 459.375 Hz (24 bytes a
// period at 11025 Hz), generated into work RAM, played for one second by vev_SyncMixer in the
// vertical-blank handler and vev_UpdateMixer in the main loop, then silence. The image checks the
// frames it mixes; the emulator's captured sound output (the runner's --wav) is measured by the
// end-to-end test sound_capture_test.
#include <cstdlib>

#include "framework/test.h"
#include "library/hw/hw.h"
#include "library/int.h"
#include "library/rot_tables.h"
#include "library/sound.h"

namespace {

constexpr std::uint16_t MIXER_HZ = 18157;
constexpr std::uint16_t TONE_RATE = 11025;
constexpr std::uint32_t TONE_BYTES = TONE_RATE;  // one second
constexpr unsigned PERIOD = 24;                  // bytes a period: 15 degrees a byte
constexpr int AMPLITUDE = 100;
constexpr int SILENT_FRAMES = 30;

volatile std::uint32_t frames = 0;

void on_vblank() {
  vev_SyncMixer();
  frames = frames + 1;
}

void wait_frame() {
  const std::uint32_t now = frames;
  while (frames == now) {
  }
}

std::int8_t* make_tone() {
  auto* tone = static_cast<std::int8_t*>(std::malloc(TONE_BYTES));
  for (std::uint32_t k = 0; k < TONE_BYTES; ++k)
    tone[k] = static_cast<std::int8_t>(SIN_SFP32[(k % PERIOD) * 15] * AMPLITUDE / 256);
  return tone;
}

}  // namespace

TEST_CASE(a_tone_in_work_ram_plays_through_the_mixer_for_a_second) {
  vev_InitIntrTable();
  vev_InitMixer(MIXER_HZ);
  std::int8_t* tone = make_tone();
  SampleInfo* s = vev_InitSample(tone, TONE_BYTES, TONE_RATE);
  CHECK(s != nullptr);
  vev_StartIntHandler(0, on_vblank);
  vev_PlaySample(s);

  // Each frame mixes the next 184 bytes; the sample ends after 60 frames and leaves the list.
  int mixed = 0;
  int loud = 0;
  while (vev_mixer.first != nullptr && mixed < 100) {
    wait_frame();
    vev_UpdateMixer();
    ++mixed;
    const std::int8_t* out = vev_mixer.buffer[vev_mixer.current];
    int peak = 0;
    for (unsigned k = 0; k < vev_mixer.buffer_len; ++k) peak = out[k] > peak ? out[k] : peak;
    loud += peak >= AMPLITUDE * 9 / 10;
  }
  CHECK_EQ(TONE_BYTES / 184 + 1, static_cast<std::uint32_t>(mixed));
  CHECK_EQ(mixed, loud);  // every frame reaches the tone's peak, the last (169 bytes) too
  for (int k = 0; k < SILENT_FRAMES; ++k) {
    wait_frame();
    vev_UpdateMixer();
  }
  vev_StopIntHandler(0);
  vev_DeInitMixer();
  vev_DeInitSample(s);
  std::free(tone);
}
