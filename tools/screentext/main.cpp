// gba-screen: runs an image with a key script and prints the text of layer 1 at the end: the main
// screen (text rows 0 to 9) and the detail view (rows 10 to 19).
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli.h"
#include "emulator.h"
#include "screen_text.h"

namespace {

constexpr const char USAGE[] = "usage: gba-screen IMAGE [--frames N] [--keys SCRIPT|FILE]\n";

// An argument that names a readable file is replaced by that file's text; otherwise the argument
// itself is taken as the script.
std::string script_text(const std::string& arg) {
  std::ifstream in(arg);
  if (!in) return arg;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void print_view(const gbaemu::Emulator& emu, const char* title, unsigned first_row) {
  std::cout << title << "\n+" << std::string(16, '-') << "+\n";
  // Prints ten text rows starting at first_row, each padded or cut to 16 characters inside the
  // frame.
  for (unsigned row = first_row; row < first_row + 10; ++row) {
    std::string line = screentext::screen_row(emu, row);  // continuation rows: half a cell right
    line.resize(16, ' ');
    std::cout << "|" << line << "|\n";
  }
  std::cout << "+" << std::string(16, '-') << "+\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string image;
  int frames = 900;
  std::vector<gbaemu::cli::KeyStep> keys;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--frames" && i + 1 < argc) {
        // std::stoi throws on a value that is not a number, and the catch below reports it with
        // exit code 2.
        frames = std::stoi(argv[++i]);
      } else if (arg == "--keys" && i + 1 < argc) {
        keys = gbaemu::cli::parse_key_script(script_text(argv[++i]));
      } else if (image.empty() && arg.rfind("--", 0) != 0) {
        image = arg;
      } else {
        std::cerr << USAGE;
        return 2;
      }
    }
    if (image.empty()) {
      std::cerr << USAGE;
      return 2;
    }
    gbaemu::Emulator emu(image);
    emu.echo_log = false;
    // Before each single frame the keys are set from the script for the current frame number. The
    // loop stops early when the emulator fails.
    while (emu.frame() < static_cast<std::uint64_t>(frames) && !emu.failed()) {
      emu.set_keys(gbaemu::cli::keys_at(keys, emu.frame()));
      emu.run_frames(1);
    }
    if (emu.failed()) {
      std::cerr << "gba-screen: " << emu.failure() << "\n";
      return 2;
    }
    std::cout << "Frame " << emu.frame() << ", layer 1 as text:\n";
    print_view(emu, "main screen", 0);
    // The detail view is text rows 10 to 19 of the same layer.
    print_view(emu, "detail view (B held)", 10);
  } catch (const std::exception& e) {
    std::cerr << "gba-screen: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
