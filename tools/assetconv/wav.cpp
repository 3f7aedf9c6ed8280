// WAV (RIFF) decoding: the fmt and data chunks, other chunks skipped.
#include "wav.h"

#include <cstring>
#include <string>

#include "error.h"

namespace assetconv {
namespace {

// Encoding tags as read from the first field of the fmt chunk, and the minimum fmt sizes for the
// plain and the extensible layout.
constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
constexpr std::size_t FMT_SIZE = 16;
constexpr std::size_t FMT_EXTENSIBLE_SIZE = 40;

// Little-endian reads; callers have already checked that the bytes exist.
std::uint16_t u16_at(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t u32_at(const std::uint8_t* p) {
  return u16_at(p) | std::uint32_t{u16_at(p + 2)} << 16;
}

// Points into the caller's bytes, so it is valid only as long as they are.
struct Chunk {
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
};

struct Chunks {
  Chunk fmt;
  Chunk data;
};

// Checks "RIFF" at offset 0 and "WAVE" at offset 8. It then walks chunks, each an 8-byte header
// (4-character id, little-endian size) followed by its payload. A later fmt or data chunk replaces
// an earlier one.
Chunks find_chunks(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t RIFF_HEADER = 12;
  const bool riff = bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0;
  // A file shorter than 4 bytes skips this test and gets the truncated-header message below
  // instead.
  if (bytes.size() >= 4 && !riff) throw InputError("not a WAV file (no RIFF header)");
  if (bytes.size() < RIFF_HEADER) throw InputError("truncated WAV: the file ends in its header");
  if (std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    throw InputError("not a WAV file (a RIFF file of another kind)");
  Chunks chunks;
  std::size_t pos = RIFF_HEADER;
  while (pos < bytes.size()) {
    if (bytes.size() - pos < 8) throw InputError("truncated WAV: the file ends in a chunk header");
    const std::string id(reinterpret_cast<const char*>(bytes.data() + pos), 4);
    const std::uint32_t size = u32_at(bytes.data() + pos + 4);
    // `left` is what follows this chunk's header; a chunk may end exactly at the end of the file.
    const std::size_t left = bytes.size() - pos - 8;
    if (size > left)
      throw InputError("truncated WAV: the '" + id + "' chunk declares " + std::to_string(size) +
                       " bytes, the file holds " + std::to_string(left));
    const Chunk chunk{bytes.data() + pos + 8, size};
    if (id == "fmt ") chunks.fmt = chunk;
    if (id == "data") chunks.data = chunk;
    // A 3-byte chunk at offset 12 moves pos to 12 + 8 + 3 + 1 = 24. If the pad byte is missing at
    // the file's end, pos passes the size and the walk ends.
    pos += 8 + std::size_t{size} + (size & 1);  // chunks are padded to even sizes
  }
  if (!chunks.fmt.data) throw InputError("damaged WAV: no 'fmt ' chunk");
  if (!chunks.data.data) throw InputError("truncated WAV: no 'data' chunk");
  return chunks;
}

struct Format {
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t bits = 0;
};

// Reads channels at offset 2, rate at 4 and bits at 14. An extensible chunk of at least 40 bytes
// takes its tag from the sub-format at offset 24. A shorter extensible chunk keeps tag 0xFFFE and
// is rejected as unsupported.
Format read_format(const Chunk& fmt) {
  if (fmt.size < FMT_SIZE)
    throw InputError("damaged WAV: the 'fmt ' chunk has " + std::to_string(fmt.size) +
                     " bytes, fewer than 16");
  std::uint16_t tag = u16_at(fmt.data);
  if (tag == FORMAT_EXTENSIBLE && fmt.size >= FMT_EXTENSIBLE_SIZE) tag = u16_at(fmt.data + 24);
  const Format format{u16_at(fmt.data + 2), u32_at(fmt.data + 4), u16_at(fmt.data + 14)};
  if (tag != FORMAT_PCM)
    throw InputError("unsupported WAV format: encoding " + std::to_string(tag) +
                     (tag == 3 ? " (floating point)" : "") + "; only integer PCM is read");
  if (format.channels != 1)
    throw InputError("unsupported WAV format: " + std::to_string(format.channels) +
                     " channels; only mono is read");
  if (format.bits != 8 && format.bits != 16)
    throw InputError("unsupported WAV format: " + std::to_string(format.bits) +
                     " bits per sample; only 8 or 16 are read");
  if (format.rate == 0) throw InputError("damaged WAV: a sample rate of 0 Hz");
  if (format.rate > MAX_SAMPLE_RATE)
    throw InputError("unsupported WAV format: " + std::to_string(format.rate) +
                     " Hz; the sample header holds rates up to 65535 Hz");
  return format;
}

}  // namespace

Sound decode_wav(std::span<const std::uint8_t> bytes) {
  const Chunks chunks = find_chunks(bytes);
  const Format format = read_format(chunks.fmt);
  // 1 or 2, since read_format lets only 8 and 16 bits through.
  const std::size_t width = format.bits / 8;
  // Only a 16-bit file can fail this, since a width of 1 divides any size.
  if (chunks.data.size % width)
    throw InputError("truncated WAV: the data ends inside a 16-bit sample");
  if (chunks.data.size == 0) throw InputError("the WAV holds no samples");
  Sound sound{format.rate, {}};
  sound.samples.reserve(chunks.data.size / width);
  for (std::size_t i = 0; i < chunks.data.size; i += width) {
    const std::uint8_t* p = chunks.data.data + i;
    // 8-bit WAV samples are unsigned around 128; 16-bit ones signed.
    const int value = width == 1 ? p[0] - 128 : static_cast<std::int16_t>(u16_at(p)) >> 8;
    sound.samples.push_back(static_cast<std::int8_t>(value));
  }
  return sound;
}

std::vector<std::uint8_t> sample_asset(const Sound& sound) {
  // The rate is scaled to 1/1024 Hz: 11025 Hz gives 11289600. Because the rate is at most 65535,
  // the result fits in 26 bits.
  const std::uint32_t words[4] = {0, sound.rate << 10, 0,
                                  static_cast<std::uint32_t>(sound.samples.size())};
  std::vector<std::uint8_t> bytes;
  bytes.reserve(16 + sound.samples.size());
  // Each word is written low byte first.
  for (std::uint32_t word : words)
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<std::uint8_t>(word >> shift));
  // Samples are stored as their two's-complement bytes: -1 becomes 0xFF.
  for (std::int8_t s : sound.samples) bytes.push_back(static_cast<std::uint8_t>(s));
  return bytes;
}

}  // namespace assetconv
