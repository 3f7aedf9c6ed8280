/*
 * Loads and stores the raw save-memory image as a flat byte file. Reading treats a missing file as
 * empty and caps the size. Writing goes through '<path>.tmp' and a rename, and removes the
 * temporary file on any failure.
 */
#include "save_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace gbaemu {

std::vector<uint8_t> read_save_file(const std::string& path, size_t max_size) {
  std::error_code ec;
  // If the existence test itself fails (ec set), reading is still attempted, so the open error is
  // the one reported.
  if (!std::filesystem::exists(path, ec) && !ec) return {};
  if (std::filesystem::is_directory(path, ec))
    throw std::runtime_error("save file '" + path + "' is a directory");
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read save file '" + path + "': " + std::strerror(errno));
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read save file '" + path + "'");
  if (bytes.size() > max_size)
    throw std::runtime_error("save file '" + path + "' holds " + std::to_string(bytes.size()) +
                             " bytes, more than the " + std::to_string(max_size) +
                             " of the save memory");
  return bytes;
}

void write_save_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    // close flushes the buffer, so testing the stream after it also catches errors in the final
    // write.
    if (!out) {
      std::remove(temporary.c_str());
      throw std::runtime_error("cannot write save file '" + path + "'");
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::remove(temporary.c_str());
    throw std::runtime_error("cannot write save file '" + path + "': " + ec.message());
  }
}

}  // namespace gbaemu
