/*
 * Wraps one mGBA core as a scriptable GBA. The constructor loads the image, picks cartridge or
 * multiboot loading and boots; the run methods step whole frames, or stop early on a predicate, a
 * log line or a failure. Process-wide hooks in EmulatorHooks route mGBA's log, its crash callback
 * and region changes to EmulatorHooks::current, which each run call sets, so only the emulator
 * that ran last receives them. Debug log lines from the program become service requests, stored
 * log lines or failures. Memory, I/O, screen, save data, audio and the serial link are reached
 * through the core directly.
 */
#include "emulator.h"

#include "gif_writer.h"
#include "serial_link.h"

#include <png.h>

#include <mgba-util/vfs.h>
#include <mgba/core/blip_buf.h>
#include <mgba/core/core.h>
#include <mgba/core/interface.h>
#include <mgba/core/log.h>
#include <mgba/core/timing.h>
#include <mgba/flags.h>
#include <mgba/internal/arm/arm.h>
#include <mgba/internal/gba/gba.h>

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace gbaemu {

namespace {

constexpr uint32_t kIoBase = 0x04000000;
constexpr uint32_t kIoSize = 0x400;
// Caps the stored emulator diagnostics, so a CPU stuck in a crash loop cannot grow the list
// without end.
constexpr size_t kMaxDiagnostics = 200;

std::string hex32(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08" PRIX32, v);
  return buf;
}

}  // namespace

// --- process-wide hooks, routed to the Emulator that runs -----------------

struct EmulatorHooks {
  // The emulator that receives hooked messages. Its owner clears it when going away, and messages
  // that arrive while it is null are dropped.
  static inline Emulator* current = nullptr;
  // mGBA's own handler, saved so that active_region_changed can forward to it before making its
  // own check.
  static inline void (*set_active_region)(ARMCore*, uint32_t) = nullptr;

  static void log(struct mLogger*, int category, enum mLogLevel level, const char* format,
                  va_list args) {
    if (!current) return;
    // vsnprintf truncates messages longer than the buffer rather than overflowing it.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    current->handle_log(category, level, text);
  }

  static void core_crashed(void* context) {
    // A category of -1 with a null text marks the crash callback itself, which handle_log tells
    // apart from the runner's other messages.
    static_cast<Emulator*>(context)->handle_log(-1, mLOG_FATAL, nullptr);
  }

  // Branches into another memory region go through setActiveRegion.
  // A branch to 0 lands on the BIOS reset vector, which would silently
  // restart the program; that is almost always a call through a null pointer.
  static void active_region_changed(ARMCore* cpu, uint32_t address) {
    set_active_region(cpu, address);
    if (address == 0 && current) {
      char text[96];
      std::snprintf(text, sizeof text,
                    "Jumped to the reset vector (null pointer call?), lr=0x%08" PRIX32,
                    uint32_t(cpu->gprs[ARM_LR]));
      current->handle_log(-1, mLOG_FATAL, text);
    }
  }
};

namespace {

mLogger g_logger = {EmulatorHooks::log, nullptr};

}  // namespace

// --- Emulator --------------------------------------------------------------

struct Emulator::Core {
  // The audio stream mGBA calls when its sample buffer is full; owner drains it.
  struct AudioStream {
    // stream must stay the first member: the postAudioBuffer lambda casts the mAVStream pointer
    // back to the AudioStream that holds it, to find the owner.
    mAVStream stream{};
    Emulator* owner = nullptr;
  };

  mCore* core = nullptr;
  mCoreCallbacks callbacks{};
  AudioStream audio;
  GBA* gba() const { return static_cast<GBA*>(core->board); }
  // The config belongs to the core and is released before the core itself.
  ~Core() {
    if (core) {
      mCoreConfigDeinit(&core->config);
      core->deinit(core);
    }
  }
};

Emulator::Emulator(const std::string& image_path, LoadMode mode)
    : core_(std::make_unique<Core>()),
      mode_(mode),
      video_(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT, 0) {
  image_ = load_image(image_path);

  const std::string ext = std::filesystem::path(image_path).extension().string();
  // Under Auto, a 100 KB ".mb" file, or an ELF of that size linked at MULTIBOOT_BASE, boots as
  // multiboot. A larger image falls back to cartridge loading, while an explicit Multiboot request
  // turns it into an error below.
  const bool mb_candidate =
      (ext == ".mb" || (image_.from_elf && image_.link_base == MULTIBOOT_BASE)) &&
      image_.bytes.size() <= MULTIBOOT_MAX_SIZE;
  if (mode_ == LoadMode::Auto) mode_ = mb_candidate ? LoadMode::Multiboot : LoadMode::Cartridge;
  if (mode_ == LoadMode::Multiboot) {
    if (image_.bytes.size() > MULTIBOOT_MAX_SIZE)
      throw std::runtime_error("image '" + image_path + "' is too large for multiboot (" +
                               std::to_string(image_.bytes.size()) + " bytes, limit 262144)");
    if (image_.from_elf && image_.link_base != MULTIBOOT_BASE)
      throw std::runtime_error("ELF '" + image_path + "' loads at " + hex32(image_.link_base) +
                               ", not at 0x02000000, so it cannot be multibooted");
    // ELF images were already checked by their link address above; raw images must carry a usable
    // header.
    if (!image_.from_elf)
      if (const std::string problem = multiboot_header_problem(image_.bytes); !problem.empty())
        throw std::runtime_error("image '" + image_path + "' cannot be multibooted: " + problem);
  }

  // The default logger is process-wide and is installed once, by the first Emulator made.
  static bool logger_installed = false;
  if (!logger_installed) {
    mLogSetDefaultLogger(&g_logger);
    logger_installed = true;
  }
  become_log_target();
  try {
    boot();
  } catch (...) {
    // The half-built core is destroyed and the hook cleared, so no current pointer to this object
    // outlives the failed constructor.
    core_.reset();
    if (EmulatorHooks::current == this) EmulatorHooks::current = nullptr;
    throw;
  }
}

void Emulator::boot() {
  mCore* core = mCoreCreate(mPLATFORM_GBA);
  if (!core || !core->init(core)) throw std::runtime_error("cannot create the mGBA core");
  core_->core = core;
  // Built-in BIOS, start straight at the image, no idle-loop skipping (keeps
  // timing faithful for benchmarks), and none of the user's mGBA settings.
  mCoreInitConfig(core, nullptr);
  mCoreConfigSetValue(&core->config, "idleOptimization", "ignore");
  mCoreConfigSetIntValue(&core->config, "useBios", 0);
  mCoreConfigSetIntValue(&core->config, "skipBios", 1);
  mCoreConfigSetIntValue(&core->config, "volume", 0x100);  // full scale: the default is mute
  mCoreLoadForeignConfig(core, &core->config);

  // The core draws each frame straight into video_, which pixel_rgb and save_png read.
  core->setVideoBuffer(core, reinterpret_cast<color_t*>(video_.data()), SCREEN_WIDTH);

  VFile* vf = VFileMemChunk(image_.bytes.data(), image_.bytes.size());
  if (!vf) throw std::runtime_error("out of memory loading the image");
  const bool loaded =
      mode_ == LoadMode::Multiboot ? GBALoadMB(core_->gba(), vf) : GBALoadROM(core_->gba(), vf);
  if (!loaded) {
    vf->close(vf);
    throw std::runtime_error("mGBA refused to load the image");
  }

  core_->callbacks.context = this;
  core_->callbacks.coreCrashed = EmulatorHooks::core_crashed;
  core->addCoreCallbacks(core, &core_->callbacks);

  core->reset(core);
  // The cartridge has battery-backed SRAM (not flash or EEPROM), whatever the image's code
  // suggests to mGBA's detection; it starts erased.
  GBASavedataForceType(&core_->gba()->memory.savedata, SAVEDATA_SRAM);
  if (mode_ == LoadMode::Multiboot) {
    // GBALoadMB copied the image already; copy it again so that it does
    // not depend on how mGBA's reset treats EWRAM.
    size_t size = 0;
    auto* wram = static_cast<uint8_t*>(mCoreGetMemoryBlock(core, MULTIBOOT_BASE, &size));
    // Checking the size keeps the copy inside the mapped block.
    if (!wram || size < image_.bytes.size()) throw std::runtime_error("cannot map EWRAM");
    std::memcpy(wram, image_.bytes.data(), image_.bytes.size());
  }
  auto* cpu = static_cast<ARMCore*>(core->cpu);
  // The saved handler is process-wide and taken from the first core only; every core then gets the
  // forwarding hook.
  if (!EmulatorHooks::set_active_region)
    EmulatorHooks::set_active_region = cpu->memory.setActiveRegion;
  cpu->memory.setActiveRegion = EmulatorHooks::active_region_changed;

  // The counters are measured from here, so frame() and cycles() start at 0 once the image is
  // booted.
  cycle_base_ = mTimingGlobalTime(core->timing);
  frame_base_ = core->frameCounter(core);
  set_keys(0);
}

Emulator::~Emulator() {
  // finish_gif reads frame(), so it must run while the core still exists.
  if (gif_) finish_gif();
  serial_.reset();  // unplugged before the core goes
  core_.reset();
  if (EmulatorHooks::current == this) EmulatorHooks::current = nullptr;
}

void Emulator::become_log_target() { EmulatorHooks::current = this; }

uint64_t Emulator::frame() const {
  // The difference is cut to 32 bits, so it stays right across a wrap of mGBA's frame counter: a
  // base of 0xFFFFFFFE and a counter of 1 give frame 3.
  return uint32_t(core_->core->frameCounter(core_->core) - frame_base_);
}

uint64_t Emulator::cycles() const { return mTimingGlobalTime(core_->core->timing) - cycle_base_; }

void Emulator::run_frame_or_stop() {
  mCore* core = core_->core;
  const uint32_t start = core->frameCounter(core);
  // runLoop executes up to the next scheduled event or until interrupt_cpu().
  while (core->frameCounter(core) == start) {
    core->runLoop(core);
    // A stop or a failure returns mid-frame without calling after_frame, so audio and GIF capture
    // only see finished frames.
    if (stop_requested_ || failed()) return;
  }
  after_frame();
}

void Emulator::after_frame() {
  if (capturing_audio_) drain_audio();
  // Frames are counted from start_gif: with every 3 and a start at frame 10, frames 13, 16, 19 and
  // so on are added.
  if (gif_ && (frame() - gif_start_frame_) % uint64_t(gif_every_) == 0) {
    std::vector<uint16_t> frame555(video_.size());
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
      for (int x = 0; x < SCREEN_WIDTH; ++x)
        frame555[size_t(y) * SCREEN_WIDTH + x] = pixel_bgr555(x, y);
    gif_->add_frame(frame555.data(), frame());
  }
}

void Emulator::run_frames(int n) {
  become_log_target();
  stop_requested_ = false;
  // stop_requested_ is cleared both before and after, so a stop ends only the call in which it was
  // made.
  for (int i = 0; i < n && !failed() && !stop_requested_; ++i) run_frame_or_stop();
  stop_requested_ = false;
}

bool Emulator::run_until(const std::function<bool()>& pred, int max_frames) {
  become_log_target();
  // A negative limit counts as 0, so pred is checked once and no frame runs.
  const uint64_t limit = frame() + uint64_t(std::max(max_frames, 0));
  stop_requested_ = false;
  stop_on_log_ = true;
  bool done = false;
  while (!(done = pred()) && !failed() && !stop_requested_ && frame() < limit) {
    new_log_ = false;
    const uint64_t before = frame();
    // A new log line interrupts the frame so the predicate sees it at once.
    mCore* core = core_->core;
    const uint32_t start = core->frameCounter(core);
    // Unlike run_frame_or_stop, this inner loop also ends on a new log line, and after_frame runs
    // only when a whole frame did pass.
    while (core->frameCounter(core) == start && !new_log_ && !stop_requested_ && !failed())
      core->runLoop(core);
    if (frame() != before) after_frame();
  }
  stop_requested_ = false;
  stop_on_log_ = false;
  // done holds the predicate's last value: false when the run ended on the limit, a failure or a
  // stop.
  return done;
}

void Emulator::set_keys(uint16_t active_high_mask) {
  // apply_keys ORs in the keys the program set through @keys, so set_keys cannot clear them.
  keys_ = active_high_mask & KEY_MASK;
  apply_keys();
}

void Emulator::apply_keys() { core_->core->setKeys(core_->core, keys_ | program_keys_); }

void Emulator::press(uint16_t keys, int hold_frames) {
  const uint16_t before = keys_;
  set_keys(before | keys);
  run_frames(hold_frames);
  // This restores the keys held before the press, not zero, so keys that were already down stay
  // down.
  set_keys(before);
}

uint8_t Emulator::read8(uint32_t addr) const {
  return uint8_t(core_->core->rawRead8(core_->core, addr, -1));
}
uint16_t Emulator::read16(uint32_t addr) const {
  return uint16_t(core_->core->rawRead16(core_->core, addr, -1));
}
uint32_t Emulator::read32(uint32_t addr) const {
  return core_->core->rawRead32(core_->core, addr, -1);
}

std::vector<uint8_t> Emulator::read_bytes(uint32_t addr, size_t n) const {
  std::vector<uint8_t> out(n);
  // The uint32_t cast wraps an address past 0xFFFFFFFF back to 0.
  for (size_t i = 0; i < n; ++i) out[i] = read8(uint32_t(addr + i));
  return out;
}

void Emulator::write8(uint32_t addr, uint8_t value) {
  core_->core->rawWrite8(core_->core, addr, -1, value);
}
void Emulator::write16(uint32_t addr, uint16_t value) {
  core_->core->rawWrite16(core_->core, addr, -1, value);
}
void Emulator::write32(uint32_t addr, uint32_t value) {
  core_->core->rawWrite32(core_->core, addr, -1, value);
}

uint16_t Emulator::io(uint32_t addr) const {
  if (addr < kIoBase || addr - kIoBase >= kIoSize)
    throw std::out_of_range("not an I/O register address: " + hex32(addr));
  // io holds 16-bit registers, so the byte offset is halved: 0x04000130 gives index 0x98, and an
  // odd address reads the halfword that contains it.
  return core_->gba()->memory.io[(addr - kIoBase) >> 1];
}

std::optional<uint32_t> Emulator::symbol(const std::string& name) const {
  return image_.symbols.find(name);
}

uint32_t Emulator::pixel_rgb(int x, int y) const {
  if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT)
    throw std::out_of_range("pixel outside the screen");
  // The top byte of each buffer pixel is masked off. Red stays in the low byte, then green, then
  // blue, in the order save_png writes them.
  return video_[size_t(y) * SCREEN_WIDTH + x] & 0x00FFFFFF;
}

uint16_t Emulator::pixel_bgr555(int x, int y) const {
  // mGBA widens each 5-bit channel to 8 bits as (v << 3) | (v >> 2); the top
  // five bits are the original value.
  const uint32_t p = pixel_rgb(x, y);
  // A 5-bit red of 31 widens to 255, and 255 >> 3 gives 31 back in the low five bits. Green goes
  // to bits 5 to 9 and blue to bits 10 to 14.
  return uint16_t(((p >> 3) & 0x1F) | (((p >> 11) & 0x1F) << 5) | (((p >> 19) & 0x1F) << 10));
}

bool Emulator::save_png(const std::string& path) const {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  std::vector<uint8_t> row(SCREEN_WIDTH * 3);
  // libpng reports errors by longjmp back here with a nonzero value, which leaves ok false. The
  // structs and the file are still released below.
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, SCREEN_WIDTH, SCREEN_HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
      for (int x = 0; x < SCREEN_WIDTH; ++x) {
        uint32_t p = pixel_rgb(x, y);
        row[x * 3 + 0] = uint8_t(p);
        row[x * 3 + 1] = uint8_t(p >> 8);
        row[x * 3 + 2] = uint8_t(p >> 16);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  // A failed fclose also fails the save, since buffered bytes may not have reached the file.
  return std::fclose(f) == 0 && ok;
}

void Emulator::start_gif(const std::string& path, int every_n_frames) {
  if (gif_) finish_gif();
  gif_ = std::make_unique<GifWriter>(path, SCREEN_WIDTH, SCREEN_HEIGHT);
  // A step below 1 is raised to 1, which also keeps the modulo in after_frame from dividing by
  // zero.
  gif_every_ = std::max(every_n_frames, 1);
  gif_start_frame_ = frame();
}

bool Emulator::finish_gif() {
  if (!gif_) return false;
  bool ok = gif_->finish(frame());
  gif_.reset();
  return ok;
}

std::vector<uint8_t> Emulator::save_memory() const {
  const GBASavedata& save = core_->gba()->memory.savedata;
  // Reading and writing are both limited to the smaller of mGBA's savedata size and
  // SAVE_MEMORY_SIZE.
  const size_t size = std::min(GBASavedataSize(&save), SAVE_MEMORY_SIZE);
  return std::vector<uint8_t>(save.data, save.data + size);
}

void Emulator::set_save_memory(const std::vector<uint8_t>& bytes) {
  GBASavedata& save = core_->gba()->memory.savedata;
  const size_t size = std::min(GBASavedataSize(&save), SAVE_MEMORY_SIZE);
  if (bytes.size() > size)
    throw std::invalid_argument("save memory holds " + std::to_string(size) + " bytes, not " +
                                std::to_string(bytes.size()));
  if (!bytes.empty()) std::memcpy(save.data, bytes.data(), bytes.size());
  // The rest is filled with 0xFF, as erased SRAM. With a size of 32768, writing 100 bytes leaves
  // 32668 bytes of 0xFF.
  std::memset(save.data + bytes.size(), 0xFF, size - bytes.size());
}

void Emulator::start_audio_capture() {
  mCore* core = core_->core;
  for (int channel = 0; channel < 2; ++channel) {
    blip_t* buffer = core->getAudioChannel(core, channel);
    // Each channel is resampled from the core's clock rate to AUDIO_SAMPLE_RATE, and clearing
    // drops anything buffered before the capture.
    blip_set_rates(buffer, core->frequency(core), AUDIO_SAMPLE_RATE);
    blip_clear(buffer);
  }
  core_->audio.owner = this;
  // mGBA calls this when its buffers fill, so samples are also drained during a frame, not only at
  // its end.
  core_->audio.stream.postAudioBuffer = [](mAVStream* stream, blip_t*, blip_t*) {
    reinterpret_cast<Core::AudioStream*>(stream)->owner->drain_audio();
  };
  core->setAVStream(core, &core_->audio.stream);
  audio_.clear();
  capturing_audio_ = true;
}

const std::vector<int16_t>& Emulator::captured_audio() {
  if (capturing_audio_) drain_audio();
  return audio_;
}

void Emulator::drain_audio() {
  mCore* core = core_->core;
  blip_t* left = core->getAudioChannel(core, 0);
  blip_t* right = core->getAudioChannel(core, 1);
  // Only the samples that both channels have are read, which keeps left and right paired.
  const int available = std::min(blip_samples_avail(left), blip_samples_avail(right));
  if (available <= 0) return;
  const size_t start = audio_.size();
  audio_.resize(start + 2 * size_t(available));
  // The stereo flag makes blip_read_samples write every other slot, so left lands on even indices
  // and right on odd ones: L0 R0 L1 R1.
  blip_read_samples(left, audio_.data() + start, available, 1);
  blip_read_samples(right, audio_.data() + start + 1, available, 1);
}

void Emulator::attach_serial(SerialPeer* peer) {
  // The old link is destroyed before a new one is made, so at most one peer is plugged in at a
  // time.
  serial_.reset();
  if (peer) serial_ = std::make_unique<SerialLink>(core_->gba(), *peer);
}

std::string Emulator::serial_wait() const {
  return serial_ ? serial_->peer().waiting_for() : unclocked_transfer(core_->gba());
}

void Emulator::request_stop() {
  stop_requested_ = true;
  interrupt_cpu();
}

void Emulator::interrupt_cpu() {
  // Ends the CPU's run loop after the current instruction, as mGBA itself
  // does when it must re-examine its event queue; timing is unaffected.
  auto* cpu = static_cast<ARMCore*>(core_->core->cpu);
  cpu->nextEvent = cpu->cycles;
}

void Emulator::fail(const std::string& why, bool crash) {
  if (crash) crashed_ = true;
  // Only the first reason is kept, and crashed_ stays set once any crash is reported.
  if (failure_.empty()) failure_ = why;
  interrupt_cpu();
}

void Emulator::handle_log(int category, int level, const char* text) {
  static const int debug_category = mLogCategoryById("gba.debug");
  // Only the program's debug category carries requests and log lines. The category >= 0 test keeps
  // the runner's own messages, sent with category -1, out of this branch.
  if (category == debug_category && category >= 0) {
    std::string line(text);
    // rfind at position 0 tests for a prefix. These lines are requests for the runner and are
    // neither stored nor echoed.
    if (line.rfind("@peekio ", 0) == 0 || line.rfind("@cycles ", 0) == 0 ||
        line.rfind("@keys ", 0) == 0) {
      handle_service(line);
      return;
    }
    log_lines_.push_back(line);
    // Inside run_until the CPU stops right after the line, so the predicate sees it without
    // waiting for the end of the frame.
    if (stop_on_log_) {
      new_log_ = true;
      interrupt_cpu();
    }
    if (echo_log) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
    }
    if (log_callback_) log_callback_(line);
    if (level == mLOG_FATAL)
      fail("FATAL log line at frame " + std::to_string(frame()) + ": " + line, false);
    return;
  }

  // Emulator-side messages: keep the serious ones for diagnosis.
  const char* cat = category >= 0 ? mLogCategoryId(category) : "runner";
  const std::string message = std::string(cat ? cat : "?") + ": " + (text ? text : "core crashed");
  // level is a mask of mLogLevel flags, so the test passes for any of the three.
  const bool serious = level & (mLOG_FATAL | mLOG_ERROR | mLOG_GAME_ERROR);
  // A crashed CPU repeats the same complaint many times per scanline.
  if (serious && diagnostics_.size() < kMaxDiagnostics &&
      (diagnostics_.empty() || diagnostics_.back() != message))
    diagnostics_.push_back(message);

  const std::string where = " at frame " + std::to_string(frame());
  // Category -1 with no text is the crash callback; category -1 with text is one of the runner's
  // own messages, such as the reset-vector jump.
  if (category < 0 && !text) {
    // The crash callback; mGBA logs the reason right after it.
    fail("emulator crashed" + where, true);
    crash_reason_pending_ = true;
  } else if (category < 0) {
    fail("emulator crashed" + where + ": " + text, true);
  } else if (std::strstr(text, "Jumped to invalid address") ||
             std::strncmp(text, "Illegal opcode", 14) == 0) {
    // When the crash callback came first, its bare "emulator crashed" is replaced by the reason
    // mGBA logs next, since fail alone would keep the first reason.
    if (crash_reason_pending_) failure_ = "emulator crashed" + where + ": " + text;
    crash_reason_pending_ = false;
    fail("emulator crashed" + where + ": " + text, true);
  } else if (level == mLOG_FATAL) {
    fail("emulator FATAL log" + where + ": " + message, false);
  }
}

void Emulator::handle_service(const std::string& line) {
  char name[16] = {};
  unsigned long a = 0, b = 0;
  char extra = 0;
  // The trailing %c catches anything after the expected numbers: "@cycles 3000000" gives n = 2 and
  // is accepted, while "@cycles 3000000 5" gives 3 and is refused.
  const int n = std::sscanf(line.c_str(), "@%15s %lx %lx %c", name, &a, &b, &extra);
  const std::string request = name;
  // peekio copies the halfword I/O register at a to address b, as in "@peekio 4000130 3000000".
  // Both addresses must be even, and a must lie inside the I/O block.
  if (request == "peekio" && n == 3 && a >= kIoBase && a - kIoBase < kIoSize && !(a & 1) &&
      !(b & 1)) {
    write16(uint32_t(b), io(uint32_t(a)));
  } else if (request == "cycles" && n == 2 && !(a & 3)) {
    write32(uint32_t(a), uint32_t(cycles()));
  } else if (request == "keys" && n == 2 && a <= KEY_MASK) {
    program_keys_ = uint16_t(a);
    apply_keys();
  } else {
    // Any other form, a bad address or an oversized key mask stops the run as a failure.
    fail("malformed runner request: " + line, false);
  }
}

}  // namespace gbaemu
