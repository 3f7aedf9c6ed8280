// Palettes and fades.
#include "pal.h"

#include "dma.h"
#include "hw/memories.h"

namespace {

// Palette memory holds the 256 background colours followed by the 256 object colours, so twice
// this count spans both and lets the background pointer run on into the object palette.
constexpr unsigned PALETTE_COLOURS = 256;
constexpr unsigned BANK_COLOURS = 16;

// Copies `count` colours as halfwords, one colour each; the count is cut to 16 bits.
void copy_colours(volatile std::uint16_t* dst, const void* src, unsigned count) {
  vev::dma3_copy(dst, src, static_cast<std::uint16_t>(count), vev::DmaUnit::Halfword);
}

// Copies one 16-colour bank as 8 words of two colours each.
void copy_bank(volatile std::uint16_t* dst, const void* src) {
  vev::dma3_copy(dst, src, BANK_COLOURS / 2, vev::DmaUnit::Word);
}

}  // namespace

void vev_SetBgPalCol(std::uint8_t index, std::uint16_t colour) {
  hw::BG_PALETTE.write16(index, colour);
}

void vev_SetObjPalCol(std::uint8_t index, std::uint16_t colour) {
  hw::OBJ_PALETTE.write16(index, colour);
}

void vev_SetBgPalColRGB(std::uint8_t index, std::uint8_t red, std::uint8_t green,
                        std::uint8_t blue) {
  hw::BG_PALETTE.write16(index, vev::pal::rgb_from_8bit(red, green, blue));
}

void vev_SetObjPalColRGB(std::uint8_t index, std::uint8_t red, std::uint8_t green,
                         std::uint8_t blue) {
  hw::OBJ_PALETTE.write16(index, vev::pal::rgb_from_8bit(red, green, blue));
}

void vev_LoadBGPal(const void* src, std::uint16_t count) {
  // The count is held to 512. For example, 600 copies 512 colours, filling the background and then
  // the object palette.
  copy_colours(hw::BG_PALETTE.halfwords(), src,
               count < 2 * PALETTE_COLOURS ? count : 2 * PALETTE_COLOURS);
}

void vev_LoadBGPal256(const void* src) {
  copy_colours(hw::BG_PALETTE.halfwords(), src, PALETTE_COLOURS);
}

void vev_LoadObjPal(const void* src, std::uint16_t count) {
  copy_colours(hw::OBJ_PALETTE.halfwords(), src, count < PALETTE_COLOURS ? count : PALETTE_COLOURS);
}

void vev_LoadObjPal256(const void* src) {
  copy_colours(hw::OBJ_PALETTE.halfwords(), src, PALETTE_COLOURS);
}

void vev_LoadBGPal16(const void* src, std::uint8_t pal_no) {
  // Banks 0 … 31 span both palettes. Bank 20 starts at halfword 320, which is object bank 4.
  if (pal_no >= 2 * PALETTE_COLOURS / BANK_COLOURS) return;
  copy_bank(hw::BG_PALETTE.halfwords() + BANK_COLOURS * pal_no, src);
}

void vev_LoadObjPal16(const void* src, std::uint8_t pal_no) {
  if (pal_no >= PALETTE_COLOURS / BANK_COLOURS) return;
  copy_bank(hw::OBJ_PALETTE.halfwords() + BANK_COLOURS * pal_no, src);
}

void vev_FadePal(std::uint8_t number, std::int8_t step) {
  // Only 0 (background) and 1 (object) select a palette; any other number writes nothing.
  if (number > 1) return;
  volatile std::uint16_t* colours =
      number == 0 ? hw::BG_PALETTE.halfwords() : hw::OBJ_PALETTE.halfwords();
  vev::pal::fade_colours(colours, step);
}

std::uint8_t vev_FadePalCol(std::uint16_t index, std::int8_t step) {
  // Index 300 lands on object colour 44; an index of 512 or more writes nothing and returns 0.
  if (index >= 2 * PALETTE_COLOURS) return 0;
  volatile std::uint16_t* colour = index < PALETTE_COLOURS
                                       ? hw::BG_PALETTE.halfwords() + index
                                       : hw::OBJ_PALETTE.halfwords() + (index - PALETTE_COLOURS);
  const std::uint16_t shifted = vev::pal::shift_colour(*colour, step);
  *colour = shifted;
  // This is 1 only when all three components ended at 0.
  return shifted == 0 ? 1 : 0;
}
