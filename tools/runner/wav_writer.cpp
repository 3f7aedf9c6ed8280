/*
 * Writes a WAV file with the canonical 44-byte header. put16 and put32 append little-endian bytes
 * to a string; write_wav builds the RIFF, fmt and data headers and the sample bytes, then writes
 * both in one stream.
 */
#include "wav_writer.h"

#include <fstream>

namespace gbaemu {

namespace {

void put16(std::string& out, uint32_t v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

bool write_wav(const std::string& path, const std::vector<int16_t>& samples, int channels,
               int rate) {
  const uint64_t data_size = uint64_t(samples.size()) * 2;
  // The RIFF size field holds 36 plus the data size, so the data must leave that much room in 32
  // bits.
  if (channels < 1 || rate < 1 || data_size > 0xFFFFFFFFu - 36) return false;
  std::string header = "RIFF";
  put32(header, uint32_t(36 + data_size));
  header += "WAVEfmt ";
  put32(header, 16);  // format chunk size
  put16(header, 1);   // PCM
  put16(header, uint32_t(channels));
  put32(header, uint32_t(rate));
  put32(header, uint32_t(rate * channels * 2));  // bytes per second
  put16(header, uint32_t(channels * 2));         // bytes per frame
  put16(header, 16);                             // bits per sample
  header += "data";
  put32(header, uint32_t(data_size));

  std::string data;
  data.reserve(size_t(data_size));
  for (int16_t s : samples) put16(data, uint16_t(s));
  std::ofstream out(path, std::ios::binary);
  out << header << data;
  out.close();
  // The stream state after close reports any failure to open or write the file.
  return bool(out);
}

}  // namespace gbaemu
