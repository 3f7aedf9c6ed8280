// Benchmarks of objects: the per-frame OAM copy beside the plain copy of as many bytes, creation,
// deletion and reordering.
#include "obj_bench.h"
#include "bench.h"
#include "library/zozedo.h"

namespace {

alignas(4) std::uint32_t picture[32];  // 16×16 pixels at 4 bits
std::uint32_t oam_image[256];          // 1 KiB, in fast internal RAM like the object table

constexpr unsigned BATCH = 16;

// A table of `n` shown 16×16 objects, 0 … n − 1 in draw order.
void objects(unsigned n) {
  hw::DISPCNT.write(0);
  vev_ResetObj();
  for (unsigned k = 0; k < n; ++k)
    vev_CreateObj(picture, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint16_t>(k),
                  static_cast<std::uint16_t>(k));
}

std::uint32_t time_copy(bench::Stopwatch& sw) {
  objects(128);
  sw.start();
  vev_CopyObjToOAM();
  sw.stop();
  return sw.elapsed();
}

std::uint32_t time_floor(bench::Stopwatch& sw) {
  sw.start();
  copy_words_to_oam(oam_image, 256);
  sw.stop();
  return sw.elapsed();
}

}  // namespace

BENCHMARK(copy_obj_to_oam_128, "vev_CopyObjToOAM 128 shown", 1) { time_copy(sw); }

BENCHMARK(oam_word_copy_floor, "  floor: 1 KiB word copy to OAM from fast RAM", 1) {
  time_floor(sw);
}

// Both in one run; the figure is the OAM copy's time in percent of the plain copy's.
BENCHMARK(copy_obj_to_oam_ratio, "vev_CopyObjToOAM 128 shown, % of the floor", 1) {
  bench::Stopwatch copy;
  bench::Stopwatch floor;
  const std::uint32_t floor_cycles = time_floor(floor);
  const std::uint32_t copy_cycles = time_copy(copy);
  sw.record(floor_cycles == 0 ? 0 : copy_cycles * 100 / floor_cycles);
}

BENCHMARK(create_obj_16x16, "vev_CreateObj 16x16", BATCH) {
  objects(0);
  sw.start();
  for (unsigned k = 0; k < BATCH; ++k) vev_CreateObj(picture, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 8, 8);
  sw.stop();
}

BENCHMARK(delete_obj, "vev_DeleteObj", BATCH) {
  objects(BATCH);
  sw.start();
  for (unsigned k = 0; k < BATCH; ++k) vev_DeleteObj(static_cast<std::uint8_t>(k));
  sw.stop();
}

// The last object to the front, BATCH times, among BATCH objects.
BENCHMARK(set_obj_before, "vev_SetObjBefore", BATCH) {
  objects(BATCH);
  sw.start();
  for (unsigned k = 0; k < BATCH; ++k) {
    const std::uint8_t last = static_cast<std::uint8_t>((BATCH - 1 + BATCH - k) % BATCH);
    vev_SetObjBefore(last, vev_obj_first);
  }
  sw.stop();
  objects(0);
}
