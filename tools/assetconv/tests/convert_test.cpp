// Pictures and sounds made in the test, converted by gba-assetconv, read back from the generated
// source and decoded as the console would: the result must be the input.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "files.h"

namespace assetconv::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// 64 indices of an 8x8 tile, row by row.
using Pixels = std::vector<std::uint8_t>;

Pixels random_tile(std::mt19937& random, unsigned colours) {
  Pixels tile(64);
  for (std::uint8_t& p : tile) p = static_cast<std::uint8_t>(random() % colours);
  return tile;
}

Pixels flipped(const Pixels& tile, bool h, bool v) {
  Pixels out(64);
  for (unsigned y = 0; y < 8; ++y)
    for (unsigned x = 0; x < 8; ++x) out[y * 8 + x] = tile[(v ? 7 - y : y) * 8 + (h ? 7 - x : x)];
  return out;
}

// A picture of `columns` x `rows` tiles, cell by cell.
Pixels compose(const std::vector<Pixels>& cells, unsigned columns) {
  const unsigned width = columns * 8;
  Pixels picture(cells.size() * 64);
  for (std::size_t c = 0; c < cells.size(); ++c)
    for (unsigned y = 0; y < 8; ++y)
      for (unsigned x = 0; x < 8; ++x)
        picture[((c / columns) * 8 + y) * width + (c % columns) * 8 + x] = cells[c][y * 8 + x];
  return picture;
}

std::vector<Rgb> test_palette(unsigned colours) {
  std::vector<Rgb> palette;
  for (unsigned i = 0; i < colours; ++i)
    palette.push_back({static_cast<std::uint8_t>(i * 8), static_cast<std::uint8_t>(255 - i),
                       static_cast<std::uint8_t>(i * 37)});
  return palette;
}

// Pixel (x, y) of tile `tile` in tile data of `bpp` bits per pixel.
std::uint8_t tile_pixel(const Bytes& tiles, unsigned bpp, std::size_t tile, unsigned x,
                        unsigned y) {
  const std::size_t pixel = tile * 64 + y * 8 + x;
  if (bpp == 8) return tiles.at(pixel);
  const std::uint8_t pair = tiles.at(pixel / 2);
  return pixel % 2 ? pair >> 4 : pair & 0xF;
}

// The picture a text map shows: each entry's tile, flipped as its bits say.
Pixels draw_text_map(const Bytes& tiles, unsigned bpp, const std::vector<std::uint32_t>& map,
                     unsigned columns) {
  const unsigned width = columns * 8;
  Pixels picture(map.size() * 64);
  for (std::size_t c = 0; c < map.size(); ++c) {
    const std::size_t tile = map[c] & 0x3FF;
    const bool h = map[c] & 0x400, v = map[c] & 0x800;
    for (unsigned y = 0; y < 8; ++y)
      for (unsigned x = 0; x < 8; ++x)
        picture[((c / columns) * 8 + y) * width + (c % columns) * 8 + x] =
            tile_pixel(tiles, bpp, tile, h ? 7 - x : x, v ? 7 - y : y);
  }
  return picture;
}

std::vector<std::uint32_t> palette_of(const std::vector<Rgb>& colours, std::size_t entries) {
  std::vector<std::uint32_t> palette(entries, 0);
  for (std::size_t i = 0; i < colours.size() && i < entries; ++i)
    palette[i] = bgr15(colours[i].r, colours[i].g, colours[i].b);
  return palette;
}

struct MapCase {
  unsigned bpp;
  const char* merge;
  std::size_t tiles;  // tiles written
};

class TilesAndMap : public ::testing::TestWithParam<MapCase> {};

// Twelve cells: A, A flipped three ways, B twice, A again and five others. Merging keeps 10 tiles
// (the flipped As are new), merging with flips keeps 7.
TEST_P(TilesAndMap, DecodeToThePicture) {
  const MapCase c = GetParam();
  const unsigned colours = 1u << c.bpp;
  std::mt19937 random(c.bpp);
  const Pixels a = random_tile(random, colours), b = random_tile(random, colours);
  std::vector<Pixels> cells = {
      a, flipped(a, true, false), flipped(a, false, true), flipped(a, true, true), b, a, b};
  while (cells.size() < 12) cells.push_back(random_tile(random, colours));
  const Pixels picture = compose(cells, 4);
  const std::vector<Rgb> palette = test_palette(colours);

  TempDir dir;
  write_file(dir.path("in.png"), indexed_png(32, 24, picture, palette));
  const RunResult run = run_converter({dir.path("in.png"), "-o", dir.path("out"), "--tiles",
                                       "pic_Tiles", "--map", "pic_Map", "--palette", "pic_Palette",
                                       "--bpp", std::to_string(c.bpp), "--merge", c.merge});
  ASSERT_EQ(0, run.code) << run.err;
  auto arrays = read_generated(dir.path("out"));

  const Bytes tiles = arrays["pic_Tiles"].bytes();
  EXPECT_EQ(c.tiles * 8 * c.bpp, tiles.size());
  ASSERT_EQ(12u, arrays["pic_Map"].values.size());
  EXPECT_EQ(picture, draw_text_map(tiles, c.bpp, arrays["pic_Map"].values, 4));
  EXPECT_EQ(palette_of(palette, colours), arrays["pic_Palette"].values);
}

INSTANTIATE_TEST_SUITE_P(Merging, TilesAndMap,
                         ::testing::Values(MapCase{4, "none", 12}, MapCase{4, "same", 10},
                                           MapCase{4, "flips", 7}, MapCase{8, "none", 12},
                                           MapCase{8, "same", 10}, MapCase{8, "flips", 7}),
                         [](const auto& test) {
                           return "bpp" + std::to_string(test.param.bpp) + "_" + test.param.merge;
                         });

// An unmerged map numbers the tiles in reading order, as a picture placed whole on a layer needs.
TEST(TilesAndMap, UnmergedMapCountsUp) {
  std::mt19937 random(1);
  std::vector<Pixels> cells(6, random_tile(random, 4));  // six equal tiles, still six entries
  TempDir dir;
  write_file(dir.path("in.png"), indexed_png(24, 16, compose(cells, 3), test_palette(4)));
  ASSERT_EQ(0, run_converter({dir.path("in.png"), "-o", dir.path("out"), "--tiles", "t", "--map",
                              "m", "--bpp", "4"})
                   .code);
  EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}),
            read_generated(dir.path("out"))["m"].values);
}

// Blocks: a 32x16 picture of two 16x16 objects gives the first object's four tiles, then the
// second's, each object's tiles row by row (the one-dimensional order of objects).
TEST(TileOrder, BlocksGiveObjectOrder) {
  std::mt19937 random(7);
  std::vector<Pixels> cells;
  for (int i = 0; i < 8; ++i) cells.push_back(random_tile(random, 16));
  TempDir dir;
  write_file(dir.path("in.png"), indexed_png(32, 16, compose(cells, 4), test_palette(16)));
  const RunResult run = run_converter({dir.path("in.png"), "-o", dir.path("out"), "--tiles",
                                       "obj_Tiles", "--bpp", "4", "--block", "16x16"});
  ASSERT_EQ(0, run.code) << run.err;
  const Bytes tiles = read_generated(dir.path("out"))["obj_Tiles"].bytes();
  // Cells are numbered row by row over the 4x2 picture.
  const std::size_t cell_of_tile[] = {0, 1, 4, 5, 2, 3, 6, 7};
  for (std::size_t t = 0; t < 8; ++t)
    for (unsigned p = 0; p < 64; ++p)
      ASSERT_EQ(cells[cell_of_tile[t]][p], tile_pixel(tiles, 4, t, p % 8, p / 8)) << "tile " << t;
}

// Several pictures are joined side by side: the halves of a picture, given left first, give the
// bytes the whole picture gives, in blocks (two 16x16 objects) as in reading order, palette and
// banner included.
TEST(TileOrder, JoinedPicturesAreOnePicture) {
  std::mt19937 random(11);
  std::vector<Pixels> cells;
  for (int i = 0; i < 8; ++i) cells.push_back(random_tile(random, 16));
  const std::vector<Pixels> left = {cells[0], cells[1], cells[4], cells[5]};
  const std::vector<Pixels> right = {cells[2], cells[3], cells[6], cells[7]};
  TempDir dir;
  write_file(dir.path("whole.png"), indexed_png(32, 16, compose(cells, 4), test_palette(16)));
  write_file(dir.path("left.png"), indexed_png(16, 16, compose(left, 2), test_palette(16)));
  write_file(dir.path("right.png"), indexed_png(16, 16, compose(right, 2), test_palette(16)));
  for (const char* block : {"16x16", "32x16"}) {
    const std::vector<std::string> options = {"--tiles", "t", "--palette", "p",
                                              "--bpp",   "4", "--block",   block};
    std::vector<std::string> whole = {dir.path("whole.png"), "-o", dir.path("whole")};
    std::vector<std::string> joined = {dir.path("left.png"), dir.path("right.png"), "-o",
                                       dir.path("joined")};
    whole.insert(whole.end(), options.begin(), options.end());
    joined.insert(joined.end(), options.begin(), options.end());
    ASSERT_EQ(0, run_converter(whole).code);
    const RunResult run = run_converter(joined);
    ASSERT_EQ(0, run.code) << run.err;
    auto expected = read_generated(dir.path("whole"));
    auto actual = read_generated(dir.path("joined"));
    EXPECT_EQ(expected["t"].bytes(), actual["t"].bytes()) << block;
    EXPECT_EQ(expected["p"].values, actual["p"].values) << block;
  }
  std::ifstream source(dir.path("joined.cpp"));
  std::string banner;
  std::getline(source, banner);
  EXPECT_NE(banner.find("from left.png + right.png."), std::string::npos) << banner;
}

// Rotation maps: one byte per entry; a 16-colour text map can carry a palette bank.
TEST(TilesAndMap, RotationMapAndBank) {
  std::mt19937 random(3);
  const Pixels a = random_tile(random, 16), b = random_tile(random, 16);
  const Pixels picture = compose({a, b, b, a}, 2);
  TempDir dir;
  write_file(dir.path("in.png"), indexed_png(16, 16, picture, test_palette(16)));
  ASSERT_EQ(0, run_converter({dir.path("in.png"), "-o", dir.path("rot"), "--tiles", "t", "--map",
                              "m", "--merge", "same", "--map-format", "rotation"})
                   .code);
  auto rot = read_generated(dir.path("rot"));
  EXPECT_EQ(8u, rot["m"].bits);
  EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 1, 0}), rot["m"].values);
  EXPECT_EQ(2u * 64, rot["t"].values.size());

  ASSERT_EQ(0, run_converter({dir.path("in.png"), "-o", dir.path("text"), "--tiles", "t", "--map",
                              "m", "--merge", "same", "--bpp", "4", "--bank", "5"})
                   .code);
  EXPECT_EQ((std::vector<std::uint32_t>{0x5000, 0x5001, 0x5001, 0x5000}),
            read_generated(dir.path("text"))["m"].values);
}

// --tile-count drops blank tiles from the end, or adds them.
TEST(TilesAndMap, TileCount) {
  std::mt19937 random(5);
  const Pixels a = random_tile(random, 4);
  TempDir dir;
  write_file(dir.path("in.png"),
             indexed_png(8, 24, compose({a, a, Pixels(64, 0)}, 1), test_palette(4)));
  for (const auto& [count, bytes] : {std::pair{"2", 128u}, std::pair{"5", 320u}}) {
    ASSERT_EQ(0, run_converter({dir.path("in.png"), "-o", dir.path("out"), "--tiles", "t",
                                "--tile-count", count})
                     .code);
    const Bytes tiles = read_generated(dir.path("out"))["t"].bytes();
    ASSERT_EQ(bytes, tiles.size());
    EXPECT_TRUE(std::equal(a.begin(), a.end(), tiles.begin() + 64));
    EXPECT_TRUE(std::all_of(tiles.begin() + 128, tiles.end(), [](auto v) { return v == 0; }));
  }
}

// A true-colour picture gets a palette in order of first appearance, colours compared in 15 bits;
// colour 0 is the transparent one when asked, and pixels with alpha take it.
TEST(TrueColour, PaletteFromColours) {
  // Magenta top-left, a see-through pixel, and two colours equal in 15 bits (0x10 and 0x17).
  const std::vector<std::uint8_t> rgba = {
      255, 0,  255, 255, 16,  32, 48,  255, 16, 32, 48,  255, 0,  0,  0,  0,     // row 0
      23,  39, 55,  255, 255, 0,  255, 255, 0,  0,  248, 255, 16, 32, 48, 255};  // row 1
  TempDir dir;
  write_file(dir.path("in.png"), rgba_png(4, 2, rgba));
  const std::uint16_t magenta = bgr15(255, 0, 255), slate = bgr15(16, 32, 48),
                      blue = bgr15(0, 0, 248);
  struct Case {
    std::vector<std::string> options;
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> palette;  // first entries; the rest are 0
  } cases[] = {
      // See-through pixels alone reserve colour 0, black.
      {{}, {1, 2, 2, 0, 2, 1, 3, 2}, {0, magenta, slate, blue}},
      {{"--transparent", "top-left"}, {0, 1, 1, 0, 1, 0, 2, 1}, {magenta, slate, blue}},
      {{"--transparent", "#0000F8"}, {1, 2, 2, 0, 2, 1, 0, 2}, {blue, magenta, slate}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {dir.path("in.png"), "-o", dir.path("out"), "--bitmap", "b",
                                     "--palette",        "p"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult run = run_converter(args);
    ASSERT_EQ(0, run.code) << run.err;
    auto arrays = read_generated(dir.path("out"));
    EXPECT_EQ(c.indices, arrays["b"].values) << c.options.size();
    std::vector<std::uint32_t> palette = c.palette;
    palette.resize(256, 0);
    EXPECT_EQ(palette, arrays["p"].values) << c.options.size();
  }
}

// --palette-from: a picture indexed by another one's palette, built by the same rules, so that
// several true-colour pictures share one palette; a colour missing from it is an error.
TEST(TrueColour, SharedPalette) {
  const std::uint8_t magenta[] = {255, 0, 255, 255}, red[] = {255, 0, 0, 255},
                     green[] = {0, 255, 0, 255}, blue[] = {0, 0, 255, 255}, clear[] = {0, 0, 0, 0},
                     olive[] = {1, 128, 0, 255};
  const auto rgba = [](std::initializer_list<const std::uint8_t*> pixels) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint8_t* p : pixels) bytes.insert(bytes.end(), p, p + 4);
    return bytes;
  };
  TempDir dir;
  write_file(dir.path("shared.png"), rgba_png(4, 1, rgba({magenta, red, green, blue})));
  write_file(dir.path("user.png"), rgba_png(2, 2, rgba({blue, red, magenta, clear})));
  write_file(dir.path("stray.png"), rgba_png(2, 1, rgba({red, olive})));
  const std::vector<std::string> options = {"-o",
                                            dir.path("out"),
                                            "--bitmap",
                                            "b",
                                            "--palette",
                                            "p",
                                            "--palette-from",
                                            dir.path("shared.png"),
                                            "--transparent",
                                            "top-left"};
  std::vector<std::string> args = {dir.path("user.png")};
  args.insert(args.end(), options.begin(), options.end());
  const RunResult run = run_converter(args);
  ASSERT_EQ(0, run.code) << run.err;
  auto arrays = read_generated(dir.path("out"));
  EXPECT_EQ((std::vector<std::uint32_t>{3, 1, 0, 0}), arrays["b"].values);
  std::vector<std::uint32_t> palette = {bgr15(255, 0, 255), bgr15(255, 0, 0), bgr15(0, 255, 0),
                                        bgr15(0, 0, 255)};
  palette.resize(256, 0);
  EXPECT_EQ(palette, arrays["p"].values);

  args[0] = dir.path("stray.png");
  const RunResult stray = run_converter(args);
  EXPECT_EQ(1, stray.code);
  EXPECT_EQ("gba-assetconv: " + args[0] + ": #018000 at pixel (1, 0) is not in the palette of " +
                dir.path("shared.png") + "\n",
            stray.err);

  // An indexed picture keeps its own indices: asking for another palette is a mistake.
  args[0] = dir.path("indexed.png");
  write_file(args[0], indexed_png(8, 8, std::vector<std::uint8_t>(64, 1), {{0, 0, 0}, {9, 9, 9}}));
  const RunResult indexed = run_converter(args);
  EXPECT_EQ(1, indexed.code);
  EXPECT_NE(indexed.err.find(": --palette-from is for true-colour pictures"), std::string::npos)
      << indexed.err;
}

// Grey and 16-bit pictures are read as their colours: levels repeated in the three channels; the
// top eight bits of each 16-bit channel.
TEST(TrueColour, GreyAndSixteenBitPictures) {
  TempDir dir;
  write_file(dir.path("grey.png"), grey_png(2, 1, {0x00, 0x88}));
  write_file(dir.path("deep.png"),
             rgb16_png(2, 1, {0xF8FF, 0x0000, 0x8000, 0x0000, 0x10FF, 0xFFFF}));
  const struct {
    const char* file;
    std::vector<std::uint32_t> colours;
  } cases[] = {{"grey.png", {0, bgr15(0x88, 0x88, 0x88)}},
               {"deep.png", {bgr15(0xF8, 0, 0x80), bgr15(0, 0x10, 0xFF)}}};
  for (const auto& c : cases) {
    const RunResult run =
        run_converter({dir.path(c.file), "-o", dir.path("out"), "--bitmap", "b", "--bpp", "16"});
    ASSERT_EQ(0, run.code) << run.err;
    EXPECT_EQ(c.colours, read_generated(dir.path("out"))["b"].values) << c.file;
  }
}

// Bitmaps: mode 4 keeps the PNG's own indices, one byte per pixel; 15-bit bitmaps hold each
// pixel's colour. Neither needs sides that are multiples of 8.
TEST(Bitmap, Mode4AndMode3) {
  const unsigned width = 10, height = 6;
  std::mt19937 random(11);
  Pixels indices(width * height);
  for (std::uint8_t& i : indices) i = static_cast<std::uint8_t>(random() % 256);
  const std::vector<Rgb> palette = test_palette(256);
  TempDir dir;
  write_file(dir.path("in.png"), indexed_png(width, height, indices, palette));
  ASSERT_EQ(0, run_converter(
                   {dir.path("in.png"), "-o", dir.path("m4"), "--bitmap", "b", "--palette", "p"})
                   .code);
  auto m4 = read_generated(dir.path("m4"));
  EXPECT_EQ(indices, m4["b"].bytes());
  EXPECT_EQ(palette_of(palette, 256), m4["p"].values);

  ASSERT_EQ(
      0, run_converter({dir.path("in.png"), "-o", dir.path("m3"), "--bitmap", "b", "--bpp", "16"})
             .code);
  auto m3 = read_generated(dir.path("m3"));
  ASSERT_EQ(16u, m3["b"].bits);
  ASSERT_EQ(indices.size(), m3["b"].values.size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const Rgb c = palette[indices[i]];
    ASSERT_EQ(bgr15(c.r, c.g, c.b), m3["b"].values[i]) << "pixel " << i;
  }
}

// The sample: header words 0, rate x 1024, 0, count; then signed 8-bit samples.
TEST(Sample, HeaderAndSamples) {
  struct Case {
    WavFields wav;
    std::vector<std::uint8_t> samples;
  } cases[] = {
      {{.bits = 8, .data = {0, 128, 255, 127}}, {0x80, 0x00, 0x7F, 0xFF}},
      // 16-bit: -32768, -1, 255, 256, 32767 keep their high byte.
      {{.bits = 16, .data = {0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0xFF, 0x7F}},
       {0x80, 0xFF, 0x00, 0x01, 0x7F}},
      {{.format = 0xFFFE, .bits = 16, .data = {0x00, 0x40}, .extensible_pcm = true}, {0x40}},
      {{.bits = 8, .data = {200}, .odd_chunk_first = true}, {72}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    write_file(dir.path("in.wav"), wav_file(c.wav));
    const RunResult run =
        run_converter({dir.path("in.wav"), "-o", dir.path("out"), "--sample", "s"});
    ASSERT_EQ(0, run.code) << run.err;
    Bytes expected = {
        0, 0, 0, 0, 0x00, 0x44, 0xAC, 0x00, 0, 0, 0, 0, static_cast<std::uint8_t>(c.samples.size()),
        0, 0, 0};
    expected.insert(expected.end(), c.samples.begin(), c.samples.end());
    EXPECT_EQ(expected, read_generated(dir.path("out"))["s"].bytes());
  }
}

// The intro's sample: 465 samples at 11025 Hz with its header, padded to 496 bytes.
TEST(Sample, PaddedToItsStoredSize) {
  TempDir dir;
  write_file(dir.path("in.wav"), wav_file({.rate = 11025, .bits = 8, .data = Bytes(465, 0x90)}));
  ASSERT_EQ(0, run_converter({dir.path("in.wav"), "-o", dir.path("out"), "--sample", "pong_sample",
                              "--pad", "pong_sample=496"})
                   .code);
  const Bytes bytes = read_generated(dir.path("out"))["pong_sample"].bytes();
  ASSERT_EQ(496u, bytes.size());
  EXPECT_EQ(0x00AC4400u, bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24);
  EXPECT_EQ(465u, bytes[12] | bytes[13] << 8u);
  EXPECT_EQ(0x10, bytes[16 + 464]);
  EXPECT_TRUE(std::all_of(bytes.begin() + 16 + 465, bytes.end(), [](auto v) { return v == 0; }));
}

}  // namespace
}  // namespace assetconv::test
