/*
 * Tests the emulator through its public calls: loading each image format and mode, the debug log
 * and its service requests, frame timing, keys, failure detection and run control, the screen,
 * save memory, sound capture and the serial link. Each test builds an Emulator from a test image
 * through quiet, runs it for some frames or until a condition holds, then checks log lines, memory
 * read at symbol addresses, and emulator state. kBasicLines is what basic.mb logs in its first
 * frames and is the baseline for several tests. sym turns a missing symbol into an exception so
 * that a test fails instead of reading a wrong address.
 */
#include "emulator.h"
#include "serial_link.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

using namespace gbaemu;
using runner_test::image;

namespace {

// Throws rather than returning a default, so a symbol missing from the image stops the test with
// its name.
uint32_t sym(const Emulator& emu, const std::string& name) {
  auto addr = emu.symbol(name);
  if (!addr) throw std::runtime_error("missing symbol " + name);
  return *addr;
}

// Turns off echo_log so runs do not print to stdout; the log stays available through log_lines.
std::unique_ptr<Emulator> quiet(const std::string& path, LoadMode mode = LoadMode::Auto) {
  auto emu = std::make_unique<Emulator>(path, mode);
  emu->echo_log = false;
  return emu;
}

std::vector<char> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The five lines basic.mb logs within its first three frames.
const std::vector<std::string> kBasicLines = {"hello from basic", "a warning line",
                                              "peeks 0123 beef 0055", "service keys 101 000",
                                              "keys 000"};

}  // namespace

// --- loading -----------------------------------------------------------------

TEST(Loading, RunsFromTheRightAddressForEachFormatAndMode) {
  struct Case {
    const char* file;
    LoadMode mode;
    LoadMode resolved;
    uint32_t origin;  // where the start-up code found itself running
  };
  // In Auto mode both basic.mb and basic.elf resolve to multiboot; forcing Cartridge makes the
  // start-up code find itself at CARTRIDGE_BASE.
  const Case cases[] = {
      {"basic.mb", LoadMode::Auto, LoadMode::Multiboot, MULTIBOOT_BASE},
      {"basic.elf", LoadMode::Auto, LoadMode::Multiboot, MULTIBOOT_BASE},
      {"basic.mb", LoadMode::Multiboot, LoadMode::Multiboot, MULTIBOOT_BASE},
      {"basic.mb", LoadMode::Cartridge, LoadMode::Cartridge, CARTRIDGE_BASE},
      {"basic.elf", LoadMode::Cartridge, LoadMode::Cartridge, CARTRIDGE_BASE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " mode " + std::to_string(int(c.mode)));
    auto emu = quiet(image(c.file), c.mode);
    EXPECT_EQ(emu->load_mode(), c.resolved);
    emu->run_frames(3);
    // boot_origin is read through the symbol table, so each image must bring its symbols.
    EXPECT_EQ(emu->read32(sym(*emu, "boot_origin")), c.origin);
    EXPECT_EQ(emu->log_lines(), kBasicLines);
    EXPECT_FALSE(emu->failed()) << emu->failure();
  }
}

// Before any frame runs, the file's first 256 bytes are at CARTRIDGE_BASE and the multiboot area
// still reads zero.
TEST(Loading, CartridgeImageIsMappedAt0x08000000BeforeItCopiesItself) {
  auto emu = quiet(image("basic.mb"), LoadMode::Cartridge);
  std::ifstream in(image("basic.mb"), std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(emu->read_bytes(CARTRIDGE_BASE, 256),
            std::vector<uint8_t>(file.begin(), file.begin() + 256));
  EXPECT_EQ(emu->read32(MULTIBOOT_BASE), 0u);
}

TEST(Loading, BadImagesThrowClearErrors) {
  runner_test::TempDir tmp;
  std::vector<char> elf = read_bytes(image("basic.elf"));
  // Writes the bytes into the temporary folder and returns the new file's path for use in the
  // table.
  auto write = [&](const std::string& name, const std::vector<char>& bytes) {
    std::ofstream(tmp.path(name), std::ios::binary)
        .write(bytes.data(), std::streamsize(bytes.size()));
    return tmp.path(name);
  };
  std::vector<char> big_mb = read_bytes(image("basic.mb"));
  // Padding the image to 300 KiB makes it too large for multiboot.
  big_mb.resize(300 * 1024);
  // 52 bytes is the size of a 32-bit ELF header alone, with nothing it points to.
  std::vector<char> header_only(elf.begin(), elf.begin() + 52);
  std::vector<char> not_arm = elf;
  not_arm[18] = 3;                                                  // e_machine = x86
  std::vector<char> cut_segment(elf.begin(), elf.begin() + 0x100);  // headers, half a segment
  std::vector<char> text(400, 'x');                                 // README-like: no header at all
  std::vector<char> png = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  // The PNG signature is padded with zeros to 400 bytes, the same length as the text case.
  png.resize(400, 0);
  std::vector<char> no_fixed_byte = read_bytes(image("basic.mb"));
  // Clears the header byte that the loader checks, as named in the expected message.
  no_fixed_byte[0xB2] = 0;
  std::vector<char> no_multiboot_entry = read_bytes(image("basic.mb"));
  no_multiboot_entry[0xC3] = 0;  // the branch at 0xC0 becomes another instruction

  struct Case {
    std::string path;
    LoadMode mode;
    std::string message;
  };
  const Case cases[] = {
      {tmp.path("missing.mb"), LoadMode::Auto, "cannot open image"},
      {write("empty.mb", {}), LoadMode::Auto, "is empty"},
      {write("cut.elf", header_only), LoadMode::Auto, "bad ELF image"},
      {write("x86.elf", not_arm), LoadMode::Auto, "not a 32-bit little-endian ARM"},
      {write("big.mb", big_mb), LoadMode::Multiboot, "too large for multiboot"},
      {write("cut_segment.elf", cut_segment), LoadMode::Auto, "segment outside the file"},
      {write("README.md", text), LoadMode::Auto,
       "'" + tmp.path("README.md") + "' is neither an ARM ELF file nor a GBA image"},
      {write("picture.png", png), LoadMode::Cartridge, "no branch instruction at offset 0"},
      {write("short.gba", {'\0', '\0', '\0', '\xEA'}), LoadMode::Auto, "too short"},
      {write("no96.mb", no_fixed_byte), LoadMode::Auto, "header byte 0xB2 is not 0x96"},
      {write("noentry.mb", no_multiboot_entry), LoadMode::Multiboot,
       "no branch at the multiboot entry 0xC0"},
  };
  // The constructor must throw a runtime_error whose text contains the case's message; getting
  // past it records a failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      Emulator emu(c.path, c.mode);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Too big for multiboot: Auto falls back to the cartridge.
  EXPECT_EQ(Emulator(tmp.path("big.mb")).load_mode(), LoadMode::Cartridge);
  // A cartridge needs no multiboot entry.
  EXPECT_EQ(Emulator(tmp.path("noentry.mb"), LoadMode::Cartridge).load_mode(), LoadMode::Cartridge);
}

// Offset 32 of a 32-bit ELF header holds e_shoff, so the section table points past the file;
// loading still succeeds, without symbols, and the program runs as usual.
TEST(Loading, ElfWithABrokenSectionTableLoadsWithoutSymbols) {
  runner_test::TempDir tmp;
  std::vector<char> elf = read_bytes(image("basic.elf"));
  const uint32_t far = 0xFFFFFF00;  // e_shoff past the end of the file
  std::memcpy(&elf[32], &far, 4);
  std::ofstream(tmp.path("broken.elf"), std::ios::binary)
      .write(elf.data(), std::streamsize(elf.size()));
  auto emu = quiet(tmp.path("broken.elf"));
  EXPECT_FALSE(emu->symbol("frames_seen"));
  emu->run_frames(3);
  EXPECT_EQ(emu->log_lines(), kBasicLines);
}

TEST(Loading, PlainCppNamesFindTheirMangledSymbols) {
  auto emu = quiet(image("cxx_names.elf"));
  const std::pair<const char*, const char*> same[] = {
      {"vev_Probe", "_Z9vev_Probev"},
      {"vev_Probe()", "_Z9vev_Probev"},
      {"probe::counter", "_ZN5probe7counterE"},
      {"twice(int)", "_Z5twicei"},
      {"twice(long)", "_Z5twicel"},
  };
  // Each plain name must resolve to the same address as its mangled form and must not count as
  // ambiguous.
  for (const auto& [plain, mangled] : same) {
    SCOPED_TRACE(plain);
    ASSERT_TRUE(emu->symbol(mangled));
    EXPECT_EQ(emu->symbol(plain), emu->symbol(mangled));
    EXPECT_FALSE(emu->symbol_ambiguous(plain));
  }
  EXPECT_NE(emu->symbol("twice(int)"), emu->symbol("twice(long)"));
  EXPECT_FALSE(emu->symbol("twice"));  // two overloads: no single answer
  EXPECT_TRUE(emu->symbol_ambiguous("twice"));
  EXPECT_TRUE(emu->symbol("main"));
  // main resolves, while the bare counter does not find probe::counter; only the qualified name
  // does.
  EXPECT_FALSE(emu->symbol("counter"));
}

// The .mb image takes its symbols from basic.elf beside it; a copy alone in a folder has none.
TEST(Loading, SymbolsComeFromTheElfOrTheElfBesideTheMb) {
  auto from_elf = quiet(image("basic.elf"));
  auto from_mb = quiet(image("basic.mb"));
  ASSERT_TRUE(from_elf->symbol("frames_seen"));
  EXPECT_EQ(from_elf->symbol("frames_seen"), from_mb->symbol("frames_seen"));
  // _start is the entry point, so the ELF places it at MULTIBOOT_BASE.
  EXPECT_EQ(from_elf->symbol("_start"), MULTIBOOT_BASE);
  EXPECT_FALSE(from_elf->symbol("no_such_symbol"));

  runner_test::TempDir tmp;
  std::filesystem::copy_file(image("basic.mb"), tmp.path("alone.mb"));
  EXPECT_FALSE(quiet(tmp.path("alone.mb"))->symbol("frames_seen"));
}

// --- log and runner services ---------------------------------------------------

TEST(DebugLog, LinesReachLogCallbackAndStdout) {
  auto emu = quiet(image("basic.mb"));
  std::vector<std::string> seen;
  // The callback gets every log line as it is produced, alongside log_lines and stdout.
  emu->on_log([&](const std::string& line) { seen.push_back(line); });
  emu->echo_log = true;
  testing::internal::CaptureStdout();
  emu->run_frames(3);
  std::string out = testing::internal::GetCapturedStdout();

  EXPECT_EQ(emu->log_lines(), kBasicLines);  // service requests are not output
  EXPECT_EQ(seen, kBasicLines);
  EXPECT_EQ(
      out,
      "hello from basic\na warning line\npeeks 0123 beef 0055\nservice keys 101 000\nkeys 000\n");

  // With echo off, press must print nothing while the callback still sees the new line.
  emu->echo_log = false;
  testing::internal::CaptureStdout();
  emu->press(KEY_B, 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(seen.back(), "keys 002");
}

TEST(DebugLog, PeekServiceReadsWriteOnlyRegistersBeforeTheNextInstruction) {
  auto emu = quiet(image("basic.mb"));
  // Two frames are enough for the program to make its peek requests and store the values.
  emu->run_frames(2);
  EXPECT_EQ(emu->read16(sym(*emu, "peek_bg0hofs")), 0x0123);
  EXPECT_EQ(emu->read16(sym(*emu, "peek_bg3pa")), 0xBEEF);
  // The program read peek_immediate right after the request and printed it
  // as the third value: it was already written.
  EXPECT_EQ(emu->log_lines().at(2), "peeks 0123 beef 0055");
  // io gives the register file's last written value; an address past the I/O registers throws
  // out_of_range.
  EXPECT_EQ(emu->io(0x04000010), 0x0055);  // the register file keeps the last write
  EXPECT_EQ(emu->io(0x04000030), 0xBEEF);
  EXPECT_THROW(emu->io(0x04000400), std::out_of_range);
}

TEST(DebugLog, CyclesServiceWritesTheCurrentCycleCount) {
  auto emu = quiet(image("basic.mb"));
  emu->run_frames(2);
  uint32_t a = emu->read32(sym(*emu, "cycles_a"));
  uint32_t b = emu->read32(sym(*emu, "cycles_b"));
  EXPECT_GT(a, 0u);
  EXPECT_GT(b, a);
  // Two requests made back to back must lie fewer than 5000 cycles apart, and neither may exceed
  // the emulator's own count.
  EXPECT_LT(b - a, 5000u);  // two back-to-back requests
  EXPECT_LE(b, emu->cycles());
}

// --- timing ----------------------------------------------------------------------

TEST(Timing, AFrameIs280896Cycles) {
  auto emu = quiet(image("basic.mb"));
  EXPECT_EQ(emu->frame(), 0u);
  EXPECT_EQ(emu->cycles(), 0u);
  emu->run_frames(1);  // the first frame starts mid-screen, as after the BIOS
  EXPECT_EQ(emu->frame(), 1u);
  // The first frame starts mid-screen, so it takes less than a full frame.
  EXPECT_LT(emu->cycles(), CYCLES_PER_FRAME);

  // Frame ends are observed at instruction granularity, hence the slack.
  for (int n : {1, 10}) {
    uint64_t before = emu->cycles();
    emu->run_frames(n);
    // The difference is taken as signed, so overshoot and shortfall are both bounded by 64 cycles.
    int64_t delta = int64_t(emu->cycles() - before) - int64_t(n * CYCLES_PER_FRAME);
    EXPECT_LE(std::abs(delta), 64) << n << " frames";
  }
  // 1 + 1 + 10 frames have run.
  EXPECT_EQ(emu->frame(), 12u);
}

// --- input ---------------------------------------------------------------------

TEST(Input, EachKeyConstantIsItsKeyinputBit) {
  const std::pair<uint16_t, int> keys[] = {
      {KEY_A, 0},    {KEY_B, 1},  {KEY_SELECT, 2}, {KEY_START, 3}, {KEY_RIGHT, 4},
      {KEY_LEFT, 5}, {KEY_UP, 6}, {KEY_DOWN, 7},   {KEY_R, 8},     {KEY_L, 9},
  };
  auto emu = quiet(image("basic.mb"));
  const uint32_t keys_now = sym(*emu, "keys_now");
  // Each key is held alone for two frames; keys_now must then show only that bit.
  for (auto [key, bit] : keys) {
    emu->set_keys(key);
    emu->run_frames(2);
    EXPECT_EQ(emu->read16(keys_now), 1u << bit) << "bit " << bit;
  }
  emu->set_keys(KEY_DOWN | KEY_R);
  emu->run_frames(2);
  EXPECT_EQ(emu->read16(keys_now), KEY_DOWN | KEY_R);
}

TEST(Input, PressHoldsForExactlyTheGivenFramesOnTopOfHeldKeys) {
  auto emu = quiet(image("basic.mb"));
  emu->run_frames(2);
  emu->set_keys(KEY_L);
  emu->press(KEY_A, 3);
  // press only adds A for its frames; the held keys reported by keys() stay KEY_L.
  EXPECT_EQ(emu->keys(), KEY_L);
  emu->run_frames(3);
  EXPECT_EQ(emu->read32(sym(*emu, "frames_with_a")), 3u);
  EXPECT_EQ(emu->read16(sym(*emu, "keys_now")), KEY_L);
  std::vector<std::string> want = kBasicLines;
  // KEY_L is bit 9 and KEY_A bit 0, so "keys 201" is L with A for the pressed frames and "keys
  // 200" is L alone once the press ends.
  want.insert(want.end(), {"keys 201", "keys 200"});
  EXPECT_EQ(emu->log_lines(), want);
}

// --- failures and run control ------------------------------------------------------

TEST(Failures, CrashAndFatalLinesStopTheRun) {
  struct Case {
    const char* file;
    bool crash;
    const char* reason;
  };
  const Case cases[] = {
      {"report_crash.mb", true, "Jumped to invalid address: 10000000"},
      {"report_null.mb", true, "Jumped to the reset vector"},
      {"report_fatal.mb", false, "assertion exploded"},
  };
  // Each image fails within its first 10 frames; after that, run_frames does not advance and
  // run_until returns false at once.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto emu = quiet(image(c.file));
    emu->run_frames(100);
    EXPECT_TRUE(emu->failed());
    EXPECT_EQ(emu->crashed(), c.crash);
    EXPECT_NE(emu->failure().find(c.reason), std::string::npos) << emu->failure();
    EXPECT_LT(emu->frame(), 10u);
    const uint64_t stopped_at = emu->frame();
    emu->run_frames(5);
    EXPECT_EQ(emu->frame(), stopped_at);
    EXPECT_FALSE(emu->run_until([] { return false; }, 5));
  }
  // A program that merely loops for 20 frames is neither failed nor crashed.
  auto healthy = quiet(image("report_hang.mb"));
  healthy->run_frames(20);
  EXPECT_FALSE(healthy->failed()) << healthy->failure();
  EXPECT_FALSE(healthy->crashed());
}

TEST(RunControl, RunUntilStopsInsideTheFrameThatPrintsTheLine) {
  auto emu = quiet(image("report_pass.mb"));
  auto done = [&] {
    return !emu->log_lines().empty() && emu->log_lines().back() == "3 passed, 0 failed";
  };
  // run_until returns as soon as done holds, within the frame that logged the line.
  ASSERT_TRUE(emu->run_until(done, 100));
  // The program prints the line a few thousand cycles into a frame, so the
  // rest of that frame is most, but clearly not all, of a frame.
  uint64_t before = emu->cycles();
  uint64_t frame = emu->frame();
  emu->run_frames(1);
  EXPECT_EQ(emu->frame(), frame + 1);
  // The rest of that frame is more than half a frame yet at least 1000 cycles short of a whole
  // one.
  EXPECT_GT(emu->cycles() - before, CYCLES_PER_FRAME / 2);
  EXPECT_LT(emu->cycles() - before, CYCLES_PER_FRAME - 1000);
}

TEST(RunControl, RunUntilGivesUpAtTheFrameLimit) {
  auto emu = quiet(image("report_hang.mb"));
  emu->run_frames(2);
  // The frame limit counts from the current frame: 2 + 25 gives frame 27.
  EXPECT_FALSE(emu->run_until([] { return false; }, 25));
  EXPECT_EQ(emu->frame(), 27u);
}

TEST(RunControl, RequestStopFromTheLogCallbackEndsRunFrames) {
  auto emu = quiet(image("report_hang.mb"));
  // request_stop called from inside the callback ends run_frames well before its 50 frames.
  emu->on_log([&](const std::string& line) {
    if (line == "starting") emu->request_stop();
  });
  emu->run_frames(50);
  EXPECT_EQ(emu->log_lines().back(), "starting");
  EXPECT_LT(emu->frame(), 10u);
}

// The first emulator is destroyed before the others are built; the last two then run alternately,
// and each keeps its own log.
TEST(RunControl, EmulatorsCanBeUsedOneAfterAnotherAndSideBySide) {
  {
    auto first = quiet(image("basic.mb"));
    first->run_frames(3);
    EXPECT_EQ(first->log_lines(), kBasicLines);
  }
  auto second = quiet(image("report_pass.mb"));
  auto third = quiet(image("basic.mb"));
  third->run_frames(3);
  second->run_frames(6);  // the logger follows whichever instance runs
  EXPECT_EQ(third->log_lines(), kBasicLines);
  ASSERT_FALSE(second->log_lines().empty());
  EXPECT_EQ(second->log_lines().front(), "starting");
  EXPECT_EQ(second->log_lines().back(), "3 passed, 0 failed");
}

// --- screen ----------------------------------------------------------------------

TEST(Screen, PixelsPngAndBgr555MatchWhatTheProgramDrew) {
  auto emu = quiet(image("basic.mb"));
  emu->run_frames(3);
  struct Case {
    int x, y;
    uint16_t colour;
  };
  std::vector<Case> cases = {{0, 0, 0x001F}, {10, 20, 0x7C1F}, {239, 159, 0x03E0}, {1, 1, 0x0000}};
  // Red is x, green is 31 - x and blue is (x * 7) & 31; 7 is odd, so blue also takes every level
  // once. For x = 3: 3 | 28 << 5 | 21 << 10 = 0x5783.
  for (int x = 0; x < 32; ++x)  // every level of every channel
    cases.push_back({x, 100, uint16_t(x | ((31 - x) << 5) | (((x * 7) & 31) << 10))});

  runner_test::TempDir tmp;
  ASSERT_TRUE(emu->save_png(tmp.path("shot.png")));
  runner_test::Picture png = runner_test::read_png(tmp.path("shot.png"));
  ASSERT_EQ(png.width, SCREEN_WIDTH);
  ASSERT_EQ(png.height, SCREEN_HEIGHT);
  for (const Case& c : cases) {
    SCOPED_TRACE("pixel " + std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(emu->pixel_bgr555(c.x, c.y), c.colour);
    EXPECT_EQ(emu->pixel_rgb(c.x, c.y), runner_test::expand_bgr555(c.colour));
    // The pixel read directly, its RGB expansion and the saved PNG must all agree.
    EXPECT_EQ(png.at(c.x, c.y), runner_test::expand_bgr555(c.colour));
  }
  // save_png reports failure with false when the folder does not exist.
  EXPECT_FALSE(emu->save_png(tmp.path("no/such/dir/shot.png")));
}

// --- save memory -------------------------------------------------------------------

TEST(SaveMemory, StartsErasedAndKeepsWhatTheProgramWroteAcrossAPowerCycle) {
  for (LoadMode mode : {LoadMode::Multiboot, LoadMode::Cartridge}) {
    SCOPED_TRACE(int(mode));
    auto first = quiet(image("sram.mb"), mode);
    // Save memory starts erased, every byte 0xFF.
    EXPECT_EQ(first->save_memory(), std::vector<uint8_t>(SAVE_MEMORY_SIZE, 0xFF));
    first->run_frames(2);
    EXPECT_EQ(first->log_lines().at(0), "sram ff ff ff ff ff ff ff ff last ff");
    std::vector<uint8_t> saved = first->save_memory();
    ASSERT_EQ(saved.size(), SAVE_MEMORY_SIZE);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 5), std::string("\0SAVE", 5));
    EXPECT_EQ(saved[SAVE_MEMORY_SIZE - 1], 0x5A);
    // Only six bytes change: the five at the start and the last one; the rest stay 0xFF.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), 0xFF), long(SAVE_MEMORY_SIZE - 6));

    auto second = quiet(image("sram.mb"), mode);
    // Loading the saved bytes into a fresh emulator stands in for a power cycle.
    second->set_save_memory(saved);
    second->run_frames(2);
    EXPECT_EQ(second->log_lines().at(0), "sram 00 53 41 56 45 ff ff ff last 5a");
    EXPECT_EQ(second->save_memory()[0], 1);  // the second power-on
  }
}

TEST(SaveMemory, ShortContentsLeaveTheRestErasedAndLongOnesAreRefused) {
  auto emu = quiet(image("sram.mb"));
  // Three bytes fill the start and the rest stays 0xFF; one byte more than SAVE_MEMORY_SIZE throws
  // invalid_argument.
  emu->set_save_memory({7, 'A', 'B'});
  emu->run_frames(2);
  EXPECT_EQ(emu->log_lines().at(0), "sram 07 41 42 ff ff ff ff ff last ff");
  EXPECT_THROW(emu->set_save_memory(std::vector<uint8_t>(SAVE_MEMORY_SIZE + 1, 0)),
               std::invalid_argument);
}

// --- sound -------------------------------------------------------------------------

TEST(Audio, CapturesTheSquareWaveAtItsPitchAfterSilence) {
  auto emu = quiet(image("sound.mb"));
  emu->start_audio_capture();
  emu->run_frames(70);
  const std::vector<int16_t>& audio = emu->captured_audio();
  // The expected number of samples follows from the cycles run at AUDIO_SAMPLE_RATE; audio
  // interleaves left and right, so size/2 is the number of sample pairs.
  const double expected = double(emu->cycles()) * AUDIO_SAMPLE_RATE / CPU_FREQUENCY;
  EXPECT_NEAR(double(audio.size() / 2), expected, 4);

  std::vector<int16_t> left, right;
  for (size_t i = 0; i + 1 < audio.size(); i += 2) {
    left.push_back(audio[i]);
    right.push_back(audio[i + 1]);
  }
  EXPECT_EQ(left, right);
  // per_frame is the number of sample pairs in one frame, used to skip to the start of the tone.
  const size_t per_frame = size_t(AUDIO_SAMPLE_RATE * CYCLES_PER_FRAME / CPU_FREQUENCY);
  // The program starts the tone in its tenth frame: nothing before it.
  EXPECT_TRUE(std::all_of(left.begin(), left.begin() + long(8 * per_frame),
                          [](int16_t s) { return s == 0; }));
  // 1024 Hz: 2048 sign changes a second.
  const std::vector<int16_t> tone(left.begin() + long(12 * per_frame), left.end());
  const double seconds = double(tone.size()) / AUDIO_SAMPLE_RATE;
  EXPECT_NEAR(runner_test::zero_crossings(tone) / seconds, 2048, 2048 * 0.01);
  // The peak sample must exceed 2000, so the tone is not merely faint.
  EXPECT_GT(*std::max_element(tone.begin(), tone.end()), 2000);
}

TEST(Audio, SilentProgramGivesSilence) {
  auto emu = quiet(image("basic.mb"));
  emu->start_audio_capture();
  emu->run_frames(10);
  const std::vector<int16_t>& audio = emu->captured_audio();
  EXPECT_GT(audio.size(), 2 * 9 * 540u);
  EXPECT_TRUE(std::all_of(audio.begin(), audio.end(), [](int16_t s) { return s == 0; }));
}

// --- serial link -----------------------------------------------------------------

namespace {

// Keeps what the program sends and answers 0x80, 0x81, ...
struct CountingPeer : SerialPeer {
  std::vector<uint8_t> sent;
  // Records each byte and answers 0x80 plus the number of bytes sent before it: 0x80, 0x81 and so
  // on.
  uint8_t exchange(uint8_t byte) override {
    sent.push_back(byte);
    return uint8_t(0x80 + sent.size() - 1);
  }
};

// True once the last log line is the serial program's passing summary.
bool passed(const Emulator& emu) {
  return !emu.log_lines().empty() && emu.log_lines().back() == "1 passed, 0 failed";
}

}  // namespace

TEST(SerialLink, PeerClocksEachTransferAndAnswersTheHandshake) {
  auto emu = quiet(image("serial.mb"));
  CountingPeer peer;
  emu->attach_serial(&peer);
  // If the run times out, serial_wait explains what the transfer was left waiting for.
  ASSERT_TRUE(emu->run_until([&] { return passed(*emu); }, 10)) << emu->serial_wait();
  EXPECT_EQ("received 80 81 82", emu->log_lines()[0]);
  EXPECT_EQ((std::vector<uint8_t>{'A', 'B', 'C'}), peer.sent);
  // Three bytes make three transfers and three handshakes, after which nothing is left waiting.
  EXPECT_EQ(3u, emu->serial_link()->transfers());
  EXPECT_EQ(3u, emu->serial_link()->handshakes());
  EXPECT_EQ("", emu->serial_wait());
}

TEST(SerialLink, WithoutAPeerATransferWaitsUntilOneIsPluggedIn) {
  auto emu = quiet(image("serial.mb"));
  // With no peer, the first transfer stalls, so nothing is logged and serial_wait names the
  // unclocked transfer.
  emu->run_frames(5);
  EXPECT_TRUE(emu->log_lines().empty());
  EXPECT_NE(std::string::npos, emu->serial_wait().find("serial transfer that no one clocks"));

  CountingPeer peer;
  // Attaching a peer later lets the stalled transfer finish and the test pass.
  emu->attach_serial(&peer);
  ASSERT_TRUE(emu->run_until([&] { return passed(*emu); }, 10));
  EXPECT_EQ("received 80 81 82", emu->log_lines()[0]);
  // Attaching nullptr removes the link, so serial_link returns null.
  emu->attach_serial(nullptr);
  EXPECT_EQ(nullptr, emu->serial_link());
}
