// Benchmarks of the mixer: one frame of vev_UpdateMixer at 18157 Hz (304 output bytes), with one
// and four samples in work RAM: at the intro's 11025 Hz (stretched; four at one rate are summed
// before stretching), at four rates (11025, 8000, 13379, 16000 Hz: stretched each) and at the
// mixer's own rate (one to one). The per-byte lines give cycles per output byte per sample in
// hundredths.
#include <cstdlib>

#include "bench.h"
#include "library/sound.h"

namespace {

constexpr std::uint16_t MIXER_HZ = 18157;
constexpr std::uint32_t SAMPLE_BYTES = 4096;

// One mixed frame with `voices` samples at `bitrate` (0: four different rates), each starting at
// another byte alignment; returns its cycles (the stopwatch's own cost taken off).
std::uint32_t frame_cycles(unsigned voices, std::uint16_t bitrate) {
  constexpr std::uint16_t MIXED[4] = {11025, 8000, 13379, 16000};
  vev_InitMixer(MIXER_HZ);
  auto* data = static_cast<std::int8_t*>(std::malloc(SAMPLE_BYTES + 8));
  for (std::uint32_t k = 0; k < SAMPLE_BYTES + 8; ++k) data[k] = static_cast<std::int8_t>(k * 37);
  SampleInfo* s[4] = {};
  for (unsigned v = 0; v < voices; ++v) {
    s[v] = vev_InitSample(data + v, SAMPLE_BYTES, bitrate != 0 ? bitrate : MIXED[v]);
    vev_PlaySample(s[v]);
  }
  vev_UpdateMixer();  // a first frame, so the one measured starts mid-sample
  bench::Stopwatch sw;
  bench::Stopwatch empty;
  empty.start();
  empty.stop();
  sw.start();
  vev_UpdateMixer();
  sw.stop();
  for (unsigned v = 0; v < voices; ++v) vev_DeInitSample(s[v]);
  std::free(data);
  vev_DeInitMixer();
  return sw.elapsed() - empty.elapsed();
}

// Hundredths of a cycle per output byte per sample.
std::uint32_t per_byte_x100(std::uint32_t cycles, unsigned voices) {
  const std::uint32_t bytes = 304u * voices;
  return (cycles * 100 + bytes / 2) / bytes;
}

}  // namespace

BENCHMARK(update_mixer_1, "vev_UpdateMixer 1 voice", 1) { sw.record(frame_cycles(1, 11025)); }
BENCHMARK(update_mixer_4, "vev_UpdateMixer 4 voices", 1) { sw.record(frame_cycles(4, 11025)); }
BENCHMARK(update_mixer_1_per_byte, "vev_UpdateMixer 1 voice, 1/100 cycle a byte", 1) {
  sw.record(per_byte_x100(frame_cycles(1, 11025), 1));
}
BENCHMARK(update_mixer_4_per_byte, "vev_UpdateMixer 4 voices, 1/100 cycle a byte a voice", 1) {
  sw.record(per_byte_x100(frame_cycles(4, 11025), 4));
}
BENCHMARK(update_mixer_4_rates, "vev_UpdateMixer 4 voices at 4 rates", 1) {
  sw.record(frame_cycles(4, 0));
}
BENCHMARK(update_mixer_4_rates_per_byte,
          "vev_UpdateMixer 4 voices at 4 rates, 1/100 cycle a byte a voice", 1) {
  sw.record(per_byte_x100(frame_cycles(4, 0), 4));
}
BENCHMARK(update_mixer_4_same_rate, "vev_UpdateMixer 4 voices at 18157 Hz", 1) {
  sw.record(frame_cycles(4, MIXER_HZ));
}
BENCHMARK(update_mixer_4_same_rate_per_byte,
          "vev_UpdateMixer 4 voices at 18157 Hz, 1/100 cycle a byte a voice", 1) {
  sw.record(per_byte_x100(frame_cycles(4, MIXER_HZ), 4));
}
BENCHMARK(update_mixer_silent, "vev_UpdateMixer, nothing playing", 1) {
  sw.record(frame_cycles(0, 11025));
}
