// The object table's draw-order list against a model list: creation, deletion, cloning and
// reordering in every position, the list checked after every step to be acyclic and to hold
// exactly the live entries; and the attribute words and rotation sets.
#include "library/obj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

namespace ob = vev::objs;

// A table after reset, and the operations as the library runs them on it.
struct Table {
  ObjEntry obj[128] = {};
  std::uint8_t first = 0;

  Table() { obj[0].next = ob::END; }

  // A creator or a clone: the lowest free entry, appended; NO_OBJECT when all are taken.
  std::uint8_t create() {
    const unsigned k = ob::find_free(obj);
    if (k == ob::COUNT) return vev::NO_OBJECT;
    obj[k].next = ob::END;
    obj[k].visible = 1;
    obj[k].taken = 1;
    ob::append(obj, first, static_cast<std::uint8_t>(k));
    return static_cast<std::uint8_t>(k);
  }
  void remove(std::uint8_t objno) {
    if (!ob::is_live(obj, objno)) return;
    ob::unlink(obj, first, objno);
    obj[objno].taken = 0;
    obj[objno].visible = 0;
  }
  void set_before(std::uint8_t objno, std::uint8_t target) {
    if (ob::is_live(obj, objno) && ob::is_live(obj, target) && objno != target)
      ob::move_before(obj, first, objno, target);
  }
};

// The model: the objects in draw order.
using Model = std::vector<std::uint8_t>;

void model_set_before(Model& m, std::uint8_t objno, std::uint8_t target) {
  const bool live = std::count(m.begin(), m.end(), objno) && std::count(m.begin(), m.end(), target);
  if (!live || objno == target) return;
  m.erase(std::find(m.begin(), m.end(), objno));
  m.insert(std::find(m.begin(), m.end(), target), objno);
}

// The list from the head: no entry twice, every one live, `prev` naming the one in front, the
// last one ending it; equal to the model; and the taken entries exactly the model's.
::testing::AssertionResult list_is(const Table& t, const Model& m) {
  Model walked;
  bool seen[128] = {};
  if (t.obj[t.first].taken != 0) {
    for (unsigned k = t.first;; k = t.obj[k].next) {
      if (k >= 128) return ::testing::AssertionFailure() << "link to " << k;
      if (seen[k]) return ::testing::AssertionFailure() << "cycle at " << k;
      if (t.obj[k].taken == 0) return ::testing::AssertionFailure() << "free entry " << k;
      if (!walked.empty() && t.obj[k].prev != walked.back())
        return ::testing::AssertionFailure() << "prev of " << k << " is " << int{t.obj[k].prev};
      seen[k] = true;
      walked.push_back(static_cast<std::uint8_t>(k));
      if (t.obj[k].next == ob::END) break;
    }
  }
  if (walked != m) {
    auto failure = ::testing::AssertionFailure() << "list";
    for (auto k : walked) failure << ' ' << int{k};
    failure << ", model";
    for (auto k : m) failure << ' ' << int{k};
    return failure;
  }
  for (unsigned k = 0; k < 128; ++k)
    if ((t.obj[k].taken != 0) != seen[k])
      return ::testing::AssertionFailure() << "entry " << k << " taken but not listed";
  if (ob::count(t.obj, t.first) != m.size())
    return ::testing::AssertionFailure() << "count " << ob::count(t.obj, t.first);
  return ::testing::AssertionSuccess();
}

Table with_objects(int n) {
  Table t;
  for (int i = 0; i < n; ++i) t.create();
  return t;
}

Model iota_model(int n) {
  Model m;
  for (int i = 0; i < n; ++i) m.push_back(static_cast<std::uint8_t>(i));
  return m;
}

TEST(ObjList, CreationAppendsTheLowestFreeEntry) {
  Table t;
  EXPECT_EQ(0, t.create());
  EXPECT_EQ(0, t.first);
  EXPECT_EQ(1, t.create());
  EXPECT_EQ(2, t.create());
  EXPECT_TRUE(list_is(t, {0, 1, 2}));

  t.remove(0);  // the head goes: 1 leads; the new object takes entry 0 at the end
  EXPECT_EQ(1, t.first);
  EXPECT_EQ(0, t.create());
  EXPECT_TRUE(list_is(t, {1, 2, 0}));
}

TEST(ObjList, DeletingTheOnlyObjectEmptiesTheListAndAnyNewObjectLeads) {
  Table t = with_objects(3);
  t.remove(0);
  t.remove(2);
  t.remove(1);
  EXPECT_EQ(1, t.first);  // the head stays on the freed entry
  EXPECT_TRUE(list_is(t, {}));
  EXPECT_EQ(0, t.create());
  EXPECT_EQ(0, t.first);
  EXPECT_TRUE(list_is(t, {0}));
}

TEST(ObjList, AFullTableTakesNoMore) {
  Table t = with_objects(128);
  EXPECT_EQ(vev::NO_OBJECT, t.create());
  EXPECT_TRUE(list_is(t, iota_model(128)));
  EXPECT_EQ(0u, ob::find_free(t.obj) - 128);
}

TEST(ObjList, SetBeforeEdgeCases) {
  struct Case {
    std::uint8_t objno, target;
    Model want;
  } const cases[] = {
      {2, 0, {2, 0, 1}},   {0, 2, {1, 0, 2}}, {0, 1, {0, 1, 2}},  // already in front of it
      {1, 1, {0, 1, 2}},                                          // itself
      {5, 1, {0, 1, 2}},                                          // not live
      {1, 200, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    Table t = with_objects(3);
    t.set_before(c.objno, c.target);
    EXPECT_TRUE(list_is(t, c.want)) << int{c.objno} << " before " << int{c.target};
  }
}

// Every object of lists of 2 … 6 moved before every other, after a shuffle of the order, then
// more moves, creations and deletions on the same table.
TEST(ObjList, SetBeforeInEveryPosition) {
  for (int n = 2; n <= 6; ++n) {
    for (std::uint8_t a = 0; a < n; ++a) {
      for (std::uint8_t b = 0; b < n; ++b) {
        Table t = with_objects(n);
        Model m = iota_model(n);
        t.set_before(static_cast<std::uint8_t>(n - 1), 0);  // the order need not follow numbers
        model_set_before(m, static_cast<std::uint8_t>(n - 1), 0);
        t.set_before(a, b);
        model_set_before(m, a, b);
        ASSERT_TRUE(list_is(t, m)) << n << ": " << int{a} << " before " << int{b};
        t.remove(b);
        m.erase(std::remove(m.begin(), m.end(), b), m.end());
        ASSERT_TRUE(list_is(t, m));
        m.push_back(t.create());
        ASSERT_TRUE(list_is(t, m));
        t.set_before(m.back(), m.front());
        model_set_before(m, m.back(), m.front());
        ASSERT_TRUE(list_is(t, m));
      }
    }
  }
}

// Random creations, clones, deletions and moves, live and not, checked after every step.
TEST(ObjList, RandomSequencesFollowTheModel) {
  const char* seeds_text = std::getenv("TUMBLER_FUZZ_SEEDS");  // more seeds for a long run
  const std::uint32_t seeds = seeds_text != nullptr ? std::strtoul(seeds_text, nullptr, 10) : 20;
  for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
    std::mt19937 rng(seed);
    Table t;
    Model m;
    for (int step = 0; step < 800; ++step) {
      const unsigned op = rng() % 8;
      // Mostly numbers of live objects; sometimes any entry or a number past the table.
      auto pick = [&]() -> std::uint8_t {
        if (!m.empty() && rng() % 4 != 0) return m[rng() % m.size()];
        return static_cast<std::uint8_t>(rng() % 140);
      };
      if (op < 3) {
        const std::uint8_t k = t.create();
        if (m.size() == 128) {
          ASSERT_EQ(vev::NO_OBJECT, k);
        } else {
          m.push_back(k);
        }
      } else if (op < 5) {
        const std::uint8_t k = pick();
        t.remove(k);
        m.erase(std::remove(m.begin(), m.end(), k), m.end());
      } else {
        const std::uint8_t a = pick(), b = pick();
        t.set_before(a, b);
        model_set_before(m, a, b);
      }
      ASSERT_TRUE(list_is(t, m)) << "seed " << seed << " step " << step;
      const unsigned lowest_free = ob::find_free(t.obj);
      for (unsigned k = 0; k < lowest_free; ++k) ASSERT_NE(0, t.obj[k].taken);
    }
  }
}

TEST(ObjList, WalksEndOnABrokenList) {
  Table t = with_objects(3);
  t.obj[2].next = 0;  // a cycle no operation makes
  EXPECT_EQ(128u, ob::count(t.obj, t.first));
  ob::tail(t.obj, t.first);  // returns
}

TEST(ObjAttributes, WordsOfANewObject) {
  // y 100, double size, semi-transparent, mosaic, 256 colours, wide.
  EXPECT_EQ(0x7664, ob::attr0_of(100, 1, 1, 1, 1, 1));
  EXPECT_EQ(0x80F1, ob::attr0_of(241, 0, 0, 0, 0, 2));
  // x 300, hflip, vflip, size 3.
  EXPECT_EQ(0xF12C, ob::attr1_of(300, 1, 1, 3));
  EXPECT_EQ(0xFFFF, ob::attr2_of(1023, 3, 15));
  EXPECT_EQ(0x5C05, ob::attr2_of(5, 3, 5));
  EXPECT_EQ(0x0800, ob::attr2_of(0, 2, 0));
  EXPECT_EQ(7u, ob::shape_index(0x4000, 0xC000));  // wide, size 3: 64×32
}

TEST(ObjAttributes, SettersReplaceOnlyTheirField) {
  EXPECT_EQ(0x41F8, ob::replaced(0x4064, hw::oam::ATTR1_X, static_cast<std::uint16_t>(-8) & 0x1FF));
  EXPECT_EQ(0x402C, ob::replaced(0x4064, hw::oam::ATTR0_Y, 300 & 0xFF));
  // Mode 1 on y 100, shape 1: y and shape stay.
  EXPECT_EQ(0x4464, ob::replaced(0x4064, hw::oam::ATTR0_MODE, 1u << hw::oam::ATTR0_MODE_SHIFT));
}

TEST(ObjRotation, SetsOfAnglesAndZooms) {
  struct Case {
    std::uint16_t angle;
    std::int32_t zoom_x, zoom_y;
    std::int16_t pa, pb, pc, pd;
  } const cases[] = {
      {0, 256, 256, 256, 0, 0, 256},     {90, 256, 256, 0, 255, -255, 0},
      {450, 256, 256, 0, 255, -255, 0},  // 360 or more: modulo 360
      {180, 512, 128, -510, 0, 0, -128}, {45, 256, 256, 181, 181, -181, 181},
      {30, 100, -100, 86, 49, 49, -87},  // sine 127, cosine 221; −22,100 >> 8 is −87
  };
  for (const Case& c : cases) {
    const ob::RotationSet r = ob::rotation_set(c.angle, c.zoom_x, c.zoom_y);
    EXPECT_EQ(c.pa, r.pa) << c.angle;
    EXPECT_EQ(c.pb, r.pb) << c.angle;
    EXPECT_EQ(c.pc, r.pc) << c.angle;
    EXPECT_EQ(c.pd, r.pd) << c.angle;
  }
  // Each rotation value is the fourth halfword of an OAM entry: set 1 at 0x26, 0x2E, 0x36, 0x3E.
  EXPECT_EQ(0x26u / 2, hw::oam::rotation_halfword(1, 0));
  EXPECT_EQ(0x3Eu / 2, hw::oam::rotation_halfword(1, 3));
  EXPECT_EQ(0x3FEu / 2, hw::oam::rotation_halfword(31, 3));
}

}  // namespace
