/*
 * Decodes the program's byte stream one byte at a time. feed routes each byte by state_; command
 * starts or completes a command after a 27; argument collects a name, a mode or a data byte into
 * pending_ until the event is whole. The send_ helpers build the replies that ConsolePeer queues.
 */
#include "console_protocol.h"

namespace gbaemu::console {

std::optional<Event> Parser::feed(uint8_t byte) {
  // This is the byte after a 27 inside an argument. A 1 stands for a data byte 27; anything else
  // starts a new command, and the half-built event in pending_ is abandoned. For example, 27 2 'a'
  // 27 3 gives a Close and no Open.
  if (argument_escape_) {
    argument_escape_ = false;
    if (byte == DATA_ESCAPE) return argument(ESCAPE);
    return command(byte);  // not an escaped 27: a new command cuts the argument short
  }
  switch (state_) {
    case State::Normal:
      if (byte == ESCAPE) {
        state_ = State::Escape;
        return std::nullopt;
      }
      return Event{Event::Output, byte};
    case State::Escape:
      return command(byte);
    case State::Name:
    case State::Mode:
    case State::Argument:
      if (byte == ESCAPE) {
        argument_escape_ = true;
        return std::nullopt;
      }
      return argument(byte);
  }
  return std::nullopt;
}

std::optional<Event> Parser::command(uint8_t code) {
  // State goes back to Normal first, so every command that takes no argument leaves the parser
  // between events.
  state_ = State::Normal;
  switch (code) {
    case POLL:
      return Event{Event::Poll};
    case DATA_ESCAPE:
      return Event{Event::Output, ESCAPE};
    case OPEN:
      // A fresh Event clears the name, the mode and the cut flag left by the previous open.
      pending_ = Event{Event::Open};
      state_ = State::Name;
      return std::nullopt;
    case CLOSE:
      return Event{Event::Close};
    case READ:
      return Event{Event::Read};
    case WRITE:
    case WRITE_CHAR:
      pending_ = Event{code == WRITE ? Event::Write : Event::WriteChar};
      state_ = State::Argument;
      return std::nullopt;
    case REWIND:
      return Event{Event::Rewind};
    default:
      return Event{Event::Unknown, code};
  }
}

std::optional<Event> Parser::argument(uint8_t byte) {
  switch (state_) {
    case State::Name:
      if (byte == 0)
        state_ = State::Mode;
      else
        append(pending_.name, byte);
      return std::nullopt;
    case State::Mode:
      if (byte != 0) {
        append(pending_.mode, byte);
        return std::nullopt;
      }
      break;
    default:
      pending_.byte = byte;
      break;
  }
  state_ = State::Normal;
  // pending_ is moved out here. The next OPEN, WRITE or WRITE_CHAR assigns it anew before it is
  // read again.
  return std::move(pending_);
}

void Parser::append(std::string& text, uint8_t byte) {
  // Bytes beyond MAX_TEXT are dropped and recorded by the cut flag: a 5000-byte name keeps 4096
  // bytes and marks the open as cut.
  if (text.size() < MAX_TEXT)
    text.push_back(char(byte));
  else
    pending_.cut = true;
}

void send_key(std::deque<uint8_t>& out, uint8_t key) { out.insert(out.end(), {ESCAPE, KEY, key}); }

void send_data(std::deque<uint8_t>& out, uint8_t byte) {
  // A file byte 27 is sent as 27 1, so the program cannot take it for the start of a key or of
  // nothing. END_OF_DATA goes out as a plain byte.
  if (byte == ESCAPE)
    out.insert(out.end(), {ESCAPE, DATA_ESCAPE});
  else
    out.push_back(byte);
}

void send_nothing(std::deque<uint8_t>& out) { out.insert(out.end(), {ESCAPE, POLL}); }

}  // namespace gbaemu::console
