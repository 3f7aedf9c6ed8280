// Test helpers: input files made on the spot (PNG through libpng, WAV by hand), the converter run
// in-process, and the generated source read back into numbers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace assetconv::test {

struct Rgb {
  std::uint8_t r, g, b;
};

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

// A palette PNG of the given indices (row by row) and palette, as libpng writes it.
std::vector<std::uint8_t> indexed_png(unsigned width, unsigned height,
                                      const std::vector<std::uint8_t>& indices,
                                      const std::vector<Rgb>& palette);
// A true-colour PNG with alpha of the given pixels (R, G, B, A bytes, row by row).
std::vector<std::uint8_t> rgba_png(unsigned width, unsigned height,
                                   const std::vector<std::uint8_t>& rgba);

// A grey PNG of 8-bit levels, or a 16-bit RGB one of the given channel values (row by row).
std::vector<std::uint8_t> grey_png(unsigned width, unsigned height,
                                   const std::vector<std::uint8_t>& levels);
std::vector<std::uint8_t> rgb16_png(unsigned width, unsigned height,
                                    const std::vector<std::uint16_t>& rgb);

// The fields of a WAV file, to write good and bad ones.
struct WavFields {
  std::uint16_t format = 1;  // 1 PCM, 3 float, 0xFFFE extensible
  std::uint16_t channels = 1;
  std::uint32_t rate = 11025;
  std::uint16_t bits = 8;
  std::vector<std::uint8_t> data;
  std::uint32_t data_size_field = 0xFFFFFFFF;  // as declared; default: the real size
  bool extensible_pcm = false;                 // with format 0xFFFE: sub-format PCM
  bool odd_chunk_first = false;                // an odd-sized chunk before the fmt chunk
};
std::vector<std::uint8_t> wav_file(const WavFields& fields);

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The converter's exit code and what it printed.
struct RunResult {
  int code;
  std::string out;
  std::string err;
};
RunResult run_converter(const std::vector<std::string>& args);

// One array of a generated source: element width, values and the size its header declares.
struct GeneratedArray {
  unsigned bits = 0;
  std::vector<std::uint32_t> values;
  std::size_t header_size = 0;              // <name>_size in the header
  std::vector<std::uint8_t> bytes() const;  // little-endian
};
// Reads <base>.cpp and <base>.h; a mismatch between them fails the test.
std::map<std::string, GeneratedArray> read_generated(const std::string& base);

// The console's 15-bit colour of an 8-bit-per-channel colour.
std::uint16_t bgr15(std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace assetconv::test
