/*
 * Runs the console host around the emulator. The constructor puts a terminal input into
 * unbuffered, unechoed mode, catches SIGINT and SIGTERM, and plugs the ConsolePeer into the link;
 * the destructor undoes all three in reverse order. After each frame the caller invokes
 * after_frame, which moves typed keys into the peer, releases one key, writes output and notes,
 * and on a terminal sleeps to keep real speed.
 */
#include "console_run.h"

#include "emulator.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ostream>
#include <thread>

namespace gbaemu {

namespace {

// One frame of the console: 280,896 cycles at 2^24 Hz.
constexpr auto FRAME =
    std::chrono::nanoseconds(uint64_t(CYCLES_PER_FRAME) * 1'000'000'000 / CPU_FREQUENCY);

// Only the signal handler sets this flag. interrupted() reads it, so the caller can end the run
// and let the destructor restore the terminal.
volatile std::sig_atomic_t g_interrupted = 0;
struct sigaction g_saved_int {};
struct sigaction g_saved_term {};

void on_signal(int) { g_interrupted = 1; }

void catch_signals() {
  g_interrupted = 0;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &g_saved_int);
  sigaction(SIGTERM, &action, &g_saved_term);
}

void release_signals() {
  sigaction(SIGINT, &g_saved_int, nullptr);
  sigaction(SIGTERM, &g_saved_term, nullptr);
}

}  // namespace

ConsoleRun::ConsoleRun(Emulator& emu, const std::string& folder, int input_fd, std::ostream& out,
                       std::ostream& err)
    : emu_(emu), peer_(folder), input_fd_(input_fd), out_(out), err_(err) {
  // ICANON and ECHO are cleared but ISIG is kept, so Ctrl-C still raises SIGINT. VMIN and VTIME of
  // 0 make read return whatever is there without waiting. terminal_ becomes true only when the new
  // settings took, so only then are the old ones restored.
  if (::isatty(input_fd_) && ::tcgetattr(input_fd_, &saved_terminal_) == 0) {
    termios keys = saved_terminal_;
    keys.c_lflag &= tcflag_t(~(ICANON | ECHO));
    keys.c_cc[VMIN] = 0;
    keys.c_cc[VTIME] = 0;
    terminal_ = ::tcsetattr(input_fd_, TCSANOW, &keys) == 0;
  }
  catch_signals();
  emu_.attach_serial(&peer_);
  next_frame_ = std::chrono::steady_clock::now();
}

ConsoleRun::~ConsoleRun() {
  emu_.attach_serial(nullptr);
  release_signals();
  if (terminal_) ::tcsetattr(input_fd_, TCSANOW, &saved_terminal_);
}

bool ConsoleRun::interrupted() const { return g_interrupted != 0; }

void ConsoleRun::after_frame() {
  read_keys();
  peer_.next_frame();
  write_pending();
  if (terminal_) pace();
}

void ConsoleRun::flush() { write_pending(); }

void ConsoleRun::read_keys() {
  pollfd ready{input_fd_, POLLIN, 0};
  // poll with a timeout of 0 never blocks. Each pass pulls up to 256 bytes, until nothing more is
  // ready.
  while (input_open_ && ::poll(&ready, 1, 0) > 0) {
    char keys[256];
    const ssize_t n = ::read(input_fd_, keys, sizeof keys);
    if (n <= 0) {
      // EINTR keeps the input open; an end of input or any other error stops all further reads.
      input_open_ = n < 0 && errno == EINTR;  // the end of a pipe or a file, or an error
      return;
    }
    peer_.type(std::string(keys, size_t(n)));
  }
}

void ConsoleRun::write_pending() {
  if (const std::string text = peer_.take_output(); !text.empty()) {
    out_ << text;
    out_.flush();
  }
  for (const std::string& note : peer_.take_notes())
    err_ << "gba-runner: console: " << note << "\n";
}

// Holds the run to one frame per 1/59.73 s; a run that fell behind starts afresh.
void ConsoleRun::pace() {
  next_frame_ += FRAME;
  const auto now = std::chrono::steady_clock::now();
  // A frame is 280896 / 2^24 s, about 16.74 ms. If the run is 20 frames behind (about 335 ms), the
  // schedule is reset to now instead of running those 20 frames back to back.
  if (next_frame_ > now)
    std::this_thread::sleep_until(next_frame_);
  else if (now - next_frame_ > 15 * FRAME)
    next_frame_ = now;
}

}  // namespace gbaemu
