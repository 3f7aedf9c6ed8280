// Snapshots of the object tables (graphics blocks, counts, entries, head) and of OAM, for tests
// that check an operation left them alone; and a fixture that starts and ends a case with no
// object.
#pragma once

#include <cstdint>
#include <cstring>

#include "library/hw/hw.h"
#include "library/obj.h"

// The object tables (graphics marks and counts, entries, head) and OAM as they were at the last
// take(); same() compares them with now. One copy, kept in static memory.
class ObjSnapshot {
 public:
  static void take() {
    State& s = state();
    std::memcpy(s.marks, vev_memobj_alloctable, sizeof s.marks);
    std::memcpy(s.counts, vev_memobj_refcnt, sizeof s.counts);
    std::memcpy(s.obj, vev_obj, sizeof s.obj);
    s.first = vev_obj_first;
    for (unsigned k = 0; k < 512; ++k) s.oam[k] = hw::OAM.read16(k);
  }
  static bool same() {
    const State& s = state();
    bool oam_same = true;
    for (unsigned k = 0; k < 512; ++k) oam_same &= s.oam[k] == hw::OAM.read16(k);
    return std::memcmp(s.marks, vev_memobj_alloctable, sizeof s.marks) == 0 &&
           std::memcmp(s.counts, vev_memobj_refcnt, sizeof s.counts) == 0 &&
           std::memcmp(s.obj, vev_obj, sizeof s.obj) == 0 && s.first == vev_obj_first && oam_same;
  }

 private:
  struct State {
    std::uint8_t marks[1024];
    std::uint8_t counts[1024];
    ObjEntry obj[128];
    std::uint8_t first;
    std::uint16_t oam[512];
  };
  static State& state() {
    static State s;
    return s;
  }
};

// Objects reset in a tiled mode before the case and after it, so no case leaves an object or a
// graphic behind.
struct NoObjects {
  NoObjects() { reset(); }
  ~NoObjects() { reset(); }
  static void reset() {
    hw::DISPCNT.write(0);
    vev_ResetObj();
  }
};

// Blocks of object video memory in use.
inline unsigned obj_blocks_in_use() {
  unsigned n = 0;
  for (std::uint8_t mark : vev_memobj_alloctable) n += mark != 0;
  return n;
}
