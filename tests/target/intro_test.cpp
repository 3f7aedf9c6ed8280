// The start-up intro on the console, both branches played directly (vev_Init plays only the
// work-RAM one, the image running from work RAM): from cartridge space the chime through the mixer
// from frame 25, from work RAM no sound at all; and what each branch leaves behind by itself,
// without the reset that follows it in vev_Init. A counting handler on the vertical-counter match
// (line 100, after each frame's pass) watches the frames go by.
#include <cstdint>

#include "framework/test.h"
#include "library/hw/hw.h"
#include "library/int.h"
#include "library/map.h"
#include "library/memory.h"
#include "library/obj.h"
#include "library/sound.h"
#include "library/text.h"
#include "library/vev.h"

namespace {

constexpr std::uint8_t VCOUNT_INTERRUPT = 2;
constexpr std::uint16_t WATCH_LINE = 100;
constexpr std::uint32_t LAST_FRAME = 91;
// Frames the watcher sees: 1 to 90; the intro ends in the vertical blank that counts frame 91.
constexpr std::uint32_t WATCHED_FRAMES = LAST_FRAME - 1;

// What the watcher saw, frame by frame.
struct Watch {
  std::uint32_t frames;           // watched frames of the intro (its counter 1 … 91)
  std::uint32_t first_playing;    // first frame with a sample in the play list; 0: none
  std::uint32_t last_playing;     // the last one
  std::uint32_t sound_on_frames;  // frames with master sound on
  std::uint32_t skipped;          // frames whose counter was not the last one + 1
  std::uint32_t last_counter;
};
volatile Watch watch;

void watcher() {
  const std::uint32_t f = frameintro4711s;
  if (f == 0 || f == watch.last_counter) return;
  if (f != watch.last_counter + 1) watch.skipped = watch.skipped + 1;
  watch.last_counter = f;
  watch.frames = watch.frames + 1;
  if (vev_mixer.first != nullptr) {
    if (watch.first_playing == 0) watch.first_playing = f;
    watch.last_playing = f;
  }
  if ((hw::SOUNDCNT_X.read() & hw::soundcnt_x::MASTER_ENABLE) != 0)
    watch.sound_on_frames = watch.sound_on_frames + 1;
}

// Plays one branch of the intro from a fresh reset, watched.
void play_watched(bool from_cartridge) {
  vev_ResetAll();
  frameintro4711s = 0;
  newframeintro4711 = 0;
  run_in_mb = 0;
  watch.frames = 0;
  watch.first_playing = 0;
  watch.last_playing = 0;
  watch.sound_on_frames = 0;
  watch.skipped = 0;
  watch.last_counter = 0;
  hw::DISPSTAT.write(
      static_cast<std::uint16_t>((hw::DISPSTAT.read() & ~hw::dispstat::VCOUNT_SETTING.mask()) |
                                 hw::dispstat::VCOUNT_SETTING.bits(WATCH_LINE)));
  vev_StartIntHandler(VCOUNT_INTERRUPT, watcher);
  vev::play_intro(from_cartridge);
  vev_StopIntHandler(VCOUNT_INTERRUPT);
  hw::IME.write(0);
}

unsigned used_entries(const std::uint8_t* table, unsigned count) {
  unsigned used = 0;
  for (unsigned k = 0; k < count; ++k) used += table[k] != 0;
  return used;
}

// What either branch leaves: its 91 frames played with none skipped, no object, object graphic or
// video-memory block, the text layer hidden and unset, its handler gone, the mixer stopped (the
// heap is the framework's check).
void check_left_behind() {
  CHECK_EQ(LAST_FRAME, frameintro4711s);
  CHECK_EQ(WATCHED_FRAMES, watch.frames);
  CHECK_EQ(0u, watch.skipped);
  CHECK_EQ(128, vev_GetObjAvailable());
  CHECK_EQ(0u, used_entries(vev_memobj_alloctable, 1024));
  CHECK_EQ(0u, used_entries(vev_memvram_alloctable, 32));
  CHECK(vev_bg[0].mi == nullptr);
  CHECK(vev_bg[0].ti == nullptr);
  CHECK_EQ(0, hw::DISPCNT.read() & hw::dispcnt::bg(0));
  CHECK(IntrTable[0] == vev_EmptyInt);
  CHECK_EQ(0, hw::IE.read() & hw::irq::VBLANK);
  CHECK(vev_mixer.buffer[0] == nullptr);
  CHECK(vev_mixer.first == nullptr);
  CHECK_EQ(0, target_test::peek_io(hw::TMCNT_H[0].address));
  CHECK_EQ(0, hw::SOUNDCNT_X.read() & hw::soundcnt_x::MASTER_ENABLE);
}

}  // namespace

// vev_Init plays the work-RAM branch: this image runs from work RAM.
TEST_CASE(init_plays_the_work_ram_branch) {
  vev_Init();
  CHECK_EQ(1u, run_in_mb);
  CHECK_EQ(LAST_FRAME, frameintro4711s);
  CHECK(vev_mixer.buffer[0] == nullptr);
}

// From cartridge space the mixer runs through the intro and the chime is in its play list from
// frame 25 until it has played out, 465 bytes at 184 a frame: frames 25 to 27.
TEST_CASE(cartridge_branch_plays_the_chime_from_frame_25) {
  play_watched(true);
  CHECK_EQ(0u, run_in_mb);
  CHECK_EQ(25u, watch.first_playing);
  CHECK_EQ(27u, watch.last_playing);
  CHECK_EQ(WATCHED_FRAMES, watch.sound_on_frames);
  check_left_behind();
}

// From work RAM no sample plays and sound is never switched on.
TEST_CASE(work_ram_branch_uses_no_sound) {
  play_watched(false);
  CHECK_EQ(1u, run_in_mb);
  CHECK_EQ(0u, watch.first_playing);
  CHECK_EQ(0u, watch.sound_on_frames);
  check_left_behind();
}
