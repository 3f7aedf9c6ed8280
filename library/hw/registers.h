// Every hardware register the system touches, under the platform's names, bound to its address
// with its width and access. 16 bits unless declared otherwise.
#pragma once

#include "register.h"

namespace hw {

// Display
inline constexpr RW16<0x04000000> DISPCNT;
inline constexpr RW16<0x04000004> DISPSTAT;
inline constexpr RO16<0x04000006> VCOUNT;

// Backgrounds: control, scroll, and the affine parameters of layers 2 and 3
inline constexpr RegisterArray<std::uint16_t, 0x04000008, 4, 2> BGCNT;
inline constexpr RegisterArray<std::uint16_t, 0x04000010, 4, 4, Access::WriteOnly> BGHOFS;
inline constexpr RegisterArray<std::uint16_t, 0x04000012, 4, 4, Access::WriteOnly> BGVOFS;

// The affine block of a rotation layer: PA, PB, PC, PD (8.8 fixed point) and the reference
// point X, Y (32-bit, 8 fraction bits). Only layers 2 and 3 have one.
struct BgAffineRegisters {
  RegisterAt<std::uint16_t, Access::WriteOnly> pa, pb, pc, pd;
  RegisterAt<std::uint32_t, Access::WriteOnly> x, y;
};
constexpr BgAffineRegisters bg_affine(unsigned layer) {
  const std::uintptr_t base = 0x04000000 + 16 * layer;
  return {{base + 0}, {base + 2}, {base + 4}, {base + 6}, {base + 8}, {base + 12}};
}
inline constexpr WO16<0x04000020> BG2PA;
inline constexpr WO16<0x04000022> BG2PB;
inline constexpr WO16<0x04000024> BG2PC;
inline constexpr WO16<0x04000026> BG2PD;
inline constexpr WO32<0x04000028> BG2X;
inline constexpr WO32<0x0400002C> BG2Y;
inline constexpr WO16<0x04000030> BG3PA;
inline constexpr WO16<0x04000032> BG3PB;
inline constexpr WO16<0x04000034> BG3PC;
inline constexpr WO16<0x04000036> BG3PD;
inline constexpr WO32<0x04000038> BG3X;
inline constexpr WO32<0x0400003C> BG3Y;

// Windows, mosaic and blending
inline constexpr WO16<0x04000040> WIN0H;
inline constexpr WO16<0x04000042> WIN1H;
inline constexpr WO16<0x04000044> WIN0V;
inline constexpr WO16<0x04000046> WIN1V;
inline constexpr RW16<0x04000048> WININ;
inline constexpr RW16<0x0400004A> WINOUT;
inline constexpr WO16<0x0400004C> MOSAIC;
inline constexpr RW16<0x04000050> BLDCNT;
inline constexpr RW16<0x04000052> BLDALPHA;
inline constexpr WO16<0x04000054> BLDY;

// Sound
inline constexpr RW16<0x04000080> SOUNDCNT_L;
inline constexpr RW16<0x04000082> SOUNDCNT_H;
inline constexpr RW16<0x04000084> SOUNDCNT_X;
inline constexpr WO32<0x040000A0> FIFO_A;
inline constexpr WO32<0x040000A4> FIFO_B;

// DMA channels 0 to 3: source, destination, word count and control
struct DmaRegisters {
  RegisterAt<std::uint32_t, Access::WriteOnly> sad, dad;
  RegisterAt<std::uint16_t, Access::WriteOnly> cnt_l;
  RegisterAt<std::uint16_t, Access::ReadWrite> cnt_h;
  RegisterAt<std::uint32_t, Access::WriteOnly> cnt;  // count and control in one store
};
constexpr DmaRegisters dma(unsigned channel) {
  const std::uintptr_t base = 0x040000B0 + 12 * channel;
  return {{base + 0}, {base + 4}, {base + 8}, {base + 10}, {base + 8}};
}
inline constexpr DmaRegisters DMA0 = dma(0);
inline constexpr DmaRegisters DMA1 = dma(1);
inline constexpr DmaRegisters DMA2 = dma(2);
inline constexpr DmaRegisters DMA3 = dma(3);

// Timers 0 to 3: CNT_L reads the counter and writes the reload value
inline constexpr RegisterArray<std::uint16_t, 0x04000100, 4, 4> TMCNT_L;
inline constexpr RegisterArray<std::uint16_t, 0x04000102, 4, 4> TMCNT_H;
inline constexpr RW16<0x04000100> TM0CNT_L;
inline constexpr RW16<0x04000102> TM0CNT_H;
inline constexpr RW16<0x0400010C> TM3CNT_L;
inline constexpr RW16<0x0400010E> TM3CNT_H;

// Serial link and keys
inline constexpr RW32<0x04000120> SIODATA32;
inline constexpr RW16<0x04000128> SIOCNT;
inline constexpr RW16<0x0400012A> SIODATA8;
inline constexpr RO16<0x04000130> KEYINPUT;
inline constexpr RW16<0x04000132> KEYCNT;
inline constexpr RW16<0x04000134> RCNT;

// Interrupts and wait states
inline constexpr RW16<0x04000200> IE;
inline constexpr RW16<0x04000202> IF;
inline constexpr RW16<0x04000204> WAITCNT;
// WAITCNT bits 0–1: save-memory wait states; 3 = 8 cycles an access.
inline constexpr std::uint16_t WAITCNT_SRAM_8_CYCLES = 0x0003;
inline constexpr RW16<0x04000208> IME;

// KEYINPUT bits, 0 while the key is held
enum Key : std::uint16_t {
  KEY_A = 1u << 0,
  KEY_B = 1u << 1,
  KEY_SELECT = 1u << 2,
  KEY_START = 1u << 3,
  KEY_RIGHT = 1u << 4,
  KEY_LEFT = 1u << 5,
  KEY_UP = 1u << 6,
  KEY_DOWN = 1u << 7,
  KEY_R = 1u << 8,
  KEY_L = 1u << 9,
};
inline constexpr std::uint16_t KEY_ALL = 0x03FF;

}  // namespace hw
