// The extension helpers' DMA copies and fills and palette ranges on the console.
#include "extensions/heldma.h"
#include "extensions/helpalette.h"
#include "framework/test.h"
#include "library/hw/hw.h"

namespace {

// Both address-control fields of DMA 3, masked together so that one comparison shows neither is
// left non-zero after a fill.
constexpr std::uint16_t ADDRESS_CONTROLS =
    hw::dmacnt::SOURCE_CONTROL.mask() | hw::dmacnt::DEST_CONTROL.mask();

// Volatile, so each check reads what the DMA wrote rather than a value the compiler assumed
// unchanged across the call.
volatile std::uint16_t buffer16[8];
volatile std::uint32_t buffer32[8];

// The marker values show any unit written beyond the requested count as a changed element.
void reset_buffers() {
  for (auto& u : buffer16) u = 0xEEEE;
  for (auto& u : buffer32) u = 0xEEEEEEEE;
}

void fill_palette() {
  // Each entry gets a distinct value below 0x8000; entry 255 holds 255 × 97 = 24,735.
  for (unsigned i = 0; i < 256; ++i) hw::BG_PALETTE.write16(i, static_cast<std::uint16_t>(i * 97));
}

std::uint16_t palette(unsigned i) { return hw::BG_PALETTE.read16(i); }

}  // namespace

TEST_CASE(fill_16_of_3_units_writes_3_and_leaves_address_control_0) {
  reset_buffers();
  // Starting at element 1 with 3 units writes elements 1 to 3; elements 0 and 4 keep the marker.
  hel_DmaSet16(buffer16 + 1, 0x1234, 3);
  const std::uint16_t want[] = {0xEEEE, 0x1234, 0x1234, 0x1234, 0xEEEE};
  for (unsigned i = 0; i < 5; ++i) CHECK_EQ(want[i], buffer16[i]);
  CHECK_EQ(0, hw::DMA3.cnt_h.read() & ADDRESS_CONTROLS);
  CHECK_EQ(0, hw::DMA3.cnt_h.read() & hw::dmacnt::ENABLE);  // done on return
}

TEST_CASE(fill_32_writes_words) {
  reset_buffers();
  hel_DmaSet32(buffer32 + 2, 0x89ABCDEF, 4);
  // 4 words from element 2 cover elements 2 to 5.
  for (unsigned i = 0; i < 8; ++i) CHECK_EQ(i >= 2 && i < 6 ? 0x89ABCDEF : 0xEEEEEEEE, buffer32[i]);
  CHECK_EQ(0, hw::DMA3.cnt_h.read() & ADDRESS_CONTROLS);
  CHECK_EQ(hw::dmacnt::UNIT_32, hw::DMA3.cnt_h.read() & hw::dmacnt::UNIT_32);
}

// Copies after fills: the source increments again.
TEST_CASE(copies_move_exactly_their_units) {
  static const std::uint16_t src16[] = {1, 2, 3, 4, 5};
  static const std::uint32_t src32[] = {0x11111111, 0x22222222, 0x33333333};
  reset_buffers();
  // The fill first leaves the source fixed, so the copy that follows only gives 1, 2, 3, 4, 5 if
  // it sets the source to increment again.
  hel_DmaSet16(buffer16, 0, 1);
  hel_DmaCopy16(buffer16 + 1, src16, 5);
  const std::uint16_t want16[] = {0, 1, 2, 3, 4, 5, 0xEEEE};
  for (unsigned i = 0; i < 7; ++i) CHECK_EQ(want16[i], buffer16[i]);
  hel_DmaSet32(buffer32, 0, 1);
  hel_DmaCopy32(buffer32 + 1, src32, 3);
  const std::uint32_t want32[] = {0, 0x11111111, 0x22222222, 0x33333333, 0xEEEEEEEE};
  for (unsigned i = 0; i < 5; ++i) CHECK_EQ(want32[i], buffer32[i]);
}

// A count of 0 would make the channel move 65,536 units over whatever follows the destination.
TEST_CASE(count_0_starts_no_transfer) {
  static const std::uint16_t src[] = {1, 2};
  reset_buffers();
  hel_DmaSet16(buffer16, 0x1234, 3);  // leaves the channel's registers programmed
  // Read after a real fill, so any register a zero-count call touched would change it.
  const std::uint16_t control = hw::DMA3.cnt_h.read();
  hel_DmaSet16(buffer16 + 4, 0, 0);
  hel_DmaSet32(buffer32, 0, 0);
  hel_DmaCopy16(buffer16 + 4, src, 0);
  hel_DmaCopy32(buffer32, src, 0);
  CHECK_EQ(0xEEEE, buffer16[4]);
  CHECK_EQ(0xEEEEEEEEu, buffer32[0]);
  CHECK_EQ(control, hw::DMA3.cnt_h.read());
}

TEST_CASE(palette_ranges_in_palette_memory) {
  fill_palette();
  // Entries 0 to 254 turn white and entry 255 keeps its value, so the end of the range is
  // excluded.
  hel_PalBgClearEx(0, 255, 255, 255, 255);
  for (unsigned i = 0; i < 255; ++i)
    if (!CHECK_EQ(0x7FFF, palette(i))) break;
  CHECK_EQ(static_cast<std::uint16_t>(255 * 97), palette(255));

  fill_palette();
  hel_PalBgClear256();
  hel_PalBgInvert16(14);  // entries 224 … 239 become white
  for (unsigned i = 0; i < 255; ++i)
    if (!CHECK_EQ(i >= 224 && i < 240 ? 0x7FFF : 0, palette(i))) break;

  fill_palette();
  hel_PalBgClear16(15);  // ends at 0: nothing
  // Like the two calls below, this changes nothing: the check after them finds every entry as it
  // was filled.
  hel_PalBgInvert16(15);
  hel_PalBgClearEx(9, 9, 255, 0, 0);
  hel_PalBgInvertEx(200, 100);
  for (unsigned i = 0; i < 256; ++i)
    if (!CHECK_EQ(static_cast<std::uint16_t>(i * 97), palette(i))) break;

  // Entries 16 to 31 are zeroed, then inverted to 0x7FFF; only entry 254 is inverted a second time
  // and so returns to its value. Inversion keeps 15 bits: entry 32 holds 3,104 (0x0C20) and
  // becomes 0x73DF.
  hel_PalBgClear16(1);
  hel_PalBgInvert256();
  hel_PalBgInvertEx(254, 255);
  CHECK_EQ(0x7FFF, palette(16));
  CHECK_EQ(0x7FFF, palette(31));                                          // cleared, then inverted
  CHECK_EQ(~(32u * 97) & 0x7FFF, palette(32));                            // inverted once
  CHECK_EQ(static_cast<std::uint16_t>(254 * 97) & 0x7FFF, palette(254));  // twice
}
