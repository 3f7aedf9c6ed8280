// The palette helpers' loops, ARM code in fast internal RAM.
#include "helpalette.h"
#include "library/hw/memories.h"

namespace hel::pal {

void set_bg_range(Range r, std::uint16_t colour) {
  set_range(hw::BG_PALETTE.halfwords(), r, colour);
}

void invert_bg_range(Range r) { invert_range(hw::BG_PALETTE.halfwords(), r); }

}  // namespace hel::pal
