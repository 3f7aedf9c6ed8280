// The other end of the link cable, on libmgba's serial driver interface: a peer that clocks
// every 8-bit normal-mode transfer the program starts and plays the handshake line the way a host
// of the debug console does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct GBA;

namespace gbaemu {

// What sits at the other end of the cable.
class SerialPeer {
 public:
  virtual ~SerialPeer() = default;
  // One transfer: the program shifted `sent` out; returns the byte shifted in.
  virtual uint8_t exchange(uint8_t sent) = 0;
  // What the program waits for from the peer ("" when nothing), for a run that ends at its frame
  // limit.
  virtual std::string waiting_for() const { return {}; }
};

// Cycles the peer takes to clock one byte: 8 bits at 256 kHz.
constexpr int32_t SERIAL_BYTE_CYCLES = 8 * 64;

// libmgba's normal-mode driver with `peer` at the other end, attached to the console for its
// lifetime. A transfer started by setting SIOCNT's start bit ends SERIAL_BYTE_CYCLES later: the
// byte written to SIODATA8 goes to the peer, its answer lands in SIODATA8, the start bit clears,
// the serial interrupt is requested when enabled, and the clock line SC reads low. When the
// program then turns the port to general-purpose mode with the data line SD driven, the peer
// answers by raising SC. 32-bit transfers end at once, their data untouched.
class SerialLink {
 public:
  SerialLink(GBA* gba, SerialPeer& peer);
  ~SerialLink();
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  SerialPeer& peer() const;
  // Transfers the peer clocked, and handshakes it answered, since attaching.
  uint64_t transfers() const;
  uint64_t handshakes() const;

 private:
  struct Driver;
  std::unique_ptr<Driver> driver_;
};

// Why a program with no peer is stuck on the link, "" when it is not: a normal-mode transfer
// started with the clock expected from the other end, which nothing will ever clock.
std::string unclocked_transfer(const GBA* gba);

}  // namespace gbaemu
