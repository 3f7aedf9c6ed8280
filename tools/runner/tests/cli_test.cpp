/*
 * Tests the runner's command-line layer. The key-script, summary-line and bench-line parsers and
 * the bench JSON writer are called directly. Whole runs go through run() with string streams in
 * place of standard output and error. Each whole-run test uses a small image found by
 * runner_test::image and checks the exit status and the text on each stream. File outputs go to a
 * runner_test::TempDir and are read back, and symbol addresses come from an Emulator probe of the
 * same image rather than constants.
 */
#include "cli.h"
#include "emulator.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

using namespace gbaemu;
using namespace gbaemu::cli;
using runner_test::image;

namespace {

// The exit status of one run, and everything written to each stream.
struct Result {
  int status;
  std::string out, err;
};

// Uses fresh string streams, so each case sees only its own output.
Result run_cli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = run(args, out, err);
  return {status, out.str(), err.str()};
}

bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Eight lowercase hex digits with leading zeros: the form used for addresses in --peek arguments
// and in the runner's peek and symbol output.
std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

}  // namespace

// --- parsing -------------------------------------------------------------------

TEST(KeyScript, ParsesStepsFromInlineTextAndFiles) {
  struct Case {
    std::string text;
    // Each expected step as (frame, key mask, hold).
    std::vector<std::tuple<uint64_t, uint16_t, int>> steps;
  };
  // Covers both separators, comments, lowercase names, blanks around fields, a trailing ';' and
  // the empty script, which yields no steps.
  const Case cases[] = {
      {"120:A:3;200:DOWN+R:10", {{120, KEY_A, 3}, {200, KEY_DOWN | KEY_R, 10}}},
      {"5:start:1\n# comment\n\n7 : L + select : 2  # why\n",
       {{5, KEY_START, 1}, {7, KEY_L | KEY_SELECT, 2}}},
      {"0:B+LEFT+UP+RIGHT:1;", {{0, KEY_B | KEY_LEFT | KEY_UP | KEY_RIGHT, 1}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::tuple<uint64_t, uint16_t, int>> got;
    for (const KeyStep& s : parse_key_script(c.text)) got.emplace_back(s.frame, s.keys, s.hold);
    EXPECT_EQ(got, c.steps);
  }
}

TEST(KeyScript, RejectsMalformedSteps) {
  // Each is refused for a different reason: two fields, a non-digit frame, an unknown key, hold 0,
  // a trailing '+', an empty key list, four fields, a negative frame and a non-digit hold.
  for (const char* bad :
       {"120:A", "x:A:1", "1:Q:1", "1:A:0", "1:A+:1", "1::1", "1:A:2:3", "-1:A:1", "1:A:x"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parse_key_script(bad), std::invalid_argument);
  }
}

TEST(KeyScript, OverlappingStepsCombine) {
  // A is held for frames 0-1, B for 1-2 and A again at 10, so the table checks the overlap at
  // frame 1, the end of each hold and the gap between.
  const std::vector<KeyStep> steps = {{0, KEY_A, 2}, {1, KEY_B, 2}, {10, KEY_A, 1}};
  const std::pair<uint64_t, uint16_t> expected[] = {
      {0, KEY_A}, {1, KEY_A | KEY_B}, {2, KEY_B}, {3, 0}, {9, 0}, {10, KEY_A}, {11, 0},
  };
  for (auto [frame, keys] : expected) EXPECT_EQ(keys_at(steps, frame), keys) << "frame " << frame;
}

TEST(ReportLines, SummaryLinesMatchOnlyTheExactForm) {
  // Only the exact form counts as a summary: no text before or after, single spaces, and plain
  // digits; the result is (passed, failed).
  const std::pair<const char*, std::optional<std::pair<uint64_t, uint64_t>>> cases[] = {
      {"3 passed, 0 failed", std::make_pair(3, 0)},
      {"0 passed, 0 failed", std::make_pair(0, 0)},
      {"12 passed, 345 failed", std::make_pair(12, 345)},
      {"3 passed, 0 failed!", std::nullopt},
      {" 3 passed, 0 failed", std::nullopt},
      {"3 passed,0 failed", std::nullopt},
      {"x passed, 0 failed", std::nullopt},
      {"3 passed, -1 failed", std::nullopt},
      {"passed, failed", std::nullopt},
      {"all 3 passed, 0 failed", std::nullopt},
  };
  for (const auto& [line, want] : cases) EXPECT_EQ(parse_summary(line), want) << line;
}

TEST(ReportLines, BenchLinesSplitAtTheLastTab) {
  // The name is everything between 'bench ' and the last tab, so it may contain tabs itself. It
  // must be non-empty, and the count must be digits alone.
  const std::pair<const char*, std::optional<std::pair<std::string, uint64_t>>> cases[] = {
      {"bench assert screen draw\t123456", std::make_pair("assert screen draw", 123456)},
      {"bench vev_RotBgEx\t250", std::make_pair("vev_RotBgEx", 250)},
      {"bench a\tb\t3", std::make_pair("a\tb", 3)},
      {"bench x\t", std::nullopt},
      {"bench \t5", std::nullopt},
      {"bench x 5", std::nullopt},
      {"bench x\t5 cycles", std::nullopt},
      {"benchx\t5", std::nullopt},
      {"3 passed, 0 failed", std::nullopt},
  };
  for (const auto& [line, want] : cases) EXPECT_EQ(parse_bench(line), want) << line;
}

TEST(ReportLines, BenchJsonEscapesNamesAndKeepsTheirOrder) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain name", "plain name"},
      {"q\"uote", "q\\\"uote"},
      {"back\\slash", "back\\\\slash"},
      {"tab\there\nnl", "tab\\there\\nnl"},
      {std::string("nul\0x", 5), "nul\\u0000x"},
      {"\x1f", "\\u001f"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"bad \xff byte", "bad \xef\xbf\xbd byte"},  // not UTF-8: U+FFFD
  };
  for (const auto& [name, escaped] : cases) {
    SCOPED_TRACE(escaped);
    EXPECT_EQ(bench_json({{name, 42}}), "{\n  \"" + escaped + "\": 42\n}\n");
  }
  EXPECT_EQ(bench_json({}), "{}\n");
  // Names keep the order they were given in, not sorted: 'z' comes before 'a'.
  EXPECT_EQ(bench_json({{"z", 1}, {"a", 2}}), "{\n  \"z\": 1,\n  \"a\": 2\n}\n");
}

// --- whole runs --------------------------------------------------------------------

TEST(Cli, ExitStatusAndReasonForEachOutcome) {
  struct Case {
    std::vector<std::string> args;
    int status;
    // Expected stderr text; an empty string demands an empty stderr, otherwise only containment is
    // checked.
    std::string err;  // expected in stderr ("" = stderr empty)
  };
  // Statuses follow the usage text: EXIT_OK for passing or plain runs, EXIT_TESTS_FAILED for
  // failures, EXIT_ERROR for crashes, FATAL lines, frame limits and every usage error. report_pass
  // with --max-frames 2 stops before its summary line, and report_fatal fails even without
  // --until-done. '--max-frames=10' covers the '=' form.
  const Case cases[] = {
      {{image("report_pass.mb"), "--until-done"}, EXIT_OK, ""},
      {{image("report_pass.elf"), "--until-done", "--max-frames=10"}, EXIT_OK, ""},
      {{image("report_fail.mb"), "--until-done"}, EXIT_TESTS_FAILED, ""},
      {{image("report_fatal.mb"), "--until-done"},
       EXIT_ERROR,
       "FATAL log line at frame 5: assertion exploded"},
      {{image("report_crash.mb"), "--until-done"}, EXIT_ERROR, "crashed at frame 5"},
      {{image("report_null.mb"), "--until-done"}, EXIT_ERROR, "crashed at frame 5"},
      {{image("report_hang.mb"), "--until-done", "--max-frames", "30"},
       EXIT_ERROR,
       "frame limit of 30"},
      {{image("report_pass.mb"), "--until-done", "--max-frames", "2"},
       EXIT_ERROR,
       "frame limit of 2"},
      {{image("report_fatal.mb"), "--frames", "20"}, EXIT_ERROR, "assertion exploded"},
      {{image("report_hang.mb"), "--frames", "5"}, EXIT_OK, ""},
      {{image("serial.mb"), "--until-done", "--max-frames", "10"},
       EXIT_ERROR,
       "frame limit of 10 reached without a 'N passed, M failed' line: the program waits for a "
       "serial transfer that no one clocks"},
      {{image("basic.mb"), "--dir", "."}, EXIT_ERROR, "--dir needs --console"},
      {{image("basic.mb"), "--console", "--dir", "/nonexistent"}, EXIT_ERROR, "is not a folder"},
      {{image("report_pass.mb"), "--load", "rom", "--until-done"}, EXIT_OK, ""},
      {{"/nonexistent/x.mb"}, EXIT_ERROR, "cannot open image"},
      {{}, EXIT_ERROR, "no image given"},
      {{image("basic.mb"), image("basic.mb")}, EXIT_ERROR, "more than one image"},
      {{image("basic.mb"), "--bogus"}, EXIT_ERROR, "unknown option '--bogus'"},
      {{image("basic.mb"), "--frames"}, EXIT_ERROR, "--frames needs a value"},
      {{image("basic.mb"), "--frames", "--quiet"}, EXIT_ERROR, "--frames needs a value"},
      {{image("basic.mb"), "--quiet=1"}, EXIT_ERROR, "--quiet takes no value"},
      {{image("basic.mb"), "-x"}, EXIT_ERROR, "unknown option '-x'"},
      {{image("basic.mb"), "--frames", "ten"}, EXIT_ERROR, "bad frame count"},
      {{image("basic.mb"), "--load", "tape"}, EXIT_ERROR, "--load must be auto, mb or rom"},
      {{image("basic.mb"), "--keys", "1:Q:1"}, EXIT_ERROR, "unknown key 'Q'"},
      {{image("basic.mb"), "--keys", "no-such-key-file"}, EXIT_ERROR, "cannot read key script"},
      {{image("basic.mb"), "--shot", "5"}, EXIT_ERROR, "--shot needs FRAME:PATH"},
      {{image("basic.mb"), "--peek", "zz:4"}, EXIT_ERROR, "bad address"},
      {{image("basic.mb"), "--peek", "fffffffc:5"},
       EXIT_ERROR,
       "--peek fffffffc:5 runs past the end of the 32-bit address space"},
      {{image("basic.mb"), "--frames", "0"}, EXIT_ERROR, "--frames must be at least 1"},
      {{image("report_pass.mb"), "--until-done", "--max-frames", "0"},
       EXIT_ERROR,
       "--max-frames must be at least 1"},
      {{image("cxx_names.elf"), "--symbol", "twice"}, EXIT_ERROR, "names several functions"},
      {{RUNNER_SOURCE_DIR "/tests/images/basic.c"},
       EXIT_ERROR,
       "basic.c' is neither an ARM ELF file nor a GBA image"},
      {{image("basic.mb"), "--gif-every", "3"}, EXIT_ERROR, "--gif-every needs --gif"},
      {{image("basic.mb"), "--symbol", "nope"}, EXIT_ERROR, "symbol 'nope' not found"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    // The joined arguments go into the trace, so a failure names its command line.
    SCOPED_TRACE(joined);
    Result r = run_cli(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.err.empty())
      EXPECT_EQ(r.err, "");
    else
      EXPECT_TRUE(contains(r.err, c.err)) << r.err;
  }
}

TEST(Cli, HelpGoesToStandardOutputWithSuccess) {
  // Both spellings succeed with the usage text at the start of stdout and nothing on stderr, even
  // when an image is also given.
  for (const char* flag : {"--help", "-h"}) {
    Result r = run_cli({image("basic.mb"), flag});
    EXPECT_EQ(r.status, EXIT_OK);
    EXPECT_EQ(r.out.rfind("usage: gba-runner IMAGE", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST(Cli, EchoesProgramLinesUnlessQuiet) {
  // Stdout holds the program's log lines in order, bench and summary lines included; --quiet drops
  // every one.
  Result loud = run_cli({image("report_pass.mb"), "--until-done"});
  EXPECT_EQ(loud.out,
            "starting\nheld 004\nbench assert screen draw\t123456\nbench quote \" and \\ slash\t7\n"
            "bench zero\t0\n3 passed, 0 failed\n");
  Result quiet = run_cli({image("report_pass.mb"), "--until-done", "--quiet"});
  EXPECT_EQ(quiet.status, EXIT_OK);
  EXPECT_EQ(quiet.out, "");
}

TEST(Cli, KeysHeldByTheProgramSurviveTheKeyScript) {
  // report_pass holds SELECT itself for two frames and prints what it reads.
  EXPECT_TRUE(contains(run_cli({image("report_pass.mb"), "--until-done"}).out, "\nheld 004\n"));
  // With A held from the script it reads 005, SELECT plus A, so script keys are ORed with the
  // program's own rather than replacing them.
  EXPECT_TRUE(contains(run_cli({image("report_pass.mb"), "--until-done", "--keys", "0:A:100"}).out,
                       "\nheld 005\n"));
}

TEST(Cli, BenchModeWritesTableAndJson) {
  runner_test::TempDir tmp;
  // --bench-json alone implies --until-done. The table gives each cycle count and its share of one
  // frame, e.g. 123456 as 43.95%.
  Result r = run_cli({image("report_pass.mb"), "--bench-json", tmp.path("bench.json"), "--quiet"});
  ASSERT_EQ(r.status, EXIT_OK) << r.err;
  EXPECT_EQ(read_text(tmp.path("bench.json")),
            "{\n"
            "  \"assert screen draw\": 123456,\n"
            "  \"quote \\\" and \\\\ slash\": 7,\n"
            "  \"zero\": 0\n"
            "}\n");
  EXPECT_EQ(r.out,
            "operation                cycles   % frame\n"
            "assert screen draw       123456    43.95%\n"
            "quote \" and \\ slash           7     0.00%\n"
            "zero                          0     0.00%\n");

  // A failing program still exits with EXIT_TESTS_FAILED in bench mode.
  Result failing =
      run_cli({image("report_fail.mb"), "--bench-json", tmp.path("fail.json"), "--quiet"});
  EXPECT_EQ(failing.status, EXIT_TESTS_FAILED);
  // A run that hits the frame limit fails and writes no JSON file at all.
  Result hang = run_cli(
      {image("report_hang.mb"), "--bench-json", tmp.path("hang.json"), "--max-frames", "20"});
  EXPECT_EQ(hang.status, EXIT_ERROR);
  EXPECT_FALSE(std::filesystem::exists(tmp.path("hang.json")));
}

TEST(Cli, KeyScriptsHoldKeysForTheGivenFrames) {
  runner_test::TempDir tmp;
  // The peek reads the program's own counter at the address of its frames_with_a symbol.
  Emulator probe(image("basic.mb"));
  const uint32_t frames_with_a = *probe.symbol("frames_with_a");
  // The same steps as the inline script, with a comment line and lowercase names: A for frames
  // 5-7, A+B for frames 12-13.
  std::ofstream(tmp.path("keys.txt")) << "5:A:3\n# then\n12:a+b:2\n";

  for (const std::string& script : {std::string("5:A:3;12:A+B:2"), tmp.path("keys.txt")}) {
    SCOPED_TRACE(script);
    Result r = run_cli({image("basic.mb"), "--frames", "20", "--keys", script, "--peek",
                        hex(frames_with_a) + ":4"});
    ASSERT_EQ(r.status, EXIT_OK) << r.err;
    // The printed masks follow the script: none, A (001), none, A+B (003), none.
    EXPECT_TRUE(contains(r.out, "keys 000\nkeys 001\nkeys 000\nkeys 003\nkeys 000\n")) << r.out;
    // A was held in five frames (5, 6, 7, 12 and 13), so the 4-byte peek shows 05 00 00 00, least
    // significant byte first.
    EXPECT_TRUE(contains(r.out, hex(frames_with_a) + ": 05 00 00 00")) << r.out;
  }
}

TEST(Cli, ScreenshotsGifSymbolsAndCycles) {
  runner_test::TempDir tmp;
  // One run covers frame 0, a shot in a subfolder that does not exist yet, 'last', and frame 99,
  // beyond the 10 frames run.
  Result r =
      run_cli({image("basic.mb"), "--frames", "10", "--quiet", "--shot", "0:" + tmp.path("s0.png"),
               "--shot", "4:" + tmp.path("sub/dir/s4.png"), "--shot", "last:" + tmp.path("end.png"),
               "--shot", "99:" + tmp.path("never.png"), "--gif", tmp.path("run.gif"), "--gif-every",
               "1", "--symbol", "boot_origin", "--cycles"});
  ASSERT_EQ(r.status, EXIT_OK) << r.err;
  // An unreached shot is only a warning on stderr: the status stays EXIT_OK and no file appears.
  EXPECT_TRUE(contains(r.err, "frame 99 was not reached")) << r.err;
  EXPECT_FALSE(std::filesystem::exists(tmp.path("never.png")));

  // The expected colour is the BGR555 value converted by expand_bgr555 into the form read_png
  // returns, checked at pixel (10, 20).
  const uint32_t magenta = runner_test::expand_bgr555(0x7C1F);
  EXPECT_NE(runner_test::read_png(tmp.path("s0.png")).at(10, 20), magenta);  // nothing drawn yet
  EXPECT_EQ(runner_test::read_png(tmp.path("sub/dir/s4.png")).at(10, 20), magenta);
  EXPECT_EQ(runner_test::read_png(tmp.path("end.png")).at(10, 20), magenta);
  EXPECT_GT(std::filesystem::file_size(tmp.path("run.gif")), 100u);

  Emulator probe(image("basic.mb"));
  EXPECT_TRUE(contains(r.out, "boot_origin = 0x" + hex(*probe.symbol("boot_origin")) + "\n"))
      << r.out;
  uint64_t cycles = 0;
  // The number after 'cycles: ' must lie between 9 and 10 frames' worth of cycles for this
  // 10-frame run.
  ASSERT_EQ(std::sscanf(r.out.substr(r.out.find("cycles: ")).c_str(), "cycles: %lu", &cycles), 1)
      << r.out;
  EXPECT_GT(cycles, 9 * CYCLES_PER_FRAME);
  EXPECT_LT(cycles, 10 * CYCLES_PER_FRAME);
}

TEST(Cli, SymbolsByPlainCppName) {
  Emulator probe(image("cxx_names.elf"));
  // Plain C++ names, with or without a parameter list, resolve to the addresses of the mangled
  // symbols _Z9vev_Probev and _Z5twicel in cxx_names.elf.
  Result r = run_cli(
      {image("cxx_names.mb"), "--frames", "1", "--symbol", "vev_Probe", "--symbol", "twice(long)"});
  ASSERT_EQ(r.status, EXIT_OK) << r.err;
  EXPECT_EQ(r.out, "vev_Probe = 0x" + hex(*probe.symbol("_Z9vev_Probev")) + "\ntwice(long) = 0x" +
                       hex(*probe.symbol("_Z5twicel")) + "\n");
}

TEST(Cli, SaveFileSurvivesAPowerCycle) {
  runner_test::TempDir tmp;
  const std::string save = tmp.path("saves/game.sav");
  // The first stdout line is what the program reads from save memory: its first 8 bytes and the
  // last one.
  auto sram_line = [](const Result& r) { return r.out.substr(0, r.out.find('\n')); };

  Result first = run_cli({image("sram.mb"), "--frames", "3", "--save", save});
  ASSERT_EQ(first.status, EXIT_OK) << first.err;
  EXPECT_EQ(sram_line(first), "sram ff ff ff ff ff ff ff ff last ff");  // absent file: erased
  // The first run leaves a file of exactly SAVE_MEMORY_SIZE bytes, in a folder created on the way,
  // starting 00 'S' 'A' 'V' 'E' FF and ending 0x5A.
  std::string bytes = read_text(save);
  ASSERT_EQ(bytes.size(), SAVE_MEMORY_SIZE);
  EXPECT_EQ(bytes.substr(0, 6), std::string("\0SAVE\xff", 6));
  EXPECT_EQ(uint8_t(bytes.back()), 0x5A);

  Result second = run_cli({image("sram.mb"), "--frames", "3", "--save", save});
  ASSERT_EQ(second.status, EXIT_OK) << second.err;
  // The second run reads back what the first wrote, and the program then leaves byte 0 at 1.
  EXPECT_EQ(sram_line(second), "sram 00 53 41 56 45 ff ff ff last 5a");
  EXPECT_EQ(read_text(save)[0], 1);

  // The literal is split so that the 'AB' after \x07 is not read as part of one longer hex escape.
  // The 3-byte file loads with the rest erased and is written back at full size.
  std::ofstream(tmp.path("short.sav"), std::ios::binary) << "\x07"
                                                            "AB";
  Result short_file = run_cli({image("sram.mb"), "--frames", "3", "--save", tmp.path("short.sav")});
  EXPECT_EQ(sram_line(short_file), "sram 07 41 42 ff ff ff ff ff last ff");
  EXPECT_EQ(read_text(tmp.path("short.sav")).size(), SAVE_MEMORY_SIZE);

  // A crashing program keeps what the battery memory holds.
  Result crash = run_cli({image("report_crash.mb"), "--frames", "20", "--save", tmp.path("c.sav")});
  // Even with EXIT_ERROR the file is written at full size, here entirely 0xFF.
  EXPECT_EQ(crash.status, EXIT_ERROR);
  EXPECT_EQ(read_text(tmp.path("c.sav")), std::string(SAVE_MEMORY_SIZE, '\xff'));
}

TEST(Cli, SaveFilesThatCannotBeUsedAreRefusedBeforeTheRun) {
  runner_test::TempDir tmp;
  // One byte over SAVE_MEMORY_SIZE, and a directory with a .sav name: both must be refused before
  // the program runs, leaving stdout empty and the oversized file untouched.
  const std::string big(SAVE_MEMORY_SIZE + 1, 'x');
  std::ofstream(tmp.path("big.sav"), std::ios::binary) << big;
  std::filesystem::create_directories(tmp.path("dir.sav"));
  const std::pair<std::string, std::string> cases[] = {
      {tmp.path("big.sav"), "holds 32769 bytes, more than the 32768 of the save memory"},
      {tmp.path("dir.sav"), "is a directory"},
  };
  for (const auto& [path, message] : cases) {
    SCOPED_TRACE(path);
    Result r = run_cli({image("sram.mb"), "--frames", "3", "--save", path});
    EXPECT_EQ(r.status, EXIT_ERROR);
    EXPECT_TRUE(contains(r.err, message)) << r.err;
    EXPECT_EQ(r.out, "");  // nothing ran
  }
  EXPECT_EQ(read_text(tmp.path("big.sav")), big);
}

TEST(Cli, WavFileHoldsTheSoundOutput) {
  runner_test::TempDir tmp;
  Result r = run_cli({image("sound.mb"), "--frames", "70", "--quiet", "--cycles", "--wav",
                      tmp.path("sub/tone.wav")});
  ASSERT_EQ(r.status, EXIT_OK) << r.err;
  runner_test::Wav wav = runner_test::read_wav(tmp.path("sub/tone.wav"));
  EXPECT_EQ(wav.format, 1);  // PCM
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.rate, AUDIO_SAMPLE_RATE);
  EXPECT_EQ(wav.bits, 16);
  EXPECT_EQ(wav.byte_rate, AUDIO_SAMPLE_RATE * 4);
  EXPECT_EQ(wav.block_align, 4);
  uint64_t cycles = 0;
  ASSERT_EQ(std::sscanf(r.out.c_str(), "cycles: %lu", &cycles), 1) << r.out;
  // The number of stereo frames (samples / 2) must match the emulated time, cycles ×
  // AUDIO_SAMPLE_RATE / CPU_FREQUENCY, within 4.
  EXPECT_NEAR(double(wav.samples.size() / 2), double(cycles) * AUDIO_SAMPLE_RATE / CPU_FREQUENCY,
              4);
  std::vector<int16_t> left;
  for (size_t i = 0; i < wav.samples.size(); i += 2) left.push_back(wav.samples[i]);
  const std::vector<int16_t> last_second(left.end() - AUDIO_SAMPLE_RATE, left.end());
  // The left channel's last second should cross zero about 2048 times, a steady tone near 1024 Hz.
  EXPECT_NEAR(runner_test::zero_crossings(last_second), 2048, 20);

  Result unwritable =
      run_cli({image("sound.mb"), "--frames", "2", "--wav", tmp.path("sub/tone.wav/x.wav")});
  EXPECT_EQ(unwritable.status, EXIT_ERROR);
  EXPECT_TRUE(contains(unwritable.err, "cannot write WAV")) << unwritable.err;
}

// --- console ----------------------------------------------------------------------

TEST(Console, ServesTheLinkWithOutputOnOutAndTheLogOnErr) {
  int keys[2];
  ASSERT_EQ(0, ::pipe(keys));
  ::close(keys[1]);  // nothing typed: the input ends at once
  std::ostringstream out, err;
  // The fourth argument is the descriptor run reads typed keys from; the console output reaches
  // stdout and the program's log reaches stderr.
  const int status = run({image("serial.mb"), "--console", "--until-done"}, out, err, keys[0]);
  ::close(keys[0]);
  EXPECT_EQ(EXIT_OK, status) << err.str();
  EXPECT_EQ("ABC", out.str());
  EXPECT_EQ("received 1b 00 1b\n1 passed, 0 failed\n", err.str());
}
