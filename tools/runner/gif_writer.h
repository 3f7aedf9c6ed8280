// Animated GIF recorder for 240x160 GBA frames.
//
// Frames are given as 15-bit BGR555 pixels. Each GIF frame gets its own
// palette: exact when the frame has at most 256 colours (the usual case),
// otherwise a median cut of its colours. Only the rectangle that changed
// since the previous GIF frame is stored, identical frames are merged into a
// longer delay, and delays follow the GBA frame rate (~59.73 Hz) in whole
// centiseconds, at least 2 cs per GIF frame (viewers slow down shorter ones).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GifFileType;

namespace gbaemu {

class GifWriter {
 public:
  GifWriter(const std::string& path, int width, int height);  // throws std::runtime_error
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // Adds the picture shown from emulated frame number `frame` on.
  void add_frame(const uint16_t* bgr555, uint64_t frame);
  // Writes the last frame (shown until end_frame) and closes the file.
  bool finish(uint64_t end_frame);

  // Palette reduction used for frames with more than 256 colours; maps
  // every 15-bit colour present in `pixels` to an index into `palette`.
  static void quantize(const std::vector<uint16_t>& pixels, std::vector<uint16_t>& palette,
                       std::vector<uint8_t>& index_of_colour);

 private:
  void emit_pending(uint64_t until_frame);

  GifFileType* gif_ = nullptr;
  bool ok_ = true;
  int width_, height_;
  std::vector<uint16_t> canvas_;   // what the GIF shows after the frames written so far
  std::vector<uint16_t> pending_;  // next frame to write, waiting for its delay
  uint64_t pending_frame_ = 0;
  bool have_pending_ = false;
  bool wrote_any_ = false;
};

// Centisecond timestamp of the start of an emulated frame.
uint64_t frame_to_centiseconds(uint64_t frame);

}  // namespace gbaemu
