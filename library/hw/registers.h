// Every hardware register the system touches, under the platform's names, bound to its address
// with its width and access, and the register's fields and bits beside it, in a namespace named
// after the register (hw::dispcnt::MODE). 16 bits unless declared otherwise.
#pragma once

#include <optional>

#include "register.h"

namespace hw {

// Display control: video mode, frame, object mapping, forced blank, layer and window enables.
inline constexpr RW16<0x04000000> DISPCNT;
namespace dispcnt {
inline constexpr Field16 MODE{0, 3};                         // 0 … 2 tiled, 3 … 5 bitmap
inline constexpr std::uint16_t FRAME_SELECT = 1u << 4;       // page shown in modes 4 and 5
inline constexpr std::uint16_t HBLANK_OAM_ACCESS = 1u << 5;  // OAM accessible in horizontal blank
inline constexpr std::uint16_t OBJ_MAPPING_1D = 1u << 6;  // 1D object tiles; clear: a 32×32 grid
inline constexpr std::uint16_t FORCED_BLANK = 1u << 7;    // display off (white), memories free
// Layer, object and window enables.
inline constexpr std::uint16_t BG0 = 1u << 8;
inline constexpr std::uint16_t BG1 = 1u << 9;
inline constexpr std::uint16_t BG2 = 1u << 10;
inline constexpr std::uint16_t BG3 = 1u << 11;
inline constexpr std::uint16_t OBJ = 1u << 12;
inline constexpr std::uint16_t WIN0 = 1u << 13;
inline constexpr std::uint16_t WIN1 = 1u << 14;
inline constexpr std::uint16_t OBJ_WIN = 1u << 15;
inline constexpr std::uint16_t ALL_BGS = BG0 | BG1 | BG2 | BG3;  // the four background enables
// The enable bit of background layer `layer` (0 … 3).
constexpr std::uint16_t bg(unsigned layer) { return static_cast<std::uint16_t>(BG0 << layer); }
}  // namespace dispcnt

// The first bitmap mode: modes 3 … 5 keep their frame buffers partly in object video memory.
namespace dispcnt {
inline constexpr unsigned FIRST_BITMAP_MODE = 3;  // modes 3, 4 and 5 are bitmap modes
}  // namespace dispcnt

// Display status: blanking and counter-match flags (read-only), their interrupt enables, and the
// line the counter match is for.
inline constexpr RW16<0x04000004> DISPSTAT;
namespace dispstat {
inline constexpr std::uint16_t IN_VBLANK = 1u << 0;     // in the vertical blank (lines 160 … 227)
inline constexpr std::uint16_t IN_HBLANK = 1u << 1;     // in the horizontal blank of a line
inline constexpr std::uint16_t VCOUNT_MATCH = 1u << 2;  // VCOUNT equals VCOUNT_SETTING
inline constexpr std::uint16_t FLAGS = IN_VBLANK | IN_HBLANK | VCOUNT_MATCH;  // the read-only ones
inline constexpr std::uint16_t VBLANK_IRQ = 1u << 3;  // interrupt request at the vertical blank
inline constexpr std::uint16_t HBLANK_IRQ = 1u << 4;  // interrupt request at every horizontal blank
inline constexpr std::uint16_t VCOUNT_IRQ = 1u << 5;  // interrupt request at the counter match
inline constexpr std::uint16_t IRQ_ENABLES = VBLANK_IRQ | HBLANK_IRQ | VCOUNT_IRQ;  // all three
// The interrupt enable of display source `intno` (0 vertical blank, 1 horizontal blank, 2 match).
constexpr std::uint16_t irq_enable(unsigned intno) {
  return static_cast<std::uint16_t>(VBLANK_IRQ << intno);
}
inline constexpr Field16 VCOUNT_SETTING{8, 8};
}  // namespace dispstat

// The scan line being drawn: 0 … 159 visible, 160 … 227 the vertical blank.
inline constexpr RO16<0x04000006> VCOUNT;
namespace vcount {
inline constexpr std::uint16_t VBLANK_FIRST = 160;  // the line the vertical blank starts on
inline constexpr std::uint16_t LINES = 228;         // lines a frame
}  // namespace vcount

// Background control, one register a layer.
inline constexpr RegisterArray<std::uint16_t, 0x04000008, 4, 2> BGCNT;
namespace bgcnt {
inline constexpr Field16 PRIORITY{0, 2};      // 0 in front
inline constexpr Field16 CHAR_BASE{2, 2};     // 16 KiB character base block
inline constexpr Field16 MOSAIC{6, 1};        // the layer takes the mosaic effect
inline constexpr Field16 COLOURS_256{7, 1};   // 0: 16 colours, 1: 256 colours
inline constexpr Field16 SCREEN_BASE{8, 5};   // 2 KiB screen base block
inline constexpr Field16 WRAP{13, 1};         // rotation layers only
inline constexpr Field16 SCREEN_SIZE{14, 2};  // text maps 256×256, 512×256, 256×512, 512×512
}  // namespace bgcnt

// Background scroll offsets, text layers.
inline constexpr RegisterArray<std::uint16_t, 0x04000010, 4, 4, Access::WriteOnly> BGHOFS;
inline constexpr RegisterArray<std::uint16_t, 0x04000012, 4, 4, Access::WriteOnly> BGVOFS;
inline constexpr std::uint16_t BG_OFFSET_MASK = 0x01FF;  // the 9 bits the display uses

// The affine block of a rotation layer: PA, PB, PC, PD (8.8 fixed point) and the reference
// point X, Y (32-bit, 8 fraction bits). Only layers 2 and 3 have one.
struct BgAffineRegisters {
  // The transformation matrix, 8.8 fixed point: PA and PB step along a screen line, PC and PD
  // down the screen.
  RegisterAt<std::uint16_t, Access::WriteOnly> pa;
  RegisterAt<std::uint16_t, Access::WriteOnly> pb;
  RegisterAt<std::uint16_t, Access::WriteOnly> pc;
  RegisterAt<std::uint16_t, Access::WriteOnly> pd;
  // The reference point, 8 fraction bits.
  RegisterAt<std::uint32_t, Access::WriteOnly> x;
  RegisterAt<std::uint32_t, Access::WriteOnly> y;
};
// Whether layer `layer` has affine registers: layers 2 and 3.
constexpr bool has_bg_affine(unsigned layer) { return layer == 2 || layer == 3; }
namespace detail {
constexpr BgAffineRegisters bg_affine_at(unsigned layer) {
  const std::uintptr_t base = 0x04000000 + 16 * layer;
  return {{base + 0}, {base + 2}, {base + 4}, {base + 6}, {base + 8}, {base + 12}};
}
}  // namespace detail
// The affine block of layer `Layer`; for a layer without one this does not compile.
template <unsigned Layer>
requires(has_bg_affine(Layer)) constexpr BgAffineRegisters bg_affine() {
  return detail::bg_affine_at(Layer);
}
// The affine block of `layer`, or nothing for a layer without one.
constexpr std::optional<BgAffineRegisters> bg_affine(unsigned layer) {
  if (!has_bg_affine(layer)) return std::nullopt;
  return detail::bg_affine_at(layer);
}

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

// Window edges, WIN0H, WIN1H (x) and WIN0V, WIN1V (y): the end (exclusive) in the low byte, the
// start in the high byte.
namespace winedge {
inline constexpr Field16 END{0, 8};    // end (exclusive), x or y
inline constexpr Field16 START{8, 8};  // start, x or y
}  // namespace winedge
// WININ: layers shown inside window 0 and inside window 1.
namespace winin {
inline constexpr Field16 WIN0{0, 8};  // layers inside window 0
inline constexpr Field16 WIN1{8, 8};  // layers inside window 1
}  // namespace winin
// WINOUT: layers shown outside all windows, and inside the object window.
namespace winout {
inline constexpr Field16 OUTSIDE{0, 8};  // layers outside every window
inline constexpr Field16 OBJ_WIN{8, 8};  // layers inside the object window
}  // namespace winout
// The layer bits of the window masks (bits 0 … 4) and of BLDCNT's target masks (bits 0 … 5).
namespace layer {
inline constexpr std::uint16_t BG2 = 1u << 2;       // background 2
inline constexpr std::uint16_t BACKDROP = 1u << 5;  // blending targets only
}  // namespace layer
namespace bldcnt {
inline constexpr Field16 FIRST_TARGET{0, 6};   // layers blended or faded
inline constexpr Field16 EFFECT{6, 2};         // NONE, ALPHA, BRIGHTEN or DARKEN
inline constexpr Field16 SECOND_TARGET{8, 6};  // layers the first targets are blended over
// Values of EFFECT.
inline constexpr unsigned NONE = 0;
inline constexpr unsigned ALPHA = 1;     // first target over second target, by BLDALPHA
inline constexpr unsigned BRIGHTEN = 2;  // first target towards white by BLDY
inline constexpr unsigned DARKEN = 3;    // first target towards black by BLDY
}  // namespace bldcnt
// BLDALPHA: the two targets' coefficients, in sixteenths (0 … 16).
namespace bldalpha {
inline constexpr Field16 FIRST{0, 5};   // first target coefficient
inline constexpr Field16 SECOND{8, 5};  // second target coefficient
}  // namespace bldalpha
// BLDY: the brightness coefficient, in sixteenths.
namespace bldy {
inline constexpr unsigned MAX = 16;  // the largest coefficient: fully white or black
}  // namespace bldy

// Sound
inline constexpr RW16<0x04000080> SOUNDCNT_L;
inline constexpr RW16<0x04000082> SOUNDCNT_H;
inline constexpr RW16<0x04000084> SOUNDCNT_X;
inline constexpr WO32<0x040000A0> FIFO_A;
inline constexpr WO32<0x040000A4> FIFO_B;
// SOUNDCNT_L: the tone channels' master volumes and which of channels 1 to 4 reach each side.
namespace soundcnt_l {
inline constexpr Field16 RIGHT_VOLUME{0, 3};  // right master volume of the tone channels, 0 … 7
inline constexpr Field16 LEFT_VOLUME{4, 3};   // left master volume of the tone channels, 0 … 7
inline constexpr unsigned VOLUME_MAX = 7;     // the largest tone volume
inline constexpr std::uint16_t TONES_RIGHT = 0x0F00;  // channels 1 to 4 to the right
inline constexpr std::uint16_t TONES_LEFT = 0xF000;   // channels 1 to 4 to the left
}  // namespace soundcnt_l
// SOUNDCNT_H: the tone channels' share of the mix and the direct-sound channels A and B.
namespace soundcnt_h {
inline constexpr Field16 TONE_VOLUME{0, 2};         // 0 a quarter, 1 half, 2 full
inline constexpr unsigned TONE_VOLUME_HALF = 1;     // TONE_VOLUME value: half
inline constexpr Field16 A_FULL_VOLUME{2, 1};       // 0: half
inline constexpr Field16 B_FULL_VOLUME{3, 1};       // 0: half
inline constexpr Field16 A_RIGHT{8, 1};             // channel A to the right
inline constexpr Field16 A_LEFT{9, 1};              // channel A to the left
inline constexpr Field16 A_TIMER{10, 1};            // 0: timer 0 paces FIFO A, 1: timer 1
inline constexpr std::uint16_t A_RESET = 1u << 11;  // empties FIFO A; reads as 0
inline constexpr Field16 B_RIGHT{12, 1};            // channel B to the right
inline constexpr Field16 B_LEFT{13, 1};             // channel B to the left
inline constexpr Field16 B_TIMER{14, 1};            // 0: timer 0 paces FIFO B, 1: timer 1
inline constexpr std::uint16_t B_RESET = 1u << 15;  // empties FIFO B; reads as 0
}  // namespace soundcnt_h
// SOUNDCNT_X: the master sound enable.
namespace soundcnt_x {
inline constexpr std::uint16_t MASTER_ENABLE = 1u << 7;  // sound on; off clears its registers
}  // namespace soundcnt_x

// DMA channels 0 to 3: source, destination, word count and control
struct DmaRegisters {
  RegisterAt<std::uint32_t, Access::WriteOnly> sad;    // source address
  RegisterAt<std::uint32_t, Access::WriteOnly> dad;    // destination address
  RegisterAt<std::uint16_t, Access::WriteOnly> cnt_l;  // units to move
  RegisterAt<std::uint16_t, Access::ReadWrite> cnt_h;  // control
  RegisterAt<std::uint32_t, Access::WriteOnly> cnt;    // count and control in one store
};
// The registers of DMA channel `channel` (0 … 3).
constexpr DmaRegisters dma(unsigned channel) {
  const std::uintptr_t base = 0x040000B0 + 12 * channel;
  return {{base + 0}, {base + 4}, {base + 8}, {base + 10}, {base + 8}};
}
inline constexpr DmaRegisters DMA3 = dma(3);  // the channel of every copy and fill
// The source and destination registers hold 28 address bits.
inline constexpr std::uint32_t DMA_ADDRESS_MASK = 0x0FFFFFFF;
// DMA 0 reaches internal memory only: 27 address bits.
inline constexpr std::uint32_t DMA0_ADDRESS_MASK = 0x07FFFFFF;
namespace dmacnt {                              // CNT_H
inline constexpr Field16 DEST_CONTROL{5, 2};    // destination address step
inline constexpr Field16 SOURCE_CONTROL{7, 2};  // source address step
// Address steps of DEST_CONTROL and SOURCE_CONTROL (reload: the destination only).
inline constexpr unsigned INCREMENT = 0;
inline constexpr unsigned DECREMENT = 1;
inline constexpr unsigned FIXED = 2;
inline constexpr unsigned INCREMENT_RELOAD = 3;
inline constexpr std::uint16_t REPEAT = 1u << 9;
inline constexpr std::uint16_t UNIT_32 = 1u << 10;  // 32-bit units; clear: 16-bit
inline constexpr std::uint16_t GAMEPAK_DRQ = 1u << 11;
inline constexpr Field16 START_TIMING{12, 2};  // 0: at once
inline constexpr unsigned START_NOW = 0;
inline constexpr unsigned START_SPECIAL = 3;    // DMA 1 and 2: on a sound FIFO's request
inline constexpr std::uint16_t IRQ = 1u << 14;  // interrupt request at the end
inline constexpr std::uint16_t ENABLE = 1u << 15;
}  // namespace dmacnt
// Count and control in one 32-bit store (DmaRegisters::cnt).
constexpr std::uint32_t dma_cnt(std::uint16_t count, std::uint16_t control) {
  return std::uint32_t{count} | std::uint32_t{control} << 16;
}

// Timers 0 to 3: CNT_L reads the counter and writes the reload value; CNT_H is the control.
inline constexpr RegisterArray<std::uint16_t, 0x04000100, 4, 4> TMCNT_L;
inline constexpr RegisterArray<std::uint16_t, 0x04000102, 4, 4> TMCNT_H;
namespace tmcnt {  // CNT_H
inline constexpr Field16 PRESCALE{0, 2};
inline constexpr std::uint16_t PRESCALE_1 = 0;                    // a count every cycle
inline constexpr std::uint16_t PRESCALE_64 = PRESCALE.bits(1);    // a count every 64 cycles
inline constexpr std::uint16_t PRESCALE_256 = PRESCALE.bits(2);   // a count every 256 cycles
inline constexpr std::uint16_t PRESCALE_1024 = PRESCALE.bits(3);  // a count every 1024 cycles
inline constexpr std::uint16_t CASCADE = 1u << 2;  // counts the previous timer's overflows
inline constexpr std::uint16_t IRQ = 1u << 6;      // interrupt request on overflow
inline constexpr std::uint16_t ENABLE = 1u << 7;   // the timer runs
}  // namespace tmcnt

// Serial link and keys
inline constexpr RW32<0x04000120> SIODATA32;
inline constexpr RW16<0x04000128> SIOCNT;
// SIOCNT in normal mode:
namespace siocnt {
inline constexpr std::uint16_t INTERNAL_CLOCK = 1u << 0;  // 0: the other end clocks the transfer
inline constexpr std::uint16_t START = 1u << 7;           // set to start; reads 1 until the end
inline constexpr Field16 MODE{12, 2};                     // with RCNT's mode 0: normal or multi
inline constexpr std::uint16_t MODE_NORMAL_8 = MODE.bits(0);  // 8 bits a transfer (SIODATA8)
inline constexpr std::uint16_t IRQ = 1u << 14;  // interrupt request at the end of a transfer
}  // namespace siocnt
inline constexpr RW16<0x0400012A> SIODATA8;  // the byte sent, then the byte received
// The keys as held (a bit 0 while its key is down), and the key interrupt control.
inline constexpr RO16<0x04000130> KEYINPUT;
inline constexpr RW16<0x04000132> KEYCNT;
namespace keycnt {                                   // the key bits as KEYINPUT's, and:
inline constexpr std::uint16_t IRQ = 1u << 14;       // interrupt request on the keys
inline constexpr std::uint16_t ALL_HELD = 1u << 15;  // request when all selected keys are held
}  // namespace keycnt
inline constexpr RW16<0x04000134> RCNT;  // the link port's mode, and its lines as plain bits
namespace rcnt {
// The link port's lines as general-purpose bits: each line's level, and whether it is driven.
inline constexpr std::uint16_t SC = 1u << 0;         // clock line level
inline constexpr std::uint16_t SD = 1u << 1;         // data line level
inline constexpr std::uint16_t SI = 1u << 2;         // serial in line level
inline constexpr std::uint16_t SO = 1u << 3;         // serial out line level
inline constexpr std::uint16_t SC_OUTPUT = 1u << 4;  // the console drives SC
inline constexpr std::uint16_t SD_OUTPUT = 1u << 5;  // the console drives SD at the level of SD
inline constexpr std::uint16_t SI_OUTPUT = 1u << 6;  // the console drives SI
inline constexpr std::uint16_t SO_OUTPUT = 1u << 7;  // the console drives SO
inline constexpr Field16 MODE{14, 2};  // 0 or 1: SIOCNT's serial modes; 2: the lines as bits
inline constexpr std::uint16_t MODE_SERIAL = MODE.bits(0);  // SIOCNT picks the serial mode
inline constexpr std::uint16_t MODE_GPIO = MODE.bits(2);    // the lines as the bits above
}  // namespace rcnt

// Interrupts: enables, requests (write 1 to acknowledge), master enable; and wait states.
inline constexpr RW16<0x04000200> IE;
inline constexpr Register<std::uint16_t, 0x04000202, Access::Acknowledge> IF;
inline constexpr RW16<0x04000204> WAITCNT;
inline constexpr RW16<0x04000208> IME;
// IE and IF bits: one a source, its interrupt number the bit number.
namespace irq {
// One bit a source, from 0 upward.
inline constexpr std::uint16_t VBLANK = 1u << 0;
inline constexpr std::uint16_t HBLANK = 1u << 1;
inline constexpr std::uint16_t VCOUNT = 1u << 2;
inline constexpr std::uint16_t TIMER0 = 1u << 3;
inline constexpr std::uint16_t TIMER1 = 1u << 4;
inline constexpr std::uint16_t TIMER2 = 1u << 5;
inline constexpr std::uint16_t TIMER3 = 1u << 6;
inline constexpr std::uint16_t SERIAL = 1u << 7;
inline constexpr std::uint16_t DMA0 = 1u << 8;
inline constexpr std::uint16_t DMA1 = 1u << 9;
inline constexpr std::uint16_t DMA2 = 1u << 10;
inline constexpr std::uint16_t DMA3 = 1u << 11;
inline constexpr std::uint16_t KEYPAD = 1u << 12;
inline constexpr std::uint16_t GAMEPAK = 1u << 13;
inline constexpr std::uint16_t ALL = 0x3FFF;  // every source
// The bit of interrupt number `n` (0 … 13).
constexpr std::uint16_t bit(unsigned n) { return static_cast<std::uint16_t>(1u << n); }
}  // namespace irq
namespace ime {
inline constexpr std::uint16_t ENABLE = 1u << 0;  // interrupts on
}  // namespace ime
namespace waitcnt {
inline constexpr Field16 SRAM{0, 2};                          // save-memory wait states
inline constexpr std::uint16_t SRAM_8_CYCLES = SRAM.bits(3);  // 8 cycles an access
}  // namespace waitcnt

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
inline constexpr std::uint16_t KEY_ALL = 0x03FF;  // every key

}  // namespace hw
