// The console's memories. Palette RAM, video RAM and OAM sit on a 16-bit bus that doubles or
// drops byte stores, so their types offer 16- and 32-bit access only (a byte change is a 16-bit
// read, the byte replaced, a 16-bit write). Save memory has an 8-bit bus and offers byte access
// only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "register.h"

namespace hw {

// A memory on the 16-bit bus at `Base`, `Bytes` long, addressed by 16- or 32-bit index.
template <std::uintptr_t Base, std::size_t Bytes>
struct Memory16 {
  static constexpr std::uintptr_t base = Base;        // first address
  static constexpr std::size_t size_bytes = Bytes;    // length in bytes
  static constexpr std::size_t size_u16 = Bytes / 2;  // length in halfwords

  // The memory as halfwords or words.
  volatile std::uint16_t* halfwords() const {
    return reinterpret_cast<volatile std::uint16_t*>(Base);
  }
  volatile std::uint32_t* words() const { return reinterpret_cast<volatile std::uint32_t*>(Base); }

  // Halfword or word `index` read or written.
  std::uint16_t read16(std::size_t index) const { return halfwords()[index]; }
  void write16(std::size_t index, std::uint16_t value) const { halfwords()[index] = value; }
  std::uint32_t read32(std::size_t index) const { return words()[index]; }
  void write32(std::size_t index, std::uint32_t value) const { words()[index] = value; }

  // Byte `byte_offset`, read from the halfword that holds it.
  std::uint8_t read8(std::size_t byte_offset) const {
    return static_cast<std::uint8_t>(read16(byte_offset >> 1) >> ((byte_offset & 1) * 8));
  }
  // Replaces one byte by a 16-bit read-modify-write of the halfword that holds it.
  void write8(std::size_t byte_offset, std::uint8_t value) const {
    const unsigned shift = (byte_offset & 1) * 8;
    const std::uint16_t old = read16(byte_offset >> 1);
    write16(byte_offset >> 1,
            static_cast<std::uint16_t>((old & ~(0xFFu << shift)) | (unsigned{value} << shift)));
  }
};

// Background and object palettes: 256 colours of 16 bits each.
inline constexpr Memory16<0x05000000, 0x200> BG_PALETTE;
inline constexpr Memory16<0x05000200, 0x200> OBJ_PALETTE;
// A colour: three 5-bit components, bit 15 unused.
namespace colour {
inline constexpr Field16 RED{0, 5};            // 0 … 31
inline constexpr Field16 GREEN{5, 5};          // 0 … 31
inline constexpr Field16 BLUE{10, 5};          // 0 … 31
inline constexpr unsigned COMPONENT_MAX = 31;  // the brightest component
}  // namespace colour

// Video RAM: background tiles and maps (32 screen base blocks of 2 KiB, 4 character base
// blocks of 16 KiB), then object tiles. Bitmap pages start at 0x06000000 and 0x0600A000.
inline constexpr Memory16<0x06000000, 0x18000> VRAM;
inline constexpr Memory16<0x06000000, 0x10000> BG_VRAM;
inline constexpr Memory16<0x06010000, 0x8000> OBJ_VRAM;
inline constexpr Memory16<0x06000000, 0xA000> BITMAP_PAGE0;
inline constexpr Memory16<0x0600A000, 0xA000> BITMAP_PAGE1;
inline constexpr std::size_t SCREEN_WIDTH = 240;
inline constexpr std::size_t SCREEN_HEIGHT = 160;
// Bitmap mode 5: 160 × 128 pixels of 16 bits per page.
inline constexpr std::size_t MODE5_WIDTH = 160;
inline constexpr std::size_t MODE5_HEIGHT = 128;
// An entry of a text layer's map (a rotation layer's map holds tile numbers of 8 bits).
namespace screen_entry {
inline constexpr Field16 TILE{0, 10};             // tile number in the character base block
inline constexpr std::uint16_t HFLIP = 1u << 10;  // mirrored left to right
inline constexpr std::uint16_t VFLIP = 1u << 11;  // mirrored top to bottom
inline constexpr Field16 PALETTE{12, 4};          // 16-colour bank
}  // namespace screen_entry

// Object attribute memory: 128 entries of 8 bytes.
inline constexpr Memory16<0x07000000, 0x400> OAM;

// Objects: the attribute words of an OAM entry, the rotation sets kept in the entries' fourth
// halfwords, and the graphics blocks of object video memory.
namespace oam {
inline constexpr unsigned ENTRY_COUNT = 128;    // entries of OAM
inline constexpr unsigned ENTRY_HALFWORDS = 4;  // attributes 0, 1, 2 and one rotation value
// Attribute 0
inline constexpr std::uint16_t ATTR0_Y = 0x00FF;
inline constexpr std::uint16_t ATTR0_ROTATION = 1u << 8;  // rotation and scaling on
inline constexpr std::uint16_t ATTR0_DOUBLE_SIZE = 1u << 9;
inline constexpr unsigned ATTR0_MODE_SHIFT = 10;  // 2 bits: normal, semi-transparent, window
inline constexpr std::uint16_t ATTR0_MODE = 3u << ATTR0_MODE_SHIFT;
inline constexpr std::uint16_t ATTR0_MOSAIC = 1u << 12;
inline constexpr unsigned ATTR0_COLOURS_256_SHIFT = 13;
inline constexpr std::uint16_t ATTR0_COLOURS_256 = 1u << ATTR0_COLOURS_256_SHIFT;
inline constexpr unsigned ATTR0_SHAPE_SHIFT = 14;  // 0 square, 1 wide, 2 tall
inline constexpr std::uint16_t ATTR0_SHAPE = 3u << ATTR0_SHAPE_SHIFT;
// Attribute 1
inline constexpr std::uint16_t ATTR1_X = 0x01FF;
inline constexpr unsigned ATTR1_ROTATION_SET_SHIFT = 9;  // 5 bits, while rotation is on
inline constexpr std::uint16_t ATTR1_ROTATION_SET = 0x1Fu << ATTR1_ROTATION_SET_SHIFT;
inline constexpr std::uint16_t ATTR1_HFLIP = 1u << 12;  // while rotation is off
inline constexpr std::uint16_t ATTR1_VFLIP = 1u << 13;
inline constexpr unsigned ATTR1_SIZE_SHIFT = 14;
inline constexpr std::uint16_t ATTR1_SIZE = 3u << ATTR1_SIZE_SHIFT;
// Attribute 2
inline constexpr std::uint16_t ATTR2_TILE = 0x03FF;   // first 32-byte block of the graphic
inline constexpr unsigned ATTR2_PRIORITY_SHIFT = 10;  // 2 bits: 0 in front
inline constexpr std::uint16_t ATTR2_PRIORITY = 3u << ATTR2_PRIORITY_SHIFT;  // the priority
inline constexpr unsigned ATTR2_PALETTE_SHIFT = 12;                          // 16-colour bank
inline constexpr std::uint16_t ATTR2_PALETTE = 0xFu << ATTR2_PALETTE_SHIFT;  // the bank
// Rotation set n (0 … 31): PA, PB, PC, PD in the fourth halfwords of entries 4n … 4n + 3.
inline constexpr unsigned ROTATION_SET_COUNT = 32;
constexpr std::size_t rotation_halfword(unsigned set, unsigned k) {
  return (4 * set + k) * ENTRY_HALFWORDS + 3;
}
// Object video memory in blocks of 32 bytes, one 16-colour tile each; a block number is the tile
// number of attribute 2 (one-dimensional tile mapping).
inline constexpr unsigned GFX_BLOCK_COUNT = 1024;
inline constexpr unsigned GFX_BLOCK_BYTES = 32;
// The first block beside the frame buffers of the bitmap modes, which take the lower half.
inline constexpr unsigned GFX_BITMAP_MODE_FIRST_BLOCK = 512;
}  // namespace oam

// Battery-backed save memory, 8-bit access only.
struct SaveMemory {
  static constexpr std::uintptr_t base = 0x0E000000;  // first address
  static constexpr std::size_t size_bytes = 0x8000;   // 32 KiB
  // Byte `offset` read or written.
  std::uint8_t read(std::size_t offset) const {
    return reinterpret_cast<volatile std::uint8_t*>(base)[offset];
  }
  void write(std::size_t offset, std::uint8_t value) const {
    reinterpret_cast<volatile std::uint8_t*>(base)[offset] = value;
  }
};
inline constexpr SaveMemory SRAM;  // the cartridge's save memory

// Work RAM and cartridge space, for code that asks where it runs.
inline constexpr std::uintptr_t EWRAM_START = 0x02000000;
inline constexpr std::uintptr_t EWRAM_END = 0x02040000;
inline constexpr std::uintptr_t IWRAM_START = 0x03000000;
inline constexpr std::uintptr_t IWRAM_END = 0x03008000;
inline constexpr std::uintptr_t ROM_START = 0x08000000;
inline constexpr std::uintptr_t ROM_MIRROR = 0x0A000000;
inline constexpr std::uintptr_t ROM_SIZE = 0x02000000;  // 32 MiB, seen again at each mirror

// The BIOS's interrupt entry, where the processor goes on every interrupt: it saves r0-r3, r12 and
// its return address, calls the routine in the vector word at the top of internal work RAM and
// returns with `subs pc, lr, #4`. Code may branch here in interrupt mode to enter as the
// processor does.
inline constexpr std::uintptr_t BIOS_IRQ_ENTRY = 0x00000018;

// True for an address in cartridge space (bit 27 set: 0x08000000 and up).
constexpr bool in_cartridge_space(std::uintptr_t address) { return (address & ROM_START) != 0; }

// True for an address in cartridge ROM proper (0x08000000 to 0x09FFFFFF), not its mirrors.
constexpr bool in_cartridge_rom(std::uintptr_t address) {
  return address >= ROM_START && address < ROM_START + ROM_SIZE;
}
// The same ROM byte seen through the mirror at 0x0A000000, which has its own wait states.
constexpr std::uintptr_t rom_mirror_address(std::uintptr_t rom_address) {
  return rom_address - ROM_START + ROM_MIRROR;
}

}  // namespace hw
