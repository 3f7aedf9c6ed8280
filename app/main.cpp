// GBA Tumbler. Until the dice screen exists, the image demonstrates the library's assertion
// screen: a failed check reports itself and the program carries on once a key is held.
#include "library/zozedo.h"

#include "library/hw/hw.h"

int main() {
  vev_Init();
  VEV_ASSERT_AS(false, "Assertion screen demonstration: press any key", "demo==1", 1);
  for (;;) {
    // Another report after each key press, so the screen can be seen to return.
    while ((hw::KEYINPUT.read() & hw::KEY_ALL) != hw::KEY_ALL) {
    }
    VEV_ASSERT(hw::KEYINPUT.read() == 0, "Key released: waiting for the next one");
  }
}
