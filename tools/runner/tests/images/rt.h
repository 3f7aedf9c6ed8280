// Tiny runtime for the runner's test images: debug log, runner services,
// frame pacing. No libc.
#pragma once
#include <stdint.h>

#define REG16(a) (*(volatile uint16_t*)(a))
#define REG_DISPCNT REG16(0x04000000)
#define REG_VCOUNT REG16(0x04000006)
#define REG_BG0HOFS REG16(0x04000010)
#define REG_BG3PA REG16(0x04000030)
#define REG_KEYINPUT REG16(0x04000130)
#define VRAM16 ((volatile uint16_t*)0x06000000)

enum { LOG_FATAL = 0, LOG_ERROR = 1, LOG_WARN = 2, LOG_INFO = 3, LOG_DEBUG = 4 };

void log_enable(void);
void log_level(int level, const char* text);
void log_text(const char* text);
// Appends text / a number to buf at *pos (kept NUL-terminated).
void put_str(char* buf, int* pos, const char* text);
void put_hex(char* buf, int* pos, uint32_t value, int digits);
void put_dec(char* buf, int* pos, uint32_t value);
// Runner services (synchronous: the destination is written before the
// store that sends the request completes).
void peek_io(uint32_t io_addr, volatile void* dest);
void read_cycles(volatile uint32_t* dest);
void hold_keys(uint16_t keys);  // KEYINPUT bits, set = held, until the next call
void wait_frame(void);
