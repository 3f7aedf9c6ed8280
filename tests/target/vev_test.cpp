// Library initialisation and reset on the console. The first test runs before vev_Init, which
// nothing undoes; the rest run after it.
#include <cstdint>
#include <cstdlib>

#include "framework/test.h"
#include "library/bg.h"
#include "library/hw/hw.h"
#include "library/int.h"
#include "library/memory.h"
#include "library/obj.h"
#include "library/vev.h"

namespace {

volatile std::uint32_t handled;
void handler() { handled = handled + 1; }

void fill_vram(std::uint32_t word) {
  for (std::size_t i = 0; i < hw::VRAM.size_bytes / 4; ++i) hw::VRAM.write32(i, word);
}

// A state every reset step would change: layers, mode, forced blank, table, IME, layer table.
void dirty_everything() {
  hw::IME.write(0);
  hw::IE.write(hw::irq::TIMER3);  // not running
  for (auto& entry : IntrTable) entry = handler;
  hw::DISPCNT.write(0x0F83);
  hw::BGCNT[0].write(0x1F8F);
  vev_bg[2].rot_x = 7;
  fill_vram(0xA5A5A5A5);
  hw::IME.write(1);
}

}  // namespace

TEST_CASE(reset_before_init_changes_nothing) {
  CHECK_EQ(0, intro_done);
  dirty_everything();
  vev_ResetAll();
  CHECK_EQ(1, hw::IME.read());
  CHECK_EQ(0x0040, hw::IE.read());
  for (const auto& entry : IntrTable) CHECK(entry == handler);
  CHECK_EQ(0x0F83, hw::DISPCNT.read());
  CHECK_EQ(0x1F8F, hw::BGCNT[0].read());
  CHECK_EQ(7, vev_bg[2].rot_x);
  CHECK_EQ(0xA5A5A5A5u, hw::VRAM.read32(0));
  CHECK_EQ(0, intro_done);
  hw::IME.write(0);
}

TEST_CASE(version_atexit_and_markers_need_no_init) {
  CHECK_EQ(0x00020008u, vev_GetZOZedoVersion());
  CHECK_EQ(1u, __gba_multiboot);
  CHECK_EQ(0u, run_in_mb);
  // Every registration succeeds, a null one and more than the C library's 32 included.
  CHECK_EQ(0, atexit(nullptr));
  int refused = 0;
  for (int i = 0; i < 100; ++i) refused += atexit(+[] { handled = 0xDEAD; }) != 0;
  CHECK_EQ(0, refused);
}

TEST_CASE(init_leaves_a_clean_display_empty_vram_and_interrupts_off) {
  dirty_everything();
  vev_Init();
  CHECK_EQ(1, intro_done);
  CHECK_EQ(0, hw::IME.read());
  for (const auto& entry : IntrTable) CHECK(entry == vev_EmptyInt);
  const std::uint16_t dispcnt = hw::DISPCNT.read();
  CHECK_EQ(1, hw::dispcnt::MODE.of(dispcnt));
  CHECK_EQ(0, dispcnt & (hw::dispcnt::ALL_BGS | hw::dispcnt::FORCED_BLANK));
  std::size_t nonzero = 0;
  for (std::size_t i = 0; i < hw::VRAM.size_bytes / 4; ++i) nonzero += hw::VRAM.read32(i) != 0;
  CHECK_EQ(0u, nonzero);
  CHECK_EQ(0x00020008u, vev_GetZOZedoVersion());

  // Interrupts stay off until the first handler is installed.
  vev_StartIntHandler(6, handler);
  CHECK_EQ(1, hw::IME.read());
  vev_StopIntHandler(6);
  hw::IME.write(0);
}

TEST_CASE(reset_after_init_resets_interrupts_backgrounds_objects_and_display) {
  alignas(4) static const std::uint32_t picture[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  vev_CreateObj(picture, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10);
  vev_CopyObjToOAM();
  dirty_everything();
  vev_ResetAll();
  CHECK_EQ(128, vev_GetObjAvailable());  // the object reset ran
  CHECK_EQ(0, vev_memobj_alloctable[0]);
  CHECK_EQ(0xF1, hw::OAM.read16(0));
  CHECK_EQ(0, hw::IME.read());
  CHECK_EQ(0x0040, hw::IE.read());  // enables stay; only the table and IME are reset
  for (const auto& entry : IntrTable) CHECK(entry == vev_EmptyInt);
  CHECK_EQ(120, vev_bg[2].rot_x);  // the background reset ran
  CHECK_EQ(0, hw::BG_VRAM.read32(0));
  // Mode 1; objects on with one-dimensional tile mapping, from their reset.
  CHECK_EQ(hw::dispcnt::MODE.bits(1) | hw::dispcnt::OBJ | hw::dispcnt::OBJ_MAPPING_1D,
           hw::DISPCNT.read());
  hw::IE.write(0);
}

TEST_CASE(display_reset_keeps_objects_windows_and_frame_bits) {
  const std::uint16_t starts[] = {0x0000, 0xFFFF, 0x1F40, 0xE0B5, 0x0F87};
  for (const std::uint16_t start : starts) {
    hw::DISPCNT.write(start);
    const std::uint16_t before = hw::DISPCNT.read();  // as the register keeps it
    vev::reset_display_control(hw::DISPCNT);
    using namespace hw::dispcnt;
    const std::uint16_t kept = before & ~(MODE.mask() | FORCED_BLANK | ALL_BGS);
    if (!CHECK_EQ(kept | MODE.bits(1), hw::DISPCNT.read())) target_test::log("from 0x%04x", start);
  }
}
