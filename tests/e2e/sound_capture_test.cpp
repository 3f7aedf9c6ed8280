// The sound output, as a person would hear it: the runner records the emulator's audio to a WAV
// file (--wav) while the tone image (tests/target/sound_tone_test.cpp) plays one second of a
// 459.375 Hz sine through the mixer; the recording must hold that tone, at that pitch, for that
// long, with silence around it. The measurement is first checked on a WAV made here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double TONE_HZ = 459.375;  // 24 bytes a period at 11025 Hz
constexpr double TONE_SECONDS = 1.0;

struct Wav {
  unsigned rate = 0;
  std::vector<double> samples;  // mono, channels averaged, full scale ±1
};

std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | b[at + k];
  return v;
}

// Integer PCM WAV, 8 or 16 bits, any number of channels; nothing for anything else.
std::optional<Wav> parse_wav(const std::vector<std::uint8_t>& b) {
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
    return std::nullopt;
  unsigned channels = 0;
  unsigned bits = 0;
  Wav wav;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id(b.begin() + at, b.begin() + at + 4);
    const std::size_t size = le(b, at + 4, 4);
    const std::size_t body = at + 8;
    if (body + size > b.size()) return std::nullopt;
    if (id == "fmt " && size >= 16) {
      if (le(b, body, 2) != 1 && le(b, body, 2) != 0xFFFE) return std::nullopt;
      channels = le(b, body + 2, 2);
      wav.rate = le(b, body + 4, 4);
      bits = le(b, body + 14, 2);
    } else if (id == "data") {
      if (channels == 0 || (bits != 8 && bits != 16)) return std::nullopt;
      const std::size_t frame = channels * bits / 8;
      for (std::size_t f = body; f + frame <= body + size; f += frame) {
        double sum = 0;
        for (unsigned c = 0; c < channels; ++c) {
          const std::size_t p = f + c * bits / 8;
          sum +=
              bits == 8 ? (b[p] - 128) / 128.0 : static_cast<std::int16_t>(le(b, p, 2)) / 32768.0;
        }
        wav.samples.push_back(sum / channels);
      }
      return wav;
    }
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

struct Measure {
  double peak = 0;         // largest deviation from the mean
  double sound_start = 0;  // seconds: the first and last 10 ms window louder than a tenth of
  double sound_end = 0;    // the loudest window
  double pitch_hz = 0;     // upward crossings of the sound a second (with hysteresis)
};

Measure measure(const Wav& wav) {
  Measure m;
  const std::vector<double>& x = wav.samples;
  if (x.empty() || wav.rate == 0) return m;
  double mean = 0;
  for (double v : x) mean += v;
  mean /= static_cast<double>(x.size());
  const std::size_t window = wav.rate / 100;
  std::vector<double> rms;
  for (std::size_t w = 0; w + window <= x.size(); w += window) {
    double e = 0;
    for (std::size_t k = w; k < w + window; ++k) e += (x[k] - mean) * (x[k] - mean);
    rms.push_back(std::sqrt(e / static_cast<double>(window)));
  }
  double loudest = 0;
  for (double r : rms) loudest = std::max(loudest, r);
  if (loudest < 1e-4) return m;
  std::size_t first = rms.size();
  std::size_t last = 0;
  for (std::size_t w = 0; w < rms.size(); ++w) {
    if (rms[w] > loudest / 10) {
      first = std::min(first, w);
      last = w;
    }
  }
  const std::size_t from = first * window;
  const std::size_t to = (last + 1) * window;
  for (std::size_t k = from; k < to; ++k) m.peak = std::max(m.peak, std::abs(x[k] - mean));
  m.sound_start = static_cast<double>(from) / wav.rate;
  m.sound_end = static_cast<double>(to) / wav.rate;
  const double h = m.peak * 0.3;
  bool low = false;
  int crossings = 0;
  std::size_t first_crossing = 0;
  std::size_t last_crossing = 0;
  for (std::size_t k = from; k < to; ++k) {
    const double v = x[k] - mean;
    if (v < -h) low = true;
    if (low && v > h) {
      low = false;
      if (crossings++ == 0) first_crossing = k;
      last_crossing = k;
    }
  }
  if (crossings > 1)
    m.pitch_hz = (crossings - 1) * static_cast<double>(wav.rate) /
                 static_cast<double>(last_crossing - first_crossing);
  return m;
}

// A 16-bit stereo WAV: `silence` seconds, a sine of `hz` for `seconds`, the same silence again.
std::vector<std::uint8_t> make_wav(unsigned rate, double hz, double seconds, double silence) {
  std::vector<std::int16_t> pcm;
  const auto quiet = static_cast<std::size_t>(silence * rate);
  const auto tone = static_cast<std::size_t>(seconds * rate);
  for (std::size_t k = 0; k < quiet; ++k) pcm.insert(pcm.end(), {0, 0});
  for (std::size_t k = 0; k < tone; ++k) {
    const auto v = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hz * k / rate));
    pcm.insert(pcm.end(), {v, v});
  }
  for (std::size_t k = 0; k < quiet; ++k) pcm.insert(pcm.end(), {0, 0});
  std::vector<std::uint8_t> b;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  };
  const auto data_bytes = static_cast<std::uint32_t>(pcm.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  put(36 + data_bytes, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4);
  put(1, 2);
  put(2, 2);
  put(rate, 4);
  put(rate * 4, 4);
  put(4, 2);
  put(16, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put(data_bytes, 4);
  for (std::int16_t v : pcm) put(static_cast<std::uint16_t>(v), 2);
  return b;
}

TEST(SoundCaptureMeasure, FindsTheLengthAndPitchOfAToneInAWav) {
  const std::optional<Wav> wav = parse_wav(make_wav(32768, TONE_HZ, TONE_SECONDS, 0.25));
  ASSERT_TRUE(wav.has_value());
  const Measure m = measure(*wav);
  EXPECT_NEAR(0.25, m.sound_start, 0.011);
  EXPECT_NEAR(TONE_SECONDS, m.sound_end - m.sound_start, 0.021);
  EXPECT_NEAR(TONE_HZ, m.pitch_hz, 1.0);
  EXPECT_FALSE(parse_wav({'R', 'I', 'F', 'F'}).has_value());
}

std::string run(const std::string& command, int& status) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) {
    status = -1;
    return out;
  }
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
  status = pclose(p);
  return out;
}

TEST(SoundCapture, TheToneImagePlaysOneSecondOfItsToneThroughTheMixer) {
  const std::string path = ::testing::TempDir() + "sound_tone.wav";
  std::remove(path.c_str());
  int status = 0;
  const std::string out = run(std::string(GBA_RUNNER) + " " + GBA_TARGET_TESTS +
                                  "/sound_tone_test.mb --until-done --max-frames 600 --wav " + path,
                              status);
  if (status != 0 && out.find("--wav") != std::string::npos)
    GTEST_SKIP() << "the runner does not record sound yet:\n" << out;
  ASSERT_EQ(0, status) << out;
  ASSERT_NE(std::string::npos, out.find("1 passed, 0 failed")) << out;
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  const std::optional<Wav> wav = parse_wav(bytes);
  ASSERT_TRUE(wav.has_value()) << path << ": " << bytes.size() << " bytes, not a PCM WAV";
  const Measure m = measure(*wav);
  EXPECT_GT(m.peak, 0.05) << "silent";
  // The mixer takes 184 of the sample's bytes a frame at 59.727 frames a second: 10,990 a second.
  const double speed = 184 * 59.727 / 11025;
  EXPECT_NEAR(TONE_SECONDS / speed, m.sound_end - m.sound_start, 0.04);
  // The pitch is the sample's own: the frame's 304 bytes stretch 184.4 of its bytes.
  EXPECT_NEAR(TONE_HZ, m.pitch_hz, TONE_HZ * 0.01);
  // Then half a second of silence.
  EXPECT_LT(m.sound_end, static_cast<double>(wav->samples.size()) / wav->rate - 0.3);
}

}  // namespace
