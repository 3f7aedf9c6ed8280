// The host files a console program may use: those inside one folder, one open at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace gbaemu::console {

// The file `name` names inside the folder `root` (an absolute path without links), with every
// link resolved. Refused, with the reason in `why`: an empty name, an absolute path, any '..', a
// name ending in a folder, a folder that does not exist, and a link that points out of the
// folder or nowhere (so that nothing is ever created outside it).
std::optional<std::filesystem::path> resolve_in_folder(const std::filesystem::path& root,
                                                       const std::string& name, std::string& why);

// fopen-style modes that are allowed: r, w or a, then b and + in either order, each at most once.
bool valid_mode(const std::string& mode);

// The one open file of a console program.
class FileService {
 public:
  // Serves the files of `folder`; throws std::runtime_error when it is no folder.
  explicit FileService(const std::filesystem::path& folder);
  ~FileService();
  FileService(const FileService&) = delete;
  FileService& operator=(const FileService&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // Closes the open file, then opens `name` with `mode`. Returns "" or why it is not open: a
  // refused name or mode, an error of the system, or a name that is no regular file.
  std::string open(const std::string& name, const std::string& mode);
  void close();
  bool is_open() const { return file_ != nullptr; }
  // The next byte, or nothing at the end of the file and with no file open.
  std::optional<uint8_t> read();
  // False when no file is open or the write failed.
  bool write(uint8_t byte);
  void rewind();

 private:
  bool turn(bool writing);

  std::filesystem::path root_;
  std::FILE* file_ = nullptr;
  bool writing_ = false;  // the last access was a write
};

}  // namespace gbaemu::console
