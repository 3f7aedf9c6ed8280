// A console run of gba-runner (--console): the debug console's host on the emulator's link, the
// keys read from the input typed into the program, its console output written as it comes.
#pragma once

#include "console_peer.h"

#include <termios.h>

#include <chrono>
#include <iosfwd>
#include <string>

namespace gbaemu {

class Emulator;

class ConsoleRun {
 public:
  // Attaches a ConsolePeer serving `folder` to `emu`'s link. Keys come from `input_fd`: on a
  // terminal read key by key without echo (Ctrl-C still ends the run), and the run is then held
  // to the console's real speed; from a pipe or a file as fast as it runs.
  ConsoleRun(Emulator& emu, const std::string& folder, int input_fd, std::ostream& out,
             std::ostream& err);
  // Restores the terminal and the signal handlers, unplugs the peer.
  ~ConsoleRun();
  ConsoleRun(const ConsoleRun&) = delete;
  ConsoleRun& operator=(const ConsoleRun&) = delete;

  // After each frame: typed keys in, console output and the peer's notes out, real-time pacing.
  void after_frame();
  // Ctrl-C (SIGINT) or SIGTERM arrived since the start.
  bool interrupted() const;
  // Writes the console output and notes received so far (before a debug-log line, and at the end).
  void flush();
  ConsolePeer& peer() { return peer_; }

 private:
  void read_keys();
  void write_pending();
  void pace();

  Emulator& emu_;
  ConsolePeer peer_;
  int input_fd_;
  bool input_open_ = true;
  std::ostream& out_;
  std::ostream& err_;
  bool terminal_ = false;
  termios saved_terminal_{};
  std::chrono::steady_clock::time_point next_frame_;
};

}  // namespace gbaemu
