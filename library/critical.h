// The library's critical sections: interrupt master enable off for a scope. IME is the library's
// only lock; its critical sections and every assertion site take it.
#pragma once

#include <cstdint>

#include "hw/registers.h"

extern "C" {
// IME's bit 0 as it was when the latest library critical section began (1: switch it on again at
// the end).
extern volatile std::uint8_t _zozedo_intset;
}

namespace vev {

// Scoped critical section: switches the interrupt master enable off for its lifetime if it was
// on, and on again at the end; a section that began with IME off leaves it off. The state is also
// kept in the guard itself, so a section opened inside another (an assertion inside a critical
// section) cannot lose the outer section's state, as one shared byte would.
class InterruptsOff {
 public:
  InterruptsOff() : was_on_(static_cast<std::uint8_t>(hw::IME.read() & hw::ime::ENABLE)) {
    _zozedo_intset = was_on_;
    if (was_on_ != 0) hw::IME.write(0);
  }
  ~InterruptsOff() {
    if (was_on_ != 0) hw::IME.set_bits(hw::ime::ENABLE);
  }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;

 private:
  std::uint8_t was_on_;
};

}  // namespace vev
