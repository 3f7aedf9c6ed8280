// Snapshot of the video-memory allocation table, for tests that check an operation left it alone.
#pragma once

#include <cstdint>
#include <cstring>

#include "library/memory.h"

struct TableCopy {
  std::uint8_t e[32];
};

inline TableCopy table() {
  TableCopy t;
  std::memcpy(t.e, vev_memvram_alloctable, 32);
  return t;
}

inline bool table_is(const TableCopy& t) {
  return std::memcmp(t.e, vev_memvram_alloctable, 32) == 0;
}
