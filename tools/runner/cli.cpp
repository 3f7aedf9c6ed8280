/*
 * Runs gba-runner's command line: run parses the arguments, answers help or usage errors, then
 * builds a Session that owns the emulator for one run. The Session constructor loads the save
 * memory, checks the symbols, hooks the program's log lines and starts the recordings.
 * Session::run then plays frames, writes the recordings, prints the reports and picks the exit
 * code, in that order. Log lines pass through on_log_line, which collects bench lines and stops
 * the emulator at the first summary line when the run waits for one. A thrown exception ends with
 * EXIT_ERROR, while lesser problems only set status_ and the run goes on.
 */
#include "cli.h"

#include "console_run.h"
#include "emulator.h"
#include "options.h"
#include "save_file.h"
#include "wav_writer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>

namespace gbaemu::cli {

namespace {

// An empty string is rejected, so an empty count never parses.
bool all_digits(const std::string& s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// 255 gives "0x000000ff".
std::string hex32(uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08x", unsigned(value));
  return buf;
}

// Each line holds an address, up to 16 hex bytes and their printable characters. A short last line
// is padded with three spaces per missing byte so the text column lines up. For example, 20 bytes
// at 0x100 give lines at 00000100 and 00000110.
void hexdump(std::ostream& out, uint32_t addr, const std::vector<uint8_t>& bytes) {
  char buf[16];
  for (size_t off = 0; off < bytes.size(); off += 16) {
    std::snprintf(buf, sizeof buf, "%08x:", unsigned(addr + off));
    out << buf;
    std::string ascii;
    for (size_t i = off; i < off + 16; ++i) {
      if (i < bytes.size()) {
        std::snprintf(buf, sizeof buf, " %02x", bytes[i]);
        out << buf;
        ascii += std::isprint(bytes[i]) ? char(bytes[i]) : '.';
      } else {
        out << "   ";
      }
    }
    out << "  |" << ascii << "|\n";
  }
}

// Output files may name directories that do not exist yet (out/boot.png).
void make_parent_dir(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  // Errors are ignored here; the write that follows reports its own failure.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

// The name column is as wide as the longest of "operation" and the names. A count of half of
// CYCLES_PER_FRAME prints as 50.00%.
void print_bench_table(std::ostream& out, const BenchResults& bench) {
  size_t width = std::string("operation").size();
  for (const auto& b : bench) width = std::max(width, b.first.size());
  out << std::left << std::setw(int(width)) << "operation"
      << "  " << std::right << std::setw(10) << "cycles"
      << "  " << std::setw(8) << "% frame"
      << "\n";
  for (const auto& [name, cycles] : bench) {
    char pct[32];
    std::snprintf(pct, sizeof pct, "%.2f%%", 100.0 * double(cycles) / double(CYCLES_PER_FRAME));
    out << std::left << std::setw(int(width)) << name << "  " << std::right << std::setw(10)
        << cycles << "  " << std::setw(8) << pct << "\n";
  }
}

// A failure that ends the run with EXIT_ERROR; the message is printed as it stands.
struct RunError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One run of an image as the options ask: the emulator, what the program reports while it runs,
// and the files and reports made from it.
class Session {
 public:
  // The emulator is made first because the console run and the save memory need it. Symbols are
  // checked before anything runs, and the log hook is set before the recordings start.
  Session(Options options, std::ostream& out, std::ostream& err, int input_fd)
      : opt_(std::move(options)), out_(out), err_(err) {
    emu_ = std::make_unique<Emulator>(opt_.image, opt_.mode);
    if (opt_.console)
      console_ = std::make_unique<ConsoleRun>(*emu_, opt_.console_dir, input_fd, out_, err_);
    if (!opt_.save.empty()) emu_->set_save_memory(read_save_file(opt_.save, SAVE_MEMORY_SIZE));
    check_symbols();
    emu_->echo_log = false;
    emu_->on_log([this](const std::string& line) { on_log_line(line); });
    start_recordings();
  }

  int run() {
    play();
    finish_recordings();
    print_reports();
    return verdict();
  }

 private:
  void check_symbols() const {
    for (const std::string& name : opt_.symbols) {
      // Ambiguity is tested before lookup, so an overloaded name gets the specific message rather
      // than "not found".
      if (emu_->symbol_ambiguous(name))
        throw RunError("symbol '" + name +
                       "' names several functions (overloads); give its parameter list or "
                       "its mangled name");
      if (!emu_->symbol(name)) throw RunError("symbol '" + name + "' not found in the image's ELF");
    }
  }

  void on_log_line(const std::string& line) {
    if (console_) console_->flush();  // the console output that came before the line first
    // With a console, log lines go to err_; otherwise they go to out_.
    if (!opt_.quiet) (console_ ? err_ : out_) << line << std::endl;
    // Bench and summary lines are parsed only when running until done, and only up to the first
    // summary; later lines are just printed.
    if (!opt_.until_done || summary_) return;
    // A repeated name overwrites its cycles but keeps its first position. "bench draw\t100"
    // followed by "bench draw\t90" leaves one entry, draw = 90.
    if (auto b = parse_bench(line)) {
      auto it = std::find_if(bench_.begin(), bench_.end(),
                             [&](const auto& e) { return e.first == b->first; });
      if (it != bench_.end())
        it->second = b->second;
      else
        bench_.push_back(*b);
    } else if ((summary_ = parse_summary(line))) {
      emu_->request_stop();
    }
  }

  void start_recordings() {
    if (!opt_.gif.empty()) {
      make_parent_dir(opt_.gif);
      emu_->start_gif(opt_.gif, opt_.gif_every);
    }
    if (!opt_.wav.empty()) emu_->start_audio_capture();
  }

  // Runs frame by frame up to the frame limit (or the summary line), pressing the scripted keys
  // and taking the screenshots due.
  void play() {
    // A console run with neither a frame count nor until-done has no frame limit; it stops only on
    // failure or interruption.
    const bool endless = console_ && !opt_.until_done && !opt_.frames_given;
    const uint64_t limit = opt_.until_done ? opt_.max_frames : endless ? UINT64_MAX : opt_.frames;
    // This call catches the shots due at frame 0, before any frame runs.
    take_shots(false);
    while (emu_->frame() < limit && !summary_ && !emu_->failed() && !interrupted()) {
      // The keys are those for the frame about to run, looked up by the number of frames run so
      // far.
      emu_->set_keys(keys_at(opt_.keys, emu_->frame()));
      emu_->run_frames(1);
      if (console_) console_->after_frame();
      take_shots(false);
    }
    if (console_) console_->flush();
    // The final pass takes the shots that have no frame number. Shots whose frame was never
    // reached stay untaken and are reported below.
    take_shots(true);
    for (const Shot& s : opt_.shots)
      if (!s.taken)
        err_ << "gba-runner: frame " << *s.frame << " was not reached; '" << s.path
             << "' not written\n";
  }

  void take_shots(bool last) {
    for (Shot& s : opt_.shots) {
      // Outside the final pass, only shots whose frame equals the frames run so far are taken.
      if (s.taken || (last ? s.frame.has_value() : s.frame != emu_->frame())) continue;
      s.taken = true;
      make_parent_dir(s.path);
      if (!emu_->save_png(s.path)) error("cannot write screenshot '" + s.path + "'");
    }
  }

  // Writes the GIF, the sound and the save memory, also after a crash: the battery keeps what the
  // program wrote before it.
  void finish_recordings() {
    if (!opt_.gif.empty() && !emu_->finish_gif()) error("cannot write GIF '" + opt_.gif + "'");
    if (!opt_.wav.empty()) {
      make_parent_dir(opt_.wav);
      // The capture is written as 2 channels at AUDIO_SAMPLE_RATE.
      if (!write_wav(opt_.wav, emu_->captured_audio(), 2, AUDIO_SAMPLE_RATE))
        error("cannot write WAV '" + opt_.wav + "'");
    }
    if (!opt_.save.empty()) {
      make_parent_dir(opt_.save);
      // A failing save write becomes a reported error instead of ending the run, so the reports
      // still print.
      try {
        write_save_file(opt_.save, emu_->save_memory());
      } catch (const std::runtime_error& e) {
        error(e.what());
      }
    }
  }

  void print_reports() {
    for (const std::string& name : opt_.symbols)
      out_ << name << " = " << hex32(*emu_->symbol(name)) << "\n";
    if (opt_.print_cycles) out_ << "cycles: " << emu_->cycles() << "\n";
    for (const Peek& p : opt_.peeks)
      hexdump(out_, p.address, emu_->read_bytes(p.address, p.length));
  }

  void write_bench() {
    print_bench_table(out_, bench_);
    make_parent_dir(opt_.bench_json);
    std::ofstream json(opt_.bench_json);
    json << bench_json(bench_);
    json.close();
    // Checked after close, so a failure while writing or while closing both count. The table above
    // is already printed by then.
    if (!json) throw RunError("cannot write '" + opt_.bench_json + "'");
  }

  bool interrupted() const { return console_ && console_->interrupted(); }

  // Checks are made in this order: crash, interruption before a summary, frame limit, then the
  // bench file, recorded errors and failed tests. A clean "3 passed, 1 failed" returns
  // EXIT_TESTS_FAILED. The bench file is written only if none of the first three checks throws.
  int verdict() {
    if (emu_->failed()) throw RunError(emu_->failure());
    if (opt_.until_done && !summary_ && interrupted())
      throw RunError("interrupted before a 'N passed, M failed' line");
    if (opt_.until_done && !summary_) {
      std::string message = "frame limit of " + std::to_string(opt_.max_frames) +
                            " reached without a 'N passed, M failed' line";
      if (const std::string wait = emu_->serial_wait(); !wait.empty()) message += ": " + wait;
      throw RunError(message);
    }
    if (!opt_.bench_json.empty()) write_bench();
    if (status_ != EXIT_OK) return status_;
    if (opt_.until_done && summary_->second != 0) return EXIT_TESTS_FAILED;
    return EXIT_OK;
  }

  // A problem that does not stop the run but makes it end with EXIT_ERROR.
  void error(const std::string& message) {
    err_ << "gba-runner: " << message << "\n";
    status_ = EXIT_ERROR;
  }

  Options opt_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<Emulator> emu_;
  std::unique_ptr<ConsoleRun> console_;  // after emu_: unplugged before the emulator goes
  // {passed, failed} from the first summary line; it stays empty until then.
  std::optional<std::pair<uint64_t, uint64_t>> summary_;
  BenchResults bench_;
  int status_ = EXIT_OK;
};

}  // namespace

// "12 passed, 0 failed" gives {12, 0}; p1 + 9 skips " passed, ". Any other text, signs or extra
// spaces make the line fail. The limit of 18 digits keeps std::stoull within range.
std::optional<std::pair<uint64_t, uint64_t>> parse_summary(const std::string& line) {
  size_t p1 = line.find(" passed, ");
  if (p1 == std::string::npos) return std::nullopt;
  std::string passed = line.substr(0, p1);
  std::string rest = line.substr(p1 + 9);
  const std::string tail = " failed";
  // Using <= requires at least one character before " failed".
  if (rest.size() <= tail.size() || rest.compare(rest.size() - tail.size(), tail.size(), tail) != 0)
    return std::nullopt;
  std::string failed = rest.substr(0, rest.size() - tail.size());
  if (!all_digits(passed) || !all_digits(failed) || passed.size() > 18 || failed.size() > 18)
    return std::nullopt;
  return std::make_pair(std::stoull(passed), std::stoull(failed));
}

// The name runs from the prefix to the last tab, so it may hold tabs and spaces: "bench blit
// 4bpp\t1234" gives {"blit 4bpp", 1234}. A tab right after the prefix, meaning an empty name, is
// refused. 19 digits always fit in 64 bits.
std::optional<std::pair<std::string, uint64_t>> parse_bench(const std::string& line) {
  const std::string prefix = "bench ";
  if (line.rfind(prefix, 0) != 0) return std::nullopt;
  size_t tab = line.rfind('\t');
  if (tab == std::string::npos || tab <= prefix.size()) return std::nullopt;
  std::string number = line.substr(tab + 1);
  if (!all_digits(number) || number.size() > 19) return std::nullopt;
  return std::make_pair(line.substr(prefix.size(), tab - prefix.size()), std::stoull(number));
}

std::string bench_json(const BenchResults& bench) {
  // ordered_json keeps insertion order, so the keys follow BenchResults.
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [name, cycles] : bench) object[name] = cycles;
  // Names come from the program's log: bytes that are not UTF-8 become U+FFFD.
  return object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Usage errors print the message and the usage text to err; help goes to out with EXIT_OK. Any
// std::exception from building or running the session is printed and gives EXIT_ERROR.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int input_fd) {
  Options options;
  try {
    options = parse_args(args);
  } catch (const UsageError& e) {
    err << "gba-runner: " << e.what() << "\n" << USAGE;
    return EXIT_ERROR;
  }
  if (options.help) {
    out << USAGE;
    return EXIT_OK;
  }
  try {
    Session session(std::move(options), out, err, input_fd);
    return session.run();
  } catch (const std::exception& e) {
    err << "gba-runner: " << e.what() << "\n";
    return EXIT_ERROR;
  }
}

}  // namespace gbaemu::cli
