// The mixer's hardware-free parts: rate conversion, nearest-neighbour stepping, byte sums, the
// play list, whole frames, and the word-by-word fast path against the plain algorithm.
#include "library/sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

namespace snd = vev::sound;

TEST(SoundRates, MixerAndSampleFigures) {
  EXPECT_EQ(304, snd::buffer_len_for(18157));
  EXPECT_EQ(924, snd::ticks_per_sample_for(18157));
  struct Case {
    std::uint16_t bitrate, len, bytes_per_frame, step_int, step_frac;
  } const cases[] = {
      {11025, 304, 184, 0, 166},  // the intro's sample
      {18157, 304, 303, 0, 0},    // the mixer's own rate: one output byte a source byte
      {8000, 304, 133, 1, 73},   {120, 304, 2, 151, 0},
      {60, 304, 1, 303, 0},  // wider than 8 bits: 303 stored as 47 would play six times too fast
      {119, 1098, 1, 1097, 0},
  };
  for (const Case& c : cases) {
    const snd::Steps s = snd::steps_for(c.bitrate, c.len);
    EXPECT_EQ(c.bytes_per_frame, s.bytes_per_frame) << c.bitrate;
    EXPECT_EQ(c.step_int, s.step_int) << c.bitrate;
    EXPECT_EQ(c.step_frac, s.step_frac) << c.bitrate;
  }
}

TEST(SoundRates, LimitsOfMixerAndSampleRates) {
  EXPECT_FALSE(snd::mixer_rate_ok(0));
  EXPECT_FALSE(snd::mixer_rate_ok(256));
  EXPECT_TRUE(snd::mixer_rate_ok(257));
  EXPECT_FALSE(snd::sample_rate_ok(59, 18157));
  EXPECT_TRUE(snd::sample_rate_ok(60, 18157));
  EXPECT_TRUE(snd::sample_rate_ok(18157, 18157));
  EXPECT_FALSE(snd::sample_rate_ok(18158, 18157));
  EXPECT_FALSE(snd::sample_rate_ok(11025, 0));  // no mixer yet
}

// The source byte of each output byte, read off the plain algorithm with source byte k = k.
std::vector<unsigned> sources(std::uint16_t len, std::uint16_t step_int, std::uint16_t step_frac) {
  std::vector<std::uint8_t> in(2048);
  for (std::size_t k = 0; k < in.size(); ++k) in[k] = static_cast<std::uint8_t>(k);
  std::vector<unsigned> got;
  // Two runs, source bytes k and k >> 8, recover offsets above 255.
  std::vector<std::uint8_t> lo(len, 0), hi(len, 0);
  snd::stretch_add_reference(lo.data(), in.data(), len, step_int, step_frac);
  for (std::size_t k = 0; k < in.size(); ++k) in[k] = static_cast<std::uint8_t>(k >> 8);
  snd::stretch_add_reference(hi.data(), in.data(), len, step_int, step_frac);
  for (unsigned o = 0; o < len; ++o) got.push_back(lo[o] | (hi[o] << 8));
  return got;
}

TEST(SoundStepping, NearestNeighbourUsesEachByteOnceOrTwice) {
  const std::vector<unsigned> got = sources(304, 0, 166);
  const std::vector<unsigned> start(got.begin(), got.begin() + 10);
  // acc 0, 166, 332 > 256 (again), 76, 242, 408 (again), 152, 318 (again), 62 …
  EXPECT_EQ((std::vector<unsigned>{0, 1, 2, 2, 3, 4, 4, 5, 5, 6}), start);
}

// A frame reads about bytes_per_frame source bytes, whatever the steps: the sample plays at its
// own speed. (Repeating every use of a byte on an extra pass would play 8000 Hz 11 % slow and skip
// 15 bytes a frame; 8-bit steps would play 60 Hz six times too fast.)
TEST(SoundStepping, AFrameReadsTheBytesOfAFrame) {
  for (std::uint16_t bitrate :
       {60, 100, 119, 120, 500, 4000, 8000, 9000, 9100, 11025, 16000, 18157}) {
    const snd::Steps s = snd::steps_for(bitrate, 304);
    const std::vector<unsigned> got = sources(304, s.step_int, s.step_frac);
    const unsigned read = got.back() + 1;
    EXPECT_LE(s.bytes_per_frame, read) << bitrate;
    EXPECT_LE(read, s.bytes_per_frame + 2u) << bitrate;
    for (unsigned o = 1; o < got.size(); ++o) ASSERT_LE(got[o] - got[o - 1], 1u) << bitrate;
  }
}

TEST(SoundSums, BytesWrapWithoutCarryingIntoTheirNeighbours) {
  EXPECT_EQ(0xE0E0E0E0u, snd::add_bytes(0x70707070u, 0x70707070u));
  EXPECT_EQ(0x00000000u, snd::add_bytes(0x00FF00FFu, 0x00010001u));
  EXPECT_EQ(0x7F80FE01u, snd::add_bytes(0x7F7FFF00u, 0x0001FF01u));
  // A carry out of byte 0 must not ripple through byte 1 (0xFF + 0) into byte 2.
  EXPECT_EQ(0x0000FF00u, snd::add_bytes(0x0000FFFFu, 0x00000001u));
  std::uint8_t out[4] = {};
  const std::uint8_t in[4] = {0x70, 0x70, 0x70, 0x70};
  snd::stretch_add_reference(out, in, 4, 0, 0);
  snd::stretch_add_reference(out, in, 4, 0, 0);
  EXPECT_EQ(0xE0, out[0]);
  EXPECT_EQ(0xE0, out[3]);
}

// --- The play list ---

struct List {
  MixerState m{};
  SampleInfo s[3]{};
};

TEST(SoundList, KillingTheMiddleOfThreeLinksItsNeighbours) {
  List l;
  for (SampleInfo& s : l.s) snd::play(l.m, s);
  EXPECT_EQ(&l.s[0], l.m.first);
  EXPECT_EQ(&l.s[2], l.m.last);
  l.s[1].pos = 77;
  snd::kill(l.m, l.s[1]);
  EXPECT_EQ(&l.s[2], l.s[0].next);
  EXPECT_EQ(&l.s[0], l.s[2].prev);
  EXPECT_EQ(0u, l.s[1].pos);
  EXPECT_EQ(0, l.s[1].playing);
  EXPECT_EQ(1, l.s[0].playing);
  snd::kill(l.m, l.s[2]);  // the tail: its predecessor becomes the tail
  EXPECT_EQ(&l.s[0], l.m.last);
  EXPECT_EQ(nullptr, l.s[0].next);
  snd::kill(l.m, l.s[0]);  // the only one: the list is empty, last keeps its value
  EXPECT_EQ(nullptr, l.m.first);
  EXPECT_EQ(&l.s[0], l.m.last);
}

TEST(SoundList, KillingTheHeadMakesItsSuccessorTheHead) {
  List l;
  for (SampleInfo& s : l.s) snd::play(l.m, s);
  snd::kill(l.m, l.s[0]);
  EXPECT_EQ(&l.s[1], l.m.first);
  EXPECT_EQ(nullptr, l.s[1].prev);
}

// --- Whole frames ---

// A sample with its own record and plan room, made as vev_InitSample makes it.
struct Sample {
  std::vector<std::uint16_t> plan;
  SampleInfo info{};
  Sample(const void* data, std::uint32_t length, std::uint16_t bitrate, std::uint16_t len,
         bool with_plan = true)
      : plan(snd::plan_words_for(len)) {
    const snd::Steps s = snd::steps_for(bitrate, len);
    info.length = length;
    info.data = static_cast<const std::int8_t*>(data);
    info.bitrate = bitrate;
    info.bytes_per_frame = s.bytes_per_frame;
    info.step_int = s.step_int;
    info.step_frac = s.step_frac;
    info.plan.words = plan.data();
    info.plan.capacity = static_cast<std::uint16_t>(plan.size());
    if (with_plan) {
      info.plan.len = len;
      info.plan.source_bytes =
          static_cast<std::uint16_t>(snd::make_plan(plan.data(), len, s.step_int, s.step_frac));
    }
  }
};

// Word buffers for a frame of up to 1100 bytes, with room behind the sum to see it untouched.
struct Frame {
  std::vector<snd::Word> sum = std::vector<snd::Word>(300, 0xA5A5A5A5u);
  std::vector<snd::Word> staging = std::vector<snd::Word>(snd::staging_room(1101));
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(sum.data()); }
  // A frame as vev_UpdateMixer makes it: the buffer's words cleared, then the list summed in.
  void mix(MixerState& m) {
    for (unsigned q = 0; q < snd::mix_words(m.buffer_len); ++q) sum[q] = 0;
    snd::mix_frame(m, sum.data(), staging.data());
  }
};

// Source data that the word path may read past: padded on both sides, word aligned.
std::vector<std::uint32_t> padded(std::size_t bytes) {
  return std::vector<std::uint32_t>(bytes / 4 + 8);
}

TEST(SoundFrame, TheIntroSamplePlaysThreeFramesAndItsEndOneToOne) {
  std::vector<std::uint32_t> store = padded(465);
  auto* data = reinterpret_cast<std::uint8_t*>(store.data()) + 4;
  for (int k = 0; k < 465; ++k) data[k] = static_cast<std::uint8_t>(k * 7 + 1);
  Sample s(data, 465, 11025, 304);
  MixerState m{};
  m.buffer_len = 304;
  snd::play(m, s.info);
  Frame f;
  f.mix(m);
  EXPECT_EQ(184u, s.info.pos);
  f.mix(m);
  EXPECT_EQ(368u, s.info.pos);
  EXPECT_EQ(&s.info, m.first);
  std::vector<std::uint8_t> expected(304, 0);
  snd::stretch_add_reference(expected.data(), data + 184, 304, 0, 166);
  EXPECT_EQ(0, std::memcmp(expected.data(), f.bytes(), 304));
  // Third frame: 368 + 184 > 465, so the last 97 bytes one to one, then silence; the list empties.
  f.mix(m);
  for (int k = 0; k < 97; ++k) ASSERT_EQ(data[368 + k], f.bytes()[k]) << k;
  for (int k = 97; k < 304; ++k) ASSERT_EQ(0, f.bytes()[k]) << k;
  EXPECT_EQ(nullptr, m.first);
  EXPECT_EQ(0, s.info.playing);
  EXPECT_EQ(0u, s.info.pos);
  f.mix(m);  // nothing plays: silence
  for (int k = 0; k < 304; ++k) ASSERT_EQ(0, f.bytes()[k]) << k;
  // Played again, it starts from its first byte.
  snd::play(m, s.info);
  f.mix(m);
  EXPECT_EQ(data[0], f.bytes()[0]);
  EXPECT_EQ(184u, s.info.pos);
}

TEST(SoundFrame, TwoSamplesSumWithWrapAroundAndAnEndingOneLeavesInPlace) {
  std::vector<std::uint32_t> store = padded(2000);
  auto* data = reinterpret_cast<std::uint8_t*>(store.data());
  std::memset(data, 0x70, 2000);
  Sample a(data, 2000, 18157, 304);
  Sample b(data + 1, 100, 18157, 304);  // ends in its first frame
  Sample c(data + 2, 2000, 11025, 304);
  MixerState m{};
  m.buffer_len = 304;
  snd::play(m, b.info);  // first: the samples after it add to its bytes
  snd::play(m, a.info);
  snd::play(m, c.info);
  Frame f;
  f.mix(m);
  for (int k = 0; k < 304; ++k) ASSERT_EQ(k < 100 ? 0x50 : 0xE0, f.bytes()[k]) << k;
  EXPECT_EQ(&a.info, m.first);
  EXPECT_EQ(&c.info, a.info.next);
  EXPECT_EQ(&a.info, c.info.prev);
}

TEST(SoundFrame, BytesOfTheLastWordBeyondTheFrameStaySilent) {
  std::vector<std::uint32_t> store = padded(2000);
  auto* data = reinterpret_cast<std::uint8_t*>(store.data());
  std::memset(data, 0x11, 2000);
  const std::uint16_t len = snd::buffer_len_for(18000);
  ASSERT_EQ(302, len);
  Sample s(data, 2000, 11025, len);
  MixerState m{};
  m.buffer_len = len;
  snd::play(m, s.info);
  Frame f;
  f.mix(m);
  EXPECT_EQ(0x11, f.bytes()[301]);
  EXPECT_EQ(0, f.bytes()[302]);
  EXPECT_EQ(0, f.bytes()[303]);
  EXPECT_EQ(0xA5, f.bytes()[304]);
}

// Whole frames of random lists (shared rates summed before stretching, samples at the mixer's
// rate, samples that end) against each sample added alone by the plain algorithm.
TEST(SoundFrame, AnyListSumsAsEachSamplePlayedAlone) {
  std::mt19937 rng(59727);
  Frame f;
  for (int round = 0; round < 150; ++round) {
    const std::uint16_t freq = round % 3 == 0 ? 18157 : 13379;
    const std::uint16_t len = snd::buffer_len_for(freq);
    const std::uint16_t rates[] = {11025, 8000, freq, 9001, 60};
    const int count = 1 + static_cast<int>(rng() % 20);  // past MAX_GROUPED too
    std::vector<std::vector<std::uint32_t>> stores;
    std::vector<std::unique_ptr<Sample>> samples;
    MixerState m{};
    m.buffer_len = len;
    std::vector<std::uint8_t> expected(len, 0);
    std::vector<std::uint32_t> positions;
    for (int v = 0; v < count; ++v) {
      stores.push_back(padded(len + 64));
      auto* bytes = reinterpret_cast<std::uint8_t*>(stores.back().data());
      for (std::size_t k = 0; k < stores.back().size() * 4; ++k)
        bytes[k] = static_cast<std::uint8_t>(rng());
      const std::uint8_t* in = bytes + 4 + rng() % 4;
      const std::uint16_t rate = rates[rng() % std::size(rates)];
      const std::uint32_t length = rng() % 4 == 0 ? rng() % 200 : 100000;
      samples.push_back(std::make_unique<Sample>(in, length, rate, len));
      SampleInfo& info = samples.back()->info;
      snd::play(m, info);
      if (snd::ends_this_frame(info)) {
        for (std::uint32_t k = 0; k < snd::tail_bytes(info, len); ++k)
          expected[k] = static_cast<std::uint8_t>(expected[k] + in[k]);
        positions.push_back(0);
      } else {
        snd::stretch_add_reference(expected.data(), in, len, info.step_int, info.step_frac);
        positions.push_back(info.bytes_per_frame);
      }
    }
    f.mix(m);
    ASSERT_EQ(0, std::memcmp(expected.data(), f.bytes(), len)) << "round " << round;
    for (int v = 0; v < count; ++v) {
      const SampleInfo& info = samples[v]->info;
      ASSERT_EQ(positions[v], info.pos) << "round " << round << ", sample " << v;
      ASSERT_EQ(positions[v] != 0, info.playing == 1);
    }
  }
}

// The fast path (plans, staging, word sums) against the plain algorithm: random rates, buffer
// lengths, source alignments and data, written first then added to.
TEST(SoundFastPath, EqualsThePlainAlgorithm) {
  std::mt19937 rng(18157);
  const std::uint16_t freqs[] = {257, 8000, 13379, 18157, 22050, 32768, 65535};
  Frame f;
  for (int round = 0; round < 400; ++round) {
    const std::uint16_t freq = freqs[rng() % std::size(freqs)];
    const std::uint16_t len = snd::buffer_len_for(freq);
    const std::uint16_t bitrate =
        static_cast<std::uint16_t>(round % 5 == 0 ? freq : 60 + rng() % (freq - 59));
    std::vector<std::uint32_t> store = padded(len + 16);
    auto* bytes = reinterpret_cast<std::uint8_t*>(store.data());
    for (std::size_t k = 0; k < store.size() * 4; ++k) bytes[k] = static_cast<std::uint8_t>(rng());
    const std::uint8_t* in = bytes + 4 + rng() % 4;
    Sample s(in, 100000, bitrate, len, round % 7 != 0);  // some without a plan
    std::vector<std::uint8_t> expected(len, 0);
    snd::stretch_add_reference(expected.data(), in, len, s.info.step_int, s.info.step_frac);
    snd::mix_stretched<snd::Into::Write>(f.sum.data(), s.info, in, len, f.staging.data());
    ASSERT_EQ(0, std::memcmp(expected.data(), f.bytes(), len))
        << "write, rate " << bitrate << " of " << freq;
    const std::uint8_t* in2 = bytes + 4 + rng() % 8;
    snd::stretch_add_reference(expected.data(), in2, len, s.info.step_int, s.info.step_frac);
    snd::mix_stretched<snd::Into::Add>(f.sum.data(), s.info, in2, len, f.staging.data());
    ASSERT_EQ(0, std::memcmp(expected.data(), f.bytes(), len))
        << "add, rate " << bitrate << " of " << freq;
  }
}

}  // namespace
