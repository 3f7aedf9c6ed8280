// Objects: the table, the draw order, creation, deletion, attributes and rotation sets. The copy
// into OAM is in obj.iwram.cpp.
#include "obj.h"

#include "assert.h"
#include "critical.h"
#include "hw/memories.h"
#include "hw/registers.h"
#include "map.h"

// The object table; an object's number is its index. ob::append and ob::unlink keep the entries in
// use chained through their next fields from vev_obj_first, and vev_GetObjAvailable counts that
// chain.
ObjEntry vev_obj[128];
std::uint8_t vev_obj_first = 0;

namespace {

namespace ob = vev::objs;
namespace oa = hw::oam;
namespace mo = vev::memobj;

// The arguments every creator checks, as passed.
struct Attributes {
  // The creators fill this with a brace list in exactly this field order. Every field is the same
  // type, so reordering fields would silently swap arguments.
  std::uint16_t obj_shape, obj_size, obj_mode, col_mode, pal_no, mosaic, hflip, vflip, prio,
      dbl_size, x, y;
};

// Assertion lines of a creator's checks: y, x, shape, size, mode, colours, mosaic, hflip, vflip,
// prio, then the full table.
struct CheckLines {
  // One assertion line for each check, in the order in_range runs them.
  std::int32_t range[10];
  std::int32_t table_full;
};
// The two creators share in_range and free_entry but report under their own line numbers.
constexpr CheckLines CREATE_OBJ_LINES = {{309, 310, 311, 312, 313, 314, 315, 316, 317, 318}, 339};
constexpr CheckLines FROM_GFX_SLOT_LINES = {{175, 176, 177, 178, 179, 180, 181, 182, 183, 184},
                                            191};

// Returns the condition unchanged, so a caller can both report a failed check and branch on it.
bool holds(bool condition, const char* message, const char* expression, std::int32_t line) {
  VEV_ASSERT_AS(condition, message, expression, line);
  return condition;
}

// Every check in order, each reported when it fails; true when all hold.
bool in_range(const Attributes& a, const CheckLines& lines) {
  const std::int32_t* l = lines.range;
  // Using &= rather than && lets every check run, so each failing argument is reported, not only
  // the first. pal_no and dbl_size are not among the checks.
  bool ok = holds(a.y < 256, "vev_CreateObj: y cannot be greater than 255", "y<256", l[0]);
  ok &= holds(a.x < 512, "vev_CreateObj: x cannot be greater than 512", "x<512", l[1]);
  ok &= holds(a.obj_shape < 3, "vev_CreateObj: obj_shape cannot be greater than 3", "obj_shape<3",
              l[2]);
  ok &=
      holds(a.obj_size < 4, "vev_CreateObj: obj_size cannot be greater than 4", "obj_size<4", l[3]);
  ok &= holds(a.obj_mode < 3, "vev_CreateObj: obj_mode can only be 0 - 2", "obj_mode<3", l[4]);
  ok &= holds(a.col_mode < 2, "vev_CreateObj: col_mode can only be 0 or 1", "col_mode<2", l[5]);
  ok &= holds(a.mosaic < 2, "vev_CreateObj: mosaic can only be 0 or 1", "mosaic<2", l[6]);
  ok &= holds(a.hflip < 2, "vev_CreateObj: hflip can only be 0 or 1", "hflip<2", l[7]);
  ok &= holds(a.vflip < 2, "vev_CreateObj: vflip can only be 0 or 1", "vflip<2", l[8]);
  ok &= holds(a.prio < 4, "vev_CreateObj: prio can only be 0-3", "prio<4", l[9]);
  return ok;
}

// The lowest free entry, or vev::NO_OBJECT after the report that all are taken.
std::uint8_t free_entry(const char* message, std::int32_t line) {
  // A result of ob::COUNT or more means no entry is free; the report is shown and vev::NO_OBJECT
  // is returned.
  const unsigned entryno = ob::find_free(vev_obj);
  if (!holds(entryno < ob::COUNT, message, "entryno<128", line)) return vev::NO_OBJECT;
  return static_cast<std::uint8_t>(entryno);
}

// Fills entry `entryno` as a new, shown object on graphic `gfx_slot` and appends it to the list.
void enter(std::uint8_t entryno, const Attributes& a, std::uint16_t gfx_slot) {
  // The entry is filled before ob::append links it, with next already END, so it joins the draw
  // order as a complete, visible object.
  ObjEntry& e = vev_obj[entryno];
  e.attr2 = ob::attr2_of(gfx_slot, a.prio, a.pal_no);
  e.attr0 = ob::attr0_of(a.y, a.dbl_size, a.obj_mode, a.mosaic, a.col_mode, a.obj_shape);
  e.attr1 = ob::attr1_of(a.x, a.hflip, a.vflip, a.obj_size);
  e.visible = 1;
  e.next = ob::END;
  e.taken = 1;
  ob::append(vev_obj, vev_obj_first, entryno);
}

// The entry of `objno` for the setters: any entry of the table, null past it.
ObjEntry* entry(std::uint8_t objno) { return objno < ob::COUNT ? &vev_obj[objno] : nullptr; }

// The entry of a live object, else null.
ObjEntry* live(std::uint8_t objno) {
  return ob::is_live(vev_obj, objno) ? &vev_obj[objno] : nullptr;
}

// The setters go through entry(), not live(): they change any entry in the table, taken or not,
// and ignore an objno past the table.
void set_attr0(std::uint8_t objno, std::uint16_t mask, unsigned bits) {
  if (ObjEntry* e = entry(objno)) e->attr0 = ob::replaced(e->attr0, mask, bits);
}
void set_attr1(std::uint8_t objno, std::uint16_t mask, unsigned bits) {
  if (ObjEntry* e = entry(objno)) e->attr1 = ob::replaced(e->attr1, mask, bits);
}
void set_attr2(std::uint8_t objno, std::uint16_t mask, unsigned bits) {
  if (ObjEntry* e = entry(objno)) e->attr2 = ob::replaced(e->attr2, mask, bits);
}

}  // namespace

// --- Table and lifetime ---

void vev_InitObj() {
  // Each entry is cleared and then parked in the table through the setters. Halfwords 0 to 2 of
  // its OAM entry are written directly, so OAM matches the table before any copy.
  for (unsigned k = 0; k < ob::COUNT; ++k) {
    const auto objno = static_cast<std::uint8_t>(k);
    vev_obj[k] = ObjEntry{};
    vev_SetObjX(objno, ob::PARKED);
    vev_SetObjY(objno, ob::PARKED);
    hw::OAM.write16(k * oa::ENTRY_HALFWORDS + 0, ob::PARKED);
    hw::OAM.write16(k * oa::ENTRY_HALFWORDS + 1, ob::PARKED);
    hw::OAM.write16(k * oa::ENTRY_HALFWORDS + 2, 0);
  }
  // One-dimensional mapping matches the tile order that the graphics copy expects for an object's
  // picture.
  hw::DISPCNT.set_bits(hw::dispcnt::OBJ);
  hw::DISPCNT.set_bits(hw::dispcnt::OBJ_MAPPING_1D);
  // vev_obj_first is not reset here; vev_ResetObj sets it to 0 before calling.
  vev_obj[vev_obj_first].taken = 0;
  vev_obj[vev_obj_first].next = ob::END;
}

// vev_InitMemObj clears all of OAM and object video memory, so it must run before vev_InitObj
// writes the parked entries. Otherwise that clear would wipe them.
void vev_ResetObj() {
  vev_obj_first = 0;
  vev_InitMemObj();
  vev_InitObj();
  vev_CopyObjToOAM();
}

std::uint8_t vev_CreateObj(const void* src, std::uint16_t obj_shape, std::uint16_t obj_size,
                           std::uint16_t obj_mode, std::uint16_t col_mode, std::uint16_t pal_no,
                           std::uint16_t mosaic, std::uint16_t hflip, std::uint16_t vflip,
                           std::uint16_t prio, std::uint16_t dbl_size, std::uint16_t x,
                           std::uint16_t y) {
  // The section object lasts until return, so the checks, allocation, copy and table entry all
  // happen inside it.
  const vev::InterruptsOff section;
  const Attributes a{obj_shape, obj_size, obj_mode, col_mode, pal_no, mosaic,
                     hflip,     vflip,    prio,     dbl_size, x,      y};
  // A failed check returns before anything is allocated or copied.
  if (!in_range(a, CREATE_OBJ_LINES)) return vev::NO_OBJECT;
  const std::uint16_t slot =
      vev_AllocMemObj(static_cast<std::uint8_t>(obj_shape), static_cast<std::uint8_t>(obj_size),
                      static_cast<std::uint8_t>(col_mode));
  if (slot == vev::NO_GFX) return vev::NO_OBJECT;
  // Example: shape 1, size 2, 16 colours gives index 6. That is 128 halfwords, so 64 words, which
  // is the 8 blocks of 32 bytes that vev_AllocMemObj reserved.
  mo::copy_to_block(slot, src, mo::words_for(obj_shape * 4u + obj_size, col_mode != 0));
  // The entry is sought only after the picture has been copied. If none is free, the graphic's one
  // reference is dropped again and its blocks become free, though the picture stays in video
  // memory.
  const std::uint8_t entryno = free_entry(
      "vev_CreateObj: all your OAM entries seem to be taken already!", CREATE_OBJ_LINES.table_full);
  if (entryno == vev::NO_OBJECT) {
    vev_DeAllocMemObj(slot);
    return vev::NO_OBJECT;
  }
  enter(entryno, a, slot);
  return entryno;
}

std::uint8_t vev_CreateObjFromGfxSlot(std::uint16_t gfx_slot, std::uint16_t obj_shape,
                                      std::uint16_t obj_size, std::uint16_t obj_mode,
                                      std::uint16_t col_mode, std::uint16_t pal_no,
                                      std::uint16_t mosaic, std::uint16_t hflip,
                                      std::uint16_t vflip, std::uint16_t prio,
                                      std::uint16_t dbl_size, std::uint16_t x, std::uint16_t y) {
  const vev::InterruptsOff section;
  const Attributes a{obj_shape, obj_size, obj_mode, col_mode, pal_no, mosaic,
                     hflip,     vflip,    prio,     dbl_size, x,      y};
  if (!in_range(a, FROM_GFX_SLOT_LINES)) return vev::NO_OBJECT;
  const std::uint8_t entryno =
      free_entry("vev_CreateObj: all your OAM entries seem to be taken already!",
                 FROM_GFX_SLOT_LINES.table_full);
  // The entry is found before the reference is taken. If retain fails, nothing is reported and the
  // entry stays untaken. The graphic's real size is not compared with obj_shape and obj_size.
  if (entryno == vev::NO_OBJECT || !mo::retain(gfx_slot)) return vev::NO_OBJECT;
  enter(entryno, a, gfx_slot);
  return entryno;
}

std::uint8_t vev_CreateObjFromBg(std::uint8_t bgno, std::uint16_t tile_x, std::uint16_t tile_y,
                                 std::uint16_t obj_shape, std::uint16_t obj_size,
                                 std::uint8_t clear_tiles, std::uint16_t fill_tile) {
  if (bgno >= 4 || vev_bg[bgno].ti == nullptr) return vev::NO_OBJECT;
  const TileSetInfo& ti = *vev_bg[bgno].ti;
  const unsigned col_mode = ti.col_mode != 0 ? 1 : 0;
  // The object gets mode 0, palette 0 and position 0. The picture first copied from the start of
  // video memory is overwritten by the tile loop below, which fills exactly the graphic's blocks.
  const std::uint8_t objno =
      vev_CreateObj(const_cast<const std::uint16_t*>(hw::VRAM.halfwords()), obj_shape, obj_size, 0,
                    static_cast<std::uint16_t>(col_mode), 0, 0, 0, 0, 0, 0, 0, 0);
  if (objno == vev::NO_OBJECT) return objno;

  const unsigned index = obj_shape * 4u + obj_size;
  // 32 bytes per tile with 16 colours and 64 with 256. For example, a 16×16 object in 256 colours
  // is 4 tiles × 64 bytes = 256 bytes, which is 8 blocks, the same as 4 << 1.
  const unsigned tile_bytes = 32u << col_mode;
  // Character base blocks are 16 KiB apart, which is 8192 halfwords.
  const volatile std::uint16_t* tiles = hw::VRAM.halfwords() + (ti.cbb & 3u) * 8192u;
  std::uint16_t block = vev_GetObjGfxSlot(objno);
  // Tiles are copied row by row, left to right, which gives the one-dimensional order the object
  // expects.
  for (unsigned i = 0; i < vev_memobj_objtiles_y[index]; ++i) {
    for (unsigned j = 0; j < vev_memobj_objtiles_x[index]; ++j) {
      const unsigned tile = vev_GetMapTile(bgno, static_cast<std::uint8_t>(tile_x + j),
                                           static_cast<std::uint8_t>(tile_y + i)) &
                            oa::ATTR2_TILE;
      // The tile number becomes a halfword offset. For example, tile 5 in 256 colours is 5 × 64 /
      // 2 = 160 halfwords from the character base.
      mo::copy_to_block(block, const_cast<const std::uint16_t*>(tiles + tile * tile_bytes / 2),
                        static_cast<std::uint16_t>(tile_bytes / 4));
      // The destination advances by one 32-byte block per 16-colour tile and by two per 256-colour
      // tile.
      block = static_cast<std::uint16_t>(block + tile_bytes / oa::GFX_BLOCK_BYTES);
    }
  }
  if (clear_tiles != 0) {
    for (unsigned i = 0; i < vev_memobj_objtiles_y[index]; ++i)
      for (unsigned j = 0; j < vev_memobj_objtiles_x[index]; ++j)
        vev_SetMapTile(bgno, static_cast<std::uint8_t>(tile_x + j),
                       static_cast<std::uint8_t>(tile_y + i), fill_tile);
  }
  // The object is placed over the map tiles it came from, at 8 pixels per tile.
  vev_SetObjXY(objno, static_cast<std::int16_t>(tile_x * 8u),
               static_cast<std::int16_t>(tile_y * 8u));
  return objno;
}

std::uint8_t vev_CloneObj(std::uint8_t objno, std::uint16_t x, std::uint16_t y) {
  bool ok = holds(y < 256, "vev_CloneObj: y cannot be greater than 255", "y<256", 796);
  ok &= holds(x < 512, "vev_CloneObj: x cannot be greater than 512", "x<512", 797);
  // The range checks run and report even when the source object is not live.
  if (!ok || !ob::is_live(vev_obj, objno)) return vev::NO_OBJECT;
  const std::uint8_t entryno =
      free_entry("vev_CloneObj: all your OAM entries seem to be taken already!", 803);
  if (entryno == vev::NO_OBJECT) return entryno;
  const ObjEntry& source = vev_obj[objno];
  // The clone holds its own reference to the source's graphic. If retain fails, the entry found
  // above stays untaken.
  if (!mo::retain(source.attr2 & oa::ATTR2_TILE)) return vev::NO_OBJECT;
  ObjEntry& e = vev_obj[entryno];
  e.attr2 = source.attr2;
  e.visible = source.visible;
  // The source's attributes above the Y byte are kept. y is below 256, so it fits the low byte.
  e.attr0 = static_cast<std::uint16_t>((source.attr0 & 0xFF00u) | y);
  // The bits above the 9-bit X field are kept. For example, x = 300 is 0x12C, which fits in 0x1FF.
  e.attr1 = static_cast<std::uint16_t>((source.attr1 & 0xFE00u) | x);
  e.next = ob::END;
  e.taken = 1;
  ob::append(vev_obj, vev_obj_first, entryno);
  return entryno;
}

// An objno that is not live is ignored. The graphic survives while other objects, or the holder of
// its slot, still reference it.
void vev_DeleteObj(std::uint8_t objno) {
  ObjEntry* e = live(objno);
  if (e == nullptr) return;
  vev_DeAllocMemObj(e->attr2 & oa::ATTR2_TILE);
  ob::unlink(vev_obj, vev_obj_first, objno);
  e->taken = 0;
  e->visible = 0;
}

// All three checks run and report before the move, and the move happens only if every one of them
// held.
void vev_SetObjBefore(std::uint8_t objno, std::uint8_t objno_target) {
  const bool target_live = holds(ob::is_live(vev_obj, objno_target),
                                 "vev_SetObjBefore: The obj you want to move to is not existant",
                                 "vev_obj[objno_target].taken==1", 559);
  const bool objno_live = holds(ob::is_live(vev_obj, objno),
                                "vev_SetObjBefore: The obj you want to move from is not existant",
                                "vev_obj[objno].taken==1", 560);
  const bool distinct =
      holds(objno != objno_target, "vev_SetObjBefore:You cannot put an object in front of itself",
            "objno!=objno_target", 561);
  if (target_live && objno_live && distinct)
    ob::move_before(vev_obj, vev_obj_first, objno, objno_target);
}

// --- Attributes ---

void vev_SetObjX(std::uint8_t objno, std::int16_t x) {
  // The value is masked to the X field, so a negative x wraps into it.
  set_attr1(objno, oa::ATTR1_X, static_cast<std::uint16_t>(x) & oa::ATTR1_X);
}

void vev_SetObjY(std::uint8_t objno, std::int16_t y) {
  set_attr0(objno, oa::ATTR0_Y, static_cast<std::uint16_t>(y) & oa::ATTR0_Y);
}

void vev_SetObjXY(std::uint8_t objno, std::int16_t x, std::int16_t y) {
  vev_SetObjX(objno, x);
  vev_SetObjY(objno, y);
}

void vev_SetObjMode(std::uint8_t objno, std::uint16_t obj_mode) {
  set_attr0(objno, oa::ATTR0_MODE, unsigned{obj_mode} << oa::ATTR0_MODE_SHIFT);
}

void vev_SetObjMosaic(std::uint8_t objno, std::uint8_t mosaic) {
  set_attr0(objno, oa::ATTR0_MOSAIC, mosaic * unsigned{oa::ATTR0_MOSAIC});
}

void vev_SetObjDblSize(std::uint8_t objno, std::uint8_t dbl_size) {
  set_attr0(objno, oa::ATTR0_DOUBLE_SIZE, dbl_size * unsigned{oa::ATTR0_DOUBLE_SIZE});
}

void vev_SetObjRotEnable(std::uint8_t objno, std::uint8_t on) {
  set_attr0(objno, oa::ATTR0_ROTATION, on * unsigned{oa::ATTR0_ROTATION});
}

void vev_SetObjHFlip(std::uint8_t objno, std::uint8_t hflip) {
  set_attr1(objno, oa::ATTR1_HFLIP, hflip * unsigned{oa::ATTR1_HFLIP});
}

void vev_SetObjVFlip(std::uint8_t objno, std::uint8_t vflip) {
  set_attr1(objno, oa::ATTR1_VFLIP, vflip * unsigned{oa::ATTR1_VFLIP});
}

void vev_SetObjRotSetSelect(std::uint8_t objno, std::uint8_t rotset) {
  set_attr1(objno, oa::ATTR1_ROTATION_SET, unsigned{rotset} << oa::ATTR1_ROTATION_SET_SHIFT);
}

void vev_SetObjPrio(std::uint8_t objno, std::uint8_t prio) {
  set_attr2(objno, oa::ATTR2_PRIORITY, unsigned{prio} << oa::ATTR2_PRIORITY_SHIFT);
}

void vev_UpdateObjPal16(std::uint8_t objno, std::uint8_t pal_no) {
  set_attr2(objno, oa::ATTR2_PALETTE, unsigned{pal_no} << oa::ATTR2_PALETTE_SHIFT);
}

// Like the attribute setters, this writes any entry of the table, taken or not.
void vev_SetObjVisible(std::uint8_t objno, std::uint8_t visible) {
  if (ObjEntry* e = entry(objno)) e->visible = visible;
}

// --- Graphic and palette ---

std::uint16_t vev_GetObjGfxSlot(std::uint8_t objno) {
  // The tile field holds the graphic's first block, which is its graphics slot; vev::NO_GFX is
  // returned for an objno past the table.
  const ObjEntry* e = entry(objno);
  return e != nullptr ? static_cast<std::uint16_t>(e->attr2 & oa::ATTR2_TILE) : vev::NO_GFX;
}

std::uint16_t vev_GetObjPal16(std::uint8_t objno) {
  const ObjEntry* e = entry(objno);
  return e != nullptr ? static_cast<std::uint16_t>(e->attr2 >> oa::ATTR2_PALETTE_SHIFT) : 0;
}

// The new graphic is retained before the old one is released. When gfx_slot equals the old slot,
// dropping the reference first could free blocks that are still in use. Only the priority bits
// survive; the tile and palette are replaced.
void vev_SetObjGfxSlot(std::uint8_t objno, std::uint16_t gfx_slot, std::uint8_t pal_no) {
  ObjEntry* e = live(objno);
  if (e == nullptr || !mo::retain(gfx_slot)) return;
  const std::uint16_t old_slot = e->attr2 & oa::ATTR2_TILE;
  e->attr2 = static_cast<std::uint16_t>((e->attr2 & oa::ATTR2_PRIORITY) | gfx_slot |
                                        unsigned{pal_no} << oa::ATTR2_PALETTE_SHIFT);
  vev_DeAllocMemObj(old_slot);
}

void vev_UpdateObjGfx(std::uint8_t objno, const void* src) {
  const ObjEntry* e = live(objno);
  if (e == nullptr) return;
  // An index of 12 or more does not name a shape and size, so nothing is copied.
  const unsigned index = ob::shape_index(e->attr0, e->attr1);
  if (index >= mo::SHAPE_COUNT) return;
  const bool colours_256 = (e->attr0 & oa::ATTR0_COLOURS_256) != 0;
  // The 256-colour length is twice the 16-colour one. Shifting it right by 1 gives words with 256
  // colours, and by 2 gives words with 16. For example, index 0 with 16 colours gives 32 >> 2 = 8
  // words, one 32-byte tile.
  mo::copy_to_block(
      e->attr2 & oa::ATTR2_TILE, src,
      static_cast<std::uint16_t>(vev_memobj_objsize256_u16[index] >> (colours_256 ? 1 : 2)));
}

// --- Rotation sets and counts ---

void vev_RotObjDefineSet(std::uint8_t rotset, std::uint16_t angle, std::int32_t zoom_x,
                         std::int32_t zoom_y) {
  // Set numbers past the table are ignored.
  if (rotset >= oa::ROTATION_SET_COUNT) return;
  const ob::RotationSet r = ob::rotation_set(angle, zoom_x, zoom_y);
  // Each parameter is cut to its low 16 bits when it is written.
  hw::OAM.write16(oa::rotation_halfword(rotset, 3), static_cast<std::uint16_t>(r.pd));
  hw::OAM.write16(oa::rotation_halfword(rotset, 0), static_cast<std::uint16_t>(r.pa));
  hw::OAM.write16(oa::rotation_halfword(rotset, 1), static_cast<std::uint16_t>(r.pb));
  hw::OAM.write16(oa::rotation_halfword(rotset, 2), static_cast<std::uint16_t>(r.pc));
}

std::uint8_t vev_GetObjAvailable() {
  // Free entries are the table size minus the objects on the draw-order chain.
  return static_cast<std::uint8_t>(ob::COUNT - ob::count(vev_obj, vev_obj_first));
}
