// The dice screen: the flags shared with the interrupt handlers, the handlers themselves, the
// commands, the roll and the set-up of layers and timer (layout.h says where each text sits).
#pragma once

#include <cstdint>

#include "library/zozedo.h"

// Set to 1 by hblFunc at every vertical blank, cleared by the main loop at the end of its pass.
extern volatile std::uint8_t newframe;
// Vertical blanks counted by hblFunc, wrapping 255 → 0; its lowest bit is the cursor phase.
extern volatile std::uint8_t frames;
// The command recorded from the keys held, 1 to 10; 0 none. Main loop only.
extern std::uint8_t key;
// 1 when the main loop's latest pass found one of the ten keys down. Main loop only.
extern std::uint8_t keypressed;

// Vertical-blank handler: raises newframe and counts frames, nothing else.
VEV_FAST_CALL void hblFunc();
// Timer-3 handler, four times a second: with frames odd it blanks the cursor column of the eight
// lines; with frames even it draws ">" before the selected line and redraws that line's label.
// Uses no heap and no formatted printing, so it can interrupt a roll anywhere.
VEV_FAST_CALL void Timer3Function();
// Draws the labels of all eight lines. Start-up only: afterwards the timer handler owns the label
// rows.
VEV_FAST_CALL void pipkit_RebuildAll();
// Throws `count` dice of `sides` (1 … 99 dice, 1 … 100 sides, modifier 0 … 99) and draws the
// detail from text row 10 and the result on rows 9 and 19. Main loop only.
VEV_FAST_CALL void rolldice(std::int32_t count, std::int32_t sides, std::int32_t modifier);
// Carries out the command in `key` (moving the selection, changing the selected line or line 8's
// sides, rolling, scrolling back) and sets `key` to 0. Main loop only.
void ProcessInput();

namespace pipkit {

inline constexpr std::uint8_t PICTURE_LAYER = 0;
inline constexpr std::uint8_t TEXT_LAYER = 1;
inline constexpr std::int16_t DETAIL_SCROLL_Y = 160;  // while B is held: text rows 10 to 19

// Loads the palette, the font and the picture, makes both layers' maps, puts the picture at tile
// (18, 4) of layer 0 and switches layers 1 (priority 2) and 0 (priority 3) on.
void build_layers();

// Starts timer 3: an overflow interrupt every 65,536 × 64 cycles, a quarter of a second.
void start_timer3();
// Stops timer 3 (its interrupt request bit cleared as well).
void stop_timer3();

// Steps 2 to 5 of a main-loop pass, once a vertical blank has come: records the keys held (B
// scrolls both layers to the detail view), runs the command once all keys are up, and clears
// newframe.
void main_loop_pass();

// Draws the rows a roll writes (9 to 25) blank, as a roll that shows nothing would leave them.
// Start-up, before the first roll.
VEV_FAST_CALL void blank_roll_rows();

}  // namespace pipkit
