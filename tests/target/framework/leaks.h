// The memory a test case must give back: the amounts in use that the framework compares before
// and after every case.
#pragma once

#include <cstddef>
#include <cstdint>

namespace target_test::leaks {

inline constexpr std::size_t MAX_RESOURCES = 8;

// How much of each resource was in use at one moment.
struct Usage {
  std::uint32_t in_use[MAX_RESOURCES];
};

Usage measure();

// Writes what grew from `before` to `after` (each resource with its difference) to `message`;
// false, and `message` untouched, when nothing grew.
bool describe_growth(const Usage& before, const Usage& after, char* message, std::size_t size);

// Takes the C library's lazily allocated state (the random generator's) once, before the first
// case, so that a case calling rand() for the first time does not appear to keep it.
void settle_library_state();

}  // namespace target_test::leaks
