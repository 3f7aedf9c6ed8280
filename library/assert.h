// The assertion screen: the library's only fault report. A failed check switches the display to
// the 240×160 direct-colour bitmap, writes the failed expression, file, line and a message with a
// built-in 4×5 font, waits until any key is held and returns; the caller carries on.
#pragma once

#include <cstdint>

#include "assert_font.h"
#include "critical.h"
#include "start/fast_call.h"

// Nonzero: failed assertions return at once without output (never set by the library).
extern "C" volatile std::uint8_t _zozedo_assert_to_dbgshow;

// Shows the report unless the low byte of `condition` is nonzero (the assertion holds) or the
// screen is switched off. Returns after a key is held; the display stays in bitmap mode 3.
void AssertImplementation(std::uint8_t condition, const char* message, const char* expression,
                          const char* file, std::int32_t line);

// Draws `text` at pixel (x, y) of the mode-3 bitmap in `colour`. Lower case is drawn in capitals,
// characters without a glyph as a solid block; a line wraps after column 235 back to x, 6 rows
// lower. Nothing is drawn outside the 240×160 bitmap.
VEV_FAST_CALL void AssertDrawStringMode3(std::uint16_t x, std::uint16_t y, std::uint16_t colour,
                                         const char* text);

// Draws `number` in decimal: "+40" for 40, "0" for zero, "-7" for −7.
void AssertDrawNumberMode3(std::uint16_t x, std::uint16_t y, std::uint16_t colour,
                           std::int32_t number);

namespace vev {

// One assertion site: when `holds` is false, shows the report with interrupts off for its
// duration (switched on again afterwards if they were on), so no handler runs during the key wait.
inline void assert_site(bool holds, const char* message, const char* expression, const char* file,
                        std::int32_t line) {
  if (holds) [[likely]]
    return;
  InterruptsOff section;
  AssertImplementation(0, message, expression, file, line);
}

}  // namespace vev

// VEV_ASSERT(condition, message): reports the condition's own source text and line.
#define VEV_ASSERT(condition, message) \
  ::vev::assert_site(static_cast<bool>(condition), (message), #condition, __FILE__, __LINE__)

// VEV_ASSERT_AS(condition, message, expression, line): the library's checks report fixed texts
// and line numbers, which stay stable however the source moves.
#define VEV_ASSERT_AS(condition, message, expression, line) \
  ::vev::assert_site(static_cast<bool>(condition), (message), (expression), __FILE__, (line))
