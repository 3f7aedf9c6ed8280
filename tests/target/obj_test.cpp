// Objects on the console: creation, the draw order and its copy into OAM, attributes, graphics
// shared and switched, rotation sets, objects made from a background, and the reports with what a
// dismissed one leaves behind.
#include <cstdint>

#include "assert_screen.h"
#include "framework/test.h"
#include "library/bg.h"
#include "library/hw/hw.h"
#include "library/map.h"
#include "library/memory.h"
#include "library/obj.h"
#include "library/tile.h"
#include "obj_state.h"

namespace {

// Reports from the object code name this path, with the line of that file that each report states.
constexpr const char* FILE_NAME = "library/obj.cpp";

alignas(4) std::uint32_t picture[512];  // 32 × 32 pixels at 8 bits
void draw_picture(std::uint32_t seed) {
  // Both halfwords of word k hold k + seed, so neighbouring words differ and the copy counts below
  // stop where the copied data ends; the seed keeps one case's picture from matching what an
  // earlier case left in video memory.
  for (unsigned k = 0; k < 512; ++k) picture[k] = (k + seed) * 0x00010001u;
}

// An 8×8 16-colour object at (x, y).
std::uint8_t small(std::uint16_t x, std::uint16_t y) {
  // All attributes zero: shape 0, size 0, 16 colours, so the graphic fills one 32-byte block.
  return vev_CreateObj(picture, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, x, y);
}

// Each OAM entry is four halfwords; halfword 3 holds rotation values, not an attribute of the
// object.
std::uint16_t oam_attr(unsigned entry, unsigned attr) { return hw::OAM.read16(entry * 4 + attr); }

// The draw order as a number: 0x0102 for the list 1, 2 (at most four objects).
std::uint32_t order() {
  // Walks from vev_obj_first along next until 0xFF, shifting in one byte per entry; a head entry
  // that is not taken means an empty list and gives 0. Entry 0 at the front adds no digit, so the
  // list 0, 1, 2 gives 0x000102, the same number as 0x0102.
  std::uint32_t code = 0;
  if (vev_obj[vev_obj_first].taken == 0) return code;
  for (unsigned k = vev_obj_first, n = 0; n < 4; k = vev_obj[k].next, ++n) {
    code = code << 8 | k;
    if (vev_obj[k].next == 0xFF) break;
  }
  return code;
}

// 0x00F1 in both attribute 0 and attribute 1 is what vev_ResetObj leaves in every entry; halfwords
// 2 and 3 are not looked at.
bool entry_parked(unsigned entry) {
  return oam_attr(entry, 0) == 0x00F1 && oam_attr(entry, 1) == 0x00F1;
}

}  // namespace

TEST_CASE(reset_leaves_no_object_no_graphic_and_every_entry_parked) {
  NoObjects none;
  draw_picture(1);
  // Five objects and rotation set 0, held in halfword 3 of entries 0 to 3, give the reset
  // something to undo.
  for (int k = 0; k < 5; ++k) small(10, 10);
  vev_RotObjDefineSet(0, 30, 256, 256);
  // Mode 3 is written first; the reset keeps those bits and adds 0x1040, giving 0x1043.
  hw::DISPCNT.write(0x0003);
  vev_ResetObj();
  CHECK_EQ(0, vev_obj_first);
  CHECK_EQ(0xFF, vev_obj[0].next);
  CHECK_EQ(128, vev_GetObjAvailable());
  CHECK_EQ(0u, obj_blocks_in_use());
  unsigned wrong = 0;
  // Every entry must be free and hidden, with attributes 241, 241 and 0 in the table, and parked
  // in OAM with halfwords 2 and 3 zero, so the rotation set is cleared too.
  for (unsigned k = 0; k < 128; ++k) {
    const ObjEntry& e = vev_obj[k];
    wrong += e.taken != 0 || e.visible != 0 || e.attr0 != 241 || e.attr1 != 241 || e.attr2 != 0;
    wrong += !entry_parked(k) || oam_attr(k, 2) != 0 || oam_attr(k, 3) != 0;
  }
  CHECK_EQ(0u, wrong);
  CHECK_EQ(0x1043, hw::DISPCNT.read());  // objects on, one-dimensional mapping
}

TEST_CASE(creation_appends_and_deletion_unlinks) {
  NoObjects none;
  draw_picture(2);
  // New objects take the lowest free entry and go to the end of the draw list.
  CHECK_EQ(0, small(0, 0));
  CHECK_EQ(0, vev_obj_first);
  CHECK_EQ(1, small(0, 0));
  CHECK_EQ(2, small(0, 0));
  CHECK_EQ(0x000102u, order());
  CHECK_EQ(125, vev_GetObjAvailable());
  vev_DeleteObj(0);
  CHECK_EQ(1, vev_obj_first);
  // The freed entry 0 is taken again but appended behind 1 and 2, not put back at the front.
  CHECK_EQ(0, small(0, 0));
  CHECK_EQ(0x010200u, order());
  vev_DeleteObj(1);
  vev_DeleteObj(2);
  vev_DeleteObj(0);
  CHECK_EQ(0, vev_obj_first);  // the head stays on the freed entry; the list is empty
  CHECK_EQ(128, vev_GetObjAvailable());
  CHECK_EQ(0u, obj_blocks_in_use());
  // With the list empty and the head still on entry 0, this object becomes entry 0 and the head;
  // deleting it below moves the head to 1, and the new 0 goes behind it.
  small(0, 0);
  CHECK_EQ(1, small(0, 0));
  vev_DeleteObj(0);
  CHECK_EQ(0, small(0, 0));  // behind 1, the head
  CHECK_EQ(0x0100u, order());
}

TEST_CASE(new_object_attributes_and_graphic) {
  NoObjects none;
  draw_picture(3);
  // 32×16 (wide, size 2), semi-transparent, 256 colours, bank 5, mosaic, hflip, prio 2, double.
  const std::uint8_t objno = vev_CreateObj(picture, 1, 2, 1, 1, 5, 1, 1, 0, 2, 1, 300, 100);
  // The bits follow the OAM layout: attribute 0 is y 0x64 plus double size 0x200, mode 1 0x400,
  // mosaic 0x1000, 256 colours 0x2000 and shape 1 0x4000, 0x7664; attribute 1 is x 0x12C plus
  // hflip 0x1000 and size 2 0x8000, 0x912C; attribute 2 is priority 2 0x800 and bank 5 0x5000 over
  // graphics slot 0.
  CHECK_EQ(0, objno);
  const ObjEntry& e = vev_obj[objno];
  CHECK_EQ(1, e.taken);
  CHECK_EQ(1, e.visible);
  CHECK_EQ(0x7664, e.attr0);
  CHECK_EQ(0x912C, e.attr1);
  CHECK_EQ(0x5800, e.attr2);
  // 32×16 at 8 bits is 512 bytes, 16 blocks of 32 bytes, each referenced once; block 16 stays
  // unused.
  for (unsigned k = 0; k < 16; ++k) CHECK_EQ(1, vev_memobj_refcnt[k]);
  CHECK_EQ(0, vev_memobj_refcnt[16]);
  // Counts the words that match the picture from the start: 512 bytes are 128 words, and the word
  // after them must still be zero.
  unsigned copied = 0;
  while (copied < 512 && hw::OBJ_VRAM.read32(copied) == picture[copied]) ++copied;
  CHECK_EQ(128u, copied);  // 256 halfwords
  CHECK_EQ(0u, hw::OBJ_VRAM.read32(128));
  CHECK_EQ(0, vev_GetObjGfxSlot(objno));
  CHECK_EQ(5, vev_GetObjPal16(objno));
}

TEST_CASE(copy_writes_shown_objects_in_draw_order_and_parks_the_rest) {
  NoObjects none;
  draw_picture(4);
  const std::uint8_t p = small(10, 20);
  const std::uint8_t q = small(30, 40);
  const std::uint8_t r = small(50, 60);
  vev_RotObjDefineSet(3, 45, 256, 256);
  // Set 3 lies in halfword 3 of entries 12 to 15; its first value is kept to show that the copy
  // leaves rotation halfwords alone.
  const std::uint16_t rotation_value = oam_attr(12, 3);
  // Attribute 2 of every entry gets a marker, so the copy can be seen to leave it on the entries
  // it parks.
  for (unsigned k = 0; k < 128; ++k) hw::OAM.write16(k * 4 + 2, 0x0ABC);
  vev_SetObjVisible(q, 0);
  // Shown objects are packed from entry 0 in draw order: p to 0, hidden q skipped, r to 1; entries
  // 2 to 127 get only the parked attributes 0 and 1.
  vev_CopyObjToOAM();
  CHECK_EQ(vev_obj[p].attr0, oam_attr(0, 0));
  CHECK_EQ(vev_obj[p].attr1, oam_attr(0, 1));
  CHECK_EQ(vev_obj[p].attr2, oam_attr(0, 2));
  CHECK_EQ(vev_obj[r].attr0, oam_attr(1, 0));
  CHECK_EQ(vev_obj[r].attr2, oam_attr(1, 2));
  unsigned wrong = 0;
  for (unsigned k = 2; k < 128; ++k) wrong += !entry_parked(k) || oam_attr(k, 2) != 0x0ABC;
  CHECK_EQ(0u, wrong);
  CHECK_EQ(rotation_value, oam_attr(12, 3));

  // With r moved in front of p, the next copy puts r in entry 0 and p in entry 1.
  vev_SetObjBefore(r, p);  // R, P: R now in front
  vev_CopyObjToOAM();
  CHECK_EQ(vev_obj[r].attr1, oam_attr(0, 1));
  CHECK_EQ(vev_obj[p].attr1, oam_attr(1, 1));

  for (const std::uint8_t k : {p, q, r}) vev_DeleteObj(k);
  vev_CopyObjToOAM();  // nothing left: all parked, nothing else written
  // wrong is still 0 from the check above, so it counts only this pass.
  for (unsigned k = 0; k < 128; ++k) wrong += !entry_parked(k);
  CHECK_EQ(0u, wrong);
  CHECK_EQ(vev_obj[r].attr2, oam_attr(0, 2));  // attribute 2 of a parked entry stays
}

TEST_CASE(setters_change_their_field_only) {
  NoObjects none;
  draw_picture(5);
  // Shape 1, bank 3, priority 1, at (17, 100); the setters below apply one on top of another, and
  // each case is compared with the state just before it.
  const std::uint8_t o = vev_CreateObj(picture, 1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 17, 100);
  const std::uint16_t attr0 = vev_obj[o].attr0;
  // Each case names the attribute word a setter writes, the bits it may change and what they must
  // hold: x −8 is stored in nine bits as 0x1F8, y 300 keeps its low byte 0x2C, rotation set 21 is
  // 21 << 9 = 0x2A00, palette 9 is 0x9000.
  struct Case {
    void (*set)(std::uint8_t objno);
    unsigned word;
    std::uint16_t mask, bits;
  } const cases[] = {
      {[](std::uint8_t n) { vev_SetObjX(n, -8); }, 1, 0x01FF, 0x01F8},
      {[](std::uint8_t n) { vev_SetObjY(n, 300); }, 0, 0x00FF, 0x002C},
      {[](std::uint8_t n) { vev_SetObjMode(n, 1); }, 0, 0x0C00, 0x0400},
      {[](std::uint8_t n) { vev_SetObjMosaic(n, 1); }, 0, 0x1000, 0x1000},
      {[](std::uint8_t n) { vev_SetObjDblSize(n, 1); }, 0, 0x0200, 0x0200},
      {[](std::uint8_t n) { vev_SetObjRotEnable(n, 1); }, 0, 0x0100, 0x0100},
      {[](std::uint8_t n) { vev_SetObjHFlip(n, 1); }, 1, 0x1000, 0x1000},
      {[](std::uint8_t n) { vev_SetObjVFlip(n, 1); }, 1, 0x2000, 0x2000},
      {[](std::uint8_t n) { vev_SetObjRotSetSelect(n, 21); }, 1, 0x3E00, 0x2A00},
      {[](std::uint8_t n) { vev_SetObjPrio(n, 3); }, 2, 0x0C00, 0x0C00},
      {[](std::uint8_t n) { vev_UpdateObjPal16(n, 9); }, 2, 0xF000, 0x9000},
  };
  for (const Case& c : cases) {
    const ObjEntry before = vev_obj[o];
    c.set(o);
    const std::uint16_t was[3] = {before.attr0, before.attr1, before.attr2};
    const std::uint16_t now[3] = {vev_obj[o].attr0, vev_obj[o].attr1, vev_obj[o].attr2};
    for (unsigned w = 0; w < 3; ++w) {
      const std::uint16_t mask = w == c.word ? c.mask : 0;
      // Outside the mask all three words must be unchanged; & 0xFFFF drops the bits that ~mask
      // sets above bit 15 after promotion to int.
      CHECK_EQ(was[w] & ~mask & 0xFFFF, now[w] & ~mask & 0xFFFF);
      if (w == c.word) CHECK_EQ(c.bits, now[w] & mask);
    }
  }
  CHECK_EQ(attr0 & 0xC000, vev_obj[o].attr0 & 0xC000);  // the shape stayed
  // The largest on-screen corner is stored unchanged: 239 in the nine x bits, 159 in the eight y
  // bits.
  vev_SetObjXY(o, 239, 159);
  CHECK_EQ(239, vev_obj[o].attr1 & 0x1FF);
  CHECK_EQ(159, vev_obj[o].attr0 & 0xFF);
  vev_SetObjVisible(o, 0);
  CHECK_EQ(0, vev_obj[o].visible);
}

TEST_CASE(rotation_sets_sit_in_the_fourth_halfwords) {
  NoObjects none;
  // Set n's four values lie in halfword 3 of entries 4n to 4n + 3, at byte offsets 0x20n + 6, +
  // 14, + 22 and + 30; for set 1 at 90° and scale 256 they are 0, 255, −255 and 0.
  vev_RotObjDefineSet(1, 90, 256, 256);
  CHECK_EQ(0, hw::OAM.read16(0x26 / 2));
  CHECK_EQ(255, hw::OAM.read16(0x2E / 2));
  CHECK_EQ(0xFF01, hw::OAM.read16(0x36 / 2));  // −255
  CHECK_EQ(0, hw::OAM.read16(0x3E / 2));
  // Set 31, the last, ends at byte 0x3FE; at angle 0 its first and fourth values are the two
  // scales, 512 and 128.
  vev_RotObjDefineSet(31, 0, 512, 128);
  CHECK_EQ(512, hw::OAM.read16(0x3E6 / 2));
  CHECK_EQ(128, hw::OAM.read16(0x3FE / 2));
  vev_RotObjDefineSet(2, 450, 256, 256);  // 450° is 90°
  CHECK_EQ(255, hw::OAM.read16((64 + 14) / 2));
  CHECK_EQ(0xFF01, hw::OAM.read16((64 + 22) / 2));

  // The snapshot covers all of OAM as well as the object tables.
  ObjSnapshot::take();
  vev_RotObjDefineSet(32, 90, 256, 256);  // no such set: would land in attribute words
  vev_RotObjDefineSet(255, 90, 256, 256);
  CHECK(ObjSnapshot::same());
}

TEST_CASE(clones_share_the_graphic_until_the_last_goes) {
  NoObjects none;
  draw_picture(6);
  // Shape 0, size 1 at 16 colours: 16×16 at 4 bits is 128 bytes, four blocks; bank 2, hflip,
  // priority 1, and hidden before it is cloned.
  const std::uint8_t source = vev_CreateObj(picture, 0, 1, 0, 0, 2, 0, 1, 0, 1, 0, 5, 6);
  vev_SetObjVisible(source, 0);
  // The clone takes the next free entry, 1, and copies the attributes and visibility, replacing
  // only y in attribute 0's low byte and x in attribute 1's low nine bits; it shares the graphic,
  // so each block's count rises to 2.
  const std::uint8_t clone = vev_CloneObj(source, 400, 200);
  CHECK_EQ(1, clone);
  CHECK_EQ(vev_obj[source].attr2, vev_obj[clone].attr2);
  CHECK_EQ((vev_obj[source].attr0 & 0xFF00) | 200, vev_obj[clone].attr0);
  CHECK_EQ((vev_obj[source].attr1 & 0xFE00) | 400, vev_obj[clone].attr1);
  CHECK_EQ(0, vev_obj[clone].visible);
  CHECK_EQ(0x0001u, order());
  for (unsigned k = 0; k < 4; ++k) CHECK_EQ(2, vev_memobj_refcnt[k]);
  // Deleting the source only drops the counts; the end mark on block 3 shows the graphic stays
  // allocated until the clone goes.
  vev_DeleteObj(source);
  for (unsigned k = 0; k < 4; ++k) CHECK_EQ(1, vev_memobj_refcnt[k]);
  CHECK_EQ(0xFF, vev_memobj_alloctable[3]);
  vev_DeleteObj(clone);
  CHECK_EQ(0u, obj_blocks_in_use());
}

TEST_CASE(objects_on_a_created_graphic_and_switched_graphics) {
  NoObjects none;
  draw_picture(7);
  // Each graphic takes four blocks and holds a reference of its own on them.
  const std::uint16_t first = vev_CreateObjGfx(picture, 0, 1, 0);  // 4 blocks
  const std::uint16_t second = vev_CreateObjGfx(picture, 0, 1, 0);
  // The object shows first, with priority 2 (0x0800) and bank 1 (0x1000) in attribute 2, and adds
  // a second reference to first's blocks.
  const std::uint8_t o = vev_CreateObjFromGfxSlot(first, 0, 1, 0, 0, 1, 0, 0, 0, 2, 0, 8, 8);
  CHECK_EQ(0, o);
  CHECK_EQ(first | 0x0800 | 0x1000, vev_obj[o].attr2);
  CHECK_EQ(2, vev_memobj_refcnt[first]);
  // Switching drops a reference on first's blocks and adds one on second's (second + 3 is its last
  // block), writes the new slot and bank 7, and keeps the priority.
  vev_SetObjGfxSlot(o, second, 7);
  CHECK_EQ(1, vev_memobj_refcnt[first]);
  CHECK_EQ(2, vev_memobj_refcnt[second + 3]);
  CHECK_EQ(second | 0x0800 | 0x7000, vev_obj[o].attr2);  // the priority stays

  // The graphic the object already shows, while it holds the only reference: kept, count 1.
  vev_DeleteObjGfx(second);
  // After vev_DeleteObjGfx(second) only the object's reference remains; switching to the slot it
  // already shows must not release it, so the count stays 1, the end mark stays and only the bank
  // changes, to 4.
  vev_SetObjGfxSlot(o, second, 4);
  CHECK_EQ(1, vev_memobj_refcnt[second]);
  CHECK_EQ(0xFF, vev_memobj_alloctable[second + 3]);
  CHECK_EQ(second | 0x0800 | 0x4000, vev_obj[o].attr2);

  // A slot that starts no live graphic: the object keeps its own.
  ObjSnapshot::take();
  // second + 1 lies inside a graphic, 900 is a free block and NO_GFX is no slot; none of them may
  // change the object or any count.
  vev_SetObjGfxSlot(o, second + 1, 0);
  vev_SetObjGfxSlot(o, 900, 0);
  vev_SetObjGfxSlot(o, vev::NO_GFX, 0);
  CHECK(ObjSnapshot::same());
  CHECK_EQ(vev::NO_OBJECT, vev_CreateObjFromGfxSlot(900, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  CHECK(ObjSnapshot::same());

  // Deleting the object frees second, whose creator reference is already gone; first still needs
  // its own release.
  vev_DeleteObj(o);
  vev_DeleteObjGfx(first);
  CHECK_EQ(0u, obj_blocks_in_use());
}

TEST_CASE(update_copies_the_graphic_size_of_the_object) {
  NoObjects none;
  draw_picture(8);
  // Shape 0, size 2 is 32×32: 512 bytes at 16 colours (16 blocks, slot 0) and 1024 bytes at 256
  // colours (32 blocks, so b starts at 16).
  const std::uint8_t a = vev_CreateObj(picture, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const std::uint8_t b = vev_CreateObj(picture, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0);
  const std::uint16_t slots[2] = {vev_GetObjGfxSlot(a), vev_GetObjGfxSlot(b)};
  CHECK_EQ(16, slots[1]);
  // The first 1024 words are filled, so any word the updates do not copy keeps 0xEEEEEEEE.
  for (unsigned k = 0; k < 1024; ++k) hw::OBJ_VRAM.write32(k, 0xEEEEEEEE);
  draw_picture(100);
  // The update copies as many bytes as the object's own graphic holds, read from the new picture.
  vev_UpdateObjGfx(a, picture);
  unsigned n = 0;
  while (n < 512 && hw::OBJ_VRAM.read32(n) == picture[n]) ++n;
  CHECK_EQ(128u, n);  // 32×32 at 16 colours
  // b's graphic starts at word slot × 8, since a 32-byte block is eight words; its 1024 bytes are
  // 256 words, and the word after them must keep the fill.
  vev_UpdateObjGfx(b, picture);
  n = 0;
  while (n < 512 && hw::OBJ_VRAM.read32(slots[1] * 8 + n) == picture[n]) ++n;
  CHECK_EQ(256u, n);  // at 256 colours
  CHECK_EQ(0xEEEEEEEEu, hw::OBJ_VRAM.read32(slots[1] * 8 + 256));
}

TEST_CASE(out_of_range_values_report_in_order_and_create_nothing) {
  NoObjects none;
  draw_picture(9);
  small(0, 0);
  // Entry 0 and its block are the state that every failing creation must leave as it was.
  ObjSnapshot::take();
  struct Case {
    std::uint16_t v[12];  // shape, size, mode, colours, bank, mosaic, hflip, vflip, prio, dbl, x, y
    const char* message;
    const char* expression;
    // Each check reports at one line in vev_CreateObj and at another in vev_CreateObjFromGfxSlot,
    // so each case holds both.
    std::int32_t line, gfx_slot_line;
  } const cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 256},
       "vev_CreateObj: y cannot be greater than 255",
       "y<256",
       309,
       175},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 512, 0},
       "vev_CreateObj: x cannot be greater than 512",
       "x<512",
       310,
       176},
      {{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "vev_CreateObj: obj_shape cannot be greater than 3",
       "obj_shape<3",
       311,
       177},
      {{0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "vev_CreateObj: obj_size cannot be greater than 4",
       "obj_size<4",
       312,
       178},
      {{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "vev_CreateObj: obj_mode can only be 0 - 2",
       "obj_mode<3",
       313,
       179},
      {{0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0},
       "vev_CreateObj: col_mode can only be 0 or 1",
       "col_mode<2",
       314,
       180},
      {{0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0},
       "vev_CreateObj: mosaic can only be 0 or 1",
       "mosaic<2",
       315,
       181},
      {{0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0},
       "vev_CreateObj: hflip can only be 0 or 1",
       "hflip<2",
       316,
       182},
      {{0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0},
       "vev_CreateObj: vflip can only be 0 or 1",
       "vflip<2",
       317,
       183},
      {{0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0},
       "vev_CreateObj: prio can only be 0-3",
       "prio<4",
       318,
       184},
  };
  // Each case changes one value of the all-zero object and is tried with a picture and from slot
  // 0, entry 0's graphic; either way the report must match, the result must be NO_OBJECT and no
  // entry, count or OAM halfword may change.
  for (const Case& c : cases) {
    const std::uint16_t* v = c.v;
    for (int from_slot = 0; from_slot < 2; ++from_slot) {
      assert_screen::arm();
      const std::uint8_t got = from_slot != 0
                                   ? vev_CreateObjFromGfxSlot(0, v[0], v[1], v[2], v[3], v[4], v[5],
                                                              v[6], v[7], v[8], v[9], v[10], v[11])
                                   : vev_CreateObj(picture, v[0], v[1], v[2], v[3], v[4], v[5],
                                                   v[6], v[7], v[8], v[9], v[10], v[11]);
      const std::int32_t line = from_slot != 0 ? c.gfx_slot_line : c.line;
      // On a failed check the expression is logged to show which case it was.
      if (!CHECK(assert_screen::shows(c.message, c.expression, FILE_NAME, line)))
        target_test::log("case %s", c.expression);
      CHECK_EQ(vev::NO_OBJECT, got);
      CHECK(ObjSnapshot::same());
    }
  }
  assert_screen::disarm();
}

TEST_CASE(a_full_table_reports_and_keeps_no_entry_and_no_graphic) {
  NoObjects none;
  draw_picture(10);
  // Creation takes entries in order, so object k must be entry k; after a mismatch the later
  // checks would mean nothing, so the case stops.
  for (unsigned k = 0; k < 128; ++k) {
    if (small(static_cast<std::uint16_t>(k), 0) != k) {
      CHECK(false);
      return;
    }
  }
  CHECK_EQ(0, vev_GetObjAvailable());
  // A graphic made while the table is full, for the attempt from a slot.
  const std::uint16_t shared = vev_CreateObjGfx(picture, 0, 0, 0);
  ObjSnapshot::take();
  struct Attempt {
    const char* message;
    std::int32_t line;
  } const attempts[] = {
      {"vev_CreateObj: all your OAM entries seem to be taken already!", 339},
      {"vev_CreateObj: all your OAM entries seem to be taken already!", 191},
      {"vev_CloneObj: all your OAM entries seem to be taken already!", 803},
  };
  // Creating with a picture, creating from the shared slot and cloning entry 5 each fail on
  // entryno<128, each at the line of its own function.
  for (unsigned i = 0; i < 3; ++i) {
    assert_screen::arm();
    hw::DISPCNT.write(0);
    const std::uint8_t got =
        i == 0   ? small(0, 0)
        : i == 1 ? vev_CreateObjFromGfxSlot(shared, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
                 : vev_CloneObj(5, 0, 0);
    CHECK(assert_screen::shows(attempts[i].message, "entryno<128", FILE_NAME, attempts[i].line));
    CHECK_EQ(vev::NO_OBJECT, got);
    CHECK(ObjSnapshot::same());  // the graphic allocated for the first attempt is released
  }
  assert_screen::disarm();
}

TEST_CASE(clone_reports_positions_out_of_range) {
  NoObjects none;
  draw_picture(11);
  // The clone's y and x are checked against 256 and 512, and a refused clone takes neither an
  // entry nor a graphic reference.
  small(0, 0);
  ObjSnapshot::take();
  assert_screen::arm();
  CHECK_EQ(vev::NO_OBJECT, vev_CloneObj(0, 0, 256));
  CHECK(
      assert_screen::shows("vev_CloneObj: y cannot be greater than 255", "y<256", FILE_NAME, 796));
  CHECK_EQ(vev::NO_OBJECT, vev_CloneObj(0, 512, 0));
  CHECK(
      assert_screen::shows("vev_CloneObj: x cannot be greater than 512", "x<512", FILE_NAME, 797));
  CHECK(ObjSnapshot::same());
  assert_screen::disarm();
}

TEST_CASE(set_before_reports_missing_or_same_objects_and_keeps_the_order) {
  NoObjects none;
  draw_picture(12);
  small(0, 0);
  small(0, 0);
  small(0, 0);
  // Objects 0, 1 and 2 with 1 deleted: the list is 0, 2.
  vev_DeleteObj(1);
  ObjSnapshot::take();
  // Targets 1 (deleted) and 200 (past the table) fail the target check, objects 1 and 255 the
  // source check, 2 before 2 the self check.
  struct Case {
    std::uint8_t objno, target;
    const char* message;
    const char* expression;
    std::int32_t line;
  } const cases[] = {
      {0, 1, "vev_SetObjBefore: The obj you want to move to is not existant",
       "vev_obj[objno_target].taken==1", 559},
      {0, 200, "vev_SetObjBefore: The obj you want to move to is not existant",
       "vev_obj[objno_target].taken==1", 559},
      {1, 2, "vev_SetObjBefore: The obj you want to move from is not existant",
       "vev_obj[objno].taken==1", 560},
      {255, 0, "vev_SetObjBefore: The obj you want to move from is not existant",
       "vev_obj[objno].taken==1", 560},
      {2, 2, "vev_SetObjBefore:You cannot put an object in front of itself", "objno!=objno_target",
       561},
  };
  for (const Case& c : cases) {
    assert_screen::arm();
    vev_SetObjBefore(c.objno, c.target);
    if (!CHECK(assert_screen::shows(c.message, c.expression, FILE_NAME, c.line)))
      target_test::log("%u before %u", c.objno, c.target);
    CHECK(ObjSnapshot::same());
  }
  assert_screen::disarm();
  // Moving 2 in front of 0 gives the list 2, 0.
  vev_SetObjBefore(2, 0);
  CHECK_EQ(0x0200u, order());
  vev_SetObjBefore(2, 0);  // already in front of it: nothing
  CHECK_EQ(0x0200u, order());
}

TEST_CASE(numbers_of_no_live_object_touch_nothing_outside_the_table) {
  NoObjects none;
  draw_picture(13);
  small(1, 1);
  const std::uint8_t gone = small(2, 2);
  small(3, 3);
  vev_DeleteObj(gone);
  // Word 8 begins block 1 of object video memory; no call below may write there.
  const std::uint32_t vram_word = hw::OBJ_VRAM.read32(8);
  ObjSnapshot::take();
  // gone is a freed entry inside the table and 100 one never taken; every call on them is refused.
  for (const std::uint8_t n : {gone, std::uint8_t{100}}) {
    vev_DeleteObj(n);
    vev_SetObjGfxSlot(n, 0, 3);
    vev_UpdateObjGfx(n, picture + 64);
    CHECK_EQ(vev::NO_OBJECT, vev_CloneObj(n, 0, 0));
  }
  CHECK(ObjSnapshot::same());
  CHECK_EQ(vram_word, hw::OBJ_VRAM.read32(8));
  // 128 and 200 lie outside the 128-entry table and NO_OBJECT names no object; every setter and
  // getter must ignore them.
  for (const std::uint8_t n : {std::uint8_t{128}, std::uint8_t{200}, vev::NO_OBJECT}) {
    vev_DeleteObj(n);
    vev_SetObjXY(n, 5, 5);
    vev_SetObjMode(n, 1);
    vev_SetObjMosaic(n, 1);
    vev_SetObjDblSize(n, 1);
    vev_SetObjRotEnable(n, 1);
    vev_SetObjHFlip(n, 1);
    vev_SetObjVFlip(n, 1);
    vev_SetObjRotSetSelect(n, 1);
    vev_SetObjPrio(n, 1);
    vev_UpdateObjPal16(n, 1);
    vev_SetObjVisible(n, 0);
    vev_SetObjGfxSlot(n, 0, 3);
    vev_UpdateObjGfx(n, picture + 64);
    CHECK_EQ(vev::NO_GFX, vev_GetObjGfxSlot(n));
    CHECK_EQ(vev::NO_OBJECT, vev_CloneObj(n, 0, 0));
  }
  CHECK(ObjSnapshot::same());
  CHECK_EQ(vram_word, hw::OBJ_VRAM.read32(8));
  // The list is still 0, 2, which order() writes as 0x0002.
  CHECK_EQ(0x0002u, order());
}

// A 256-colour layer whose map holds tile numbers; the object made from a 16×16 rectangle gets
// the four tiles, row by row, and the cells can be cleared.
TEST_CASE(object_from_a_background_copies_the_tiles_it_shows) {
  NoObjects none;
  vev_ResetBg();
  alignas(4) static std::uint32_t tiles[16 * 16];  // 16 tiles of 64 bytes: word k of tile t
  // Word k of tile t holds t << 16 | k, so each copied word tells which tile and which word it
  // came from.
  for (unsigned t = 0; t < 16; ++t)
    for (unsigned k = 0; k < 16; ++k) tiles[t * 16 + k] = t << 16 | k;
  // Two sets: the second starts one block into its character base block.
  TileSetInfo* first = vev_InitTileSet(tiles, 16 * 32, 1, 1);
  TileSetInfo* ti = vev_InitTileSet(tiles, 16 * 32, 1, 0);
  CHECK_EQ(1, ti->first_block);
  CHECK_EQ(1, ti->tile_offset);  // its tiles are numbered from 32 in the character base block
  vev_bg[0].ti = ti;
  // An empty map on layer 0 over the second set; the four cells below form the 2×2 square at (2,
  // 3).
  vev_bg[0].mi = vev_InitMapEmptySet(0, 0);
  const std::uint8_t cells[4][3] = {{2, 3, 5}, {2, 4, 9}, {3, 3, 12}, {3, 4, 1}};  // x, y, tile
  for (const auto& c : cells) vev_SetMapTile(0, c[0], c[1], c[2]);

  // A 16×16 object (shape 0, size 1) from the cells at map (2, 3): it sits at pixel (16, 24) in
  // 256 colours, and its 256 bytes take eight 32-byte blocks.
  const std::uint8_t o = vev_CreateObjFromBg(0, 2, 3, 0, 1, 1, 7);
  CHECK_EQ(0, o);
  CHECK_EQ(2 * 8, vev_obj[o].attr1 & 0x1FF);
  CHECK_EQ(3 * 8, vev_obj[o].attr0 & 0xFF);
  CHECK_EQ(0x2000, vev_obj[o].attr0 & 0xE000);                      // 256 colours, square
  CHECK_EQ(0x4000, vev_obj[o].attr1 & 0xC000);                      // size 1
  CHECK_EQ(0xFF, vev_memobj_alloctable[vev_GetObjGfxSlot(o) + 7]);  // eight blocks
  const std::uint8_t order_of_tiles[4] = {5, 12, 9, 1};             // (2,3), (3,3), (2,4), (3,4)
  const std::uint16_t slot = vev_GetObjGfxSlot(o);
  unsigned wrong = 0;
  // Object tile n starts 16 words after tile n − 1, and each word must match the source tile's
  // pattern.
  for (unsigned n = 0; n < 4; ++n)
    for (unsigned k = 0; k < 16; ++k)
      wrong += hw::OBJ_VRAM.read32(slot * 8 + n * 16 + k) != (order_of_tiles[n] << 16 | k);
  CHECK_EQ(0u, wrong);
  // Each of the four cells now holds 39, tile 7 of the set, whose numbers start at 32.
  for (const auto& c : cells) CHECK_EQ(7 + 32, vev_GetMapTile(0, c[0], c[1]));

  // No tile set, or no such layer: nothing is made.
  ObjSnapshot::take();
  // Layer 1 has no tile set and layer 4 does not exist.
  CHECK_EQ(vev::NO_OBJECT, vev_CreateObjFromBg(1, 0, 0, 0, 0, 0, 0));
  CHECK_EQ(vev::NO_OBJECT, vev_CreateObjFromBg(4, 0, 0, 0, 0, 0, 0));
  CHECK(ObjSnapshot::same());
  // Layer 0 and then the first set are released.
  vev_DeInitBg(0);
  vev_DeInitTileSet(first);
}
