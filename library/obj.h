// Objects (sprites): the library's table of 128 objects and their draw order, the four ways of
// creating one, attribute setters, rotation sets and the copy into object attribute memory.
//
// Every live object sits once in one list from vev_obj_first along `next`; the copy writes the
// shown ones into OAM in that order, so the first is drawn in front of the others of its priority.
// Each object holds one reference to its graphic in object video memory (memory.h).
//
// An object number that is not a live entry (never created, deleted, 128 or more) is safe to pass
// anywhere: nothing outside vev_obj is written and the list stays intact. A creator that makes
// nothing (a failed check, no room) returns vev::NO_OBJECT, which every operation ignores.
#pragma once

#include <cstdint>

#include "memory.h"
#include "rot_tables.h"
#include "start/fast_call.h"

// One object: the images of its OAM attributes 0 … 2, whether it is shown, and its links in the
// draw order.
struct ObjEntry {
  std::uint8_t taken;    // 1: in use
  std::uint8_t visible;  // nonzero: written to OAM by vev_CopyObjToOAM
  std::uint16_t attr0;   // y, rotation, double size, mode, mosaic, colour mode, shape
  std::uint16_t attr1;   // x, rotation set or flips, size
  std::uint16_t attr2;   // graphics slot, priority, palette bank
  std::uint8_t prev;     // the object in front; meaningless for the first object
  std::uint8_t next;     // the object behind; 0xFF for the last
};
static_assert(sizeof(ObjEntry) == 10);

// The object table: 128 entries, by object number.
extern ObjEntry vev_obj[128];
// The first object of the draw order. The list is empty exactly when this entry is not taken.
extern std::uint8_t vev_obj_first;

// Resets every entry (parked at x = y = 241, beyond the screen, also in OAM), switches the object
// layer on with one-dimensional tile mapping and ends the list at the head. Used by vev_ResetObj.
void vev_InitObj();
// No object, no graphic, nothing visible: the head at entry 0, object memory and OAM cleared,
// the table reset and copied to OAM.
void vev_ResetObj();

// Creates an object with a graphic of its own, copied from `src` (word-aligned tiles in
// one-dimensional order, 4 or 8 bits a pixel as col_mode says), behind all others in the draw
// order, shown, rotation off, and returns its number. Ranges: obj_shape 0 … 2, obj_size 0 … 3,
// obj_mode 0 … 2, col_mode, mosaic, hflip, vflip 0 … 1, prio 0 … 3, x 0 … 511, y 0 … 255; pal_no
// keeps its low 4 bits; dbl_size is placed unchecked. Runs with interrupts off. A value out of
// range (each one reported in that order), no room for the graphic, or all 128 entries taken:
// the assertion screen, then vev::NO_OBJECT with no object and no graphic left behind.
std::uint8_t vev_CreateObj(const void* src, std::uint16_t obj_shape, std::uint16_t obj_size,
                           std::uint16_t obj_mode, std::uint16_t col_mode, std::uint16_t pal_no,
                           std::uint16_t mosaic, std::uint16_t hflip, std::uint16_t vflip,
                           std::uint16_t prio, std::uint16_t dbl_size, std::uint16_t x,
                           std::uint16_t y);
// As vev_CreateObj, on the existing graphic at `gfx_slot` (which gains a reference; shape, size
// and colour mode must describe it). A slot that starts no live graphic, or one with 255
// references already: vev::NO_OBJECT without a report.
std::uint8_t vev_CreateObjFromGfxSlot(std::uint16_t gfx_slot, std::uint16_t obj_shape,
                                      std::uint16_t obj_size, std::uint16_t obj_mode,
                                      std::uint16_t col_mode, std::uint16_t pal_no,
                                      std::uint16_t mosaic, std::uint16_t hflip,
                                      std::uint16_t vflip, std::uint16_t prio,
                                      std::uint16_t dbl_size, std::uint16_t x, std::uint16_t y);
// Turns the rectangle of layer `bgno` whose top-left cell is (tile_x, tile_y), as large as the
// object, into an object at the same screen position (palette bank 0, priority 0): its tiles are
// copied row by row as the layer shows them (each cell's tile number, counted from the tile set's
// character base block; flip and palette bits are ignored). With clear_tiles the cells are then
// set to `fill_tile`. Cells outside the map read as tile 0 and are not written. A layer above 3
// or without a tile set, or a failed creation: vev::NO_OBJECT and the map unchanged.
std::uint8_t vev_CreateObjFromBg(std::uint8_t bgno, std::uint16_t tile_x, std::uint16_t tile_y,
                                 std::uint16_t obj_shape, std::uint16_t obj_size,
                                 std::uint8_t clear_tiles, std::uint16_t fill_tile);
// A copy of object `objno` at (x, y) (x 0 … 511, y 0 … 255) sharing its graphic (one more
// reference), attributes and visibility, behind all others. Out of range x or y, or no free
// entry: the assertion screen, then vev::NO_OBJECT. A source that is not a live object, or whose
// graphic has 255 references: vev::NO_OBJECT without a report.
std::uint8_t vev_CloneObj(std::uint8_t objno, std::uint16_t x, std::uint16_t y);
// Frees the object and its reference to its graphic; it leaves the screen at the next
// vev_CopyObjToOAM. A number that is no live object: nothing.
void vev_DeleteObj(std::uint8_t objno);
// Moves object `objno` in the draw order to stand directly in front of `objno_target`. Either not
// a live object, or both the same: the assertion screen, and the order is left as it was.
void vev_SetObjBefore(std::uint8_t objno, std::uint8_t objno_target);

// Attribute setters: each edits the object's shadow words only (OAM at the next copy). Values are
// placed unmasked beyond their byte (callers keep them in range); x and y are cut to 9 and 8 bits
// (x −256 … −1 are the positions left of the screen).
void vev_SetObjX(std::uint8_t objno, std::int16_t x);
void vev_SetObjY(std::uint8_t objno, std::int16_t y);
void vev_SetObjXY(std::uint8_t objno, std::int16_t x, std::int16_t y);
// 0 normal, 1 semi-transparent, 2 object window.
void vev_SetObjMode(std::uint8_t objno, std::uint16_t obj_mode);
// 1: the object takes the mosaic effect, 0: it does not.
void vev_SetObjMosaic(std::uint8_t objno, std::uint8_t mosaic);
// 1: a rotated object is drawn in a box twice its size, so that its corners are not cut.
void vev_SetObjDblSize(std::uint8_t objno, std::uint8_t dbl_size);
// 1: the object is drawn through its rotation set, 0: plainly (with its flips).
void vev_SetObjRotEnable(std::uint8_t objno, std::uint8_t on);
// The flips share bits 12 and 13 of attribute 1 with the rotation set: flips while rotation is
// off, part of the set number while it is on.
void vev_SetObjHFlip(std::uint8_t objno, std::uint8_t hflip);
void vev_SetObjVFlip(std::uint8_t objno, std::uint8_t vflip);
// Rotation set 0 … 31, used while rotation is on.
void vev_SetObjRotSetSelect(std::uint8_t objno, std::uint8_t rotset);
// 0 in front … 3 behind.
void vev_SetObjPrio(std::uint8_t objno, std::uint8_t prio);
// 16-colour palette bank 0 … 15.
void vev_UpdateObjPal16(std::uint8_t objno, std::uint8_t pal_no);
// Nonzero: written to OAM by the copy; 0: skipped, taking no OAM entry.
void vev_SetObjVisible(std::uint8_t objno, std::uint8_t visible);

// The first block of the object's graphic (0 … 1023); vev::NO_GFX for a number of 128 or more.
std::uint16_t vev_GetObjGfxSlot(std::uint8_t objno);
// The object's 16-colour palette bank; 0 for a number of 128 or more.
std::uint16_t vev_GetObjPal16(std::uint8_t objno);
// Switches a live object to the graphic at `gfx_slot` (its shape, size and colour mode must
// match) and palette bank `pal_no`, keeping its priority; the new graphic gains the object's
// reference before the old one loses it, so the object's own slot keeps its count. A slot that
// starts no live graphic (or has 255 references), or an object that is not live: nothing.
void vev_SetObjGfxSlot(std::uint8_t objno, std::uint16_t gfx_slot, std::uint8_t pal_no);
// Copies a new picture from `src` (as for vev_CreateObj) over the live object's graphic, at once;
// every object sharing the graphic shows it.
void vev_UpdateObjGfx(std::uint8_t objno, const void* src);

// Writes rotation set `rotset` (0 … 31) into OAM at once: `angle` in degrees (360 or more taken
// modulo 360), zoom_x and zoom_y with 8 fraction bits (256 = 1:1). A set above 31 is not written.
void vev_RotObjDefineSet(std::uint8_t rotset, std::uint16_t angle, std::int32_t zoom_x,
                         std::int32_t zoom_y);
// Parks all 128 OAM entries off screen, then writes the shown objects' attributes into OAM
// entries 0, 1, 2 … in draw order. Rotation sets are not touched. Call once a frame during the
// vertical blank.
VEV_FAST_CALL void vev_CopyObjToOAM();
// Free entries: 128 minus the objects in the draw order.
std::uint8_t vev_GetObjAvailable();

namespace vev {

// What a creator returns when it made no object; no operation acts on it.
inline constexpr std::uint8_t NO_OBJECT = 0xFF;

// The table and list logic, pure code over any table of 128 entries and its head, so the host
// tests run it. Walks stop after 128 steps whatever the links say.
namespace objs {

inline constexpr unsigned COUNT = 128;
inline constexpr std::uint8_t END = 0xFF;  // `next` of the last object
// OAM position of a parked entry, beyond the 240×160 screen.
inline constexpr std::uint16_t PARKED = 241;
inline constexpr std::uint32_t PARKED_WORD = 0x00F100F1;  // attributes 0 and 1 of a parked entry

constexpr bool is_live(const ObjEntry* obj, unsigned objno) {
  return objno < COUNT && obj[objno].taken != 0;
}

// The lowest free entry; COUNT when all are taken.
constexpr unsigned find_free(const ObjEntry* obj) {
  unsigned k = 0;
  while (k < COUNT && obj[k].taken != 0) ++k;
  return k;
}

// The last object of a non-empty list.
constexpr std::uint8_t tail(const ObjEntry* obj, std::uint8_t first) {
  std::uint8_t k = first;
  for (unsigned steps = 0; steps < COUNT && obj[k].next < COUNT; ++steps) k = obj[k].next;
  return k;
}

// Keeps the compiler from moving a store across it: the link store after it publishes what the
// stores before it prepared, to a walk from an interrupt handler.
inline void publish_barrier() { asm volatile("" ::: "memory"); }

// Puts the filled entry `objno` (its `next` END) at the end of the list.
inline void append(ObjEntry* obj, std::uint8_t& first, std::uint8_t objno) {
  if (obj[first].taken == 0 || first == objno) {
    publish_barrier();
    first = objno;
    return;
  }
  const std::uint8_t last = tail(obj, first);
  obj[objno].prev = last;
  publish_barrier();
  obj[last].next = objno;
}

// Takes the live object `objno` out of the list. The only object leaves the head where it is
// (the list is then empty once the entry is freed).
inline void unlink(ObjEntry* obj, std::uint8_t& first, std::uint8_t objno) {
  ObjEntry& e = obj[objno];
  if (objno == first) {
    if (e.next != END) first = e.next;
  } else if (e.next == END) {
    obj[e.prev].next = END;
  } else {
    obj[e.prev].next = e.next;
    obj[e.next].prev = e.prev;
  }
}

// Moves live object `objno` directly in front of live object `target` (distinct).
inline void move_before(ObjEntry* obj, std::uint8_t& first, std::uint8_t objno,
                        std::uint8_t target) {
  ObjEntry& e = obj[objno];
  ObjEntry& t = obj[target];
  if (e.next == target) return;
  const std::uint8_t old_next = e.next;
  const bool was_first = objno == first;
  if (e.next == END) {
    obj[e.prev].next = END;
  } else {
    if (!was_first) obj[e.prev].next = e.next;
    obj[e.next].prev = e.prev;
  }
  if (target == first) {
    e.next = target;
    t.prev = objno;
    publish_barrier();
    first = objno;
    return;
  }
  if (was_first) first = old_next;
  const std::uint8_t before = t.prev;
  e.prev = before;
  e.next = target;
  t.prev = objno;
  publish_barrier();
  obj[before].next = objno;
}

// Objects in the list.
constexpr unsigned count(const ObjEntry* obj, std::uint8_t first) {
  if (first >= COUNT || obj[first].taken == 0) return 0;
  unsigned n = 1;
  for (std::uint8_t k = first; n < COUNT && obj[k].next < COUNT; k = obj[k].next) ++n;
  return n;
}

// Attribute words of a new object.
constexpr std::uint16_t attr0_of(unsigned y, unsigned dbl_size, unsigned obj_mode, unsigned mosaic,
                                 unsigned col_mode, unsigned obj_shape) {
  return static_cast<std::uint16_t>(y | dbl_size * 0x200u | obj_mode << hw::oam::ATTR0_MODE_SHIFT |
                                    mosaic * hw::oam::ATTR0_MOSAIC |
                                    col_mode << hw::oam::ATTR0_COLOURS_256_SHIFT |
                                    obj_shape << hw::oam::ATTR0_SHAPE_SHIFT);
}
constexpr std::uint16_t attr1_of(unsigned x, unsigned hflip, unsigned vflip, unsigned obj_size) {
  return static_cast<std::uint16_t>(x | hflip * hw::oam::ATTR1_HFLIP |
                                    vflip * hw::oam::ATTR1_VFLIP |
                                    obj_size << hw::oam::ATTR1_SIZE_SHIFT);
}
constexpr std::uint16_t attr2_of(unsigned gfx_slot, unsigned prio, unsigned pal_no) {
  return static_cast<std::uint16_t>(gfx_slot | prio << hw::oam::ATTR2_PRIORITY_SHIFT |
                                    pal_no << hw::oam::ATTR2_PALETTE_SHIFT);
}

// `word` with the bits of `mask` replaced by `bits` (unmasked, as the setters place values).
constexpr std::uint16_t replaced(std::uint16_t word, std::uint16_t mask, unsigned bits) {
  return static_cast<std::uint16_t>((word & ~unsigned{mask}) | bits);
}

// Shape-table index of an object from its attribute words; 12 or more for an invalid shape.
constexpr unsigned shape_index(std::uint16_t attr0, std::uint16_t attr1) {
  return (attr0 >> hw::oam::ATTR0_SHAPE_SHIFT) * 4u + (attr1 >> hw::oam::ATTR1_SIZE_SHIFT);
}

// The four matrix values of a rotation set: PA, PB, PC, PD.
struct RotationSet {
  std::int16_t pa, pb, pc, pd;
};
constexpr RotationSet rotation_set(std::uint16_t angle, std::int32_t zoom_x, std::int32_t zoom_y) {
  const unsigned a = angle < 360u ? angle : angle % 360u;
  const std::int32_t sn = SIN_SFP32[a];
  const std::int32_t cs = COS_SFP32[a];
  auto scaled = [](std::int32_t zoom, std::int32_t v) {
    return static_cast<std::int16_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(zoom) *
                                                               static_cast<std::uint32_t>(v)) >>
                                     8);
  };
  return {scaled(zoom_x, cs), scaled(zoom_x, sn), scaled(zoom_y, -sn), scaled(zoom_y, cs)};
}

}  // namespace objs
}  // namespace vev
