// Bad input: each case names the file and the cause, exits non-zero and writes no output.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "files.h"

namespace assetconv::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A palette PNG of `colours` grey levels, pixel i showing level i mod colours.
Bytes palette_png(unsigned width, unsigned height, unsigned colours) {
  // Indices run along rows, so with width 24 and 17 colours, pixel 16 of row 0 is the first to
  // hold index 16. That is the pixel the IndexBeyond16Colours row expects to be named.
  Bytes indices(width * height);
  for (std::size_t i = 0; i < indices.size(); ++i)
    indices[i] = static_cast<std::uint8_t>(i % colours);
  // Both indices and grey levels are cast to uint8_t, so the picture matches its description only
  // for up to 256 colours. The palette has one entry for each index value used.
  std::vector<Rgb> palette;
  for (unsigned i = 0; i < colours; ++i)
    palette.push_back({std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
  return indexed_png(width, height, indices, palette);
}

// A true-colour picture of `colours` different 15-bit colours, one per pixel, on one row of 8s.
Bytes many_colours_png(unsigned colours) {
  // Rounds the width up to whole 8-pixel tiles so every distinct colour fits on the top row: 17
  // colours give a width of 24, and 257 give 264.
  const unsigned width = (colours + 7) / 8 * 8;
  Bytes rgba;
  for (unsigned i = 0; i < width * 8; ++i) {
    // Pixels past the first `colours` repeat colour 0, which is already counted. The picture
    // therefore holds exactly `colours` colours, and the last new one sits at (colours - 1, 0).
    const unsigned c = i < colours ? i : 0;
    // Red gets the low five bits of c and green the next five, each shifted into the channel's top
    // bits. So c = 16 gives red 0x80, #800000, and c = 256 wraps red to 0 and gives green 8 << 3 =
    // 0x40, #004000: the colours the Over16Colours and Over256Colours messages name.
    rgba.insert(rgba.end(), {std::uint8_t(c << 3), std::uint8_t(c >> 5 << 3), 0, 255});
  }
  return rgba_png(width, 8, rgba);
}

// A picture of columns x rows different tiles: the tile in cell t shows t's bits on its top row
// and the next.
Bytes distinct_tiles_png(unsigned columns, unsigned rows) {
  const unsigned width = columns * 8;
  Bytes indices(width * rows * 8);
  // Tile t sits in cell row t / columns and cell column t % columns. Bits 0 to 7 of t fill the
  // tile's top row and bits 8 to 15 the row below, so tiles differ from one another up to 65536
  // and tile 0 is blank. 16x17 gives 272 tiles and 32x33 gives 1056, just past the rotation and
  // text map limits.
  for (unsigned t = 0; t < columns * rows; ++t)
    for (unsigned bit = 0; bit < 16; ++bit)
      indices[((t / columns) * 8 + bit / 8) * width + (t % columns) * 8 + bit % 8] = (t >> bit) & 1;
  // Two palette entries are enough because each pixel holds a single bit of its tile's number.
  return indexed_png(width, rows * 8, indices, {{0, 0, 0}, {255, 255, 255}});
}

// Takes its argument by value, so the shared TILE_PNG and SOUND stay whole. keep is meant to be
// below the size, because resize would otherwise pad with zeros.
Bytes truncated(Bytes bytes, std::size_t keep) {
  bytes.resize(keep);
  return bytes;
}

// The flipped byte lies inside IHDR's data, which the chunk's CRC covers, so the expected message
// names IHDR.
Bytes damaged_ihdr(Bytes bytes) {
  bytes[20] ^= 0x01;  // a byte of the width: the header's CRC no longer matches
  return bytes;
}

Bytes wav_with(std::function<void(WavFields&)> change) {
  // Four data bytes make a whole number of mono samples at 8, 16 or 32 bits. The stereo and
  // floating-point rows therefore fail on their format rather than on a partial sample.
  WavFields fields{.data = {1, 2, 3, 4}};
  change(fields);
  return wav_file(fields);
}

// One row of the BadInputs table: how to make the input, the options that follow the input and -o,
// and the exact message expected.
struct BadInput {
  const char* name;
  std::function<Bytes()> file;  // null: no file
  std::vector<std::string> options;
  std::string cause;  // after "gba-assetconv: <input>: "
};

class BadInputs : public ::testing::TestWithParam<BadInput> {};

// Each row runs in its own temporary directory with the input always named input and the output
// base out. The message prefix and the files checked are therefore the same for every row.
TEST_P(BadInputs, NameTheFileAndTheCause) {
  const BadInput& c = GetParam();
  TempDir dir;
  const std::string input = dir.path("input");
  // Rows with a null file leave input unwritten, which produces the missing-file message.
  if (c.file) write_file(input, c.file());
  std::vector<std::string> args = {input, "-o", dir.path("out")};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const RunResult run = run_converter(args);
  // Exit code 1 marks bad input, as distinct from the 2 that the Usage test expects for a wrong
  // command line.
  EXPECT_EQ(1, run.code);
  EXPECT_EQ("gba-assetconv: " + input + ": " + c.cause + "\n", run.err);
  // Neither generated file may exist, so a rejected input must leave no .cpp or .h behind.
  EXPECT_FALSE(std::filesystem::exists(dir.path("out.cpp")));
  EXPECT_FALSE(std::filesystem::exists(dir.path("out.h")));
}

// A 16x8 picture in four grey levels, two tiles. A PNG ends with a 12-byte IEND chunk, so cutting
// 20 bytes ends the file inside the chunk before it, while keeping 5 bytes ends it inside the
// 8-byte signature.
const Bytes TILE_PNG = palette_png(16, 8, 4);
// With a 16-byte fmt chunk the layout is a 12-byte RIFF/WAVE header, then the fmt chunk ending at
// byte 36, then the data chunk with 3 bytes. Cutting at 10 ends in the RIFF header, at 16 inside
// the fmt chunk's header, at 36 just before the data chunk, and at size - 1 inside the data.
const Bytes SOUND = wav_file({.data = {1, 2, 3}});

// The final argument names each instance after its row, so row names must be unique and valid test
// names.
INSTANTIATE_TEST_SUITE_P(
    Table, BadInputs,
    ::testing::Values(
        BadInput{"Missing",
                 nullptr,
                 {"--tiles", "t"},
                 "cannot read the file: No such file or directory"},
        BadInput{"NotPng",
                 [] { return Bytes{'h', 'e', 'l', 'l', 'o', '!', '!', '!'}; },
                 {"--tiles", "t"},
                 "not a PNG file"},
        BadInput{"PngCutInSignature",
                 [] { return truncated(TILE_PNG, 5); },
                 {"--tiles", "t"},
                 "truncated PNG: the file ends early"},
        BadInput{"PngCutInData",
                 [] { return truncated(TILE_PNG, TILE_PNG.size() - 20); },
                 {"--tiles", "t"},
                 "truncated PNG: the file ends early"},
        BadInput{"PngDamaged",
                 [] { return damaged_ihdr(TILE_PNG); },
                 {"--tiles", "t"},
                 "damaged PNG: IHDR: CRC error"},
        BadInput{"TooWide",
                 [] { return palette_png(4104, 8, 2); },
                 {"--bitmap", "b"},
                 "the picture is 4104x8 pixels; the converter takes at most 4096x4096"},
        BadInput{
            "WidthNotMultipleOf8",
            [] { return palette_png(12, 8, 2); },
            {"--tiles", "t"},
            "the picture is 12x8 pixels; tiles need a width and height that are multiples of 8"},
        BadInput{
            "HeightNotMultipleOf8",
            [] { return palette_png(8, 20, 2); },
            {"--tiles", "t", "--map", "m"},
            "the picture is 8x20 pixels; tiles need a width and height that are multiples of 8"},
        BadInput{"BlocksDoNotFit",
                 [] { return palette_png(24, 16, 2); },
                 {"--tiles", "t", "--block", "16x16"},
                 "the picture is 24x16 pixels, not a whole number of 16x16 blocks"},
        BadInput{"IndexBeyond16Colours",
                 [] { return palette_png(24, 8, 17); },
                 {"--tiles", "t", "--bpp", "4"},
                 "pixel (16, 0) uses palette index 16; the format holds indices 0 to 15"},
        BadInput{"Over16Colours",
                 [] { return many_colours_png(17); },
                 {"--palette", "p", "--bpp", "4"},
                 "more than 16 colours: #800000 at pixel (16, 0) is colour 17 (colours are counted "
                 "in 15 bits)"},
        BadInput{"Over256Colours",
                 [] { return many_colours_png(257); },
                 {"--bitmap", "b"},
                 "more than 256 colours: #004000 at pixel (256, 0) is colour 257 (colours are "
                 "counted in 15 bits)"},
        BadInput{"RotationMapOver256Tiles",
                 [] { return distinct_tiles_png(16, 17); },
                 {"--tiles", "t", "--map", "m", "--map-format", "rotation", "--merge", "same"},
                 "the map needs 272 tiles; a rotation map numbers tiles 0 to 255"},
        BadInput{"TextMapOver1024Tiles",
                 [] { return distinct_tiles_png(32, 33); },
                 {"--tiles", "t", "--map", "m"},
                 "the map needs 1056 tiles; a text map numbers tiles 0 to 1023"},
        BadInput{
            "DroppingATileInUse",
            [] { return palette_png(8, 24, 2); },
            {"--tiles", "t", "--tile-count", "1"},
            "the picture has 3 tiles and tile 1 is not blank; only blank tiles after the first 1 "
            "may be dropped"},
        BadInput{"PadSmallerThanData",
                 [] { return palette_png(16, 8, 4); },
                 {"--tiles", "t", "--pad", "t=100"},
                 "t is 128 bytes, more than its padded size of 100"},
        BadInput{
            "TransparencyOnIndexed",
            [] { return palette_png(8, 8, 4); },
            {"--tiles", "t", "--transparent", "top-left"},
            "--transparent is for true-colour pictures; this PNG has a palette, and its indices "
            "are kept as they are"},
        BadInput{"PalettePictureMissing",
                 [] { return palette_png(8, 8, 2); },
                 {"--tiles", "t", "--palette-from", "no-such-palette.png"},
                 "the palette picture no-such-palette.png: cannot read the file: No such file or "
                 "directory"},
        BadInput{"NotWav",
                 [] { return Bytes(20, 'x'); },
                 {"--sample", "s"},
                 "not a WAV file (no RIFF header)"},
        BadInput{"WavOtherRiff",
                 [] {
                   auto b = SOUND;
                   // Byte 8 is the first byte of the form type after "RIFF" and the size field, so
                   // the file stays RIFF but is no longer WAVE.
                   b[8] = 'A';
                   return b;
                 },
                 {"--sample", "s"},
                 "not a WAV file (a RIFF file of another kind)"},
        BadInput{"WavCutInHeader",
                 [] { return truncated(SOUND, 10); },
                 {"--sample", "s"},
                 "truncated WAV: the file ends in its header"},
        BadInput{"WavCutInChunkHeader",
                 [] { return truncated(SOUND, 16); },
                 {"--sample", "s"},
                 "truncated WAV: the file ends in a chunk header"},
        BadInput{"WavCutInData",
                 [] { return truncated(SOUND, SOUND.size() - 1); },
                 {"--sample", "s"},
                 "truncated WAV: the 'data' chunk declares 3 bytes, the file holds 2"},
        BadInput{"WavWithoutData",
                 [] { return truncated(SOUND, 36); },
                 {"--sample", "s"},
                 "truncated WAV: no 'data' chunk"},
        BadInput{"WavHalfASample",
                 [] {
                   // Three bytes at 16 bits per sample leave one and a half samples.
                   return wav_with([](auto& f) {
                     f.bits = 16;
                     f.data = {1, 2, 3};
                   });
                 },
                 {"--sample", "s"},
                 "truncated WAV: the data ends inside a 16-bit sample"},
        BadInput{"WavEmpty",
                 [] { return wav_with([](auto& f) { f.data = {}; }); },
                 {"--sample", "s"},
                 "the WAV holds no samples"},
        BadInput{"WavStereo",
                 [] { return wav_with([](auto& f) { f.channels = 2; }); },
                 {"--sample", "s"},
                 "unsupported WAV format: 2 channels; only mono is read"},
        BadInput{"Wav24Bit",
                 [] {
                   // Three bytes are exactly one 24-bit sample, so the bit depth is the only
                   // reason to reject it.
                   return wav_with([](auto& f) {
                     f.bits = 24;
                     f.data = {1, 2, 3};
                   });
                 },
                 {"--sample", "s"},
                 "unsupported WAV format: 24 bits per sample; only 8 or 16 are read"},
        BadInput{"WavFloat",
                 [] {
                   // The four default bytes make one 32-bit sample, leaving the encoding as the
                   // only reason to reject it.
                   return wav_with([](auto& f) {
                     f.format = 3;
                     f.bits = 32;
                   });
                 },
                 {"--sample", "s"},
                 "unsupported WAV format: encoding 3 (floating point); only integer PCM is read"},
        BadInput{"WavExtensibleFloat",
                 [] {
                   // wav_file writes format 0xFFFE as an extensible fmt chunk carrying a
                   // sub-format code. The expected message reports encoding 3, the sub-format,
                   // rather than 0xFFFE.
                   return wav_with([](auto& f) {
                     f.format = 0xFFFE;
                     f.bits = 32;
                   });
                 },
                 {"--sample", "s"},
                 "unsupported WAV format: encoding 3 (floating point); only integer PCM is read"},
        BadInput{"WavRateTooHigh",
                 [] { return wav_with([](auto& f) { f.rate = 96000; }); },
                 {"--sample", "s"},
                 "unsupported WAV format: 96000 Hz; the sample header holds rates up to 65535 Hz"},
        BadInput{"WavAsPicture", [] { return SOUND; }, {"--tiles", "t"}, "not a PNG file"}),
    [](const auto& test) { return std::string(test.param.name); });

// Pictures joined side by side: the first one that does not fit the first picture is named.
TEST(JoinedInputs, NameTheFileThatDoesNotFit) {
  // Each case starts with a.png, and the message must name the first later input that clashes with
  // it, never a.png itself.
  TempDir dir;
  const std::vector<Rgb> grey = {{0, 0, 0}, {255, 255, 255}};
  const std::vector<Rgb> red = {{0, 0, 0}, {255, 0, 0}};
  // a.png and b.png share size and palette, so they join cleanly. tall.png has the same palette
  // but twice the height, and red.png the same indices but a different second colour.
  write_file(dir.path("a.png"), indexed_png(8, 8, Bytes(64, 1), grey));
  write_file(dir.path("b.png"), indexed_png(8, 8, Bytes(64, 0), grey));
  write_file(dir.path("tall.png"), indexed_png(8, 16, Bytes(128, 1), grey));
  write_file(dir.path("red.png"), indexed_png(8, 8, Bytes(64, 1), red));
  Bytes rgba;
  // 64 opaque white pixels, giving a true-colour 8x8 picture with no palette.
  for (int i = 0; i < 64; ++i) rgba.insert(rgba.end(), {255, 255, 255, 255});
  write_file(dir.path("rgb.png"), rgba_png(8, 8, rgba));
  // Four bytes, too short even for a PNG signature.
  write_file(dir.path("bad.png"), {'n', 'o', 'p', 'e'});
  const struct {
    std::vector<std::string> inputs;
    std::string culprit;
    std::string cause;
  } cases[] = {
      {{"a.png", "b.png", "tall.png"},
       "tall.png",
       "the picture is 8x16 pixels; pictures joined side by side need the first one's height, 8"},
      {{"a.png", "red.png"},
       "red.png",
       "its palette differs from the first picture's; pictures joined side by side share one "
       "palette"},
      {{"a.png", "rgb.png"},
       "rgb.png",
       "this picture has no palette and the first has one; pictures joined side by side are all "
       "indexed or none"},
      {{"a.png", "bad.png"}, "bad.png", "not a PNG file"},
      {{"a.png", "missing.png"}, "missing.png", "cannot read the file: No such file or directory"},
  };
  // All cases share one directory and output base, so every run must leave out.cpp absent for the
  // later checks to mean anything.
  for (const auto& c : cases) {
    std::vector<std::string> args;
    for (const std::string& input : c.inputs) args.push_back(dir.path(input));
    args.insert(args.end(), {"-o", dir.path("out"), "--tiles", "t"});
    const RunResult run = run_converter(args);
    EXPECT_EQ(1, run.code) << c.culprit;
    // Only the culprit's own path prefixes the message, not the whole list of inputs.
    EXPECT_EQ("gba-assetconv: " + dir.path(c.culprit) + ": " + c.cause + "\n", run.err);
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.cpp")));
  }
  // A fault of the joined picture names every input.
  const RunResult run = run_converter({dir.path("a.png"), dir.path("b.png"), "-o", dir.path("out"),
                                       "--tiles", "t", "--block", "16x16"});
  // a.png and b.png join to 16x8, which holds no whole 16x16 block. The fault lies in the joined
  // picture, so the prefix lists both paths separated by " + ".
  EXPECT_EQ(1, run.code);
  EXPECT_EQ("gba-assetconv: " + dir.path("a.png") + " + " + dir.path("b.png") +
                ": the picture is 16x8 pixels, not a whole number of 16x16 blocks\n",
            run.err);
}

// A wrong command line: exit code 2, the cause and a pointer to the help.
TEST(Usage, WrongCommandLines) {
  const struct {
    std::vector<std::string> args;
    const char* cause;
  } cases[] = {
      {{"in.png", "-o", "out", "--tiles", "t", "--colour", "x"}, "unknown option --colour"},
      {{"in.png", "-o", "out", "--tiles"}, "--tiles needs a value"},
      {{"in.png", "-o", "out"}, "nothing to write"},
      {{"in.png", "--tiles", "t"}, "no output: give -o BASE"},
      {{"in.png", "-o", "out", "--tiles", "t", "--bpp", "5"}, "--bpp: 4, 8 or 16, not 5"},
      {{"in.png", "-o", "out", "--map", "m"}, "--map needs --tiles"},
      {{"in.png", "-o", "out", "--tiles", "t", "--merge", "same"}, "--merge needs --map"},
      {{"in.png", "-o", "out", "--tiles", "t", "--palette", "t"}, "the name t is given twice"},
      {{"in.png", "-o", "out", "--tiles", "9t"}, "'9t' is not a C++ name"},
      {{"in.wav", "-o", "out", "--sample", "s", "--tiles", "t"}, "cannot be combined"},
      {{"a.wav", "b.wav", "-o", "out", "--sample", "s"},
       "--sample converts one WAV file, not 2 input files"},
      {{"in.png", "-o", "out", "--tiles", "t", "--bpp", "16"},
       "--bpp 16 makes a 15-bit bitmap only"},
      {{"in.png", "-o", "out", "--tiles", "t", "--map", "m", "--map-format", "rotation", "--bpp",
        "4"},
       "--map-format rotation needs --bpp 8"},
      {{"in.png", "-o", "out", "--tiles", "t", "--pad", "x=4"}, "--pad x: no array of that name"},
      {{"in.png", "-o", "out", "--palette", "p", "--pad", "p=33"},
       "16-bit values need an even size"},
      {{"in.png", "-o", "out", "--tiles", "t", "--transparent", "red"},
       "--transparent: top-left or a colour"},
  };
  // No test writes in.png, so these rows pass only if the command line is rejected before any
  // input is read; reading it would give exit code 1.
  for (const auto& c : cases) {
    const RunResult run = run_converter(c.args);
    EXPECT_EQ(2, run.code) << c.cause;
    // Only substrings are checked, so the wording around the cause and the help pointer may vary.
    EXPECT_NE(run.err.find(c.cause), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace assetconv::test
