/*
 * Gives a console program access to files inside one folder. resolve_in_folder turns a name into a
 * path that stays inside the root, and valid_mode checks an fopen-style mode. FileService holds at
 * most one open stream and reads or writes one byte at a time. open closes any earlier stream,
 * checks the mode and the name, opens with open(2), and wraps the descriptor in a stdio stream.
 * read and write pass through turn, which repositions the stream when the direction changes. The
 * root is made canonical in the constructor, so the lexical inside test compares link-free paths.
 */
#include "console_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace gbaemu::console {

namespace fs = std::filesystem;

namespace {

// `path` is `root` or lies below it (both without links or dots).
bool inside(const fs::path& root, const fs::path& path) {
  // With root /a, the path /a/b gives "b" (inside), /c gives "../c" (outside), and /a itself gives
  // "." (inside). Unrelated paths give an empty result and count as outside.
  const fs::path relative = path.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

// Flags of open(2) for a valid mode. The last part is never followed as a link (the name is
// resolved already), a FIFO does not block the open, and the file does not become a terminal.
int open_flags(const std::string& mode) {
  // "r" gives O_RDONLY, "w+" gives O_RDWR | O_CREAT | O_TRUNC, and "ab" gives O_WRONLY | O_CREAT |
  // O_APPEND.
  const bool update = mode.find('+') != std::string::npos;
  int flags = update ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
  if (mode[0] == 'w') flags |= O_CREAT | O_TRUNC;
  if (mode[0] == 'a') flags |= O_CREAT | O_APPEND;
  return flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
}

}  // namespace

// The cheap lexical checks run first. The parent folder is then resolved through any links and
// must stay inside the root. A last part that is a link must also resolve inside. A plain last
// part is returned unresolved and may not exist yet, so "w" and "a" can create it. `why` is set
// only on refusal.
std::optional<fs::path> resolve_in_folder(const fs::path& root, const std::string& name,
                                          std::string& why) {
  const fs::path path(name);
  const auto refuse = [&](const char* reason) {
    why = reason;
    return std::nullopt;
  };
  if (name.empty()) return refuse("an empty name");
  if (path.has_root_path()) return refuse("an absolute path leaves the folder");
  for (const fs::path& part : path)
    if (part == "..") return refuse("'..' leaves the folder");
  const fs::path file = path.filename();
  if (file.empty() || file == ".") return refuse("it names a folder, not a file");

  std::error_code ec;
  // "sub/x.txt", where sub is a link out of the root, passes the lexical checks but fails the
  // inside test on its canonical folder.
  const fs::path folder = fs::canonical(root / path.parent_path(), ec);
  if (ec) return refuse("its folder does not exist");
  if (!inside(root, folder)) return refuse("a link points out of the folder");
  fs::path target = folder / file;
  // If the target does not exist, symlink_status reports no link and the target is kept as named.
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    target = fs::canonical(target, ec);
    if (ec) return refuse("a link points to nothing");
    if (!inside(root, target)) return refuse("a link points out of the folder");
  }
  return target;
}

// The first character must be r, w or a, followed by b and + at most once each, in any order.
// "rb+" and "r+b" pass; "rbb" and "rt" fail.
bool valid_mode(const std::string& mode) {
  if (mode.empty() || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return false;
  bool binary = false, update = false;
  for (size_t i = 1; i < mode.size(); ++i) {
    // Any character other than 'b' is tracked as the update flag; the next line then rejects it
    // unless it is '+'.
    bool& seen = mode[i] == 'b' ? binary : update;
    if ((mode[i] != 'b' && mode[i] != '+') || seen) return false;
    seen = true;
  }
  return true;
}

FileService::FileService(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec))
    throw std::runtime_error("console folder '" + folder.string() + "' is not a folder");
  root_ = fs::canonical(folder, ec);
  if (ec) throw std::runtime_error("console folder '" + folder.string() + "': " + ec.message());
}

FileService::~FileService() { close(); }

std::string FileService::open(const std::string& name, const std::string& mode) {
  // The previous stream is closed even if this open then fails.
  close();
  if (!valid_mode(mode)) return "the mode is not r, w or a with b and +";
  std::string why;
  const std::optional<fs::path> path = resolve_in_folder(root_, name, why);
  if (!path) return why;
  // 0666 applies only when the file is created, and is reduced by the process umask.
  const int fd = ::open(path->c_str(), open_flags(mode), 0666);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  // Directories, FIFOs and devices are refused, and their descriptor is closed.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return "not a regular file";
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // On success the stream owns the descriptor, and fclose in close() releases both.
  file_ = ::fdopen(fd, mode.c_str());
  if (!file_) {
    const int error = errno;
    ::close(fd);
    return std::strerror(error);
  }
  // A new stream counts as reading, so a first write begins with a reposition.
  writing_ = false;
  return {};
}

void FileService::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

std::optional<uint8_t> FileService::read() {
  // Gives nothing when no file is open, at end of file, or on a read error.
  if (!file_ || !turn(false)) return std::nullopt;
  const int c = std::fgetc(file_);
  if (c == EOF) return std::nullopt;
  return uint8_t(c);
}

bool FileService::write(uint8_t byte) {
  return file_ && turn(true) && std::fputc(byte, file_) != EOF;
}

void FileService::rewind() {
  if (file_) std::rewind(file_);
}

// A stream that is read and written must be positioned between the two.
bool FileService::turn(bool writing) {
  // Only a change of direction seeks. fseek(0, SEEK_CUR) is the positioning C requires between
  // input and output. If it fails, writing_ is left unchanged.
  if (writing != writing_ && std::fseek(file_, 0, SEEK_CUR) != 0) return false;
  writing_ = writing;
  return true;
}

}  // namespace gbaemu::console
