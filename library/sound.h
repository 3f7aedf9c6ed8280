// Direct sound and the sample mixer. Channel A plays signed 8-bit bytes from FIFO A at the mixer's
// rate: timer 0 paces it and DMA 1 refills it from one of two output buffers, each one video frame
// long, while the main program sums the playing samples into the other buffer once a frame.
// The decisions (rate conversion, play-list links, the mixing arithmetic) are hardware-free inline
// code in namespace vev::sound below: the host tests compile it, and the fast-RAM mixer inlines it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hw/memories.h"
#include "start/fast_call.h"

namespace vev::sound {
// The fast mixer's plan for one sample (see make_plan below), kept beside the sample's record.
struct Plan {
  std::uint16_t* words;        // one entry per output word
  std::uint16_t capacity;      // entries room was made for
  std::uint16_t len;           // the buffer length it was made for; 0: none, mix byte by byte
  std::uint16_t source_bytes;  // source bytes one frame reads
};
}  // namespace vev::sound

// One sample: signed 8-bit PCM with its own rate, and its place in the play list. Created by
// vev_InitSample, owned by the caller until vev_DeInitSample.
struct SampleInfo {
  std::uint32_t length;     // sample bytes
  const std::int8_t* data;  // the first sample byte, in work RAM or cartridge ROM
  std::uint16_t bitrate;    // sampling rate, Hz
  std::uint16_t step_int;   // integer part of (mixer ÷ sample bytes per frame − 1); 16 bits,
                            // so that rates of 60 to 119 Hz (303 and more) fit
  std::uint16_t step_frac;  // its fraction in 1/256 (0 … 255)
  std::uint16_t bytes_per_frame;  // sample bytes consumed per video frame
  std::uint32_t pos;              // bytes already played
  std::uint8_t playing;           // 1 while in the play list, 0 otherwise
  SampleInfo* next;               // next playing sample, null at the list's end
  SampleInfo* prev;               // previous playing sample, null at the list's start
  vev::sound::Plan plan;          // the mixer's source offsets for these steps
};

// The mixer's state: output rate, the two output buffers, the play list.
struct MixerState {
  std::uint16_t freq;              // output sampling rate, Hz
  std::int8_t* buffer[2];          // the two output buffers (in fast internal RAM), buffer_len
                                   // bytes each; null while the mixer is stopped
  std::uint16_t buffer_len;        // output bytes per video frame
  std::uint16_t ticks_per_sample;  // processor cycles per output sample: 16777216 ÷ freq
  std::int8_t current;             // the buffer filled most recently (0 or 1)
  SampleInfo* first;               // head of the play list, null when nothing plays
  SampleInfo* last;                // tail of the play list (kept when the list empties)
};

extern "C" {
// The mixer's state, zero until vev_InitMixer.
extern MixerState vev_mixer;
// A zero word, the fixed source from which DMA 0 clears an output buffer.
extern std::uint32_t mixempty;
}

// General sound start-up: master sound on; tone channels 1 to 4 on both sides at volume 7 and
// half their share of the mix; both direct-sound channels on both sides, A at full volume.
void vev_InitSound();
// Prepares direct-sound channel A for the mixer: both sides, paced by timer 0, full volume (B
// full volume too, and not routed); both FIFOs emptied; master sound on.
void vev_InitDSound();
// Takes both direct-sound channels off both sides, then switches master sound off.
void vev_DeInitDSound();

// A new sample record, idle at position 0, for `length` signed bytes at `data` played at `bitrate`
// Hz. `bitrate` must lie between 60 Hz and the mixer's rate (the mixer initialised): otherwise,
// and when the heap has no room, shows the assertion screen and returns null.
SampleInfo* vev_InitSample(const void* data, std::uint32_t length, std::uint16_t bitrate);
// Sets a new rate and recomputes bytes_per_frame and the steps; position, links and playing state
// stay, so a playing sample goes on at the new speed. A rate outside 60 Hz … the mixer's rate
// shows the assertion screen and changes nothing; a null sample does nothing.
void vev_ChangeSampleBitrate(SampleInfo* sample, std::uint16_t bitrate);
// Returns the record to the heap; a playing sample leaves the play list first. Null: nothing.
void vev_DeInitSample(SampleInfo* sample);
// Appends an idle sample at the play list's tail, playing from its current position. A playing
// sample shows the assertion screen and stays where it is; null does nothing.
void vev_PlaySample(SampleInfo* sample);
// Takes a playing sample out of the list; position 0, idle. An idle sample only returns to
// position 0 (the list is not touched); null does nothing.
void vev_KillSample(SampleInfo* sample);

// Starts the mixer at `freq` Hz output (18157 gives 304 bytes a frame): direct sound set up, an
// empty play list, two silent output buffers. `freq` of 256 Hz or less shows the assertion screen
// and changes nothing.
VEV_FAST_CALL void vev_InitMixer(std::uint16_t freq);
// Vertical-blank work: restarts DMA 1 on the buffer filled last and timer 0 at the output rate;
// acknowledges timer 0's request only. Nothing without buffers.
VEV_FAST_CALL void vev_SyncMixer();
// Main-program work, once a frame after the vertical blank: clears the other buffer and sums the
// playing samples into it; a sample that ends in this frame is played out and leaves the list.
// Nothing without buffers.
VEV_FAST_CALL void vev_UpdateMixer();
// Stops timer 0 and DMA 1, switches direct sound off and lets go of both buffers. Samples stay in
// the list.
VEV_FAST_CALL void vev_DeInitMixer();

namespace vev::sound {

inline constexpr double FRAMES_PER_SECOND = 59.727;
inline constexpr std::uint32_t CPU_HZ = 16777216;
inline constexpr std::uint16_t MIN_MIXER_HZ = 257;  // 16777216 ÷ freq must fit 16 bits
inline constexpr std::uint16_t MIN_SAMPLE_HZ = 60;  // one byte a frame

// Output bytes a frame at `freq` Hz: truncation of freq ÷ 59.727 + 1.
constexpr std::uint16_t buffer_len_for(std::uint16_t freq) {
  return static_cast<std::uint16_t>(freq / FRAMES_PER_SECOND + 1.0);
}
constexpr std::uint16_t ticks_per_sample_for(std::uint16_t freq) {
  return static_cast<std::uint16_t>(CPU_HZ / freq);
}
constexpr bool mixer_rate_ok(std::uint16_t freq) { return freq >= MIN_MIXER_HZ; }
// A sample rate the mixer can play: one byte a frame at least, not faster than the output.
constexpr bool sample_rate_ok(std::uint16_t bitrate, std::uint16_t mixer_freq) {
  return bitrate >= MIN_SAMPLE_HZ && bitrate <= mixer_freq;
}

struct Steps {
  std::uint16_t bytes_per_frame;
  std::uint16_t step_int;
  std::uint16_t step_frac;
};

// The rate conversion: bytes a frame in double precision, the ratio in single precision.
// 11025 Hz against 304 output bytes: 184, 0, 166.
constexpr Steps steps_for(std::uint16_t bitrate, std::uint16_t buffer_len) {
  Steps s{};
  s.bytes_per_frame = static_cast<std::uint16_t>(bitrate / FRAMES_PER_SECOND);
  const float r = static_cast<float>(buffer_len) / static_cast<float>(s.bytes_per_frame) - 1.0f;
  s.step_int = static_cast<std::uint16_t>(r);
  s.step_frac = static_cast<std::uint16_t>((r - static_cast<float>(s.step_int)) * 256.0f);
  return s;
}

// Where the mixer reads a sample's bytes: cartridge ROM through its mirror, anything else where
// it is.
inline const std::uint8_t* read_address(const std::int8_t* data) {
  const auto a = reinterpret_cast<std::uintptr_t>(data);
  return reinterpret_cast<const std::uint8_t*>(hw::in_cartridge_rom(a) ? hw::rom_mirror_address(a)
                                                                       : a);
}

// --- The play list -------------------------------------------------------------------------

// Appends `s` at the tail and marks it playing.
inline void play(MixerState& m, SampleInfo& s) {
  s.playing = 1;
  if (m.first == nullptr) {
    m.first = m.last = &s;
    s.next = s.prev = nullptr;
  } else {
    s.next = nullptr;
    s.prev = m.last;
    m.last->next = &s;
    m.last = &s;
  }
}

// Unlinks `s` (which must be in the list); position 0, idle. `s`'s own links keep their values,
// and `last` keeps its value when the list empties.
inline void kill(MixerState& m, SampleInfo& s) {
  if (s.next != nullptr) {
    if (s.prev == nullptr)
      m.first = s.next;
    else
      s.prev->next = s.next;
    s.next->prev = s.prev;
  } else if (s.prev != nullptr) {
    s.prev->next = nullptr;
    m.last = s.prev;
  } else {
    m.first = nullptr;
  }
  s.pos = 0;
  s.playing = 0;
}

// --- Mixing one frame ----------------------------------------------------------------------
// Output bytes add with 8-bit wrap-around. A sample that ends in this frame (fewer than
// bytes_per_frame bytes left) adds its remaining bytes one to one at the buffer's start. Otherwise
// its bytes are stretched over the whole buffer by nearest neighbour: each source byte is used
// step_int + 1 times, and once more whenever the accumulator (0 at the start of every frame, +=
// step_frac after each source byte) exceeds 256, which then loses 256. The pattern depends only
// on step_int, step_frac and the buffer length, so the fast path below follows a plan made once
// per sample.

// The plain algorithm, byte by byte: out[0 … len) += the stretched bytes from in[0 …).
inline void stretch_add_reference(std::uint8_t* out, const std::uint8_t* in, std::uint16_t len,
                                  std::uint16_t step_int, std::uint16_t step_frac) {
  int remaining = len;
  int acc = 0;
  std::size_t i = 0;
  std::size_t o = 0;
  while (remaining > 0) {
    if (acc > 256) {  // the extra use of the same byte
      out[o++] += in[i];
      acc -= 256;
      --remaining;
      continue;
    }
    for (unsigned k = 0; k < step_int && remaining > 0; ++k) {
      out[o++] += in[i];
      --remaining;
    }
    if (remaining > 0) {
      out[o++] += in[i++];
      acc += step_frac;
      --remaining;
    }
  }
}

// Bytes the end of a sample adds: what is left of it, at most a buffer.
constexpr std::uint32_t tail_bytes(const SampleInfo& s, std::uint16_t len) {
  const std::uint32_t left = s.pos < s.length ? s.length - s.pos : 0;
  return left < len ? left : len;
}

// True when the sample has fewer than bytes_per_frame bytes left: this frame plays its end.
constexpr bool ends_this_frame(const SampleInfo& s) { return s.pos + s.bytes_per_frame > s.length; }

// The plan of one sample: for output word q (bytes 4q … 4q+3), in bits 0–2 whether bytes 1, 2
// and 3 each move on one source byte from the byte before (bit 0 for byte 1), and in bits 3–15
// the source offset of its first byte, relative to the frame's first source byte. (Bits 3–4 are
// then the window's shift within its word in bits, bits 5–15 the word's offset in bytes ÷ 8.)
inline constexpr unsigned PLAN_OFFSET_SHIFT = 3;
inline constexpr std::uint16_t PLAN_MOVES_MASK = 7;
inline constexpr unsigned PLAN_MAX_OFFSET = 0xFFFFu >> PLAN_OFFSET_SHIFT;
static_assert(buffer_len_for(65535) <= PLAN_MAX_OFFSET, "a frame's source offsets fit an entry");

constexpr std::uint16_t plan_words_for(std::uint16_t len) {
  return static_cast<std::uint16_t>((len + 3) / 4);
}

// The source byte of each output byte in turn, by the same passes as the reference.
class Stepper {
 public:
  constexpr Stepper(std::uint16_t step_int, std::uint16_t step_frac)
      : step_int_(step_int), step_frac_(step_frac) {}
  // The source offset of the next output byte.
  constexpr unsigned next() {
    const unsigned source = i_;
    if (acc_ > 256) {
      acc_ -= 256;  // the extra use, before the byte's own pass
    } else if (uses_ < step_int_) {
      ++uses_;
    } else {
      ++i_;  // the pass's last use
      uses_ = 0;
      acc_ += step_frac_;
    }
    return source;
  }

 private:
  unsigned step_int_;
  int step_frac_;
  unsigned i_ = 0;
  unsigned uses_ = 0;
  int acc_ = 0;
};

// Fills plan[0 … plan_words_for(len)) for these steps and returns how many source bytes a frame
// reads (the last output byte's source + 1).
constexpr unsigned make_plan(std::uint16_t* plan, std::uint16_t len, std::uint16_t step_int,
                             std::uint16_t step_frac) {
  Stepper stepper(step_int, step_frac);
  unsigned previous = 0;
  for (unsigned o = 0; o < len; ++o) {
    const unsigned source = stepper.next();
    const unsigned lane = o % 4;
    if (lane == 0)
      plan[o / 4] = static_cast<std::uint16_t>(source << PLAN_OFFSET_SHIFT);
    else if (source != previous)
      plan[o / 4] = static_cast<std::uint16_t>(plan[o / 4] | (1u << (lane - 1)));
    previous = source;
  }
  return len == 0 ? 0 : previous + 1;
}

// --- Word by word ----------------------------------------------------------------------------
// The fast path works on 32-bit words: four output bytes at a time, source bytes read as whole
// aligned words, so it reads up to 3 bytes before and 32 bytes after the bytes it plays (memory
// that is always there to read on the console), never writing there.

using Word = std::uint32_t;
// The frame's code is inlined whole into the routine that mixes (vev_UpdateMixer, in fast RAM),
// never left as a shared copy that ordinary code might provide.
#define VEV_SOUND_INLINE inline __attribute__((always_inline))
using AliasedWord = std::uint32_t __attribute__((may_alias));

// Four 8-bit sums with wrap-around, one per byte lane.
constexpr Word add_bytes(Word a, Word b) {
  return ((a & 0x7F7F7F7Fu) + (b & 0x7F7F7F7Fu)) ^ ((a ^ b) & 0x80808080u);
}

// The four bytes that start `shift_bits` ÷ 8 bytes into the little-endian pair lo, hi.
constexpr Word funnel(Word lo, Word hi, unsigned shift_bits) {
  return shift_bits == 0 ? lo : (lo >> shift_bits) | (hi << (32 - shift_bits));
}

// An output word from the four source bytes `v` that start at its first byte's source: bit 0 of
// `moves` set when byte 1 takes the next source byte, bit 1 for byte 2, bit 2 for byte 3.
constexpr Word spread(Word v, unsigned moves) {
  switch (moves & 7u) {
    case 0b111:
      return v;
    case 0b011:
      return (v & 0x00FFFFFFu) | ((v << 8) & 0xFF000000u);
    case 0b101:
      return (v & 0x0000FFFFu) | ((v << 8) & 0xFFFF0000u);
    case 0b110:
      return (v & 0x000000FFu) | (v << 8);
    case 0b001:
      return (v & 0x0000FFFFu) | (((v >> 8) & 0xFFu) * 0x01010000u);
    case 0b010:
      return ((v & 0xFFu) * 0x0101u) | (((v >> 8) & 0xFFu) * 0x01010000u);
    case 0b100:
      return ((v & 0xFFu) * 0x010101u) | ((v << 16) & 0xFF000000u);
    default:
      return (v & 0xFFu) * 0x01010101u;
  }
}

#if defined(__arm__)
extern "C" {
// The console build's hand-written copy_words loop: four words a pass, `add` nonzero for Into::Add.
VEV_FAST_CALL void vev_sound_copy_groups(Word* acc, const std::uint8_t* src, unsigned passes,
                                         unsigned add);
// And stretch_words', `add` nonzero for Into::Add.
VEV_FAST_CALL void vev_sound_stretch_words(Word* acc, const Word* staged, const std::uint16_t* plan,
                                           unsigned words, unsigned add);
}
#endif

// Words staged for `bytes` source bytes: one more than they fill, for the pair a window reads;
// the console's loop writes four words a pass, so a staging buffer has 3 words more.
constexpr unsigned staged_words(unsigned bytes) { return (bytes + 3) / 4 + 1; }
constexpr unsigned staging_room(unsigned bytes) { return staged_words(bytes) + 3; }

enum class Into : bool { Write, Add };

// Copies source bytes src[0 … bytes) into dst so that dst's byte j is src[j] (with Into::Add,
// adds them to dst's bytes), reading the aligned words around them; writes staged_words(bytes)
// words.
template <Into mode>
VEV_SOUND_INLINE void stage(Word* dst, const std::uint8_t* src, unsigned bytes) {
  const unsigned n = staged_words(bytes);
#if defined(__arm__)
  vev_sound_copy_groups(dst, src, (n + 3) / 4, mode == Into::Add ? 1 : 0);  // four words a pass
#else
  const auto address = reinterpret_cast<std::uintptr_t>(src);
  const auto* w = reinterpret_cast<const AliasedWord*>(address & ~std::uintptr_t{3});
  const unsigned shift = static_cast<unsigned>(address & 3) * 8;
  Word lo = w[0];
  for (unsigned k = 0; k < n; ++k) {
    const Word hi = w[k + 1];
    dst[k] = mode == Into::Add ? add_bytes(dst[k], funnel(lo, hi, shift)) : funnel(lo, hi, shift);
    lo = hi;
  }
#endif
}

// acc[0 … words) = (or +=) the words the plan makes from the staged source.
template <Into mode>
VEV_SOUND_INLINE void stretch_words(Word* acc, const Word* staged, const std::uint16_t* plan,
                                    unsigned words) {
#if defined(__arm__)
  vev_sound_stretch_words(acc, staged, plan, words, mode == Into::Add ? 1 : 0);
#else
  for (unsigned q = 0; q < words; ++q) {
    const unsigned entry = plan[q];
    const unsigned b = entry >> PLAN_OFFSET_SHIFT;
    const Word v = funnel(staged[b / 4], staged[b / 4 + 1], (b % 4) * 8);
    const Word out = spread(v, entry & PLAN_MOVES_MASK);
    acc[q] = mode == Into::Add ? add_bytes(acc[q], out) : out;
  }
#endif
}

// acc[0 … words) = (or +=) the source bytes one to one (a sample at the mixer's own rate), read
// as aligned words from any alignment.
template <Into mode>
VEV_SOUND_INLINE void copy_words(Word* acc, const std::uint8_t* src, unsigned words) {
#if defined(__arm__)
  if (const unsigned passes = words / 4; passes != 0) {
    vev_sound_copy_groups(acc, src, passes, mode == Into::Add ? 1 : 0);
    acc += 4 * passes;
    src += 16 * passes;
    words -= 4 * passes;
  }
#endif
  const auto address = reinterpret_cast<std::uintptr_t>(src);
  const auto* w = reinterpret_cast<const AliasedWord*>(address & ~std::uintptr_t{3});
  const unsigned shift = static_cast<unsigned>(address & 3) * 8;
  Word lo = w[0];
  for (unsigned q = 0; q < words; ++q) {
    const Word hi = w[q + 1];
    const Word out = funnel(lo, hi, shift);
    acc[q] = mode == Into::Add ? add_bytes(acc[q], out) : out;
    lo = hi;
  }
}

// True when the sample's steps make output byte o take source byte o.
constexpr bool one_to_one(const SampleInfo& s) { return s.step_int == 0 && s.step_frac == 0; }

// True when the sample's plan fits a buffer of `len` bytes.
constexpr bool has_plan(const SampleInfo& s, std::uint16_t len) {
  return s.plan.len == len && s.plan.words != nullptr;
}

// The words a mixer frame works on for `len` output bytes (the last may be partly beyond).
constexpr unsigned mix_words(std::uint16_t len) { return (len + 3u) / 4u; }

// Adds (or, with Into::Write, writes) one frame of a sample that does not end in it into acc,
// a buffer of mix_words(len) words; `staging` has room for staging_room(len + 1) words. The bytes
// of acc up to len equal stretch_add_reference's.
template <Into mode>
VEV_SOUND_INLINE void mix_stretched(Word* acc, const SampleInfo& s, const std::uint8_t* in,
                                    std::uint16_t len, Word* staging) {
  const unsigned words = mix_words(len);
  if (one_to_one(s)) {
    copy_words<mode>(acc, in, words);
  } else if (has_plan(s, len)) {
    stage<Into::Write>(staging, in, s.plan.source_bytes);
    stretch_words<mode>(acc, staging, s.plan.words, words);
  } else {
    auto* bytes = reinterpret_cast<std::uint8_t*>(acc);
    if (mode == Into::Write)
      for (unsigned k = 0; k < words * 4; ++k) bytes[k] = 0;
    stretch_add_reference(bytes, in, len, s.step_int, s.step_frac);
  }
}

// Samples stretched by the same plan (the same steps) are summed as sources first and stretched
// once: stretching only picks source bytes, so it gives the same bytes as stretching each.
inline constexpr unsigned MAX_GROUPED = 16;  // samples a frame sorted by steps; more mix alone

// One frame of the play list summed into `out` (mix_words(len) words, all zero): every playing
// sample from `first` along `next`, the successor read before a sample may leave. A sample ending
// in this frame adds its last bytes one to one and leaves the list; every other one is stretched
// over the frame and moves on bytes_per_frame. The bytes of the last word beyond len stay zero.
VEV_SOUND_INLINE void mix_frame(MixerState& m, Word* out, Word* staging) {
  const std::uint16_t len = m.buffer_len;
  const unsigned words = mix_words(len);
  auto* bytes = reinterpret_cast<std::uint8_t*>(out);
  bool summed = false;  // out holds some sample's bytes: the next one adds
  SampleInfo* grouped[MAX_GROUPED];
  unsigned n = 0;
  for (SampleInfo* s = m.first; s != nullptr;) {
    SampleInfo* const next = s->next;
    const std::uint8_t* in = read_address(s->data) + s->pos;
    if (ends_this_frame(*s)) {
      const std::uint32_t tail = tail_bytes(*s, len);
      for (std::uint32_t k = 0; k < tail; ++k)
        bytes[k] = static_cast<std::uint8_t>(bytes[k] + in[k]);
      kill(m, *s);
      summed = true;
    } else if (!one_to_one(*s) && has_plan(*s, len) && n < MAX_GROUPED) {
      grouped[n++] = s;  // stretched below, with the others of its steps
    } else {
      if (summed)
        mix_stretched<Into::Add>(out, *s, in, len, staging);
      else
        mix_stretched<Into::Write>(out, *s, in, len, staging);
      summed = true;
      s->pos += s->bytes_per_frame;
    }
    s = next;
  }
  for (unsigned i = 0; i < n; ++i) {
    SampleInfo* const s = grouped[i];
    if (s == nullptr) continue;
    stage<Into::Write>(staging, read_address(s->data) + s->pos, s->plan.source_bytes);
    s->pos += s->bytes_per_frame;
    for (unsigned j = i + 1; j < n; ++j) {
      SampleInfo* const t = grouped[j];
      if (t == nullptr || t->step_int != s->step_int || t->step_frac != s->step_frac) continue;
      stage<Into::Add>(staging, read_address(t->data) + t->pos, s->plan.source_bytes);
      t->pos += t->bytes_per_frame;
      grouped[j] = nullptr;
    }
    if (summed)
      stretch_words<Into::Add>(out, staging, s->plan.words, words);
    else
      stretch_words<Into::Write>(out, staging, s->plan.words, words);
    summed = true;
  }
  for (unsigned k = len; k < words * 4; ++k) bytes[k] = 0;
}

}  // namespace vev::sound
