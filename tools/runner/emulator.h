// Headless GBA emulator wrapper (libmgba) used by the runner CLI, the
// on-target tests, the end-to-end tests and the benchmarks.
//
// One Emulator owns one mGBA core. Several may be created in a process one
// after another; mGBA's logger is process-global, so log output is routed to
// the most recently created (or most recently run) instance.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image.h"

namespace gbaemu {

class GifWriter;
class SerialLink;
class SerialPeer;
struct EmulatorHooks;

enum class LoadMode {
  Auto,       // multiboot for a .mb/.elf at 0x02000000 of at most 256 KiB, else cartridge
  Multiboot,  // image copied to 0x02000000 and started there
  Cartridge,  // image mapped at 0x08000000 and started there
};

// Active-high key bits, in KEYINPUT order.
constexpr uint16_t KEY_A = 1 << 0;
constexpr uint16_t KEY_B = 1 << 1;
constexpr uint16_t KEY_SELECT = 1 << 2;
constexpr uint16_t KEY_START = 1 << 3;
constexpr uint16_t KEY_RIGHT = 1 << 4;
constexpr uint16_t KEY_LEFT = 1 << 5;
constexpr uint16_t KEY_UP = 1 << 6;
constexpr uint16_t KEY_DOWN = 1 << 7;
constexpr uint16_t KEY_R = 1 << 8;
constexpr uint16_t KEY_L = 1 << 9;
constexpr uint16_t KEY_MASK = 0x03FF;

// The cartridge's battery-backed static RAM at 0x0E000000 (8-bit bus).
constexpr uint32_t SAVE_MEMORY_BASE = 0x0E000000;
constexpr size_t SAVE_MEMORY_SIZE = 32 * 1024;
// Sound output: stereo 16-bit samples at the hardware's default sampling rate.
constexpr int AUDIO_SAMPLE_RATE = 32768;

constexpr int SCREEN_WIDTH = 240;
constexpr int SCREEN_HEIGHT = 160;
constexpr uint64_t CYCLES_PER_FRAME = 280896;  // 228 lines x 1232 cycles
constexpr uint64_t CPU_FREQUENCY = 1u << 24;   // 16.78 MHz

class Emulator {
 public:
  explicit Emulator(const std::string& image_path, LoadMode mode = LoadMode::Auto);
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  LoadMode load_mode() const { return mode_; }  // Multiboot or Cartridge after Auto resolution

  // Execution. Every run call stops early when the emulator has failed or
  // request_stop() was called (e.g. from a log callback); in that case the
  // current frame is left partly done and frame() does not count it.
  void run_frames(int n);
  // Runs until pred() is true, checking after every frame and whenever a
  // program log line arrives. Returns pred()'s final value; false if
  // max_frames frames passed or the emulator failed first.
  bool run_until(const std::function<bool()>& pred, int max_frames);
  void request_stop();
  // Frames completed and CPU cycles emulated since reset. The first frame
  // is short (about 41,000 cycles): like the real BIOS, the boot ends during
  // the display of line 126.
  uint64_t frame() const;
  uint64_t cycles() const;

  // Input. The keys seen by the program are those set here together with
  // those the program holds itself through the "@keys" service.
  void set_keys(uint16_t active_high_mask);
  uint16_t keys() const { return keys_; }
  uint16_t program_keys() const { return program_keys_; }
  // Holds keys (in addition to those already down) for hold_frames frames,
  // then releases them.
  void press(uint16_t keys, int hold_frames);

  // Memory (raw access, no bus timing).
  uint8_t read8(uint32_t addr) const;
  uint16_t read16(uint32_t addr) const;
  uint32_t read32(uint32_t addr) const;
  std::vector<uint8_t> read_bytes(uint32_t addr, size_t n) const;
  void write8(uint32_t addr, uint8_t value);
  void write16(uint32_t addr, uint16_t value);
  void write32(uint32_t addr, uint32_t value);
  // The emulator's copy of an I/O register (0x04000000..0x040003FE), which
  // also holds the last value written to write-only registers.
  uint16_t io(uint32_t addr) const;

  // Symbol from the image's ELF symbol table (Thumb functions keep bit 0): a C or mangled name,
  // or a demangled C++ name with or without its parameter list ("vev_Init", "ns::f(int)").
  std::optional<uint32_t> symbol(const std::string& name) const;
  // True when `name` is a demangled name shared by several addresses (overloads).
  bool symbol_ambiguous(const std::string& name) const { return image_.symbols.ambiguous(name); }

  // Screen: 240x160 pixels, 0x00BBGGRR (top byte undefined in pixels(),
  // masked by pixel_rgb). After a run stopped mid-frame, the lines below
  // the current one still show the previous frame.
  const uint32_t* pixels() const { return video_.data(); }
  uint32_t pixel_rgb(int x, int y) const;
  uint16_t pixel_bgr555(int x, int y) const;  // the GBA colour that produced the pixel
  bool save_png(const std::string& path) const;

  // Animated GIF of the run: a frame is captured after every
  // every_n_frames-th completed frame until finish_gif().
  void start_gif(const std::string& path, int every_n_frames = 2);
  bool finish_gif();  // false if writing failed
  bool recording_gif() const { return gif_ != nullptr; }

  // Save memory: every image runs with 32 KiB of battery-backed SRAM, erased (all 0xFF) at start.
  std::vector<uint8_t> save_memory() const;
  // Replaces its contents (power off, change the battery memory, power on: call before running).
  // Shorter contents leave the rest erased; longer ones throw std::invalid_argument.
  void set_save_memory(const std::vector<uint8_t>& bytes);

  // Sound output capture: from start_audio_capture() on, every sample the console plays is kept,
  // interleaved left/right, at AUDIO_SAMPLE_RATE.
  void start_audio_capture();
  const std::vector<int16_t>& captured_audio();
  bool capturing_audio() const { return capturing_audio_; }

  // Serial link: from now on `peer` is at the other end of the cable and clocks every transfer
  // the program starts (serial_link.h); nullptr unplugs it. The peer must outlive its attachment.
  void attach_serial(SerialPeer* peer);
  const SerialLink* serial_link() const { return serial_.get(); }
  // What keeps the program waiting on the link, "" when nothing: a transfer that no peer clocks,
  // or what the attached peer sees the program poll for.
  std::string serial_wait() const;

  // Program debug log (lines sent through the 0x04FFF600 debug registers).
  // Lines of these forms are requests to the runner, answered before the
  // program's next instruction and not logged:
  //   @peekio <io addr> <dest>  16-bit I/O register file value -> dest
  //   @cycles <dest>            low 32 bits of cycles() -> dest
  //   @keys <mask>              hold these keys (KEYINPUT bits) until the next @keys
  // (all numbers hex). A malformed request is a failure.
  const std::vector<std::string>& log_lines() const { return log_lines_; }
  void on_log(std::function<void(const std::string&)> callback) {
    log_callback_ = std::move(callback);
  }
  bool echo_log = true;  // print each program log line to stdout as it arrives

  // Emulator-side problems (mGBA errors, FATAL lines, crashes), for diagnosis.
  const std::vector<std::string>& diagnostics() const { return diagnostics_; }

  // Failure state: a crash (jump into unmapped memory or to the reset
  // vector at 0, illegal opcode) or a FATAL log line. Sticky; the CPU stops
  // at the failing instruction and no further frames run.
  bool crashed() const { return crashed_; }
  bool failed() const { return !failure_.empty(); }
  std::string failure() const { return failure_; }

 private:
  struct Core;
  friend struct EmulatorHooks;

  void boot();
  void handle_log(int category, int level, const char* text);
  void run_frame_or_stop();
  void after_frame();
  void handle_service(const std::string& line);
  void apply_keys();
  void fail(const std::string& why, bool crash);
  void interrupt_cpu();
  void become_log_target();
  void drain_audio();

  std::unique_ptr<Core> core_;
  LoadMode mode_ = LoadMode::Auto;
  Image image_;
  std::vector<uint32_t> video_;
  uint16_t keys_ = 0;
  uint16_t program_keys_ = 0;
  uint64_t cycle_base_ = 0;
  uint32_t frame_base_ = 0;
  bool stop_requested_ = false;
  bool new_log_ = false;
  bool stop_on_log_ = false;
  bool crashed_ = false;
  bool crash_reason_pending_ = false;
  std::string failure_;
  std::vector<std::string> log_lines_;
  std::vector<std::string> diagnostics_;
  std::function<void(const std::string&)> log_callback_;
  std::unique_ptr<GifWriter> gif_;
  uint64_t gif_start_frame_ = 0;
  int gif_every_ = 2;
  bool capturing_audio_ = false;
  std::vector<int16_t> audio_;
  std::unique_ptr<SerialLink> serial_;
};

}  // namespace gbaemu
