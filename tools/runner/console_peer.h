// The host end of the debug console, as the serial peer of the runner: it takes the program's
// console output, serves its file commands from one folder and types keyboard characters into it.
#pragma once

#include "console_files.h"
#include "console_protocol.h"
#include "serial_link.h"

#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace gbaemu {

class ConsolePeer : public SerialPeer {
 public:
  // Serves the files of `folder` (console::FileService: names that leave it are refused).
  explicit ConsolePeer(const std::filesystem::path& folder);

  // The byte for the program is chosen before the program's byte is seen, as on a cable: queued
  // answers first, keyboard characters when released, else 27 0 (nothing). A read past the end
  // of the file, or with no file open, answers console::END_OF_DATA.
  uint8_t exchange(uint8_t sent) override;
  std::string waiting_for() const override;

  // Keys typed on the host. They go out one at a time, released when the program polls for a
  // key and once a frame (next_frame), so that typing ahead does not overflow the program's
  // keyboard ring of 63 characters.
  void type(const std::string& keys);
  void next_frame() { release_key_ = true; }
  size_t keys_waiting() const { return typed_.size(); }

  // The console output received since the last call, bytes as the program sent them.
  std::string take_output();
  // One line for each thing refused or failed since the last call (opens, writes, commands).
  std::vector<std::string> take_notes();
  const console::FileService& files() const { return files_; }

 private:
  void handle(const console::Event& event);
  void open(const console::Event& event);
  void note(const std::string& line) { notes_.push_back(line); }

  console::Parser parser_;
  console::FileService files_;
  std::deque<uint8_t> to_send_;
  std::deque<uint8_t> typed_;
  bool release_key_ = false;
  bool after_read_ = false;  // polls now wait for file data, not for a key
  uint64_t polls_in_a_row_ = 0;
  bool write_failed_ = false;
  std::set<uint8_t> unknown_reported_;
  std::string output_;
  std::vector<std::string> notes_;
};

// `text` with bytes outside printable ASCII (and the backslash) written as \xNN.
std::string printable(const std::string& text);

}  // namespace gbaemu
