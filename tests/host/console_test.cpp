// The debug console's byte protocol against a scripted host: what each operation sends, how the
// received bytes are sorted into the keyboard and file-data rings, and the rings' limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "debug/console_link.h"
#include "debug/mbv2lib.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The host at the other end: records every byte sent and answers with its script, then with
// escape pairs that carry nothing (27, 0). A run of exchanges far beyond any test's needs means
// the console waits for a byte the script never sends.
struct ScriptedHost {
  // Each byte the console passes to link_exchange, in order; tests clear it to look at one
  // operation's bytes alone.
  Bytes sent;
  // Bytes still to be answered, one per exchange; when empty, link_exchange refills it with an
  // escape pair that carries nothing.
  std::deque<std::uint8_t> replies;
  // Counts the refills; past 100000 link_exchange throws, so a console that waits for ever fails
  // the test instead of hanging.
  int idle_exchanges = 0;
};
// One global host, because link_exchange is a free function with nowhere else to find its script.
ScriptedHost host;

class Console : public ::testing::Test {
 protected:
  // Clears the host, both rings, their pointers and the decoder's pending state; the table test
  // calls it again before each case so no case sees another's leftovers.
  void SetUp() override {
    host = {};
    std::fill(std::begin(mbv2::__kinstr), std::end(mbv2::__kinstr), 0);
    std::fill(std::begin(mbv2::__finstr), std::end(mbv2::__finstr), 0);
    mbv2::kinptr = mbv2::koutptr = mbv2::finptr = mbv2::foutptr = 0;
    mbv2::LastChar = mbv2::KbdCharNext = 0;
  }

  // The host answers these bytes, one an exchange.
  static void reply(const Bytes& bytes) {
    host.replies.insert(host.replies.end(), bytes.begin(), bytes.end());
  }

  // Exchanges (sending 0) until the script is used up.
  static void receive_script() {
    while (!host.replies.empty()) mbv2::__dputchar(0);
  }

  // Reads what waits without consuming it: dgetch and dfgetch still find the same bytes
  // afterwards.
  static Bytes keyboard_ring() { return waiting(mbv2::__kinstr, mbv2::kinptr, mbv2::koutptr); }
  static Bytes file_ring() { return waiting(mbv2::__finstr, mbv2::finptr, mbv2::foutptr); }

  template <std::size_t N>
  static Bytes waiting(const std::uint8_t (&ring)[N], std::uint32_t in, std::uint32_t out) {
    Bytes bytes;
    // The walk stops when out reaches in, so equal pointers mean empty and a ring of N holds at
    // most N − 1 bytes: 63 keyboard characters and 255 file bytes in the tests below.
    for (std::uint32_t i = out; i != in; i = (i + 1) % N) bytes.push_back(ring[i]);
    return bytes;
  }
};

}  // namespace

namespace mbv2 {

// Defined in namespace mbv2, so every exchange the console library makes lands here instead of on
// a real link.
std::uint8_t link_exchange(std::uint8_t sent) {
  host.sent.push_back(sent);
  if (host.replies.empty()) {
    if (++host.idle_exchanges > 100000) throw std::runtime_error("the console waits for ever");
    host.replies = {CONSOLE_ESCAPE, CONSOLE_POLL};
  }
  const std::uint8_t byte = host.replies.front();
  host.replies.pop_front();
  return byte;
}

}  // namespace mbv2

namespace {

// Every case ends with the script used up, so any half-read escape shows up as LastChar or
// KbdCharNext rather than in a ring.
TEST_F(Console, DecoderSortsReceivedBytesByItsStateTable) {
  struct Case {
    const char* what;
    Bytes received;
    Bytes keyboard, file;
    std::uint32_t last_char, kbd_char_next;
  };
  const Case cases[] = {
      {"27 8 120: a keyboard x", {27, 8, 120}, {'x'}, {}, 0, 0},
      {"27 1: a file-data 27", {27, 1}, {}, {27}, 0, 0},
      {"27 0: nothing", {27, 0}, {}, {}, 0, 0},
      {"27 then any other: nothing", {27, 2, 27, 3, 27, 7, 27, 9, 27, 27, 27, 255}, {}, {}, 0, 0},
      {"any other byte: file data", {'A', 0, 255, 8, 1}, {}, {'A', 0, 255, 8, 1}, 0, 0},
      {"keyboard state takes any byte", {27, 8, 27, 27, 8, 8, 27, 8, 0}, {27, 8, 0}, {}, 0, 0},
      {"after the escape, normal again", {27, 5, 'b', 27, 8, 'k', 'c'}, {'k'}, {'b', 'c'}, 0, 0},
      {"an escape pending", {'a', 27}, {}, {'a'}, 27, 0},
      {"a keyboard character pending", {27, 8}, {}, {}, 0, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    reply(c.received);
    receive_script();
    EXPECT_EQ(c.keyboard, keyboard_ring()) << c.what;
    EXPECT_EQ(c.file, file_ring()) << c.what;
    EXPECT_EQ(c.last_char, mbv2::LastChar) << c.what;
    EXPECT_EQ(c.kbd_char_next, mbv2::KbdCharNext) << c.what;
    EXPECT_EQ(Bytes(c.received.size(), 0), host.sent) << c.what << ": raw exchanges send 0 alone";
  }
}

// A full ring keeps what waits and drops what comes on top; reading makes room again, across the
// end of the ring.
TEST_F(Console, FullKeyboardRingKeepsItsCharactersAndDropsTheNewOne) {
  // Each character arrives as escape, 8, character; the 64 of them overfill the ring by one.
  for (int k = 0; k < 64; ++k) reply({27, 8, static_cast<std::uint8_t>(k)});
  receive_script();
  EXPECT_EQ(1, mbv2::dkbhit());
  for (int k = 0; k < 63; ++k) ASSERT_EQ(k, mbv2::dgetch()) << "character " << k;
  EXPECT_EQ(0, mbv2::dkbhit()) << "the 64th character was dropped";
  // 192 bytes is exactly the script, so dkbhit and dgetch read the waiting characters without
  // exchanging anything.
  EXPECT_EQ(64u * 3, host.sent.size()) << "characters waited: no poll";

  // The pointers now stand at 63, so this second batch wraps across the end of the ring.
  for (int k = 100; k < 164; ++k) reply({27, 8, static_cast<std::uint8_t>(k)});
  receive_script();
  for (int k = 100; k < 163; ++k) ASSERT_EQ(k, mbv2::dgetch());
  EXPECT_EQ(0, mbv2::dkbhit());
}

TEST_F(Console, FullFileDataRingKeepsItsBytesAndDropsTheNewOne) {
  for (int round = 0; round < 2; ++round) {
    Bytes sent;
    // 27 becomes 28 because a 27 would open an escape instead of arriving as file data.
    for (int b = 0; b < 256; ++b) sent.push_back(static_cast<std::uint8_t>(b == 27 ? 28 : b));
    reply(sent);
    receive_script();
    ASSERT_EQ(Bytes(sent.begin(), sent.end() - 1), file_ring()) << "round " << round;
    for (int b = 0; b < 255; ++b) ASSERT_EQ(sent[b], mbv2::dfgetch());
    // Reading all 255 brings the pointers together again; the second round starts from there and
    // wraps.
    EXPECT_EQ(mbv2::finptr, mbv2::foutptr);
  }
}

TEST_F(Console, OutputEscapesTheLowByte27) {
  struct Case {
    int c;
    Bytes sent;
  };
  // Only the low byte counts: 0x11B and −229 both end in 0x1B, 27, so they go out escaped as 27,
  // 1; 0x141 sends 0x41.
  const Case cases[] = {
      {65, {65}},       {0, {0}},        {255, {255}},    {27, {27, 1}},
      {0x11B, {27, 1}}, {-229, {27, 1}}, {0x141, {0x41}},
  };
  for (const Case& c : cases) {
    host.sent.clear();
    EXPECT_EQ(1, mbv2::dputchar(c.c));
    EXPECT_EQ(c.sent, host.sent) << "dputchar(" << c.c << ")";
  }
  host.sent.clear();
  EXPECT_EQ(1, mbv2::__dputchar(27));
  EXPECT_EQ(Bytes{27}, host.sent) << "the raw exchange escapes nothing";

  host.sent.clear();
  EXPECT_EQ(0, mbv2::__PrintStr("a\x1b\xff"));
  EXPECT_EQ((Bytes{'a', 27, 1, 0xFF}), host.sent);
  host.sent.clear();
  EXPECT_EQ(0, mbv2::__PrintStr(nullptr));
  EXPECT_TRUE(host.sent.empty());
}

TEST_F(Console, FileCommandsSendTheirBytes) {
  struct Case {
    const char* what;
    int (*op)();
    Bytes sent;
  };
  // 1 + turns __PrintStrToFile's return of 0 into the 1 the loop expects from every operation.
  const Case cases[] = {
      {"dfopen a.txt rb",
       [] { return mbv2::dfopen("a.txt", "rb"); },
       {27, 2, 97, 46, 116, 120, 116, 0, 114, 98, 0}},
      {"dfopen escapes 27 in the name",
       [] { return mbv2::dfopen("\x1b", "w"); },
       {27, 2, 27, 1, 0, 'w', 0}},
      {"dfopen null name and mode", [] { return mbv2::dfopen(nullptr, nullptr); }, {27, 2, 0, 0}},
      {"dfclose", [] { return mbv2::dfclose(); }, {27, 3}},
      {"drewind", [] { return mbv2::drewind(); }, {27, 6}},
      {"dfputc A", [] { return mbv2::dfputc('A'); }, {27, 5, 'A'}},
      {"dfputc 27", [] { return mbv2::dfputc(27); }, {27, 5, 27, 1}},
      {"dfputc 0", [] { return mbv2::dfputc(0); }, {27, 5, 0}},
      {"__PrintStrToFile",
       [] { return 1 + mbv2::__PrintStrToFile(nullptr, "h\x1b"); },
       {27, 7, 'h', 27, 7, 27, 1}},
      {"__PrintStrToFile null", [] { return 1 + mbv2::__PrintStrToFile(nullptr, nullptr); }, {}},
  };
  for (const Case& c : cases) {
    host.sent.clear();
    EXPECT_EQ(1, c.op()) << c.what;
    EXPECT_EQ(c.sent, host.sent) << c.what;
  }
}

// Reads poll with 27, 0 until the host's byte has arrived.
TEST_F(Console, ReadsPollUntilTheHostAnswers) {
  // The request 27, 4 and one poll 27, 0 go out while the host answers two empty pairs, then a
  // second poll brings 27, 1, a file-data 27.
  reply({27, 0, 27, 0, 27, 1});
  EXPECT_EQ(27, mbv2::dfgetc());
  EXPECT_EQ((Bytes{27, 4, 27, 0, 27, 0}), host.sent);

  host.sent.clear();
  reply({'Q'});
  EXPECT_EQ('Q', mbv2::dfgetch());

  SetUp();
  reply({27, 0, 27, 0, 27, 0, 27, 8, 200});
  EXPECT_EQ(0, mbv2::dkbhit());
  // 200 comes back as 200, not as a negative char.
  EXPECT_EQ(200, mbv2::dgetch()) << "an unsigned byte";
  EXPECT_EQ((Bytes{27, 0, 27, 0, 27, 0, 27, 0, 27, 0}), host.sent);
  EXPECT_TRUE(file_ring().empty());
}

}  // namespace
