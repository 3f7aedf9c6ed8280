// Whether a vertical blank began between two readings of the scan-line counter, as
// vev_WaitVBlank decides it.
#include <gtest/gtest.h>

#include "library/int.h"

namespace {

TEST(VBlankBegan, FromTwoScanLines) {
  struct Case {
    unsigned before, after;
    bool began;
  } const cases[] = {
      {0, 159, false},   {100, 100, false}, {0, 160, true},    {159, 160, true},  {100, 227, true},
      {160, 161, false}, {160, 227, false}, {227, 0, false},   {200, 159, false}, {100, 50, true},
      {159, 0, true},    {200, 160, true},  {227, 227, false}, {161, 160, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.began, vev::vblank_began(c.before, c.after)) << c.before << " then " << c.after;
}

}  // namespace
