// The copy of the object table into OAM, ARM code in fast internal RAM: it runs every frame.
#include "obj.h"
#include "hw/memories.h"

void vev_CopyObjToOAM() {
  namespace ob = vev::objs;
  volatile std::uint32_t* park = hw::OAM.words();
#pragma GCC unroll 8
  for (unsigned k = 0; k < ob::COUNT; ++k, park += 2) *park = ob::PARKED_WORD;

  unsigned k = vev_obj_first;
  if (k >= ob::COUNT || vev_obj[k].taken == 0) return;
  volatile std::uint16_t* out = hw::OAM.halfwords();
  for (unsigned steps = 0; steps < ob::COUNT; ++steps) {
    const ObjEntry& e = vev_obj[k];
    if (e.visible != 0) {
      out[0] = e.attr0;
      out[1] = e.attr1;
      out[2] = e.attr2;
      out += hw::oam::ENTRY_HALFWORDS;
    }
    k = e.next;
    if (k >= ob::COUNT) return;
  }
}
