// The debug console over the link port: a host at the other end of the cable shows the text the
// program sends, serves one file at a time and types keyboard characters. Every byte sent is one
// full-duplex exchange that also brings one byte back; the received bytes are sorted into a
// keyboard ring and a file-data ring. The host clocks every exchange: with no host, every
// operation that sends waits for ever.
//
// Bytes to the host: any byte but 27 is console output; 27 starts a command (27 0 poll, 27 1 a
// data byte 27, 27 2 NAME 0 MODE 0 open, 27 3 close, 27 4 read a byte, 27 5 BYTE write a byte,
// 27 6 rewind, 27 7 CHAR write a character of a string). Command arguments are escaped like
// output (27 as 27 1). Bytes from the host: 27 1 is a file-data 27, 27 8 K the keyboard
// character K, 27 and any other byte nothing; any other byte is file data.
//
// Main program only: the rings fill only during the program's own exchanges.
#pragma once

#include <cstdint>

namespace mbv2 {

inline constexpr std::uint32_t KBD_RING_SIZE = 64;    // keyboard ring: at most 63 wait
inline constexpr std::uint32_t FILE_RING_SIZE = 256;  // file-data ring: at most 255 wait
inline constexpr std::uint8_t CONSOLE_ESCAPE = 27;    // a command byte follows

// Command bytes after CONSOLE_ESCAPE, both ways.
enum ConsoleCode : std::uint8_t {
  CONSOLE_POLL = 0,         // to the host: no data, waiting for input
  CONSOLE_DATA_ESCAPE = 1,  // a data byte of value 27
  CONSOLE_OPEN = 2,         // to the host: NAME 0 MODE 0 follow
  CONSOLE_CLOSE = 3,
  CONSOLE_READ = 4,   // to the host: answer one byte of the file as file data
  CONSOLE_WRITE = 5,  // to the host: one byte for the file follows
  CONSOLE_REWIND = 6,
  CONSOLE_WRITE_CHAR = 7,  // to the host: one character of a string for the file follows
  CONSOLE_KEY = 8,         // from the host: a keyboard character follows
};

// Keyboard ring: written at kinptr, read at koutptr (both 0 … 63); empty when equal.
extern std::uint8_t __kinstr[KBD_RING_SIZE];
extern std::uint32_t kinptr;
extern std::uint32_t koutptr;
// File-data ring: written at finptr, read at foutptr (both 0 … 255); empty when equal.
extern std::uint8_t __finstr[FILE_RING_SIZE];
extern std::uint32_t finptr;
extern std::uint32_t foutptr;
// Receive state: 27 while an escape from the host is pending, else 0.
extern std::uint32_t LastChar;
// Receive state: 1 when the next received byte is a keyboard character, else 0.
extern std::uint32_t KbdCharNext;

// One raw exchange: sends the low byte of `c` (27 unescaped), decodes the byte received. Returns 1.
int __dputchar(int c);
// Console output of the low byte of `c`; 27 goes out as 27 1. Returns 1.
int dputchar(int c);
// dputchar for every character of `str` (nothing for null). Returns 0.
int __PrintStr(const char* str);
// 1 when a keyboard character waits, else 0. Sends nothing.
int dkbhit();
// The next keyboard character (0 … 255); polls the host until one arrives.
int dgetch();
// The next byte of file data (0 … 255); polls the host until one arrives.
int dfgetch();
// Asks the host to open the file `name` with the fopen-style `mode` (null sends an empty text),
// closing any open one. Returns 1: the host's success is not reported (a refused or failed open
// reads as end of data).
int dfopen(const char* name, const char* mode);
// Asks the host to close the open file. Returns 1.
int dfclose();
// Reads one byte of the open file through the host (0 … 255); a host reading past the end, or
// with no file open, answers 255.
int dfgetc();
// Writes the low byte of `c` to the open file. Returns 1.
int dfputc(int c);
// Asks the host to go back to the start of the open file. Returns 1.
int drewind();
// Writes every character of `str` to the open file (nothing for null); `file` is not used.
// Returns 0.
int __PrintStrToFile(void* file, const char* str);

}  // namespace mbv2

#if defined(__arm__)
// The plain names of the image.
using mbv2::__dputchar;
using mbv2::__finstr;
using mbv2::__kinstr;
using mbv2::__PrintStr;
using mbv2::__PrintStrToFile;
using mbv2::dfclose;
using mbv2::dfgetc;
using mbv2::dfgetch;
using mbv2::dfopen;
using mbv2::dfputc;
using mbv2::dgetch;
using mbv2::dkbhit;
using mbv2::dputchar;
using mbv2::drewind;
using mbv2::finptr;
using mbv2::foutptr;
using mbv2::KbdCharNext;
using mbv2::kinptr;
using mbv2::koutptr;
using mbv2::LastChar;
#endif
