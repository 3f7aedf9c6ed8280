/*
 * Builds inputs for the converter tests and reads their outputs back. PNG files are encoded in
 * memory with libpng's simplified write API, and WAV files are assembled byte by byte from
 * WavFields. Each TempDir gives a test a fresh directory and deletes it afterwards. run_converter
 * calls the converter's run function in process, with string streams in place of stdout and
 * stderr. read_generated parses the written .cpp and .h into arrays and checks that the two files
 * agree, reporting mismatches through gtest so they surface in the calling test.
 */
#include "files.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "cli.h"

namespace assetconv::test {
namespace {

// Reads the whole file as bytes. If it cannot be opened, a test failure is recorded and an empty
// string is returned rather than stopping.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Works in two passes. A null buffer makes libpng report the size it needs; the second call fills
// a buffer of that size and sets size to the bytes written, which the resize keeps. Row stride 0
// means rows are packed back to back.
std::vector<std::uint8_t> write_png(png_image& image, const void* pixels, const void* colormap) {
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colormap))
      << image.message;
  std::vector<std::uint8_t> bytes(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colormap))
      << image.message;
  bytes.resize(size);
  return bytes;
}

// Little-endian, low byte first: 0x1234 becomes 34 12. Bits above 16 are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low half first, so 0x00010002 becomes 02 00 01 00, the byte order RIFF uses.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Copies exactly four characters, without the terminating zero.
void put_id(std::vector<std::uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

}  // namespace

TempDir::TempDir() {
  // The process id keeps parallel test processes apart, and the static counter keeps directories
  // within one process apart. remove_all clears anything an earlier process with the same id left
  // behind.
  static int counter = 0;
  dir_ = std::filesystem::path(::testing::TempDir()) /
         ("assetconv-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::vector<std::uint8_t> indexed_png(unsigned width, unsigned height,
                                      const std::vector<std::uint8_t>& indices,
                                      const std::vector<Rgb>& palette) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  // One byte per pixel indexes the colormap, which libpng reads from palette.data() as consecutive
  // red, green and blue bytes.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(palette.size());
  return write_png(image, indices.data(), palette.data());
}

std::vector<std::uint8_t> rgba_png(unsigned width, unsigned height,
                                   const std::vector<std::uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  // Four bytes per pixel, in red, green, blue, alpha order.
  image.format = PNG_FORMAT_RGBA;
  return write_png(image, rgba.data(), nullptr);
}

std::vector<std::uint8_t> grey_png(unsigned width, unsigned height,
                                   const std::vector<std::uint8_t>& levels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  // One byte of grey level per pixel.
  image.format = PNG_FORMAT_GRAY;
  return write_png(image, levels.data(), nullptr);
}

std::vector<std::uint8_t> rgb16_png(unsigned width, unsigned height,
                                    const std::vector<std::uint16_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_LINEAR_RGB;  // 16 bits per channel, stored as given
  return write_png(image, rgb.data(), nullptr);
}

std::vector<std::uint8_t> wav_file(const WavFields& f) {
  // The body is built first because the RIFF size field must count every byte that follows it.
  std::vector<std::uint8_t> body;
  put_id(body, "WAVE");
  // An optional LIST chunk of odd size 3, followed by its pad byte, placed before fmt. A reader
  // must then skip an unknown chunk together with its padding.
  if (f.odd_chunk_first) {
    put_id(body, "LIST");
    put32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c', 0});  // three bytes and the pad byte
  }
  const bool extensible = f.format == 0xFFFE;
  put_id(body, "fmt ");
  // An extensible fmt body is 40 bytes: the 16 basic bytes, a 2-byte extension size, and the 22
  // extension bytes written below.
  put32(body, extensible ? 40 : 16);
  put16(body, f.format);
  put16(body, f.channels);
  put32(body, f.rate);
  // Byte rate and block align follow from the other fields; for example, 22050 Hz mono at 16 bits
  // gives 44100 and 2.
  put32(body, f.rate * f.channels * f.bits / 8);
  put16(body, static_cast<std::uint32_t>(f.channels * f.bits / 8));
  put16(body, f.bits);
  if (extensible) {
    put16(body, 22);
    put16(body, f.bits);
    put32(body, 4);  // channel mask
    // The sub-format's first two bytes carry the encoding: 1 for integer PCM when extensible_pcm
    // is set, 3 otherwise.
    put16(body, f.extensible_pcm ? 1 : 3);
    body.insert(body.end(), 14, 0);  // rest of the sub-format identifier
  }
  put_id(body, "data");
  // 0xFFFFFFFF means write the real data length. Any other value is written as given, so a test
  // can declare a size the data does not match.
  put32(body, f.data_size_field == 0xFFFFFFFF ? static_cast<std::uint32_t>(f.data.size())
                                              : f.data_size_field);
  body.insert(body.end(), f.data.begin(), f.data.end());
  std::vector<std::uint8_t> file;
  put_id(file, "RIFF");
  put32(file, static_cast<std::uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out) << "cannot write " << path;
}

RunResult run_converter(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  // Runs the converter in the test's own process. The result carries the exit code and everything
  // written to each stream.
  const int code = run(args, out, err);
  return {code, out.str(), err.str()};
}

// Flattens the values in little-endian order, so a 16-bit 0x1234 gives 34 12. For any other bit
// width only the low byte of each value is kept.
std::vector<std::uint8_t> GeneratedArray::bytes() const {
  std::vector<std::uint8_t> out;
  for (std::uint32_t v : values) {
    out.push_back(static_cast<std::uint8_t>(v));
    if (bits == 16) out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  return out;
}

std::map<std::string, GeneratedArray> read_generated(const std::string& base) {
  std::map<std::string, GeneratedArray> arrays;
  const std::string source = read_text(base + ".cpp");
  const std::string opening = "alignas(4) const std::uint";
  for (std::size_t at = source.find(opening); at != std::string::npos;
       at = source.find(opening, at + 1)) {
    // alignas(4) const std::uint<bits>_t <name>[<count>] = {<values>};
    std::istringstream in(source.substr(at + opening.size()));
    // For "16_t tiles[64] = {0x1234, ...};", bits reads 16 and stops at the underscore, rest takes
    // "_t", and name takes "tiles[64]".
    unsigned bits = 0;
    std::string rest, name;
    in >> bits >> rest >> name;
    const std::size_t bracket = name.find('[');
    GeneratedArray& array = arrays[name.substr(0, bracket)];
    array.bits = bits;
    // stoul stops at the closing bracket, so "64]" gives 64.
    const std::size_t count = std::stoul(name.substr(bracket + 1));
    std::string value;
    in >> rest >> rest;  // "=", "{"
    // Values are read as whitespace-separated tokens until a lone "};". Base 16 accepts the 0x
    // prefix, and stoul ignores the trailing comma.
    while (in >> value && value != "};")
      array.values.push_back(static_cast<std::uint32_t>(std::stoul(value, nullptr, 16)));
    EXPECT_EQ(count, array.values.size()) << name;
  }
  const std::string header = read_text(base + ".h");
  for (auto& [name, array] : arrays) {
    // The header must state each array's size in bytes (64 16-bit values give 128) and declare the
    // array with the same element width and count as its definition.
    const std::string size = "constexpr std::size_t " + name + "_size = ";
    const std::size_t at = header.find(size);
    EXPECT_NE(at, std::string::npos) << size;
    // Parsing only when the constant is found leaves header_size as it was otherwise, since the
    // failure is already recorded just above.
    if (at != std::string::npos) array.header_size = std::stoul(header.substr(at + size.size()));
    EXPECT_EQ(array.header_size, array.values.size() * array.bits / 8) << name;
    const std::string declaration = "extern const std::uint" + std::to_string(array.bits) + "_t " +
                                    name + "[" + std::to_string(array.values.size()) + "];";
    EXPECT_NE(header.find(declaration), std::string::npos) << declaration;
  }
  return arrays;
}

// Packs to 15 bits, keeping each channel's top five bits: red in bits 0-4, green in 5-9, blue in
// 10-14. So (255, 0, 0) gives 0x001F and (0, 255, 0) gives 0x03E0.
std::uint16_t bgr15(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint16_t>((r >> 3) | (g >> 3) << 5 | (b >> 3) << 10);
}

}  // namespace assetconv::test
