// The debug console's host: the parser of what the program sends, the folder its file names are
// kept in, the open file, and the peer's answers byte by byte.
#include "console_peer.h"
#include "console_files.h"
#include "console_protocol.h"

#include "test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

using namespace gbaemu;
using namespace gbaemu::console;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Feeds the bytes one at a time into a fresh Parser and keeps only the bytes on which feed returns
// an event, so a command still unfinished at the end adds nothing.
std::vector<Event> parse(const Bytes& bytes) {
  Parser parser;
  std::vector<Event> events;
  for (uint8_t b : bytes)
    if (std::optional<Event> e = parser.feed(b)) events.push_back(*e);
  return events;
}

// Builds the event the parser gives for one plain output byte.
Event out(uint8_t b) { return {Event::Output, b}; }
// Builds an Open event with only name and mode set; the rest of the event keeps its default
// values.
Event open_event(const std::string& name, const std::string& mode) {
  Event e{Event::Open};
  e.name = name;
  e.mode = mode;
  return e;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Takes the left vector by value, so each sum appends to a copy and neither operand changes, which
// lets the cases chain text and byte literals.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Reads in binary so bytes such as 0 and 255 come back unchanged; a file that cannot be opened
// gives an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream is flushed and closed at the end of the statement, so the content is on
// disk before the next line runs.
void write_file(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

// Each case pairs the bytes sent with the events expected; as the cases show, 27 starts a command,
// 27 1 stands for a literal 27, and a command arriving during an open or a write drops the
// unfinished one.
TEST(ConsoleParser, TurnsTheProgramsBytesIntoEvents) {
  struct Case {
    const char* what;
    Bytes sent;
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"output", text("Hi\n") + Bytes{0, 255}, {out('H'), out('i'), out('\n'), out(0), out(255)}},
      {"27 1 is an output 27", {27, 1}, {out(27)}},
      {"commands",
       {27, 0, 27, 3, 27, 4, 27, 6},
       {{Event::Poll}, {Event::Close}, {Event::Read}, {Event::Rewind}}},
      {"open a.txt rb", {27, 2, 97, 46, 116, 120, 116, 0, 114, 98, 0}, {open_event("a.txt", "rb")}},
      {"escaped 27 in a name", {27, 2, 27, 1, 'x', 0, 'w', 0}, {open_event("\x1bx", "w")}},
      {"writes",
       {27, 5, 'A', 27, 5, 27, 1, 27, 7, 0},
       {{Event::Write, 'A'}, {Event::Write, 27}, {Event::WriteChar, 0}}},
      {"unknown commands",
       {27, 9, 27, 27, 'z'},
       {{Event::Unknown, 9}, {Event::Unknown, 27}, out('z')}},
      {"a command cuts an open short", {27, 2, 'a', 27, 3, 'b'}, {{Event::Close}, out('b')}},
      {"a command cuts a write short",
       {27, 5, 27, 0, 27, 7, 27, 4},
       {{Event::Poll}, {Event::Read}}},
  };
  // Every case gets its own parser through parse, so no state carries from one case to the next.
  for (const Case& c : cases) EXPECT_EQ(c.events, parse(c.sent)) << c.what;

  // feed returns nothing until the zero that ends the mode; until then between_events stays false,
  // because the open is only half read.
  Parser parser;
  for (uint8_t b : Bytes{27, 2, 'a', 0, 'r'}) EXPECT_FALSE(parser.feed(b));
  EXPECT_FALSE(parser.between_events());
  EXPECT_TRUE(parser.feed(0));
  EXPECT_TRUE(parser.between_events());
}

TEST(ConsoleParser, CutsLongNamesAndMarksTheOpen) {
  // 5000 name bytes are more than Parser::MAX_TEXT; the open is still reported, with the name cut
  // to MAX_TEXT and the cut flag set.
  const Bytes sent = Bytes{27, 2} + Bytes(5000, 'n') + Bytes{0, 'r', 0};
  const std::vector<Event> events = parse(sent);
  ASSERT_EQ(1u, events.size());
  EXPECT_TRUE(events[0].cut);
  EXPECT_EQ(std::string(Parser::MAX_TEXT, 'n'), events[0].name);
}

// A folder with links that stay in it and links that lead out, beside a folder outside.
class ConsoleFolder : public ::testing::Test {
 protected:
  // Relative link targets are taken from the link's own folder, so sub/up leads back to root and
  // relative_out climbs into outside. dangling points to a file in outside that does not exist.
  void SetUp() override {
    fs::create_directories(root / "sub");
    fs::create_directories(outside);
    write_file(root / "a.txt", "a");
    write_file(root / "sub" / "b.txt", "b");
    write_file(outside / "secret.txt", "secret");
    fs::create_symlink("sub/b.txt", root / "inlink");
    fs::create_symlink("..", root / "sub" / "up");
    fs::create_symlink(outside / "secret.txt", root / "outlink");
    fs::create_symlink(outside, root / "outdir");
    fs::create_symlink(outside / "new.txt", root / "dangling");
    fs::create_symlink("../outside/secret.txt", root / "relative_out");
  }

  // tmp is declared before root and outside, so it is built first and their initialisers can use
  // its path.
  runner_test::TempDir tmp;
  // canonical is applied so that the expected paths match resolved ones even if the temporary
  // folder is reached through a link.
  const fs::path root = fs::canonical(tmp.path("")) / "root";
  const fs::path outside = fs::canonical(tmp.path("")) / "outside";
};

// An accepted name must resolve to exactly root/resolved, so inlink yields its target. A literal
// '..' is refused even when it would stay inside (sub/../a.txt), while sub/up/a.txt climbs through
// a link and is accepted.
TEST_F(ConsoleFolder, NamesResolveInsideTheFolderOrAreRefused) {
  struct Case {
    std::string name;
    std::string resolved;  // relative to the folder; "" when refused
    std::string why;       // part of the reason for a refusal
  };
  const Case cases[] = {
      {"a.txt", "a.txt", ""},
      {"./sub/b.txt", "sub/b.txt", ""},
      {"new.txt", "new.txt", ""},
      {"inlink", "sub/b.txt", ""},
      {"sub/up/a.txt", "a.txt", ""},
      {"", "", "empty"},
      {"/etc/passwd", "", "absolute"},
      {"../outside/secret.txt", "", "'..'"},
      {"sub/../a.txt", "", "'..'"},
      {"outlink", "", "out of the folder"},
      {"relative_out", "", "out of the folder"},
      {"outdir/secret.txt", "", "out of the folder"},
      {"outdir/new.txt", "", "out of the folder"},
      {"dangling", "", "points to nothing"},
      {"nowhere/a.txt", "", "does not exist"},
      {"sub/", "", "names a folder"},
      {".", "", "names a folder"},
  };
  for (const Case& c : cases) {
    std::string why;
    const std::optional<fs::path> path = resolve_in_folder(root, c.name, why);
    if (c.resolved.empty()) {
      // value_or("") lets the message print an empty path when the name is refused.
      EXPECT_FALSE(path) << c.name << " resolved to " << path.value_or("");
      EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    } else {
      EXPECT_EQ(root / c.resolved, path.value_or("")) << c.name << ": " << why;
    }
  }
}

// As the cases show, a mode is one of r, w or a followed by at most one b and at most one + in
// either order; empty, repeated, t, x or a leading + are refused.
TEST(ConsoleFiles, ModesAreFopensOwn) {
  for (const char* mode : {"r", "w", "a", "rb", "r+", "rb+", "r+b", "wb", "w+", "ab+"})
    EXPECT_TRUE(valid_mode(mode)) << mode;
  for (const char* mode : {"", "b", "x", "rr", "rbb", "r++", "wx", "r+b+", "rt", "+r"})
    EXPECT_FALSE(valid_mode(mode)) << mode;
}

TEST_F(ConsoleFolder, FileServiceWritesRewindsReadsAndRefuses) {
  FileService files(root);
  EXPECT_EQ(root, files.root());
  EXPECT_FALSE(files.read()) << "no file open";
  EXPECT_FALSE(files.write('x'));

  // open returns an empty string on success and a reason otherwise; w+b creates the file inside
  // sub.
  ASSERT_EQ("", files.open("sub/new.bin", "w+b"));
  for (uint8_t b : Bytes{27, 255, 0, 'x'}) EXPECT_TRUE(files.write(b));
  // Without rewind the reads would start at the end of what was just written; read gives nullopt
  // at the end of the file.
  files.rewind();
  Bytes back;
  while (std::optional<uint8_t> b = files.read()) back.push_back(*b);
  EXPECT_EQ((Bytes{27, 255, 0, 'x'}), back);
  EXPECT_TRUE(files.write('y')) << "writing after reading to the end appends";
  files.close();
  EXPECT_EQ(std::string("\x1b\xff\0xy", 5), read_file(root / "sub" / "new.bin"));

  ASSERT_EQ("", files.open("a.txt", "a"));
  // The refused open closes a.txt, and neither a.txt nor the link's target is changed.
  EXPECT_NE("", files.open("outlink", "w")) << "a refused open closes the open file too";
  EXPECT_FALSE(files.is_open());
  EXPECT_EQ("a", read_file(root / "a.txt"));
  EXPECT_EQ("secret", read_file(outside / "secret.txt"));
  // The refusal comes before anything is created, so the missing target of dangling stays missing.
  EXPECT_NE("", files.open("dangling", "w"));
  EXPECT_FALSE(fs::exists(outside / "new.txt"));

  EXPECT_EQ("the mode is not r, w or a with b and +", files.open("a.txt", "rw"));
  EXPECT_EQ("not a regular file", files.open("sub", "r"));
  // Opening a FIFO for reading blocks until a writer appears, so the regular-file check must run
  // before the file is opened.
  ASSERT_EQ(0, ::mkfifo((root / "fifo").c_str(), 0600));
  EXPECT_EQ("not a regular file", files.open("fifo", "r")) << "and the open does not block";
  EXPECT_NE("", files.open("missing.txt", "r"));
  // A root that is a regular file makes the constructor throw.
  EXPECT_THROW(FileService(root / "a.txt"), std::runtime_error);
}

// The program's side of the protocol, as far as the tests need it: the bytes the peer answers,
// sorted into keyboard characters and file data.
struct Program {
  explicit Program(ConsolePeer& p) : peer(p) {}

  ConsolePeer& peer;
  Bytes keys, data;
  bool escape = false, key_next = false;

  // Each byte sent goes through exchange, and the one byte answered is decoded at once.
  void send(const Bytes& bytes) {
    for (uint8_t b : bytes) receive(peer.exchange(b));
  }
  // Decoding follows the escapes: 27 1 is a data byte 27; 27 8 marks the next byte as a key; any
  // other code after 27 is dropped; a plain byte is data. For example, 27 8 'a' adds 'a' to keys.
  void receive(uint8_t b) {
    if (key_next) {
      keys.push_back(b);
      key_next = false;
    } else if (escape) {
      if (b == 1) data.push_back(27);
      key_next = b == 8;
      escape = false;
    } else if (b == 27) {
      escape = true;
    } else {
      data.push_back(b);
    }
  }
  // Polls until `n` more file-data bytes came; false when they do not come.
  bool poll_data(size_t n) {
    // Gives up after 20 polls and requires exactly n new bytes, so extra data also fails.
    const size_t want = data.size() + n;
    for (int i = 0; i < 20 && data.size() < want; ++i) send({27, 0});
    return data.size() == want;
  }
};

TEST_F(ConsoleFolder, PeerShowsOutputAndServesAFile) {
  ConsolePeer peer(root);
  Program program(peer);
  // The 27 1 at the end reaches the output as a single 27.
  program.send(text("hello\n") + Bytes{27, 1});
  // take_output empties what it returns, so the second call gives nothing.
  EXPECT_EQ("hello\n\x1b", peer.take_output());
  EXPECT_EQ("", peer.take_output());
  EXPECT_TRUE(program.data.empty() && program.keys.empty()) << "idle answers carry nothing";

  program.send(Bytes{27, 2} + text("f.bin") + Bytes{0} + text("w+b") + Bytes{0});
  // Writes 27, 255 and then 'x' as a WriteChar, then rewinds to the start.
  program.send({27, 5, 27, 1, 27, 5, 255, 27, 7, 'x', 27, 6});
  // Four reads answer the three bytes written and then END_OF_DATA, each one arriving only after
  // polling.
  for (int i = 0; i < 4; ++i) {
    program.send({27, 4});
    ASSERT_TRUE(program.poll_data(1)) << "read " << i;
  }
  EXPECT_EQ((Bytes{27, 255, 'x', END_OF_DATA}), program.data);
  program.send({27, 3});
  EXPECT_EQ("\x1b\xffx", read_file(root / "f.bin"));
  EXPECT_TRUE(peer.take_notes().empty());
  EXPECT_TRUE(peer.take_output().empty());
}

TEST_F(ConsoleFolder, PeerRefusesNamesLeavingTheFolderAndReadsEndOfData) {
  ConsolePeer peer(root);
  Program program(peer);
  // For each refused name, the read after the open answers END_OF_DATA and exactly one note starts
  // with the refusal.
  for (const std::string name : {"../outside/secret.txt", "outlink", "/etc/hostname"}) {
    program.data.clear();
    program.send(Bytes{27, 2} + text(name) + Bytes{0, 'r', 0});
    program.send({27, 4});
    ASSERT_TRUE(program.poll_data(1));
    EXPECT_EQ(Bytes{END_OF_DATA}, program.data) << name;
    const std::vector<std::string> notes = peer.take_notes();
    ASSERT_EQ(1u, notes.size()) << name;
    EXPECT_EQ(0u, notes[0].find("refused to open '" + name + "' (mode 'r')")) << notes[0];
  }
  // The writes after a refused open reach no file, so nothing appears outside.
  program.send(Bytes{27, 2} + text("dangling") + Bytes{0, 'w', 0, 27, 5, 'x', 27, 3});
  EXPECT_FALSE(fs::exists(outside / "new.txt"));
  EXPECT_EQ("secret", read_file(outside / "secret.txt"));
}

TEST_F(ConsoleFolder, PeerTypesKeysOneAtATimeWhenPolledOrEachFrame) {
  ConsolePeer peer(root);
  Program program(peer);
  // type queues the keys; none of them is sent until a poll or a frame releases it.
  peer.type("ab");
  program.send(text("output only"));
  EXPECT_TRUE(program.keys.empty()) << "no key before a poll or a frame";

  program.send({27, 0});
  program.send(text("......"));
  EXPECT_EQ(text("a"), program.keys) << "a poll releases one key";
  EXPECT_EQ(1u, peer.keys_waiting());

  // next_frame releases the second key, which rides on the next answers even with no poll.
  peer.next_frame();
  program.send(text("......"));
  EXPECT_EQ(text("ab"), program.keys) << "so does a frame";
  EXPECT_TRUE(program.data.empty());

  EXPECT_EQ("", peer.waiting_for());
  // Polls with no key left make waiting_for name the keyboard; the plain output byte that follows
  // clears it again.
  program.send({27, 0, 27, 0, 27, 0});
  EXPECT_NE(std::string::npos, peer.waiting_for().find("keyboard character"));
  program.send(text("x"));
  EXPECT_EQ("", peer.waiting_for());
}

TEST_F(ConsoleFolder, PeerNotesUnknownCommandsOnce) {
  ConsolePeer peer(root);
  Program program(peer);
  // The repeated 27 9 gives one note; 27 12 gets its own note.
  program.send({27, 9, 27, 9, 27, 12});
  const std::vector<std::string> notes = peer.take_notes();
  EXPECT_EQ(
      (std::vector<std::string>{"unknown command 27 9 ignored", "unknown command 27 12 ignored"}),
      notes);
}
