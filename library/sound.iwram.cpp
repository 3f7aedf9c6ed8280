// The mixer's four routines, ARM code in fast internal RAM. A frame's samples are summed into a
// word buffer in internal RAM, then copied to the output buffer in external RAM.
#include <cstdlib>
#include <cstring>

#include "assert.h"
#include "hw/registers.h"
#include "memory.h"
#include "sound.h"

namespace {

namespace dc = hw::dmacnt;
namespace snd = vev::sound;

// The longest frame: 65535 Hz gives 1098 bytes.
constexpr unsigned MAX_WORDS = snd::mix_words(snd::buffer_len_for(65535));

snd::Word mix_sum[MAX_WORDS];
snd::Word mix_staging[snd::staged_words(4 * MAX_WORDS + 1)];

// FIFO A takes 16 bytes a request: a buffer rounded up to that is never read past its end, and
// the bytes beyond buffer_len stay zero.
constexpr std::size_t buffer_bytes(std::uint16_t len) { return (len + 15u) & ~15u; }

std::uint32_t address28(const void* p) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)) & 0x0FFFFFFFu;
}
std::uint32_t address27(const void* p) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)) & 0x07FFFFFFu;
}

void free_buffers() {
  std::free(vev_mixer.buffer[0]);
  std::free(vev_mixer.buffer[1]);
  vev_mixer.buffer[0] = vev_mixer.buffer[1] = nullptr;
}

// A field given a value in DMA control: cleared, then set.
void assign(hw::RegisterAt<std::uint16_t, hw::Access::ReadWrite> cnt, hw::Field16 field,
            unsigned value) {
  cnt.clear_bits(field.mask());
  cnt.set_bits(field.bits(value));
}

// DMA 0 zeroes the buffer's whole words from mixempty; the processor the rest.
void clear_buffer(std::int8_t* buffer, std::uint16_t len) {
  const auto ch = hw::dma(0);
  const std::uint16_t words = static_cast<std::uint16_t>(len / 4);
  asm volatile("" ::: "memory");
  ch.sad.write(address27(&mixempty));
  ch.dad.write(address27(buffer));
  ch.cnt_l.write(words);
  if (words != 0) {  // a count of 0 would clear 16384 words
    ch.cnt_h.set_bits(dc::UNIT_32);
    assign(ch.cnt_h, dc::START_TIMING, dc::START_NOW);
    assign(ch.cnt_h, dc::DEST_CONTROL, dc::INCREMENT);
    assign(ch.cnt_h, dc::SOURCE_CONTROL, dc::FIXED);
    ch.cnt_h.clear_bits(dc::REPEAT);
    ch.cnt_h.clear_bits(dc::IRQ);
    ch.cnt_h.set_bits(dc::ENABLE);
  }
  asm volatile("" ::: "memory");
  for (unsigned k = words * 4u; k < len; ++k) buffer[k] = 0;
}

void copy_out(std::int8_t* buffer, const snd::Word* sum, std::uint16_t len) {
  auto* words = reinterpret_cast<snd::AliasedWord*>(buffer);
  const unsigned n = len / 4u;
  for (unsigned q = 0; q < n; ++q) words[q] = sum[q];
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(sum);
  for (unsigned k = n * 4u; k < len; ++k) buffer[k] = static_cast<std::int8_t>(bytes[k]);
}

}  // namespace

void vev_InitMixer(std::uint16_t freq) {
  // 16777216 ÷ freq must fit the timer's 16 bits.
  VEV_ASSERT(snd::mixer_rate_ok(freq), "vev_InitMixer: the rate must be above 256 Hz");
  if (!snd::mixer_rate_ok(freq)) return;
  vev_InitDSound();
  vev_mixer.last = nullptr;
  vev_mixer.freq = freq;
  vev_mixer.first = nullptr;
  vev_mixer.buffer_len = snd::buffer_len_for(freq);
  vev_mixer.ticks_per_sample = snd::ticks_per_sample_for(freq);
  free_buffers();  // a second start would otherwise lose the first one's buffers
  const std::size_t bytes = buffer_bytes(vev_mixer.buffer_len);
  for (std::int8_t*& buffer : vev_mixer.buffer) {
    buffer = static_cast<std::int8_t*>(vev_Malloc(bytes));
    if (buffer == nullptr) {
      free_buffers();
      return;
    }
    std::memset(buffer, 0, bytes);  // silence until the first frame is mixed
  }
}

void vev_SyncMixer() {
  std::int8_t* const buffer = vev_mixer.buffer[vev_mixer.current];
  if (buffer == nullptr) return;
  const auto ch = hw::dma(1);
  ch.cnt_h.write(0);
  ch.sad.write(address28(buffer));
  ch.dad.write(static_cast<std::uint32_t>(hw::FIFO_A.address_v));
  ch.cnt_l.write(0);
  ch.cnt_h.set_bits(dc::UNIT_32);
  assign(ch.cnt_h, dc::START_TIMING, dc::START_SPECIAL);
  assign(ch.cnt_h, dc::DEST_CONTROL, dc::INCREMENT);
  assign(ch.cnt_h, dc::SOURCE_CONTROL, dc::INCREMENT);
  ch.cnt_h.set_bits(dc::REPEAT);
  ch.cnt_h.set_bits(dc::IRQ);
  ch.cnt_h.set_bits(dc::ENABLE);
  // Only timer 0's request: writing back all of IF would acknowledge every pending one.
  hw::IF.acknowledge(hw::irq::TIMER0);
  hw::TMCNT_L[0].write(static_cast<std::uint16_t>(~vev_mixer.ticks_per_sample));
  hw::TMCNT_H[0].write(hw::tmcnt::ENABLE | hw::tmcnt::IRQ | hw::tmcnt::PRESCALE_1);
}

void vev_UpdateMixer() {
  MixerState& m = vev_mixer;
  if (m.buffer[0] == nullptr) return;
  m.current = static_cast<std::int8_t>(m.current == 0 ? 1 : 0);
  std::int8_t* const buffer = m.buffer[m.current];
  const std::uint16_t len = m.buffer_len;
  clear_buffer(buffer, len);

  if (snd::mix_frame(m, mix_sum, mix_staging)) copy_out(buffer, mix_sum, len);
}

void vev_DeInitMixer() {
  hw::TMCNT_H[0].write(0);
  hw::dma(1).cnt_h.write(0);  // no more requests reach it, but it would still point at the buffers
  vev_DeInitDSound();
  free_buffers();
}
