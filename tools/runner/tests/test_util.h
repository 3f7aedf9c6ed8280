// Helpers shared by the runner tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace runner_test {

// Path of a test image built from tests/images (e.g. "basic.mb").
std::string image(const std::string& name);

// A fresh directory removed at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0x00BBGGRR
  uint32_t at(int x, int y) const { return rgb[size_t(y) * width + x]; }
};
Picture read_png(const std::string& path);

// A 16-bit PCM WAV file as read back from its bytes (throws std::runtime_error when the RIFF
// layout is wrong).
struct Wav {
  int format = 0, channels = 0, rate = 0, bits = 0, byte_rate = 0, block_align = 0;
  std::vector<int16_t> samples;  // interleaved
};
Wav read_wav(const std::string& path);

// Times a signal (one channel, DC offset removed) changes sign.
int zero_crossings(const std::vector<int16_t>& samples);

// 8-bit 0x00BBGGRR colour mGBA shows for a BGR555 value.
uint32_t expand_bgr555(uint16_t c);

}  // namespace runner_test
