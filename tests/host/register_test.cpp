// The hardware types: what each register's access kind lets a program do (wrong uses must not
// compile), and the field layouts against the hardware's documented values.
#include <gtest/gtest.h>

#include "library/hw/memories.h"
#include "library/hw/registers.h"

namespace {

template <typename R>
concept can_read = requires(R r) {
  r.read();
};
template <typename R>
concept can_write = requires(R r) {
  r.write(1);
};
template <typename R>
concept can_set_bits = requires(R r) {
  r.set_bits(1);
};
template <typename R>
concept can_clear_bits = requires(R r) {
  r.clear_bits(1);
};
template <typename R>
concept can_acknowledge = requires(R r) {
  r.acknowledge(1);
};

// IF: pending requests are read and acknowledged by bit; a plain write or a read-modify-write
// (which would acknowledge every pending request) does not compile.
using If = decltype(hw::IF);
static_assert(can_read<If> && can_acknowledge<If>);
static_assert(!can_write<If> && !can_set_bits<If> && !can_clear_bits<If>);

// Only IF acknowledges; the other kinds keep their rights.
using Ie = decltype(hw::IE);
static_assert(can_read<Ie> && can_write<Ie> && can_set_bits<Ie> && can_clear_bits<Ie>);
static_assert(!can_acknowledge<Ie>);
using Vcount = decltype(hw::VCOUNT);
static_assert(can_read<Vcount> && !can_write<Vcount> && !can_set_bits<Vcount>);
using Hofs = decltype(hw::BGHOFS[0]);
static_assert(!can_read<Hofs> && can_write<Hofs> && !can_set_bits<Hofs>);

// Rotation registers exist for layers 2 and 3 only: asking for another layer's at compile time
// does not compile, and at run time gives nothing.
template <unsigned Layer>
concept has_affine_block = requires {
  hw::bg_affine<Layer>();
};
static_assert(has_affine_block<2> && has_affine_block<3>);
static_assert(!has_affine_block<0> && !has_affine_block<1> && !has_affine_block<4>);
static_assert(hw::bg_affine<2>().pa.address == 0x04000020);
static_assert(hw::bg_affine<3>().y.address == 0x0400003C);
static_assert(!hw::bg_affine(0) && !hw::bg_affine(1) && !hw::bg_affine(4));
static_assert(hw::bg_affine(3)->x.address == 0x04000038);

TEST(Field, PlacesCutsAndReadsValues) {
  using hw::bgcnt::SCREEN_BASE;
  EXPECT_EQ(0x1F00, SCREEN_BASE.mask());
  EXPECT_EQ(0x0C00, SCREEN_BASE.bits(12));
  EXPECT_EQ(0x0000, SCREEN_BASE.bits(32));  // cut to five bits
  EXPECT_EQ(0x1F00, SCREEN_BASE.bits(0xFFFF));
  EXPECT_EQ(12u, SCREEN_BASE.of(0xEC82));
  EXPECT_EQ(3u, hw::bgcnt::SCREEN_SIZE.of(0xC000));
  EXPECT_EQ(0x8000, hw::bgcnt::SCREEN_SIZE.bits(2));
}

// A few register values as the hardware documents them, built from the names.
TEST(Field, LayoutsMatchTheHardware) {
  using namespace hw;
  EXPECT_EQ(0x0403, dispcnt::MODE.bits(3) | dispcnt::BG2);
  EXPECT_EQ(0x0F00, dispcnt::ALL_BGS);
  EXPECT_EQ(0x0200, dispcnt::bg(1));
  EXPECT_EQ(0x0038, dispstat::IRQ_ENABLES);
  EXPECT_EQ(0x0020, dispstat::irq_enable(2));
  EXPECT_EQ(0xCC82, bgcnt::PRIORITY.bits(2) | bgcnt::COLOURS_256.bits(1) |
                        bgcnt::SCREEN_BASE.bits(12) | bgcnt::SCREEN_SIZE.bits(3));
  EXPECT_EQ(0x37E0, dmacnt::START_TIMING.mask() | dmacnt::UNIT_32 | dmacnt::REPEAT |
                        dmacnt::SOURCE_CONTROL.mask() | dmacnt::DEST_CONTROL.mask());
  EXPECT_EQ(0x0160, dmacnt::SOURCE_CONTROL.bits(dmacnt::FIXED) |
                        dmacnt::DEST_CONTROL.bits(dmacnt::INCREMENT_RELOAD));
  EXPECT_EQ(0xC000, dmacnt::ENABLE | dmacnt::IRQ);
  EXPECT_EQ(0x00C3, tmcnt::ENABLE | tmcnt::IRQ | tmcnt::PRESCALE_1024);
  EXPECT_EQ(0x0004, tmcnt::CASCADE);
  EXPECT_EQ(0x4081, siocnt::IRQ | siocnt::START | siocnt::INTERNAL_CLOCK);
  EXPECT_EQ(0x0080, siocnt::START | siocnt::MODE_NORMAL_8);
  EXPECT_EQ(0x8022, rcnt::MODE_GPIO | rcnt::SD_OUTPUT | rcnt::SD);
  EXPECT_EQ(0x0000, rcnt::MODE_SERIAL);
  EXPECT_EQ(0x4000, keycnt::IRQ);
  EXPECT_EQ(0x0041, irq::VBLANK | irq::TIMER3);
  EXPECT_EQ(irq::GAMEPAK, irq::bit(13));
  EXPECT_EQ(0x2705,
            screen_entry::TILE.bits(0x305) | screen_entry::HFLIP | screen_entry::PALETTE.bits(2));
  EXPECT_EQ(0x7C1F, colour::RED.bits(31) | colour::BLUE.bits(31));
}

}  // namespace
