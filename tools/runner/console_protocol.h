// The debug console's byte protocol as the host sees it: the commands in the stream the program
// sends, and the forms of what the host sends back.
//
// From the program: any byte but 27 is console output; 27 starts a command: 0 poll, 1 a data byte
// 27, 2 NAME 0 MODE 0 open, 3 close, 4 read a byte, 5 BYTE write a byte, 6 rewind, 7 CHAR write a
// character. Arguments come escaped like output (27 as 27 1).
// To the program: 27 8 K a keyboard character, 27 1 a file-data 27, 27 0 nothing, any other byte
// file data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace gbaemu::console {

constexpr uint8_t ESCAPE = 27;
enum Code : uint8_t {
  POLL = 0,
  DATA_ESCAPE = 1,
  OPEN = 2,
  CLOSE = 3,
  READ = 4,
  WRITE = 5,
  REWIND = 6,
  WRITE_CHAR = 7,
  KEY = 8,
};

// What the end of a file reads as: the C library's EOF cut to a byte.
constexpr uint8_t END_OF_DATA = 0xFF;

// One thing the program asked for.
struct Event {
  enum Kind { Output, Poll, Open, Close, Read, Write, Rewind, WriteChar, Unknown };
  Event() = default;
  Event(Kind k, uint8_t b = 0) : kind(k), byte(b) {}

  Kind kind = Output;
  uint8_t byte = 0;        // Output, Write, WriteChar: the byte; Unknown: the command byte
  std::string name, mode;  // Open
  bool cut = false;        // Open: the name or the mode was longer than Parser::MAX_TEXT

  bool operator==(const Event&) const = default;
};

// Turns the bytes the program sends into events, one byte at a time. A command that breaks into
// an unfinished one (27 followed by anything but 1 inside an argument) drops the unfinished one.
class Parser {
 public:
  // Longest name or mode kept; the rest is dropped and the open marked as cut.
  static constexpr size_t MAX_TEXT = 4096;

  // The event `byte` completes, if any.
  std::optional<Event> feed(uint8_t byte);
  // True between events: no command is half received.
  bool between_events() const { return state_ == State::Normal && !argument_escape_; }

 private:
  enum class State { Normal, Escape, Name, Mode, Argument };

  std::optional<Event> command(uint8_t code);
  std::optional<Event> argument(uint8_t byte);
  void append(std::string& text, uint8_t byte);

  State state_ = State::Normal;
  bool argument_escape_ = false;  // a 27 inside an argument: 1 must follow
  Event pending_;                 // the command whose argument is being received
};

// Appends the bytes that deliver a keyboard character, a file-data byte, or nothing.
void send_key(std::deque<uint8_t>& out, uint8_t key);
void send_data(std::deque<uint8_t>& out, uint8_t byte);
void send_nothing(std::deque<uint8_t>& out);

}  // namespace gbaemu::console
