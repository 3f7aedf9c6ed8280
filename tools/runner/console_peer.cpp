/*
 * Answers the program's side of each serial exchange. exchange takes its reply from the queue
 * to_send_, refilling it with one released key or a poll-nothing when it is empty, then feeds the
 * program's byte to the parser and lets handle act on any finished event. Answers that events
 * produce, such as file data, join the queue and go out on later exchanges. Console output, notes
 * and typed keys are buffered here and drained or filled by the caller through take_output,
 * take_notes and type.
 */
#include "console_peer.h"

#include <cstdio>
#include <utility>

namespace gbaemu {

using console::Event;

ConsolePeer::ConsolePeer(const std::filesystem::path& folder) : files_(folder) {}

uint8_t ConsolePeer::exchange(uint8_t sent) {
  // A new answer is made only when the queue is empty, so a key or a file byte is never split by
  // another answer. Each release lets exactly one key out, after which release_key_ waits for the
  // next poll or frame.
  if (to_send_.empty()) {
    if (release_key_ && !typed_.empty()) {
      console::send_key(to_send_, typed_.front());
      typed_.pop_front();
      release_key_ = false;
    } else {
      console::send_nothing(to_send_);
    }
  }
  const uint8_t reply = to_send_.front();
  to_send_.pop_front();
  if (std::optional<Event> event = parser_.feed(sent)) handle(*event);
  return reply;
}

std::string ConsolePeer::waiting_for() const {
  // One poll alone is normal; two in a row with no other command between them mean the program is
  // stuck waiting.
  if (polls_in_a_row_ < 2) return {};
  return after_read_ ? "the program polls the console for file data that does not come"
                     : "the program polls the console for a keyboard character: none was typed";
}

void ConsolePeer::type(const std::string& keys) {
  typed_.insert(typed_.end(), keys.begin(), keys.end());
}

std::string ConsolePeer::take_output() { return std::exchange(output_, {}); }

std::vector<std::string> ConsolePeer::take_notes() { return std::exchange(notes_, {}); }

void ConsolePeer::handle(const Event& event) {
  if (event.kind == Event::Poll) {
    ++polls_in_a_row_;
    // After a Read, polls wait for file data, so they must not let a key through.
    if (!after_read_) release_key_ = true;
    return;
  }
  polls_in_a_row_ = 0;
  after_read_ = event.kind == Event::Read;
  switch (event.kind) {
    case Event::Output:
      output_.push_back(char(event.byte));
      break;
    case Event::Open:
      open(event);
      break;
    case Event::Close:
      files_.close();
      break;
    case Event::Read:
      console::send_data(to_send_, files_.read().value_or(console::END_OF_DATA));
      break;
    case Event::Write:
    case Event::WriteChar:
      // A failed write with no file open is silent. With a file open, the failure is noted only
      // once until the next open resets write_failed_.
      if (!files_.write(event.byte) && files_.is_open() && !write_failed_) {
        write_failed_ = true;
        note("writing to the open file failed");
      }
      break;
    case Event::Rewind:
      files_.rewind();
      break;
    case Event::Unknown:
      // insert reports only codes not seen before, so each unknown command code gives a single
      // note.
      if (unknown_reported_.insert(event.byte).second)
        note("unknown command 27 " + std::to_string(event.byte) + " ignored");
      break;
    case Event::Poll:
      break;
  }
}

void ConsolePeer::open(const Event& event) {
  write_failed_ = false;
  // A cut name is never opened, but the old file is closed anyway, so later reads answer end of
  // data as after any refused open.
  std::string why = event.cut ? "the name or the mode is too long" : "";
  if (event.cut)
    files_.close();
  else
    why = files_.open(event.name, event.mode);
  if (!why.empty())
    note("refused to open '" + printable(event.name) + "' (mode '" + printable(event.mode) +
         "'): " + why + "; reads give end of data");
}

std::string printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    // The backslash is escaped too, so a real backslash cannot be confused with an escape: a
    // backslash followed by a newline comes out as \x5c\x0a.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(char(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace gbaemu
