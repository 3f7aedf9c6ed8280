// The console's byte protocol and its two receive rings, over the one exchange of console_link.
#include "console.h"

#include "console_link.h"

namespace mbv2 {

std::uint8_t __kinstr[KBD_RING_SIZE];
std::uint32_t kinptr;
std::uint32_t koutptr;
std::uint8_t __finstr[FILE_RING_SIZE];
std::uint32_t finptr;
std::uint32_t foutptr;
std::uint32_t LastChar;
std::uint32_t KbdCharNext;

namespace {

// Appends `byte` unless the ring is full: then the waiting bytes stay and the new one is dropped
// (a writer catching up with the reader would make the ring look empty and lose them all).
template <std::uint32_t SIZE>
void ring_put(std::uint8_t (&ring)[SIZE], std::uint32_t& in, std::uint32_t out, std::uint8_t byte) {
  const std::uint32_t next = (in + 1) % SIZE;
  if (next == out % SIZE) return;
  ring[in % SIZE] = byte;
  in = next;
}

// Takes the byte at the read index; the ring holds one.
template <std::uint32_t SIZE>
std::uint8_t ring_take(const std::uint8_t (&ring)[SIZE], std::uint32_t& out) {
  const std::uint8_t byte = ring[out % SIZE];
  out = (out + 1) % SIZE;
  return byte;
}

// The receive decoder: one byte from the host.
void receive(std::uint8_t byte) {
  if (KbdCharNext != 0) {
    ring_put(__kinstr, kinptr, koutptr, byte);
    KbdCharNext = 0;
    LastChar = 0;
  } else if (LastChar == CONSOLE_ESCAPE) {
    if (byte == CONSOLE_DATA_ESCAPE) ring_put(__finstr, finptr, foutptr, CONSOLE_ESCAPE);
    if (byte == CONSOLE_KEY) KbdCharNext = 1;
    LastChar = 0;
  } else if (byte == CONSOLE_ESCAPE) {
    LastChar = CONSOLE_ESCAPE;
  } else {
    ring_put(__finstr, finptr, foutptr, byte);
  }
}

void send_command(ConsoleCode code) {
  __dputchar(CONSOLE_ESCAPE);
  __dputchar(code);
}

// The characters of `text` and a 0, escaped.
void send_text(const char* text) {
  if (text != nullptr)
    for (; *text != '\0'; ++text) dputchar(static_cast<unsigned char>(*text));
  dputchar(0);
}

// Polls the host until the ring written at `in` holds a byte.
void wait_for(const std::uint32_t& in, const std::uint32_t& out) {
  while (in == out) send_command(CONSOLE_POLL);
}

}  // namespace

int __dputchar(int c) {
  receive(link_exchange(static_cast<std::uint8_t>(c)));
  return 1;
}

int dputchar(int c) {
  __dputchar(c);
  // The low byte is what goes out, so that is what needs the escape.
  if (static_cast<std::uint8_t>(c) == CONSOLE_ESCAPE) __dputchar(CONSOLE_DATA_ESCAPE);
  return 1;
}

int __PrintStr(const char* str) {
  if (str != nullptr)
    for (; *str != '\0'; ++str) dputchar(static_cast<unsigned char>(*str));
  return 0;
}

int dkbhit() { return kinptr != koutptr ? 1 : 0; }

int dgetch() {
  wait_for(kinptr, koutptr);
  return ring_take(__kinstr, koutptr);
}

int dfgetch() {
  wait_for(finptr, foutptr);
  return ring_take(__finstr, foutptr);
}

int dfopen(const char* name, const char* mode) {
  send_command(CONSOLE_OPEN);
  send_text(name);
  send_text(mode);
  return 1;
}

int dfclose() {
  send_command(CONSOLE_CLOSE);
  return 1;
}

int dfgetc() {
  send_command(CONSOLE_READ);
  return dfgetch();
}

int dfputc(int c) {
  send_command(CONSOLE_WRITE);
  dputchar(c);
  return 1;
}

int drewind() {
  send_command(CONSOLE_REWIND);
  return 1;
}

int __PrintStrToFile(void* /*file*/, const char* str) {
  if (str == nullptr) return 0;
  for (; *str != '\0'; ++str) {
    send_command(CONSOLE_WRITE_CHAR);
    dputchar(static_cast<unsigned char>(*str));
  }
  return 0;
}

}  // namespace mbv2
