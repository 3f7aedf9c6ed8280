// WAV reading and the console's sample asset.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace assetconv {

// A mono sound as signed 8-bit samples.
struct Sound {
  std::uint32_t rate = 0;  // samples per second
  std::vector<std::int8_t> samples;
};

// Highest rate the sample header holds: the library reads the rate from bits 10 to 25 of a word
// that stores it in 1/1024 Hz.
constexpr std::uint32_t MAX_SAMPLE_RATE = 65535;

// Decodes a WAV file's bytes: integer PCM (plain or in the extensible format), mono, 8 or 16 bits.
// 8-bit samples lose their offset of 128; 16-bit ones keep their high byte (rounded down).
// Throws InputError for anything else, a truncated or damaged file, or one without samples.
Sound decode_wav(std::span<const std::uint8_t> bytes);

// The sample asset: a 16-byte header of four little-endian words (0; the rate in 1/1024 Hz; 0;
// the number of samples), then the samples.
std::vector<std::uint8_t> sample_asset(const Sound& sound);

}  // namespace assetconv
