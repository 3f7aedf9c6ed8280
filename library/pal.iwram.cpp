// vev_FadePal's loop, ARM code in fast internal RAM.
#include "pal.h"

namespace vev::pal {

void fade_colours(volatile std::uint16_t* colours, int step) {
  for (unsigned i = 0; i < 256; ++i) colours[i] = fade_colour(colours[i], step);
}

}  // namespace vev::pal
