// 16-bit PCM WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gbaemu {

// Writes `samples` (interleaved when channels > 1) as a 16-bit PCM WAV file at `rate` samples per
// second. Returns false when the file cannot be written or is too long for the format.
bool write_wav(const std::string& path, const std::vector<int16_t>& samples, int channels,
               int rate);

}  // namespace gbaemu
