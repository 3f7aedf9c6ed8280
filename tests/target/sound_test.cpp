// Direct sound and the mixer on the console: the registers of each set-up, the buffers a frame
// leaves, samples in work RAM, refusals, and the mixer's vertical-blank step beside other
// interrupts.
#include <cstdlib>
#include <cstring>

#include "assert_screen.h"
#include "framework/test.h"
#include "library/hw/hw.h"
#include "library/int.h"
#include "library/sound.h"

namespace {

namespace sh = hw::soundcnt_h;

constexpr std::uintptr_t SOUNDCNT_L = hw::SOUNDCNT_L.address_v;
constexpr std::uintptr_t SOUNDCNT_H = hw::SOUNDCNT_H.address_v;
constexpr std::uintptr_t SOUNDCNT_X = hw::SOUNDCNT_X.address_v;
constexpr std::uintptr_t DMA1_SAD = hw::dma(1).sad.address;
constexpr std::uintptr_t DMA1_DAD = hw::dma(1).dad.address;
constexpr std::uintptr_t DMA1_CNT_L = hw::dma(1).cnt_l.address;
constexpr std::uintptr_t DMA1_CNT_H = hw::dma(1).cnt_h.address;
constexpr std::uintptr_t DMA0_CNT_L = hw::dma(0).cnt_l.address;
constexpr std::uintptr_t DMA0_CNT_H = hw::dma(0).cnt_h.address;
constexpr std::uintptr_t TM0CNT_L = hw::TMCNT_L[0].address;
constexpr std::uintptr_t TM0CNT_H = hw::TMCNT_H[0].address;

std::uint32_t peek32(std::uintptr_t address) {
  return target_test::peek_io(address) | (std::uint32_t{target_test::peek_io(address + 2)} << 16);
}

bool all_bytes(const std::int8_t* p, std::size_t n, std::uint8_t value) {
  for (std::size_t k = 0; k < n; ++k)
    if (static_cast<std::uint8_t>(p[k]) != value) return false;
  return true;
}

// A sample of `n` bytes in work RAM (the heap), byte k = k * 3 + 1.
std::int8_t* ramp(std::size_t n) {
  auto* p = static_cast<std::int8_t*>(std::malloc(n));
  for (std::size_t k = 0; k < n; ++k) p[k] = static_cast<std::int8_t>(k * 3 + 1);
  return p;
}

void stop_mixer() {
  vev_DeInitMixer();
  vev_mixer = MixerState{};
}

}  // namespace

TEST_CASE(init_sound_turns_on_every_channel_on_both_sides) {
  hw::SOUNDCNT_X.write(0);
  hw::SOUNDCNT_H.write(0);
  vev_InitSound();
  CHECK_EQ(0x0080, target_test::peek_io(SOUNDCNT_X) & 0x0080);
  CHECK_EQ(0x3305, target_test::peek_io(SOUNDCNT_H) & 0x77FF);  // A, B both sides; A full; half
  CHECK_EQ(0xFF77, target_test::peek_io(SOUNDCNT_L));
  vev_DeInitDSound();
}

TEST_CASE(init_dsound_routes_channel_a_and_keeps_channel_bs_timer) {
  hw::SOUNDCNT_X.set_bits(hw::soundcnt_x::MASTER_ENABLE);
  hw::SOUNDCNT_H.write(sh::B_TIMER.mask() | sh::A_TIMER.mask() | sh::TONE_VOLUME.bits(2));
  hw::SOUNDCNT_X.write(0);
  vev_InitDSound();
  const std::uint16_t h = target_test::peek_io(SOUNDCNT_H) & 0x77FF;
  CHECK_EQ(0x430E, h);  // A both sides on timer 0, both full volume, B's timer and tones kept
  CHECK_EQ(0x0080, target_test::peek_io(SOUNDCNT_X) & 0x0080);
  vev_DeInitDSound();
  CHECK_EQ(0x400E, target_test::peek_io(SOUNDCNT_H) & 0x77FF);
  CHECK_EQ(0, target_test::peek_io(SOUNDCNT_X) & 0x0080);
}

TEST_CASE(init_mixer_sets_up_silent_buffers_and_an_empty_list) {
  vev_InitMixer(18157);
  CHECK_EQ(18157, vev_mixer.freq);
  CHECK_EQ(304, vev_mixer.buffer_len);
  CHECK_EQ(924, vev_mixer.ticks_per_sample);
  CHECK(vev_mixer.first == nullptr);
  CHECK(vev_mixer.last == nullptr);
  CHECK(vev_mixer.buffer[0] != nullptr && vev_mixer.buffer[1] != nullptr);
  CHECK(all_bytes(vev_mixer.buffer[0], 304, 0));
  CHECK(all_bytes(vev_mixer.buffer[1], 304, 0));
  CHECK_EQ(0x0300, target_test::peek_io(SOUNDCNT_H) & 0x0700);
  stop_mixer();
}

TEST_CASE(rates_the_mixer_cannot_play_are_refused_without_change) {
  assert_screen::arm();
  vev_InitMixer(256);
  CHECK(assert_screen::shown());
  CHECK_EQ(0, vev_mixer.freq);
  CHECK(vev_mixer.buffer[0] == nullptr);

  vev_InitMixer(18157);
  std::int8_t* data = ramp(64);
  for (std::uint16_t bad : {std::uint16_t{59}, std::uint16_t{18158}}) {
    hw::VRAM.write16(assert_screen::MARK_PIXEL, assert_screen::MARK);
    CHECK(vev_InitSample(data, 64, bad) == nullptr);
    CHECK(assert_screen::shown());
  }
  SampleInfo* s = vev_InitSample(data, 64, 11025);
  hw::VRAM.write16(assert_screen::MARK_PIXEL, assert_screen::MARK);
  vev_ChangeSampleBitrate(s, 20000);
  CHECK(assert_screen::shown());
  CHECK_EQ(11025, s->bitrate);
  CHECK_EQ(184, s->bytes_per_frame);
  CHECK_EQ(166, s->step_frac);
  vev_ChangeSampleBitrate(s, 60);  // the slowest: one byte a frame
  CHECK_EQ(1, s->bytes_per_frame);
  CHECK_EQ(303, s->step_int);
  assert_screen::disarm();
  vev_DeInitSample(s);
  std::free(data);
  stop_mixer();
}

TEST_CASE(null_samples_do_nothing) {
  vev_InitMixer(18157);
  vev_PlaySample(nullptr);
  vev_KillSample(nullptr);
  vev_ChangeSampleBitrate(nullptr, 11025);
  vev_DeInitSample(nullptr);
  CHECK(vev_mixer.first == nullptr);
  stop_mixer();
}

TEST_CASE(no_heap_room_for_a_sample_reports_and_gives_null) {
  vev_InitMixer(18157);
  assert_screen::arm();  // the report's picture is allocated before the heap runs out
  // Take the heap in halving steps until not even 16 bytes are left.
  void* taken[32] = {};
  int n = 0;
  for (std::size_t size = 256 * 1024; size >= 16 && n < 32;) {
    void* p = std::malloc(size);
    if (p != nullptr)
      taken[n++] = p;
    else
      size /= 2;
  }
  SampleInfo* s = vev_InitSample(taken[0], 100, 11025);
  CHECK(assert_screen::shows("vev_malloc : Memory full.", "0", "library/memory.cpp", 63));
  CHECK(s == nullptr);
  assert_screen::disarm();
  for (int k = 0; k < n; ++k) std::free(taken[k]);
  stop_mixer();
}

TEST_CASE(a_frame_with_nothing_playing_is_silence_whole_buffer_included) {
  vev_InitMixer(18000);  // 302 bytes: not a multiple of 4
  CHECK_EQ(302, vev_mixer.buffer_len);
  for (std::int8_t* b : vev_mixer.buffer) std::memset(b, 0x55, 302);
  vev_UpdateMixer();
  vev_UpdateMixer();
  CHECK(all_bytes(vev_mixer.buffer[0], 302, 0));
  CHECK(all_bytes(vev_mixer.buffer[1], 302, 0));
  // The clear's registers: 75 words by DMA 0, 32-bit, source fixed, done (enable cleared).
  CHECK_EQ(75, target_test::peek_io(DMA0_CNT_L));
  CHECK_EQ(0x0500, target_test::peek_io(DMA0_CNT_H) & 0xF7E0);
  stop_mixer();
}

TEST_CASE(a_sample_in_work_ram_reaches_the_buffer_and_ends_in_place) {
  vev_InitMixer(18157);
  std::int8_t* data = ramp(700);
  SampleInfo* s = vev_InitSample(data + 1, 400, 18157);  // one output byte a source byte
  vev_PlaySample(s);
  vev_UpdateMixer();
  const std::int8_t* out = vev_mixer.buffer[vev_mixer.current];
  CHECK_EQ(0, std::memcmp(out, data + 1, 304));
  CHECK_EQ(303, s->pos);
  vev_UpdateMixer();  // 97 bytes left: played one to one, then silence, and the list empties
  out = vev_mixer.buffer[vev_mixer.current];
  CHECK_EQ(0, std::memcmp(out, data + 1 + 303, 97));
  CHECK(all_bytes(out + 97, 304 - 97, 0));
  CHECK(vev_mixer.first == nullptr);
  CHECK_EQ(0, s->playing);
  vev_DeInitSample(s);
  std::free(data);
  stop_mixer();
}

TEST_CASE(two_updates_in_one_frame_fill_both_buffers) {
  vev_InitMixer(18157);
  std::int8_t* data = ramp(2000);
  SampleInfo* s = vev_InitSample(data, 2000, 18157);
  vev_PlaySample(s);
  const std::int8_t before = vev_mixer.current;
  vev_UpdateMixer();
  vev_UpdateMixer();
  CHECK_EQ(before, vev_mixer.current);
  CHECK_EQ(0, std::memcmp(vev_mixer.buffer[1 - before], data, 304));
  CHECK_EQ(0, std::memcmp(vev_mixer.buffer[before], data + 303, 304));
  vev_DeInitSample(s);  // playing: it leaves the list first
  CHECK(vev_mixer.first == nullptr);
  std::free(data);
  stop_mixer();
}

TEST_CASE(a_sample_played_twice_stays_listed_once_and_takes_a_new_rate_in_place) {
  vev_InitMixer(18157);
  std::int8_t* data = ramp(2000);
  SampleInfo* s = vev_InitSample(data, 2000, 11025);
  vev_PlaySample(s);
  assert_screen::arm();
  vev_PlaySample(s);
  CHECK(assert_screen::shown());
  assert_screen::disarm();
  CHECK(s->next == nullptr && s->prev == nullptr);
  // A new rate for a playing sample: same place, same links, the new speed from the next frame.
  vev_UpdateMixer();
  vev_ChangeSampleBitrate(s, 18157);
  CHECK_EQ(184, s->pos);
  CHECK(vev_mixer.first == s && s->playing == 1);
  vev_UpdateMixer();
  CHECK_EQ(184 + 303, s->pos);
  CHECK_EQ(0, std::memcmp(vev_mixer.buffer[vev_mixer.current], data + 184, 304));
  vev_KillSample(s);
  vev_KillSample(s);  // idle: the list is left alone
  CHECK(vev_mixer.first == nullptr);
  vev_DeInitSample(s);
  std::free(data);
  stop_mixer();
}

TEST_CASE(sync_mixer_points_dma1_at_the_last_buffer_and_starts_timer_0) {
  vev_InitMixer(18157);
  vev_UpdateMixer();
  vev_SyncMixer();
  const auto buffer = reinterpret_cast<std::uintptr_t>(vev_mixer.buffer[vev_mixer.current]);
  CHECK_EQ(buffer & hw::DMA_ADDRESS_MASK, peek32(DMA1_SAD));
  CHECK_EQ(hw::FIFO_A.address_v, peek32(DMA1_DAD));
  CHECK_EQ(0, target_test::peek_io(DMA1_CNT_L));
  // Destination control aside: the emulator holds it fixed for a FIFO's channel.
  CHECK_EQ(0xF600, target_test::peek_io(DMA1_CNT_H) & ~hw::dmacnt::DEST_CONTROL.mask());
  CHECK_EQ(0xFFFF - 924, target_test::peek_io(TM0CNT_L));
  CHECK_EQ(0x00C0, target_test::peek_io(TM0CNT_H));
  stop_mixer();
  CHECK_EQ(0, target_test::peek_io(TM0CNT_H));
  CHECK_EQ(0, target_test::peek_io(DMA1_CNT_H));
  CHECK(vev_mixer.buffer[0] == nullptr);
}

namespace {
volatile int timer1_handled = 0;
void on_timer1() { timer1_handled = timer1_handled + 1; }
}  // namespace

// vev_SyncMixer runs in the vertical-blank handler; a request pending meanwhile must survive it.
TEST_CASE(another_request_pending_during_sync_still_reaches_its_handler) {
  vev_InitMixer(18157);
  timer1_handled = 0;
  vev_StartIntHandler(4, on_timer1);
  {
    vev::InterruptsOff off;
    hw::TMCNT_L[0].write(0xFFF0);
    hw::TMCNT_H[0].write(hw::tmcnt::ENABLE);
    hw::TMCNT_L[1].write(0xFFF0);
    hw::TMCNT_H[1].write(hw::tmcnt::ENABLE | hw::tmcnt::IRQ);
    hw::TMCNT_H[0].write(hw::tmcnt::ENABLE | hw::tmcnt::IRQ);
    while ((hw::IF.read() & (hw::irq::TIMER0 | hw::irq::TIMER1)) !=
           (hw::irq::TIMER0 | hw::irq::TIMER1)) {
    }
    hw::TMCNT_H[1].write(0);
    vev_SyncMixer();
    CHECK_EQ(hw::irq::TIMER1, hw::IF.read() & hw::irq::TIMER1);
    CHECK_EQ(0, timer1_handled);
  }
  CHECK_EQ(1, timer1_handled);
  vev_StopIntHandler(4);
  stop_mixer();
}

// The console build mixes with hand-written loops: they must give the plain algorithm's bytes for
// every source alignment, rate and buffer length, written first and then added to.
TEST_CASE(the_fast_mix_gives_the_plain_algorithms_bytes) {
  namespace snd = vev::sound;
  static snd::Word sum[280];
  static snd::Word staging[snd::staging_room(1101)];
  const std::uint16_t freqs[] = {8000, 18000, 18157, 32768};
  auto* data = static_cast<std::uint8_t*>(std::malloc(1200));
  auto* expected = static_cast<std::uint8_t*>(std::malloc(1100));
  std::srand(7);
  int mismatches = 0;
  for (int round = 0; round < 64; ++round) {
    const std::uint16_t freq = freqs[round % 4];
    vev_InitMixer(freq);
    const std::uint16_t len = vev_mixer.buffer_len;
    const auto bitrate = static_cast<std::uint16_t>(
        round % 2 == 0 ? freq : 60 + static_cast<unsigned>(std::rand()) % (freq - 59u));
    const int align = (round / 2) % 4;
    const int align2 = (round / 8) % 4;
    SampleInfo* s = vev_InitSample(data, 100000, bitrate);
    for (int k = 0; k < 1200; ++k) data[k] = static_cast<std::uint8_t>(std::rand());
    const std::uint8_t* in = data + 4 + align;
    const std::uint8_t* in2 = data + 8 + align2;
    std::memset(expected, 0, len);
    snd::stretch_add_reference(expected, in, len, s->step_int, s->step_frac);
    snd::stretch_add_reference(expected, in2, len, s->step_int, s->step_frac);
    snd::mix_stretched<snd::Into::Write>(sum, *s, in, len, staging);
    snd::mix_stretched<snd::Into::Add>(sum, *s, in2, len, staging);
    if (std::memcmp(expected, sum, len) != 0) {
      ++mismatches;
      int k = 0;
      while (expected[k] == reinterpret_cast<const std::uint8_t*>(sum)[k]) ++k;
      target_test::log("differs from byte %d: %u Hz of %u Hz, alignments %d, %d", k, bitrate, freq,
                       align, align2);
    }
    vev_DeInitSample(s);
    stop_mixer();
  }
  CHECK_EQ(0, mismatches);
  std::free(expected);
  std::free(data);
}
