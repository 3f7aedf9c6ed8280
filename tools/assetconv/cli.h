// The gba-assetconv command line, as a library so that the tests run it in-process.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "emit.h"
#include "picture.h"
#include "tiles.h"

namespace assetconv {

// Exit codes.
constexpr int EXIT_OK = 0;
constexpr int EXIT_BAD_INPUT = 1;  // the input file cannot be converted, or an output not written
constexpr int EXIT_USAGE = 2;      // the command line is wrong

// What one run converts: one input file, or several pictures joined side by side, into the arrays
// named by the options.
struct Options {
  std::vector<std::string> inputs;  // in the command line's order
  std::string output;               // base path: <output>.cpp and <output>.h
  bool help = false;
  // Array names; empty when not asked for.
  std::string tiles, map, palette, bitmap, sample;
  unsigned bpp = 8;
  unsigned block_width = 0, block_height = 0;  // 0: one block, the whole picture
  Merge merge = Merge::none;
  bool rotation_map = false;
  unsigned bank = 0;
  std::optional<std::size_t> tile_count;
  Transparency transparency;
  std::map<std::string, std::size_t> pad;  // array name -> padded size in bytes
  std::string palette_from;                // picture whose palette indexes this one
};

// Parses the arguments (without the program name). Throws UsageError.
Options parse_options(const std::vector<std::string>& args);

// Converts the input file's bytes as the options ask; `palette_bytes` are those of the
// --palette-from picture, if any. Throws InputError.
std::vector<Array> convert(const Options& options, std::span<const std::uint8_t> bytes,
                           std::span<const std::uint8_t> palette_bytes = {});
// The same for the bytes of every input file, in order: several pictures are joined left to right
// into one (join_pictures) before the conversion. Throws InputError; InputFileError for a fault of
// one input file.
std::vector<Array> convert(const Options& options,
                           const std::vector<std::vector<std::uint8_t>>& inputs,
                           std::span<const std::uint8_t> palette_bytes = {});

// Runs the command line: reads the input, writes <output>.cpp and <output>.h, or writes neither
// and reports "gba-assetconv: <file>: <cause>" on err. Help goes to out. Returns the exit code.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace assetconv
