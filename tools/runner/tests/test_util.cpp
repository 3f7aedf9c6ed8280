#include "test_util.h"

#include <png.h>

#include <cstdio>
#include <random>
#include <stdexcept>

namespace runner_test {

std::string image(const std::string& name) {
  return std::string(RUNNER_TEST_IMAGE_DIR) + "/" + name;
}

TempDir::TempDir() {
  std::random_device rd;
  dir_ = std::filesystem::temp_directory_path() / ("runner-test-" + std::to_string(rd()));
  std::filesystem::create_directories(dir_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

Picture read_png(const std::string& path) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str()))
    throw std::runtime_error("cannot read PNG " + path);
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

uint32_t expand_bgr555(uint16_t c) {
  auto ch = [&](int i) {
    uint32_t v = (c >> (5 * i)) & 31;
    return (v << 3) | (v >> 2);
  };
  return ch(0) | (ch(1) << 8) | (ch(2) << 16);
}

}  // namespace runner_test
