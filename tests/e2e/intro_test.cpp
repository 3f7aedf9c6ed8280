// The start-up intro of the shipped image, frame by frame, started either way (multiboot and
// cartridge): the captions, the objects' paths, the palette fade, silence, its length, and that
// nothing of it is left when vev_Init returns.
//
// A snapshot is taken after every emulated frame, when the intro's loop has played the frame its
// handler counted (f, frameintro4711s): the map and the palette show what that pass drew, while
// OAM still shows the positions of pass f − 1, copied by the handler before the pass. The
// positions pass f set are therefore read from the next snapshot's OAM.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "library/hw/memories.h"
#include "library/hw/registers.h"
#include "library/text.h"
#include "screen_text.h"
#include "tools/runner/emulator.h"

namespace {

using gbaemu::LoadMode;

constexpr std::uint32_t LAST_FRAME = 91;
// The last pass whose positions reach the screen: the vertical blank after pass 90 copies them,
// but the intro ends in the pass right after it.
constexpr std::uint32_t LAST_SHOWN_PASS = 89;
constexpr int FRAME_LIMIT = 300;
constexpr int FRAMES_AFTER = 3;  // snapshots kept after the intro's last frame
constexpr unsigned TEXT_LAYER = 0;
constexpr unsigned CAPTION_ROW = 19;
constexpr unsigned SCREEN_COLUMNS = 30;
constexpr unsigned OBJECT_COUNT = 128;
constexpr std::uint16_t PARKED = 241;  // OAM position of an entry that shows nothing

// The caption row while both captions are up: "MULTIBOOT" from column 0, the version from 25.
const std::string CAPTIONS = "MULTIBOOT" + std::string(16, ' ') + "V2.8 ";
const std::string BLANK_ROW(SCREEN_COLUMNS, ' ');

struct OamEntry {
  std::uint16_t attr0, attr1, attr2;
  unsigned x() const { return attr1 & hw::oam::ATTR1_X; }
  unsigned y() const { return attr0 & hw::oam::ATTR0_Y; }
  unsigned shape() const { return attr0 >> hw::oam::ATTR0_SHAPE_SHIFT; }
  unsigned size() const { return attr1 >> hw::oam::ATTR1_SIZE_SHIFT; }
  bool parked() const { return x() == PARKED && y() == PARKED; }
};

// The objects the intro creates, by shape and size.
struct ObjectKind {
  unsigned shape, size;
};
constexpr ObjectKind H_OBJECT{2, 1};   // tall 8×32
constexpr ObjectKind BALL{0, 0};       // 8×8
constexpr ObjectKind LOGO_HALF{0, 3};  // 64×64

struct Snapshot {
  std::uint64_t emulated_frame = 0;
  std::uint32_t f = 0;  // frameintro4711s
  std::vector<OamEntry> oam;
  std::array<std::uint16_t, 16> palette{};
  std::string caption_row;
  std::uint16_t dispcnt = 0, ie = 0;
  std::vector<std::uint16_t> sound;  // sound registers, timer 0, DMA 1
  std::vector<std::uint8_t> mixer;   // vev_mixer

  // The shown OAM entries of one kind, in OAM (draw) order.
  std::vector<std::pair<unsigned, OamEntry>> shown(ObjectKind kind) const {
    std::vector<std::pair<unsigned, OamEntry>> found;
    for (unsigned k = 0; k < oam.size(); ++k)
      if (!oam[k].parked() && oam[k].shape() == kind.shape && oam[k].size() == kind.size)
        found.push_back({k, oam[k]});
    return found;
  }
};

// What the library holds once vev_Init has returned (the first snapshot with f = 91).
struct AfterIntro {
  unsigned objects_taken = 0;
  unsigned object_blocks_used = 0;
  unsigned vram_blocks_used = 0;
  bool vblank_entry_is_default = false;
  unsigned nonzero_page0_words = 0;
  std::uint32_t run_in_mb = 0;
};

struct Recording {
  std::vector<Snapshot> snapshots;
  std::array<std::uint16_t, 16> logo_palette{};
  AfterIntro after;
  std::string failure;

  // The first snapshot whose frame counter is f.
  const Snapshot* at(std::uint32_t f) const {
    for (const Snapshot& s : snapshots)
      if (s.f == f) return &s;
    return nullptr;
  }
  // The snapshot after the first with counter f: its OAM shows what pass f set.
  const Snapshot* after_pass(std::uint32_t f) const {
    for (std::size_t i = 0; i + 1 < snapshots.size(); ++i)
      if (snapshots[i].f == f) return &snapshots[i + 1];
    return nullptr;
  }
};

class Recorder {
 public:
  explicit Recorder(LoadMode mode) : emu_(GBA_IMAGE, mode) { emu_.echo_log = false; }

  Recording record() {
    Recording r;
    for (const char* name : {"frameintro4711s", "logo25_Palette", "font_Tiles", "vev_mixer",
                             "vev_obj", "vev_memobj_alloctable", "vev_memvram_alloctable",
                             "IntrTable", "vev_EmptyInt", "run_in_mb"})
      if (!emu_.symbol(name)) r.failure += std::string("no symbol ") + name + "; ";
    if (!r.failure.empty()) return r;
    int after_last = -1;
    for (int frame = 0; frame < FRAME_LIMIT && after_last < FRAMES_AFTER; ++frame) {
      emu_.run_frames(1);
      if (emu_.failed()) {
        r.failure = emu_.failure();
        return r;
      }
      r.snapshots.push_back(snapshot());
      // The image is in work RAM by the intro's first frame, also when started from the cartridge.
      if (r.snapshots.back().f == 1)
        for (unsigned i = 0; i < 16; ++i)
          r.logo_palette[i] = emu_.read16(symbol("logo25_Palette") + 2 * i);
      if (r.snapshots.back().f == LAST_FRAME && after_last < 0) {
        after_last = 0;
        r.after = after_intro();
      } else if (after_last >= 0) {
        ++after_last;
      }
    }
    if (after_last < 0) r.failure = "the intro never reached its last frame";
    return r;
  }

 private:
  std::uint32_t symbol(const char* name) const { return emu_.symbol(name).value_or(0); }

  Snapshot snapshot() const {
    Snapshot s;
    s.emulated_frame = emu_.frame();
    s.f = emu_.read32(symbol("frameintro4711s"));
    for (unsigned k = 0; k < OBJECT_COUNT; ++k) {
      const std::uint32_t entry = hw::OAM.base + k * 8;
      s.oam.push_back({emu_.read16(entry), emu_.read16(entry + 2), emu_.read16(entry + 4)});
    }
    for (unsigned i = 0; i < 16; ++i) s.palette[i] = emu_.read16(hw::OBJ_PALETTE.base + 2 * i);
    s.caption_row = screentext::font_row_text(emu_, TEXT_LAYER, CAPTION_ROW, 0, SCREEN_COLUMNS,
                                              symbol("font_Tiles"), vev::text::FONT_ORDER);
    s.dispcnt = emu_.io(hw::DISPCNT.address_v);
    s.ie = emu_.io(hw::IE.address_v);
    s.sound = sound_registers();
    s.mixer = emu_.read_bytes(symbol("vev_mixer"), 24);
    return s;
  }

  // The sound controls, and timer 0 and DMA 1, which the mixer drives.
  std::vector<std::uint16_t> sound_registers() const {
    const hw::DmaRegisters dma1 = hw::dma(1);
    const std::uintptr_t halfwords[] = {
        hw::SOUNDCNT_L.address_v, hw::SOUNDCNT_H.address_v, hw::SOUNDCNT_X.address_v,
        hw::TMCNT_L[0].address,   hw::TMCNT_H[0].address,   dma1.sad.address,
        dma1.sad.address + 2,     dma1.dad.address,         dma1.dad.address + 2,
        dma1.cnt_l.address,       dma1.cnt_h.address};
    std::vector<std::uint16_t> values;
    for (const std::uintptr_t a : halfwords)
      values.push_back(emu_.io(static_cast<std::uint32_t>(a)));
    return values;
  }

  AfterIntro after_intro() const {
    AfterIntro a;
    for (unsigned k = 0; k < OBJECT_COUNT; ++k)
      a.objects_taken += emu_.read8(symbol("vev_obj") + 10 * k) != 0;
    for (unsigned k = 0; k < 1024; ++k)
      a.object_blocks_used += emu_.read8(symbol("vev_memobj_alloctable") + k) != 0;
    for (unsigned k = 0; k < 32; ++k)
      a.vram_blocks_used += emu_.read8(symbol("vev_memvram_alloctable") + k) != 0;
    a.vblank_entry_is_default = emu_.read32(symbol("IntrTable")) == symbol("vev_EmptyInt");
    // The splash draws its picture in the second mode-4 page while the first stays black; the
    // intro's text map and font lay in the first.
    for (std::uint32_t offset = 0; offset < 0xA000; offset += 4)
      a.nonzero_page0_words += emu_.read32(hw::BG_VRAM.base + offset) != 0;
    a.run_in_mb = emu_.read32(symbol("run_in_mb"));
    return a;
  }

  gbaemu::Emulator emu_;
};

// One recording per load mode, made by the first test that needs it.
const Recording& recording(LoadMode mode) {
  static std::map<LoadMode, Recording> recordings;
  auto it = recordings.find(mode);
  if (it == recordings.end()) it = recordings.emplace(mode, Recorder(mode).record()).first;
  return it->second;
}

// vev_FadePal's darkening by one, `times` times: each component above 1 loses 1.
std::uint16_t darkened(std::uint16_t colour, unsigned times) {
  std::uint16_t out = 0;
  for (unsigned shift : {0u, 5u, 10u}) {
    unsigned c = (colour >> shift) & 31u;
    for (unsigned t = 0; t < times && c > 1; ++t) --c;
    out = static_cast<std::uint16_t>(out | c << shift);
  }
  return out;
}

class Intro : public ::testing::TestWithParam<LoadMode> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rec().failure.empty()) << rec().failure;
    ASSERT_NE(nullptr, rec().at(1));
  }
  const Recording& rec() const { return recording(GetParam()); }
};

// "MULTIBOOT" and the version on layer 0's row 19 from the first frame to frame 57, both blanked
// in frame 58; the layer shows in mode 0 until the end. Whichever way the image was started it
// runs from work RAM, so "MULTIBOOT" is there in both.
TEST_P(Intro, CaptionsStayUntilFrame58) {
  for (std::uint32_t f = 1; f <= LAST_FRAME - 1; ++f) {
    const Snapshot* s = rec().at(f);
    ASSERT_NE(nullptr, s) << "frame " << f;
    EXPECT_EQ(f < 58 ? CAPTIONS : BLANK_ROW, s->caption_row) << "frame " << f;
    EXPECT_EQ(0, hw::dispcnt::MODE.of(s->dispcnt)) << "frame " << f;
    EXPECT_NE(0, s->dispcnt & hw::dispcnt::bg(TEXT_LAYER)) << "frame " << f;
  }
  EXPECT_EQ(1u, rec().after.run_in_mb);
}

// The ball enters at the lower left, moves 3 pixels right and 2 up a frame (re-entering at the
// left edge after x 254), turns in frame 28 next to the paddle and is gone from frame 58 on.
TEST_P(Intro, BallCrossesTurnsAtFrame28AndGoes) {
  const struct {
    std::uint32_t f;
    unsigned x, y;
  } key_frames[] = {
      {1, 251, 157}, {2, 254, 155}, {3, 1, 153},  // beyond the right edge, then in at the left
      {27, 73, 105}, {28, 70, 103},               // turned, beside the paddle at x 74
      {57, 239, 45},
  };
  for (const auto& k : key_frames) {
    const Snapshot* s = rec().after_pass(k.f);
    ASSERT_NE(nullptr, s) << "frame " << k.f;
    const auto balls = s->shown(BALL);
    ASSERT_EQ(1u, balls.size()) << "frame " << k.f;
    EXPECT_EQ(k.x, balls[0].second.x()) << "frame " << k.f;
    EXPECT_EQ(k.y, balls[0].second.y()) << "frame " << k.f;
  }
  for (std::uint32_t f = 2; f <= 57; ++f) {
    const auto now = rec().after_pass(f)->shown(BALL);
    const auto before = rec().after_pass(f - 1)->shown(BALL);
    ASSERT_EQ(1u, now.size()) << "frame " << f;
    EXPECT_EQ((before[0].second.x() + (f <= 27 ? 3u : 253u)) % 256u, now[0].second.x())
        << "frame " << f;
    EXPECT_EQ(before[0].second.y() - 2, now[0].second.y()) << "frame " << f;
  }
  for (std::uint32_t f = 58; f <= LAST_SHOWN_PASS; ++f)
    EXPECT_TRUE(rec().after_pass(f)->shown(BALL).empty()) << "frame " << f;
}

// The paddle sinks 2 pixels a frame in frames 21 to 29, rests in 30, rises in 31 to 39: 18 pixels
// down and back. It is drawn in front of the ball, both in front of the logo's halves, which
// stay where they are until the end.
TEST_P(Intro, PaddleSinks18PixelsAndRisesBack) {
  for (std::uint32_t f = 1; f < LAST_SHOWN_PASS; ++f) {
    const Snapshot* s = rec().after_pass(f);
    const auto h = s->shown(H_OBJECT);
    ASSERT_EQ(1u, h.size()) << "frame " << f;
    unsigned want = 70;
    if (f >= 21 && f <= 29) want = 70 + 2 * (f - 20);
    if (f == 30) want = 88;
    if (f >= 31 && f <= 39) want = 88 - 2 * (f - 30);
    EXPECT_EQ(want, h[0].second.y()) << "frame " << f;
    EXPECT_EQ(74u, h[0].second.x()) << "frame " << f;
  }
  EXPECT_EQ(88u, rec().after_pass(29)->shown(H_OBJECT)[0].second.y());
  EXPECT_EQ(70u, rec().after_pass(39)->shown(H_OBJECT)[0].second.y());

  for (std::uint32_t f : {1u, 30u, 57u, 58u, LAST_SHOWN_PASS}) {
    const Snapshot* s = rec().after_pass(f);
    const auto logo = s->shown(LOGO_HALF);
    ASSERT_EQ(2u, logo.size()) << "frame " << f;
    EXPECT_EQ(56u, logo[0].second.x());
    EXPECT_EQ(120u, logo[1].second.x());
    EXPECT_EQ(48u, logo[0].second.y());
    EXPECT_EQ(48u, logo[1].second.y());
    const unsigned h_slot = s->shown(H_OBJECT)[0].first;
    EXPECT_LT(h_slot, logo[0].first) << "frame " << f;
    const auto ball = s->shown(BALL);
    if (f < 58) {
      ASSERT_EQ(1u, ball.size());
      EXPECT_LT(h_slot, ball[0].first) << "frame " << f;
      EXPECT_LT(ball[0].first, logo[0].first) << "frame " << f;
    }
  }
}

// The logo's palette in object bank 0, darkened one step a frame in frames 61 to 90: 30 steps,
// each one visible, after which every component is at its floor (0 or 1).
TEST_P(Intro, ObjectPaletteDarkens30Times) {
  for (std::uint32_t f = 1; f <= LAST_FRAME; ++f) {
    const Snapshot* s = rec().at(f);
    ASSERT_NE(nullptr, s) << "frame " << f;
    const unsigned steps = f <= 60 ? 0 : (f > 90 ? 30 : f - 60);
    for (unsigned i = 0; i < 16; ++i)
      EXPECT_EQ(darkened(rec().logo_palette[i], steps), s->palette[i])
          << "frame " << f << ", colour " << i;
    if (f >= 61 && f <= 90) {
      EXPECT_NE(rec().at(f - 1)->palette, s->palette) << "frame " << f;
    }
  }
  EXPECT_EQ(0x7FFF, rec().logo_palette[1]);  // the highlight, white: 31 - 30 = 1 at the end
  EXPECT_EQ(0x0421, rec().at(LAST_FRAME)->palette[1]);
}

// Running from work RAM the intro leaves sound alone: the sound registers, timer 0 and DMA 1 keep
// what they held before it, and the mixer is never started.
TEST_P(Intro, TouchesNoSoundRegister) {
  const Snapshot& before = rec().snapshots.front();
  EXPECT_EQ(0u, before.f);
  for (const Snapshot& s : rec().snapshots) {
    EXPECT_EQ(before.sound, s.sound) << "frame " << s.f;
    EXPECT_EQ(std::vector<std::uint8_t>(before.mixer.size(), 0), s.mixer) << "frame " << s.f;
  }
}

// The counter runs 1 … 91, one a frame with none skipped, and then stops; when vev_Init has
// returned no object, object graphic, video-memory block, text layer or handler of the intro is
// left, and its text is gone from video memory.
TEST_P(Intro, Lasts91FramesAndLeavesNothing) {
  const Snapshot* first = rec().at(1);
  const Snapshot* last = rec().at(LAST_FRAME);
  ASSERT_NE(nullptr, last);
  EXPECT_EQ(LAST_FRAME - 1, last->emulated_frame - first->emulated_frame);
  for (std::size_t i = 1; i < rec().snapshots.size(); ++i) {
    const Snapshot& s = rec().snapshots[i];
    const std::uint32_t previous = rec().snapshots[i - 1].f;
    if (previous >= 1 && previous < LAST_FRAME) {
      EXPECT_EQ(previous + 1, s.f);
    } else if (previous == LAST_FRAME) {
      EXPECT_EQ(LAST_FRAME, s.f);
    }
  }
  for (const Snapshot* s = last; s <= &rec().snapshots.back(); ++s) {
    EXPECT_EQ(0, s->ie & hw::irq::VBLANK) << "frame " << s->emulated_frame;
    for (const OamEntry& e : s->oam) EXPECT_TRUE(e.parked());
    EXPECT_EQ(0, s->dispcnt & hw::dispcnt::bg(TEXT_LAYER));
  }
  const AfterIntro& a = rec().after;
  EXPECT_EQ(0u, a.objects_taken);
  EXPECT_EQ(0u, a.object_blocks_used);
  EXPECT_EQ(0u, a.vram_blocks_used);
  EXPECT_TRUE(a.vblank_entry_is_default);
  EXPECT_EQ(0u, a.nonzero_page0_words);
}

INSTANTIATE_TEST_SUITE_P(LoadPaths, Intro,
                         ::testing::Values(LoadMode::Multiboot, LoadMode::Cartridge),
                         [](const auto& param_info) {
                           return param_info.param == LoadMode::Multiboot ? "Multiboot"
                                                                          : "Cartridge";
                         });

}  // namespace
