// The debug console through the runner's serial peer: a program built on the library's console
// prints, echoes a typed key and keeps a file on the host; what it reads back is what the host
// file holds, and a name leaving the host's folder reaches nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tools/runner/cli.h"
#include "tools/runner/console_peer.h"
#include "tools/runner/emulator.h"
#include "tools/runner/serial_link.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder for the console's files inside a fresh parent, both removed at the end.
class ConsoleFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tumbler-console-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    parent = pattern;
    folder = parent / "files";
    fs::create_directory(folder);
  }
  void TearDown() override { fs::remove_all(parent); }

  std::string file(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // What the program shows once it has read back `content` and then the end of the file.
  static std::string transcript(const std::string& content) {
    std::string read_back = "read back:";
    char hex[8];
    for (unsigned char c : content) {
      std::snprintf(hex, sizeof hex, " %02x", c);
      read_back += hex;
    }
    return "console ready: type a key\nkey 120 'x'\n" + read_back + " then ff\noutside: ff\ndone\n";
  }

  fs::path parent, folder;
};

const std::string WRITTEN("ok \x1b\0\xff\ntext\x1b!", 13);

TEST_F(ConsoleFolder, ProgramPrintsEchoesAKeyAndKeepsAHostFile) {
  gbaemu::Emulator emu(CONSOLE_IMAGE);
  emu.echo_log = false;
  gbaemu::ConsolePeer peer(folder);
  emu.attach_serial(&peer);
  std::string shown;
  const auto show_until = [&](const std::string& text) {
    return emu.run_until(
        [&] {
          shown += peer.take_output();
          return shown.find(text) != std::string::npos;
        },
        600);
  };

  ASSERT_TRUE(show_until("type a key\n")) << shown << emu.serial_wait();
  emu.run_frames(20);
  shown += peer.take_output();
  EXPECT_EQ("console ready: type a key\n", shown) << "nothing more before a key";
  EXPECT_NE(std::string::npos, emu.serial_wait().find("polls the console for a keyboard character"))
      << emu.serial_wait();

  peer.type("x");
  ASSERT_TRUE(show_until("done\n")) << shown << emu.serial_wait();
  EXPECT_EQ(WRITTEN, file("out.bin"));
  EXPECT_EQ(transcript(file("out.bin")), shown) << "the bytes read back are the host file's";
  EXPECT_FALSE(fs::exists(parent / "outside.txt"));
  const std::vector<std::string> notes = peer.take_notes();
  ASSERT_EQ(1u, notes.size());
  EXPECT_EQ(0u, notes[0].find("refused to open '../outside.txt'")) << notes[0];

  const gbaemu::SerialLink& link = *emu.serial_link();
  EXPECT_GT(link.transfers(), 200u);
  EXPECT_EQ(link.transfers(), link.handshakes()) << "every exchange ends with the handshake";
  ASSERT_TRUE(emu.run_until([&] { return !emu.log_lines().empty(); }, 60));
  EXPECT_EQ("1 passed, 0 failed", emu.log_lines().back());
}

// The runner's --console: keys from its input, console output on its standard output, the debug
// log and the refusal on its standard error.
TEST_F(ConsoleFolder, RunnerConsoleTypesItsInputAndServesItsFolder) {
  int keys[2];
  ASSERT_EQ(0, ::pipe(keys));
  ASSERT_EQ(1, ::write(keys[1], "x", 1));
  ::close(keys[1]);
  std::ostringstream out, err;
  const int status = gbaemu::cli::run(
      {CONSOLE_IMAGE, "--console", "--dir", folder.string(), "--until-done", "--max-frames", "600"},
      out, err, keys[0]);
  ::close(keys[0]);
  EXPECT_EQ(gbaemu::cli::EXIT_OK, status) << err.str();
  EXPECT_EQ(WRITTEN, file("out.bin"));
  EXPECT_EQ(transcript(WRITTEN), out.str());
  EXPECT_NE(std::string::npos, err.str().find("console: refused to open '../outside.txt'"));
  EXPECT_NE(std::string::npos, err.str().find("1 passed, 0 failed"));
  EXPECT_FALSE(fs::exists(parent / "outside.txt"));
}

// A console program never hangs a run: the frame limit ends it and names the wait.
TEST_F(ConsoleFolder, FrameLimitNamesTheSerialWait) {
  struct Case {
    std::vector<std::string> args;
    std::string wait;
  };
  const Case cases[] = {
      {{CONSOLE_IMAGE, "--until-done", "--max-frames", "30"},
       "the program waits for a serial transfer that no one clocks"},
      {{CONSOLE_IMAGE, "--console", "--dir", folder.string(), "--until-done", "--max-frames", "30"},
       "the program polls the console for a keyboard character: none was typed"},
  };
  for (const Case& c : cases) {
    int keys[2];
    ASSERT_EQ(0, ::pipe(keys));
    ::close(keys[1]);
    std::ostringstream out, err;
    EXPECT_EQ(gbaemu::cli::EXIT_ERROR, gbaemu::cli::run(c.args, out, err, keys[0]));
    ::close(keys[0]);
    EXPECT_NE(
        std::string::npos,
        err.str().find("frame limit of 30 reached without a 'N passed, M failed' line: " + c.wait))
        << err.str();
  }
}

}  // namespace
