/*
 * Records emulated frames as an animated GIF. The constructor writes the header and loop block,
 * and each add_frame call holds one picture as pending. A pending picture is written by
 * emit_pending only once a later, different picture arrives at least kMinDelayCs later, so the
 * delay it is shown for is known. emit_pending writes only the rectangle that differs from
 * canvas_, which mirrors what a viewer shows at that point, with its own palette from quantize.
 * finish writes the last pending picture and closes the file.
 */
#include "gif_writer.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace gbaemu {

namespace {

constexpr int kMinDelayCs = 2;

// Channel 0 is the low five bits (red in BGR555), 1 is green, 2 is blue.
int channel(uint16_t c, int which) { return (c >> (5 * which)) & 31; }

// Repeats the top bits in the low ones so that the full 0..31 range reaches 0..255: 31 gives 255,
// 16 gives 132.
uint8_t expand5(int v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }

}  // namespace

// Adding 2^23 before the shift rounds to nearest. Frame 1 gives 28,089,600 + 8,388,608 =
// 36,478,208, which shifts to 2 cs. Frame 60 gives 100 cs.
uint64_t frame_to_centiseconds(uint64_t frame) {
  // frame * 280896 cycles / 2^24 Hz, in 1/100 s, rounded to nearest.
  return (frame * 280896u * 100u + (1u << 23)) >> 24;
}

GifWriter::GifWriter(const std::string& path, int width, int height)
    : width_(width), height_(height), canvas_(size_t(width) * height, 0) {
  // Opened here rather than by giflib, which would make the file private (0600).
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw std::runtime_error("cannot create GIF '" + path + "': " + std::strerror(errno));
  int err = 0;
  gif_ = EGifOpenFileHandle(fd, &err);
  if (!gif_) {
    ::close(fd);
    throw std::runtime_error("cannot create GIF '" + path + "': " + GifErrorString(err));
  }
  EGifSetGifVersion(gif_, true);
  // A failed header or extension step clears ok_. Later writes are then skipped and finish reports
  // false.
  ok_ = EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) == GIF_OK;
  // Loop forever (NETSCAPE2.0 application extension).
  static const char app[] = "NETSCAPE2.0";
  static const uint8_t loop[] = {1, 0, 0};
  ok_ = ok_ && EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
        EGifPutExtensionBlock(gif_, 11, app) == GIF_OK &&
        EGifPutExtensionBlock(gif_, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif_) == GIF_OK;
}

GifWriter::~GifWriter() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

void GifWriter::add_frame(const uint16_t* bgr555, uint64_t frame) {
  const size_t n = canvas_.size();
  // The first picture cannot be written yet, because its delay depends on when the next different
  // picture comes.
  if (!have_pending_) {
    pending_.assign(bgr555, bgr555 + n);
    pending_frame_ = frame;
    have_pending_ = true;
    return;
  }
  // pending_frame_ is kept, so the pending picture's delay grows until a different one arrives.
  if (std::equal(pending_.begin(), pending_.end(), bgr555)) return;  // same picture: longer delay
  // With pending at frame 1 (2 cs), frame 2 (3 cs) is less than 4 cs and replaces it, while frame
  // 3 (5 cs) causes a write. A replaced picture keeps the earlier start time.
  if (frame_to_centiseconds(frame) < frame_to_centiseconds(pending_frame_) + kMinDelayCs) {
    // Too soon for its own GIF frame: the newer picture replaces the pending one.
    pending_.assign(bgr555, bgr555 + n);
    return;
  }
  emit_pending(frame);
  pending_.assign(bgr555, bgr555 + n);
  pending_frame_ = frame;
}

void GifWriter::emit_pending(uint64_t until_frame) {
  if (!ok_) return;
  // Rectangle that differs from what is already shown.
  int x0 = 0, y0 = 0, x1 = width_ - 1, y1 = height_ - 1;
  // The first written frame always covers the whole screen, because canvas_ holds nothing that has
  // been shown yet.
  if (wrote_any_) {
    x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (pending_[size_t(y) * width_ + x] != canvas_[size_t(y) * width_ + x]) {
          x0 = std::min(x0, x), x1 = std::max(x1, x);
          y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    // With no change, a 1x1 frame still has to be written so that its delay reaches the file.
    if (x1 < 0) x0 = x1 = y0 = y1 = 0;  // nothing changed: a 1x1 frame carries the delay
  }
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;

  std::vector<uint16_t> region;
  region.reserve(size_t(w) * h);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) region.push_back(pending_[size_t(y) * width_ + x]);

  std::vector<uint16_t> palette;
  std::vector<uint8_t> index_of(1 << 15, 0);
  quantize(region, palette, index_of);

  // GIF colour maps hold a power of two entries, at least 2. For example, 5 colours give a map of
  // 8, and the unused entries stay black.
  int map_size = 2;
  while (map_size < int(palette.size())) map_size *= 2;
  std::vector<GifColorType> colours(map_size, GifColorType{0, 0, 0});
  for (size_t i = 0; i < palette.size(); ++i)
    colours[i] = GifColorType{expand5(channel(palette[i], 0)), expand5(channel(palette[i], 1)),
                              expand5(channel(palette[i], 2))};
  ColorMapObject* map = GifMakeMapObject(map_size, colours.data());

  int64_t delay =
      int64_t(frame_to_centiseconds(until_frame)) - int64_t(frame_to_centiseconds(pending_frame_));
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  // The GIF delay field is 16 bits, and the lower bound keeps each frame at the 2 cs minimum even
  // when finish passes an end frame equal to the start.
  gcb.DelayTime = int(std::clamp<int64_t>(delay, kMinDelayCs, 65535));
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);

  // DISPOSE_DO_NOT leaves earlier frames in place, so a partial rectangle is drawn over what is
  // already shown.
  ok_ = map && EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
        EGifPutImageDesc(gif_, x0, y0, w, h, false, map) == GIF_OK;
  std::vector<GifPixelType> line(w);
  for (int row = 0; ok_ && row < h; ++row) {
    for (int x = 0; x < w; ++x) line[x] = index_of[region[size_t(row) * w + x]];
    ok_ = EGifPutLine(gif_, line.data(), w) == GIF_OK;
  }
  GifFreeMapObject(map);

  // canvas_ is updated only after a write is attempted, so it matches the file for the next diff.
  for (int y = y0; y <= y1; ++y)
    std::copy_n(&pending_[size_t(y) * width_ + x0], w, &canvas_[size_t(y) * width_ + x0]);
  wrote_any_ = true;
}

bool GifWriter::finish(uint64_t end_frame) {
  if (!gif_) return false;
  // std::max prevents a negative delay when end_frame comes before the pending picture's start.
  if (have_pending_) emit_pending(std::max(end_frame, pending_frame_));
  have_pending_ = false;
  int err = 0;
  bool closed = EGifCloseFile(gif_, &err) == GIF_OK;
  gif_ = nullptr;
  // Returns false when no frame was written at all. A second call also returns false, because gif_
  // is then null.
  return ok_ && closed && wrote_any_;
}

void GifWriter::quantize(const std::vector<uint16_t>& pixels, std::vector<uint16_t>& palette,
                         std::vector<uint8_t>& index_of_colour) {
  index_of_colour.assign(1 << 15, 0);
  std::vector<uint32_t> count(1 << 15, 0);
  std::vector<uint16_t> colours;
  for (uint16_t p : pixels) {
    uint16_t c = p & 0x7FFF;
    // colours lists each distinct 15-bit colour once, in first-seen order, and count holds its
    // pixel total.
    if (count[c]++ == 0) colours.push_back(c);
  }
  palette.clear();
  // With 256 colours or fewer, the palette is exact and indices follow first-seen order.
  if (colours.size() <= 256) {
    for (size_t i = 0; i < colours.size(); ++i) {
      palette.push_back(colours[i]);
      index_of_colour[colours[i]] = uint8_t(i);
    }
    return;
  }

  // Median cut: split the box with the widest channel range at the pixel
  // median of that channel until there are 256 boxes.
  struct Box {
    size_t begin, end;
    int range = 0, channel = 0;  // widest channel and its extent
  };
  auto measure = [&](Box& b) {
    std::array<int, 3> lo{31, 31, 31}, hi{0, 0, 0};
    for (size_t i = b.begin; i < b.end; ++i)
      for (int ch = 0; ch < 3; ++ch) {
        lo[ch] = std::min(lo[ch], channel(colours[i], ch));
        hi[ch] = std::max(hi[ch], channel(colours[i], ch));
      }
    b.range = -1;
    for (int ch = 0; ch < 3; ++ch)
      if (hi[ch] - lo[ch] > b.range) b.range = hi[ch] - lo[ch], b.channel = ch;
  };
  std::vector<Box> boxes{{0, colours.size()}};
  measure(boxes[0]);
  while (boxes.size() < 256) {
    auto widest = std::max_element(boxes.begin(), boxes.end(),
                                   [](const Box& a, const Box& b) { return a.range < b.range; });
    // A box with range above 0 holds at least two colours, so the split below always leaves at
    // least one colour on each side.
    if (widest->range <= 0) break;  // every box holds a single colour
    Box b = *widest;
    std::sort(colours.begin() + b.begin, colours.begin() + b.end, [&](uint16_t x, uint16_t y) {
      return channel(x, b.channel) < channel(y, b.channel);
    });
    uint64_t total = 0, seen = 0;
    for (size_t i = b.begin; i < b.end; ++i) total += count[colours[i]];
    // The split is at the pixel-weighted median. For sorted counts 1, 1, 10, the loop stops at
    // end-1 with split = begin+2, so the dominant colour gets a box of its own.
    size_t split = b.begin + 1;
    for (size_t i = b.begin; i < b.end - 1; ++i) {
      seen += count[colours[i]];
      split = i + 1;
      if (seen * 2 >= total) break;
    }
    Box lower{b.begin, split}, upper{split, b.end};
    measure(lower);
    measure(upper);
    *widest = lower;
    boxes.push_back(upper);
  }
  for (const Box& b : boxes) {
    uint64_t sum[3] = {0, 0, 0}, total = 0;
    for (size_t i = b.begin; i < b.end; ++i) {
      uint32_t n = count[colours[i]];
      total += n;
      for (int ch = 0; ch < 3; ++ch) sum[ch] += uint64_t(channel(colours[i], ch)) * n;
    }
    uint16_t mean = 0;
    // Each palette entry is the pixel-weighted mean of its box, rounded per channel. total is
    // never 0, because every listed colour occurs at least once.
    for (int ch = 0; ch < 3; ++ch) mean |= uint16_t(((sum[ch] + total / 2) / total) << (5 * ch));
    for (size_t i = b.begin; i < b.end; ++i) index_of_colour[colours[i]] = uint8_t(palette.size());
    palette.push_back(mean);
  }
}

}  // namespace gbaemu
