/*
 * Implements the shared test helpers: paths into the built image directory, a throwaway temporary
 * directory, and readers that turn PNG and WAV output back into plain numbers the tests can
 * compare.
 */
#include "test_util.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace runner_test {

std::string image(const std::string& name) {
  return std::string(RUNNER_TEST_IMAGE_DIR) + "/" + name;
}

TempDir::TempDir() {
  std::random_device rd;
  // The random number only makes a clash with an existing directory unlikely. create_directories
  // does not fail when the directory already exists.
  dir_ = std::filesystem::temp_directory_path() / ("runner-test-" + std::to_string(rd()));
  std::filesystem::create_directories(dir_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(dir_, ec);
}

Picture read_png(const std::string& path) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str()))
    throw std::runtime_error("cannot read PNG " + path);
  // libpng converts any stored format to 8-bit RGBA, and the alpha byte is dropped below.
  img.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr))
    throw std::runtime_error("cannot decode PNG " + path);
  Picture p;
  p.width = int(img.width);
  p.height = int(img.height);
  for (size_t i = 0; i < size_t(p.width) * p.height; ++i)
    p.rgb.push_back(buf[4 * i] | (buf[4 * i + 1] << 8) | (uint32_t(buf[4 * i + 2]) << 16));
  return p;
}

Wav read_wav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](size_t at) { return uint32_t(b.at(at) | (b.at(at + 1) << 8)); };
  auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
  auto tag = [&](size_t at) { return std::string(b.begin() + long(at), b.begin() + long(at) + 4); };
  // Only the canonical layout is accepted: a 16-byte fmt chunk directly followed by data, with
  // RIFF and data sizes that match the file length exactly. The size check comes first, so the .at
  // calls cannot run past a short file.
  if (b.size() < 44 || tag(0) != "RIFF" || tag(8) != "WAVE" || tag(12) != "fmt " || u32(16) != 16 ||
      tag(36) != "data" || u32(4) != b.size() - 8 || u32(40) != b.size() - 44)
    throw std::runtime_error("not a canonical WAV file: " + path);
  Wav w;
  w.format = int(u16(20));
  w.channels = int(u16(22));
  w.rate = int(u32(24));
  w.byte_rate = int(u32(28));
  w.block_align = int(u16(32));
  w.bits = int(u16(34));
  // A trailing odd byte is ignored.
  for (size_t at = 44; at + 1 < b.size(); at += 2) w.samples.push_back(int16_t(u16(at)));
  return w;
}

int zero_crossings(const std::vector<int16_t>& samples) {
  if (samples.empty()) return 0;
  const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
  // Crossings are counted around the midpoint of the minimum and maximum, so an offset signal
  // still counts. For a square wave between 0 and 1000 the midpoint is 500. A sample exactly on
  // the midpoint makes the product zero and is not counted.
  const double middle = (double(*low) + double(*high)) / 2;
  int count = 0;
  for (size_t i = 1; i < samples.size(); ++i)
    if ((samples[i - 1] - middle) * (samples[i] - middle) < 0) ++count;
  return count;
}

uint32_t expand_bgr555(uint16_t c) {
  auto ch = [&](int i) {
    uint32_t v = (c >> (5 * i)) & 31;
    // Copying the top three bits into the low three maps 0 to 0 and 31 to 255. For example, 16
    // becomes 128 | 4 = 132.
    return (v << 3) | (v >> 2);
  };
  return ch(0) | (ch(1) << 8) | (ch(2) << 16);
}

}  // namespace runner_test
