// The dice screen's artwork, converted from assets/ by the build: the large font (95 glyphs of
// 2 × 2 tiles, myfont_Tiles), the background picture (12 × 16 tiles, working_background_Tiles and
// _Map) and its 256 colours (working_background_Palette), which the font is shown through too;
// the title picture of the splash (tumbler_splash_Bitmap, a mode-4 page, and _Palette).
// Tiles are 8 × 8 pixels at 8 bits a pixel, 64 bytes each; map entries and colours are 16 bits.
#pragma once

#include "assets/myfont.h"
#include "assets/tumbler_splash.h"
#include "assets/working_background.h"

static_assert(sizeof(myfont_Tiles) == 24320 && sizeof(working_background_Tiles) == 12288 &&
              sizeof(working_background_Map) == 384 && sizeof(working_background_Palette) == 512 &&
              sizeof(tumbler_splash_Bitmap) == 38400 && sizeof(tumbler_splash_Palette) == 512);
