// Direct-sound set-up, sample records and the play list.
#include "sound.h"

#include <cstdlib>

#include "assert.h"
#include "hw/registers.h"
#include "memory.h"

namespace {

namespace sh = hw::soundcnt_h;
namespace sl = hw::soundcnt_l;

// A field given a value: its bits cleared, then the value set, two read-modify-write steps.
template <typename Register>
void assign(const Register& reg, hw::Field16 field, unsigned value) {
  reg.clear_bits(field.mask());
  reg.set_bits(field.bits(value));
}

// Rate, bytes a frame, steps and plan for `bitrate` against the mixer's buffer length.
void set_rate(SampleInfo& s, std::uint16_t bitrate) {
  const std::uint16_t len = vev_mixer.buffer_len;
  const vev::sound::Steps steps = vev::sound::steps_for(bitrate, len);
  s.bitrate = bitrate;
  s.bytes_per_frame = steps.bytes_per_frame;
  s.step_int = steps.step_int;
  s.step_frac = steps.step_frac;
  vev::sound::Plan& plan = s.plan;
  if (vev::sound::plan_words_for(len) <= plan.capacity && len != 0) {
    plan.len = len;
    plan.source_bytes = static_cast<std::uint16_t>(
        vev::sound::make_plan(plan.words, len, steps.step_int, steps.step_frac));
  } else {
    plan.len = 0;  // a longer buffer than the record was made for: mixed byte by byte
  }
}

bool rate_ok(std::uint16_t bitrate) {
  const bool ok = vev::sound::sample_rate_ok(bitrate, vev_mixer.freq);
  VEV_ASSERT(ok, "Sample rate must lie between 60 Hz and the mixer's rate");
  return ok;
}

}  // namespace

void vev_InitSound() {
  hw::SOUNDCNT_X.set_bits(hw::soundcnt_x::MASTER_ENABLE);
  assign(hw::SOUNDCNT_H, sh::A_LEFT, 1);
  assign(hw::SOUNDCNT_H, sh::A_RIGHT, 1);
  assign(hw::SOUNDCNT_H, sh::B_LEFT, 1);
  assign(hw::SOUNDCNT_H, sh::B_RIGHT, 1);
  assign(hw::SOUNDCNT_H, sh::A_FULL_VOLUME, 1);
  assign(hw::SOUNDCNT_H, sh::TONE_VOLUME, sh::TONE_VOLUME_HALF);
  hw::SOUNDCNT_L.set_bits(sl::TONES_LEFT);
  hw::SOUNDCNT_L.set_bits(sl::TONES_RIGHT);
  assign(hw::SOUNDCNT_L, sl::LEFT_VOLUME, sl::VOLUME_MAX);
  assign(hw::SOUNDCNT_L, sl::RIGHT_VOLUME, sl::VOLUME_MAX);
}

void vev_InitDSound() {
  assign(hw::SOUNDCNT_H, sh::A_LEFT, 1);
  assign(hw::SOUNDCNT_H, sh::A_RIGHT, 1);
  hw::SOUNDCNT_H.set_bits(sh::A_RESET);
  hw::SOUNDCNT_H.set_bits(sh::B_RESET);
  assign(hw::SOUNDCNT_H, sh::A_TIMER, 0);
  assign(hw::SOUNDCNT_H, sh::A_FULL_VOLUME, 1);
  assign(hw::SOUNDCNT_H, sh::B_FULL_VOLUME, 1);
  hw::SOUNDCNT_X.set_bits(hw::soundcnt_x::MASTER_ENABLE);
}

void vev_DeInitDSound() {
  hw::SOUNDCNT_H.clear_bits(sh::A_LEFT.mask());
  hw::SOUNDCNT_H.clear_bits(sh::A_RIGHT.mask());
  hw::SOUNDCNT_H.clear_bits(sh::B_LEFT.mask());
  hw::SOUNDCNT_H.clear_bits(sh::B_RIGHT.mask());
  hw::SOUNDCNT_X.clear_bits(hw::soundcnt_x::MASTER_ENABLE);
}

// The record and its plan in one block: the plan's room is fixed by the buffer length now.
SampleInfo* vev_InitSample(const void* data, std::uint32_t length, std::uint16_t bitrate) {
  if (!rate_ok(bitrate)) return nullptr;
  const std::uint16_t words = vev::sound::plan_words_for(vev_mixer.buffer_len);
  void* block = vev_Malloc(sizeof(SampleInfo) + words * sizeof(std::uint16_t));
  if (block == nullptr) return nullptr;
  auto* s = static_cast<SampleInfo*>(block);
  *s = SampleInfo{};
  s->plan.words = reinterpret_cast<std::uint16_t*>(s + 1);
  s->plan.capacity = words;
  set_rate(*s, bitrate);
  s->length = length;
  s->data = static_cast<const std::int8_t*>(data);
  s->pos = 0;
  s->playing = 0;
  return s;
}

void vev_ChangeSampleBitrate(SampleInfo* sample, std::uint16_t bitrate) {
  if (sample == nullptr || !rate_ok(bitrate)) return;
  set_rate(*sample, bitrate);
}

void vev_DeInitSample(SampleInfo* sample) {
  if (sample == nullptr) return;
  if (sample->playing != 0) vev::sound::kill(vev_mixer, *sample);
  std::free(sample);
}

void vev_PlaySample(SampleInfo* sample) {
  if (sample == nullptr) return;
  // Linking a listed sample again would make it its own successor: the mixer would never stop.
  VEV_ASSERT(sample->playing == 0, "vev_PlaySample: the sample is already playing");
  if (sample->playing != 0) return;
  vev::sound::play(vev_mixer, *sample);
}

void vev_KillSample(SampleInfo* sample) {
  if (sample == nullptr) return;
  if (sample->playing != 0) {
    vev::sound::kill(vev_mixer, *sample);
  } else {
    sample->pos = 0;  // its links are stale: unlinking it again would corrupt the list
  }
}

extern "C" {
MixerState vev_mixer = {};
std::uint32_t mixempty = 0;
}
