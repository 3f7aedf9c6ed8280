// gba-assetconv's run: read the input, convert, write both outputs or none.
#include "cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "error.h"

namespace assetconv {
namespace {

constexpr const char* PROGRAM = "gba-assetconv";

// Printed on out only when --help is parsed; run then returns EXIT_OK without reading or writing
// any file.
constexpr const char* USAGE = R"(usage: gba-assetconv INPUT... -o BASE [options]
Converts a PNG picture or a WAV sound into constant arrays: BASE.cpp defines them (4-byte
aligned), BASE.h declares them with their sizes in bytes (NAME_size). Several PNG pictures of one
height (all with the same palette, or none with one) are joined side by side, left to right, and
converted as one picture.
Picture outputs (PNG, indexed or true colour):
  --tiles NAME             8x8 tiles
  --map NAME               tile map of the picture (needs --tiles)
  --palette NAME           16 (--bpp 4) or 256 colours, 15 bits each
  --bitmap NAME            bitmap: mode 4 (--bpp 8) or modes 3 and 5 (--bpp 16)
Picture options:
  --bpp 4|8|16             bits per pixel (default 8)
  --block WxH              tile order: WxH-pixel blocks row by row, each block's tiles row by row
  --merge none|same|flips  repeated tiles of a map: all kept (default), equal ones merged, or
                           also those equal after a flip
  --map-format text|rotation  16-bit entries with flips and bank (default), or 8-bit tile numbers
  --bank N                 palette bank in the entries of a 16-colour text map
  --tile-count N           exactly N tiles: blank tiles added or dropped at the end
  --transparent RRGGBB|top-left  colour 0 of a true-colour picture's palette
  --palette-from PNG       index a true-colour picture by that picture's palette (shared palettes)
Sound output (WAV, mono, 8 or 16-bit PCM):
  --sample NAME            16-byte header (0, rate x 1024, 0, count), then signed 8-bit samples
Any output:
  --pad NAME=BYTES         that array filled with zeros up to BYTES
)";

// Reads the whole file in 64 KiB chunks until fread returns 0; an empty file gives an empty
// vector. An open or read failure throws InputError with the system's reason text.
std::vector<std::uint8_t> read_file(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw InputError(std::string("cannot read the file: ") + std::strerror(errno));
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + got);
  // The read error and errno are taken before fclose, which may change errno, so the reported
  // reason is the one from the failed read.
  const bool failed = std::ferror(file);
  const int error = errno;
  std::fclose(file);
  if (failed) throw InputError(std::string("cannot read the file: ") + std::strerror(error));
  return bytes;
}

// An empty path means no --palette-from was given and yields no bytes. Read errors are rethrown
// with the palette picture's path in front, since convert_and_write reports them against the
// inputs.
std::vector<std::uint8_t> read_palette_file(const std::string& path) {
  if (path.empty()) return {};
  try {
    return read_file(path);
  } catch (const InputError& e) {
    throw InputError("the palette picture " + path + ": " + e.what());
  }
}

// Writes through a temporary file renamed into place, so that a reader never sees half a file.
bool write_file(const std::string& path, const std::string& text, std::ostream& err) {
  // The temporary name is the output path plus ".tmp"; a file already there by that name is
  // truncated.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // The stream is checked after close so that a failure while flushing the last bytes is also
    // caught; on failure the temporary is removed and the destination is left as it was.
    if (!out) {
      err << PROGRAM << ": " << path << ": cannot write the file\n";
      std::remove(temporary.c_str());
      return false;
    }
  }
  std::error_code ec;
  // The error_code overload reports a failed rename through ec instead of throwing, so it becomes
  // a message and a false result.
  std::filesystem::rename(temporary, path, ec);
  if (ec) err << PROGRAM << ": " << path << ": cannot write the file: " << ec.message() << "\n";
  return !ec;
}

// The inputs as messages and the generated files name them: "a.png", or "a.png + b.png" for
// pictures joined side by side (`filenames`: the names without their directories).
std::string inputs_text(const Options& options, bool filenames) {
  std::string text;
  for (const std::string& path : options.inputs) {
    if (!text.empty()) text += " + ";
    text += filenames ? std::filesystem::path(path).filename().string() : path;
  }
  return text;
}

std::vector<Array> read_and_convert(const Options& options) {
  std::vector<std::vector<std::uint8_t>> inputs;
  // The input's position travels in InputFileError so that the message can name that one file.
  for (std::size_t i = 0; i < options.inputs.size(); ++i) {
    try {
      inputs.push_back(read_file(options.inputs[i]));
    } catch (const InputError& e) {
      throw InputFileError(i, e.what());
    }
  }
  // The palette picture is read only after every input has been read; its failures carry no index.
  return convert(options, inputs, read_palette_file(options.palette_from));
}

int convert_and_write(const Options& options, std::ostream& err) {
  std::vector<Array> arrays;
  try {
    arrays = read_and_convert(options);
  } catch (const InputFileError& e) {
    // Caught before InputError so a fault of one input names that file by e.index; any other
    // InputError names all inputs joined with " + ".
    err << PROGRAM << ": " << options.inputs.at(e.index) << ": " << e.what() << "\n";
    return EXIT_BAD_INPUT;
  } catch (const InputError& e) {
    err << PROGRAM << ": " << inputs_text(options, false) << ": " << e.what() << "\n";
    return EXIT_BAD_INPUT;
  }
  const std::filesystem::path base(options.output);
  // The header's name without its directory, handed to source_text for the generated source.
  const std::string header = base.filename().string() + ".h";
  const std::string input = inputs_text(options, true);
  // && stops at the first failure: the .cpp is attempted only after the .h was written.
  const bool written = write_file(options.output + ".h", header_text(arrays, input), err) &&
                       write_file(options.output + ".cpp", source_text(arrays, header, input), err);
  // A failed write gives the same exit code as an input that cannot be converted.
  return written ? EXIT_OK : EXIT_BAD_INPUT;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  try {
    // A UsageError ends the run with EXIT_USAGE and a hint to --help; no file is read.
    options = parse_options(args);
  } catch (const UsageError& e) {
    err << PROGRAM << ": " << e.what() << " (" << PROGRAM << " --help lists the options)\n";
    return EXIT_USAGE;
  }
  // Help is checked only after parsing succeeded, so a bad argument given alongside --help still
  // reports a usage error.
  if (options.help) {
    out << USAGE;
    return EXIT_OK;
  }
  return convert_and_write(options, err);
}

}  // namespace assetconv
