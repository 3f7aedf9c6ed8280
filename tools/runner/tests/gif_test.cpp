/*
 * Checks the GIF recorder by writing animations, decoding them again with giflib and comparing the
 * result with what was drawn. decode reads the whole file, adds up each frame's delay from its
 * graphics control block, and paints each frame's rectangle at its offset onto a single canvas, so
 * the canvas ends up as the last picture. The first test records an emulator run, the second
 * drives GifWriter directly to test how it merges and replaces frames, and the third tests
 * GifWriter::quantize on its own.
 */
#include "emulator.h"
#include "gif_writer.h"

#include "test_util.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace gbaemu;

namespace {

struct DecodedGif {
  int width = 0, height = 0, frames = 0, total_delay_cs = 0;
  std::vector<uint32_t> canvas;  // final picture, 0x00BBGGRR
};

DecodedGif decode(const std::string& path) {
  int err = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
  if (!gif) throw std::runtime_error("cannot open GIF");
  if (DGifSlurp(gif) != GIF_OK) throw std::runtime_error("cannot decode GIF");
  DecodedGif d;
  d.width = gif->SWidth;
  d.height = gif->SHeight;
  d.frames = gif->ImageCount;
  d.canvas.assign(size_t(d.width) * d.height, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& img = gif->SavedImages[i];
    GraphicsControlBlock gcb;
    // A frame without a graphics control block adds no delay to the total.
    if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) d.total_delay_cs += gcb.DelayTime;
    // A frame's local colour map takes precedence over the global one.
    const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
    for (int y = 0; y < img.ImageDesc.Height; ++y)
      for (int x = 0; x < img.ImageDesc.Width; ++x) {
        const GifColorType& c = map->Colors[img.RasterBits[y * img.ImageDesc.Width + x]];
        // Pixels are packed as 0x00BBGGRR, matching emu.pixel_rgb and expand_bgr555. Disposal and
        // transparency are ignored, so each frame simply overwrites its rectangle.
        d.canvas[size_t(y + img.ImageDesc.Top) * d.width + x + img.ImageDesc.Left] =
            c.Red | (c.Green << 8) | (uint32_t(c.Blue) << 16);
      }
  }
  DGifCloseFile(gif, &err);
  return d;
}

}  // namespace

TEST(Gif, RecordingOfARunDecodesToTheFinalScreenWithRealTimeDelays) {
  runner_test::TempDir tmp;
  Emulator emu(runner_test::image("basic.mb"));
  emu.echo_log = false;
  emu.start_gif(tmp.path("run.gif"), 2);
  emu.run_frames(10);
  emu.press(KEY_A, 10);  // changes nothing on screen, only time passes
  emu.run_frames(40);
  ASSERT_TRUE(emu.finish_gif());

  DecodedGif gif = decode(tmp.path("run.gif"));
  EXPECT_EQ(gif.width, SCREEN_WIDTH);
  EXPECT_EQ(gif.height, SCREEN_HEIGHT);
  EXPECT_GE(gif.frames, 1);
  EXPECT_LE(gif.frames, 3);  // a static screen is not stored again and again
  // 60 frames at 59.73 Hz is 100.5 cs.
  EXPECT_NEAR(gif.total_delay_cs, 100, 3);
  for (int y = 0; y < SCREEN_HEIGHT; ++y)
    for (int x = 0; x < SCREEN_WIDTH; ++x)
      ASSERT_EQ(gif.canvas[size_t(y) * SCREEN_WIDTH + x], emu.pixel_rgb(x, y)) << x << "," << y;
}

TEST(Gif, ChangedRegionsAndCloseFramesComposeCorrectly) {
  runner_test::TempDir tmp;
  const int w = 16, h = 8;
  std::vector<uint16_t> a(w * h, 0x001F), b = a, c = a;
  b[3 * w + 5] = 0x7FFF;   // one pixel changes
  c[7 * w + 15] = 0x03E0;  // another, in the frame right after
  GifWriter gif(tmp.path("x.gif"), w, h);
  gif.add_frame(a.data(), 0);
  gif.add_frame(a.data(), 2);  // identical: merged
  gif.add_frame(b.data(), 7);
  gif.add_frame(c.data(), 8);  // 1.7 cs after b: replaces it
  ASSERT_TRUE(gif.finish(12));

  DecodedGif d = decode(tmp.path("x.gif"));
  EXPECT_EQ(d.frames, 2);
  // The total delay equals frame 12 converted to centiseconds. The merged and replaced frames
  // therefore lose none of the time from frame 0 to the finish.
  EXPECT_EQ(d.total_delay_cs, int(frame_to_centiseconds(12)));
  std::vector<uint32_t> want(w * h);
  for (int i = 0; i < w * h; ++i) want[i] = runner_test::expand_bgr555(c[i]);
  // The canvas matches c alone. b's pixel at (5,3) is gone because c replaced b, and c is a copy
  // of a at that pixel.
  EXPECT_EQ(d.canvas, want);
}

TEST(Gif, PaletteIsExactUpTo256ColoursAndCloseBeyond) {
  std::vector<uint16_t> few;
  // Multiples of 127 give 256 distinct BGR555 values, since 255 × 127 = 32385 stays below 32768.
  // An exact palette is therefore possible.
  for (int i = 0; i < 256; ++i) few.push_back(uint16_t(i * 127));
  std::vector<uint16_t> palette;
  std::vector<uint8_t> index;
  GifWriter::quantize(few, palette, index);
  ASSERT_EQ(palette.size(), 256u);
  // index is looked up by colour value, not by position in few.
  for (uint16_t c : few) EXPECT_EQ(palette[index[c]], c);

  std::vector<uint16_t> all(1 << 15);
  for (int i = 0; i < (1 << 15); ++i) all[i] = uint16_t(i);
  GifWriter::quantize(all, palette, index);
  ASSERT_EQ(palette.size(), 256u);
  int worst = 0;
  for (uint16_t c : all)
    for (int ch = 0; ch < 3; ++ch)
      worst = std::max(worst,
                       std::abs(((c >> (5 * ch)) & 31) - ((palette[index[c]] >> (5 * ch)) & 31)));
  EXPECT_LE(worst, 4);  // 256 boxes over a 32x32x32 cube are about 8x4x4
}
