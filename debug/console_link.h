// The console's one exchange on the link port, the only part of the console that touches the
// hardware. The image defines it in console_link.cpp; host tests define a scripted host instead.
#pragma once

#include <cstdint>

namespace mbv2 {

// Shifts `sent` out and the host's byte in, eight bits clocked by the host (normal 8-bit mode,
// external clock), then plays the handshake: waits for the host to pull the clock line low,
// drives the data line high and waits for the clock line to go high again. Returns the byte
// received. With no host clocking the link it never returns.
std::uint8_t link_exchange(std::uint8_t sent);

}  // namespace mbv2
