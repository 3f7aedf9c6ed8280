// The gba-runner command line: its options and their parsing (getopt_long).
#pragma once

#include "cli.h"
#include "emulator.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace gbaemu::cli {

extern const char* const USAGE;

// A command line that cannot be run; the message names the offending argument.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Shot {
  std::optional<uint64_t> frame;  // nullopt: the last frame
  std::string path;
  bool taken = false;
};

struct Peek {
  uint32_t address;
  size_t length;
};

struct Options {
  bool help = false;
  std::string image;
  LoadMode mode = LoadMode::Auto;
  uint64_t frames = 60;
  std::vector<KeyStep> keys;
  std::vector<Shot> shots;
  std::string gif;
  int gif_every = 2;
  bool gif_every_given = false;
  bool until_done = false;
  uint64_t max_frames = 3600;
  std::string bench_json;
  bool quiet = false;
  bool print_cycles = false;
  std::vector<Peek> peeks;
  std::vector<std::string> symbols;
  std::string save;
  std::string wav;
  bool frames_given = false;
  bool console = false;           // the debug console's host on the link (console_run.h)
  std::string console_dir = ".";  // the folder its file commands are served from
  bool console_dir_given = false;
};

// Parses the arguments (without the program name). Throws UsageError.
Options parse_args(const std::vector<std::string>& args);

// Decimal, or hex with a 0x prefix. Throws std::invalid_argument naming `what`.
uint64_t parse_number(const std::string& text, const std::string& what);

}  // namespace gbaemu::cli
