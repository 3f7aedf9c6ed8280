// Files that hold the cartridge's battery-backed save memory between runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gbaemu {

// The save file's bytes; an absent file reads as empty (erased memory). Throws
// std::runtime_error naming the file when it cannot be read or holds more than `max_size` bytes.
std::vector<uint8_t> read_save_file(const std::string& path, size_t max_size);
// Replaces the file with `bytes`, through a temporary file beside it so that an interrupted write
// leaves the old contents. Throws std::runtime_error naming the file.
void write_save_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace gbaemu
