// The exchange's register steps, in the order the host's handshake expects.
#include "console_link.h"

#include "library/hw/registers.h"

namespace mbv2 {

std::uint8_t link_exchange(std::uint8_t sent) {
  hw::RCNT.write(hw::rcnt::MODE_SERIAL);
  hw::SIODATA8.write(sent);
  hw::SIOCNT.write(hw::siocnt::START | hw::siocnt::MODE_NORMAL_8);  // clock from the host
  while ((hw::SIOCNT.read() & hw::siocnt::START) != 0) {
  }
  while ((hw::RCNT.read() & hw::rcnt::SC) != 0) {
  }
  hw::RCNT.write(hw::rcnt::MODE_GPIO | hw::rcnt::SD_OUTPUT | hw::rcnt::SD);
  while ((hw::RCNT.read() & hw::rcnt::SC) == 0) {
  }
  return static_cast<std::uint8_t>(hw::SIODATA8.read());
}

}  // namespace mbv2
