// The emulator's debug log port: a program writes the enable key once, then each line as text
// into the buffer and a level into the flags register, which hands the line to the emulator's
// log. On a console without the port the stores go nowhere.
#pragma once

#include <cstddef>
#include <cstdint>

#include "register.h"

namespace hw::debug_port {

inline constexpr RW16<0x04FFF780> ENABLE;             // takes ENABLE_KEY to switch the port on
inline constexpr WO16<0x04FFF700> FLAGS;              // 0x100 | level hands the buffer to the log
inline constexpr std::uintptr_t BUFFER = 0x04FFF600;  // the line's text, zero-terminated
inline constexpr std::size_t BUFFER_SIZE = 256;       // bytes of the buffer
inline constexpr std::uint16_t ENABLE_KEY = 0xC0DE;   // the key that switches the port on

// Levels of a log line.
enum class Level : std::uint16_t { Fatal = 0, Error = 1, Warn = 2, Info = 3, Debug = 4 };

// Writes one line (at most 255 bytes of it) to the emulator's log.
inline void print(const char* text, Level level = Level::Info) {
  ENABLE.write(ENABLE_KEY);
  auto* buffer = reinterpret_cast<volatile std::uint8_t*>(BUFFER);
  std::size_t i = 0;
  for (; i + 1 < BUFFER_SIZE && text[i] != '\0'; ++i)
    buffer[i] = static_cast<std::uint8_t>(text[i]);
  buffer[i] = 0;
  FLAGS.write(static_cast<std::uint16_t>(0x100 | static_cast<std::uint16_t>(level)));
}

}  // namespace hw::debug_port
