// The shipped image brought up to its dice screen, with the keys, the table and layer 1's text at
// hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "library/hw/registers.h"
#include "screen_text.h"
#include "tools/runner/emulator.h"

namespace e2e {

inline constexpr int STARTUP_FRAME_LIMIT = 1200;  // intro and splash included
inline constexpr int RELEASE_FRAMES = 2;          // a command runs in the first pass without keys

class DiceScreen {
 public:
  explicit DiceScreen(gbaemu::LoadMode mode = gbaemu::LoadMode::Auto) : emu(GBA_IMAGE, mode) {
    emu.echo_log = false;
  }

  // Runs until the title is on layer 1 and the labels are drawn; false if it never comes.
  bool start() {
    return emu.run_until(
        [this] {
          return screentext::row_text(emu, 0).rfind("GBA Tumbler", 0) == 0 && label(8) == "1D50+0";
        },
        STARTUP_FRAME_LIMIT);
  }

  // Holds `keys` for `hold` frames, then lets go and gives the command its pass.
  void press(std::uint16_t keys, int hold = 3) {
    emu.press(keys, hold);
    emu.run_frames(RELEASE_FRAMES);
  }
  void press_times(std::uint16_t keys, int times) {
    for (int i = 0; i < times; ++i) press(keys, 2);
  }

  std::uint32_t symbol(const char* name) const {
    const auto address = emu.symbol(name);
    EXPECT_TRUE(address.has_value()) << name;
    return address.value_or(0);
  }
  // dicearray[row][line − 1]: row 0 sides, 1 count, 2 modifier.
  std::int32_t table(unsigned row, unsigned line) const {
    return static_cast<std::int32_t>(emu.read32(symbol("dicearray") + (row * 8 + line - 1) * 4));
  }
  unsigned selected() const { return emu.read8(symbol("selectedline")); }
  std::uint32_t heap_top() const { return emu.read32(symbol("heap_top")); }

  // The label of `line` on screen (text columns 1 to 14), trailing blanks dropped.
  std::string label(unsigned line) const {
    return screentext::trim_right(screentext::row_text(emu, line, 2, 14));
  }
  // Text columns 1 to 14 of the line's row as they are, blanks included.
  std::string label_row(unsigned line) const { return screentext::row_text(emu, line, 2, 14); }
  char cursor(unsigned line) const { return screentext::glyph_at(emu, 0, 2 * line); }
  std::string result() const { return screentext::trim_right(screentext::row_text(emu, 9)); }
  std::string detail_result() const {
    return screentext::trim_right(screentext::row_text(emu, 19));
  }
  // The detail view's text from row 10 (135 characters, rows 10 to 18), trailing blanks dropped.
  std::string detail() const {
    return screentext::trim_right(screentext::flow_text(emu, 10, 0, 135));
  }

  // Runs until the timer handler has drawn the cursor on the selected line, which it does with
  // the label (at most about half a second).
  bool wait_for_cursor() {
    emu.run_frames(1);
    return emu.run_until([this] { return cursor(selected()) == '>'; }, 90);
  }
  // Waits for a cursor-off tick and then the next cursor-on tick: the selected label has been
  // drawn from the table since now.
  bool wait_for_redraw() {
    return emu.run_until([this] { return cursor(selected()) == ' '; }, 90) && wait_for_cursor();
  }

  std::uint16_t scroll_y(unsigned layer) const {
    return emu.io(static_cast<std::uint32_t>(hw::BGVOFS[layer].address));
  }
  std::uint16_t display_control() const { return emu.io(hw::DISPCNT.address_v); }

  gbaemu::Emulator emu;
};

// A roll's texts taken apart: the die values between the brackets and the modifier after them.
struct ParsedRoll {
  std::vector<int> dice;
  int modifier = -1;
  bool cut = false;  // the detail ended in "..."
  int total = -1;    // from "Rolled: N"
};

inline ParsedRoll parse_roll(const std::string& detail, const std::string& result) {
  ParsedRoll roll;
  const std::string prefix = "Rolled: ";
  if (result.rfind(prefix, 0) == 0) roll.total = std::stoi(result.substr(prefix.size()));
  if (detail.empty() || detail[0] != '(') return roll;
  std::size_t i = 1;
  roll.cut = detail.size() >= 3 && detail.compare(detail.size() - 3, 3, "...") == 0;
  const std::string body = roll.cut ? detail.substr(0, detail.size() - 3) : detail;
  while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) {
    std::size_t end = i;
    while (end < body.size() && std::isdigit(static_cast<unsigned char>(body[end]))) ++end;
    // A number cut by the dots is not a whole die.
    if (roll.cut && end == body.size()) break;
    roll.dice.push_back(std::stoi(body.substr(i, end - i)));
    if (end < body.size() && body[end] == '+') {
      i = end + 1;
    } else {
      i = end;
      break;
    }
  }
  if (!roll.cut && body.compare(i, 2, ")+") == 0) roll.modifier = std::stoi(body.substr(i + 2));
  return roll;
}

}  // namespace e2e
