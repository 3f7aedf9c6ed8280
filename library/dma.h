// Low video-memory primitives under every display module: the DMA channel 3 copy and the fast
// clear of video memory.
#pragma once

#include <cstdint>

#include "start/fast_call.h"

namespace vev {

// The unit of a DMA copy: 16 or 32 bits.
enum class DmaUnit : std::uint8_t { Halfword, Word };
// DMA channel 3 copy of `count` units, 16-bit or 32-bit, started at once; complete on return.
// The source loses its top four address bits. Both addresses increment; the repeat and interrupt
// bits of DMA3CNT_H keep their values. A count of 0 copies nothing.
void dma3_copy(volatile void* dst, const void* src, std::uint16_t count, DmaUnit unit);

// DMA channel 3 fill of `count` 16-bit units from `dst` upward with `value`, started by one 32-bit
// store of count and control (source fixed, destination incrementing, at once); complete on
// return, with the source address control back at incrementing for the copies that follow. A
// count of 0 fills nothing.
void dma3_fill16(volatile void* dst, std::uint16_t value, std::uint16_t count);

// Zeroes `words` 32-bit words of video memory from byte `byte_offset` (a multiple of 4) upward,
// eight words a step from fast internal RAM.
VEV_FAST_CALL void zero_vram(std::uint32_t byte_offset, std::uint32_t words);

}  // namespace vev
