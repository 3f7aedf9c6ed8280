// The object benchmarks' fast-RAM helper.
#pragma once

#include <cstdint>

#include "library/start/fast_call.h"

// Copies `words` words from `src` to OAM one word a step, the plainest copy from fast RAM.
VEV_FAST_CALL void copy_words_to_oam(const std::uint32_t* src, unsigned words);
