// Whether interrupt handling left the frames of suspended code alone: the words between a running
// function's frame and the user stack's top must keep their values while it runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/test.h"

extern "C" char __sp_usr[];

namespace suspended_frames {

inline constexpr std::size_t MAX_WORDS = 256;

inline std::uintptr_t stack_pointer() {
  std::uintptr_t sp;
  asm volatile("mov %0, sp" : "=r"(sp));
  return sp;
}

// Runs `body`; returns how many words of the frames suspended above this call, up to the user
// stack's top, kept their values throughout: all of them, or 0 when one changed.
__attribute__((noinline)) inline std::size_t run_keeping(void (*body)()) {
  static std::uint32_t before[MAX_WORDS];
  // This function's own frame lies within the 64 bytes above its stack pointer.
  const auto* const first = reinterpret_cast<const volatile std::uint32_t*>(stack_pointer() + 64);
  const auto* const top = reinterpret_cast<const volatile std::uint32_t*>(__sp_usr);
  const std::size_t words = static_cast<std::size_t>(top - first);
  if (words > MAX_WORDS) return 0;
  for (std::size_t i = 0; i < words; ++i) before[i] = first[i];
  body();
  std::size_t changed = 0;
  for (std::size_t i = 0; i < words; ++i) changed += first[i] != before[i];
  if (changed != 0) target_test::log("%u words of suspended frames changed", changed);
  return changed == 0 ? words : 0;
}

}  // namespace suspended_frames
