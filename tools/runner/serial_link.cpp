#include "serial_link.h"

#include <mgba/core/timing.h>
#include <mgba/internal/gba/gba.h>
#include <mgba/internal/gba/io.h>
#include <mgba/internal/gba/sio.h>

namespace gbaemu {

namespace {

// RCNT's line bits and port mode (mGBA keeps the line levels in GBASIO::rcnt).
constexpr uint16_t RCNT_SC = 1 << 0;
constexpr uint16_t RCNT_SD = 1 << 1;
constexpr uint16_t RCNT_SD_OUTPUT = 1 << 5;
constexpr uint16_t RCNT_MODE = 0xC000;
constexpr uint16_t RCNT_MODE_GPIO = 0x8000;

bool normal_mode(const GBASIO& sio) {
  return sio.mode == SIO_NORMAL_8 || sio.mode == SIO_NORMAL_32;
}

}  // namespace

struct SerialLink::Driver {
  GBASIODriver d{};  // first: libmgba hands the callbacks this address
  mTimingEvent transfer_end{};
  GBA* gba;
  SerialPeer* peer;
  bool detaching = false;
  uint64_t transfers = 0;
  uint64_t handshakes = 0;

  static Driver* of(GBASIODriver* d) { return reinterpret_cast<Driver*>(d); }

  static uint16_t write_register(GBASIODriver* d, uint32_t address, uint16_t value) {
    Driver* self = of(d);
    if (address == REG_SIOCNT) self->control(value);
    return value;
  }

  // Leaving normal mode: a switch to general-purpose mode with SD driven is the program's answer
  // to the low clock line, and the peer raises the line in turn.
  static bool unload(GBASIODriver* d) {
    Driver* self = of(d);
    mTimingDeschedule(&self->gba->timing, &self->transfer_end);
    GBASIO& sio = self->gba->sio;
    if (self->detaching || (sio.rcnt & RCNT_MODE) != RCNT_MODE_GPIO ||
        (sio.rcnt & RCNT_SD_OUTPUT) == 0)
      return true;
    sio.rcnt |= RCNT_SC | RCNT_SD;
    ++self->handshakes;
    return true;
  }

  static void end_transfer(mTiming*, void* context, uint32_t cycles_late) {
    static_cast<Driver*>(context)->finish(cycles_late);
  }

  void control(uint16_t value) {
    if (!GBASIONormalIsStart(value)) {
      mTimingDeschedule(&gba->timing, &transfer_end);
    } else if (!mTimingIsScheduled(&gba->timing, &transfer_end)) {
      mTimingSchedule(&gba->timing, &transfer_end,
                      gba->sio.mode == SIO_NORMAL_8 ? SERIAL_BYTE_CYCLES : 0);
    }
  }

  void finish(uint32_t cycles_late) {
    GBASIO& sio = gba->sio;
    uint16_t* io = gba->memory.io;
    if (sio.mode == SIO_NORMAL_8) {
      io[REG_SIODATA8 >> 1] = peer->exchange(uint8_t(io[REG_SIODATA8 >> 1]));
      ++transfers;
    }
    sio.siocnt = GBASIONormalClearStart(sio.siocnt);
    io[REG_SIOCNT >> 1] = sio.siocnt;
    sio.rcnt &= uint16_t(~RCNT_SC);  // the byte is there: the peer pulls the clock line low
    if (GBASIONormalIsIrq(sio.siocnt)) GBARaiseIRQ(gba, GBA_IRQ_SIO, cycles_late);
  }
};

SerialLink::SerialLink(GBA* gba, SerialPeer& peer) : driver_(std::make_unique<Driver>()) {
  Driver& d = *driver_;
  d.gba = gba;
  d.peer = &peer;
  d.d.writeRegister = Driver::write_register;
  d.d.unload = Driver::unload;
  d.transfer_end.context = &d;
  d.transfer_end.callback = Driver::end_transfer;
  d.transfer_end.name = "gba-runner serial peer";
  d.transfer_end.priority = 0x80;
  GBASIOSetDriver(&gba->sio, &d.d, SIO_NORMAL_8);
  // A transfer already waiting for a clock is clocked now.
  if (normal_mode(gba->sio) && GBASIONormalIsStart(gba->sio.siocnt)) d.control(gba->sio.siocnt);
}

SerialLink::~SerialLink() {
  driver_->detaching = true;
  mTimingDeschedule(&driver_->gba->timing, &driver_->transfer_end);
  GBASIOSetDriver(&driver_->gba->sio, nullptr, SIO_NORMAL_8);
}

SerialPeer& SerialLink::peer() const { return *driver_->peer; }
uint64_t SerialLink::transfers() const { return driver_->transfers; }
uint64_t SerialLink::handshakes() const { return driver_->handshakes; }

std::string unclocked_transfer(const GBA* gba) {
  const GBASIO& sio = gba->sio;
  if (!normal_mode(sio) || !GBASIONormalIsStart(sio.siocnt) || GBASIONormalIsSc(sio.siocnt))
    return {};
  return "the program waits for a serial transfer that no one clocks (SIOCNT start bit set, "
         "clock from the other end of the link); a console program needs the runner's --console";
}

}  // namespace gbaemu
