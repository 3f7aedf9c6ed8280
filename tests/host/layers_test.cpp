// The library's modules keep the layer order README.md writes down: no include cycle, every
// include reaches down the list, every module listed. The checker itself is shown each fault on a
// small tree first.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "include_layers.h"

namespace {

// parse_order skips "Bottom up:" because it is not a numbered item. It stops at the blank line
// after item 3, so the backticked names under "## Next" are never read.
const std::string README = R"(# Tree

## Layout

### Layers

Bottom up:

1. `hw/`
2. `dma` `critical`
3. `map`

## Next
- `not` `a` `layer`
)";

// A tree that keeps README's order: dma and map include below themselves, map.iwram.cpp joins map.
layers::Sources good_tree() {
  // map.h's "  #  include" still counts, because spaces around '#' are skipped. The "//" line is
  // no include, since it starts with '/'. <cstdint> names no file in the tree and is dropped.
  // "library/map.h" resolves from the root.
  return {
      {"library/hw/registers.h", "#pragma once\n#include \"register.h\"\n"},
      {"library/hw/register.h", "#pragma once\n#include <cstdint>\n"},
      {"library/dma.h", "#pragma once\n#include \"hw/registers.h\"\n"},
      {"library/dma.cpp", "#include \"dma.h\"\n"},
      {"library/critical.h", "#pragma once\n"},
      {"library/map.h", "#pragma once\n  #  include \"dma.h\"\n#include \"critical.h\"\n"},
      {"library/map.iwram.cpp", "#include \"library/map.h\"\n// #include \"zzz.h\"\n"},
  };
}

// Each message ends in a newline, so an EXPECT_EQ against "" prints every problem found.
std::string joined(const std::vector<std::string>& problems) {
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  return all;
}

TEST(LayerList, ReadsTheNumberedListUnderItsHeadingOnly) {
  EXPECT_EQ((layers::Order{"hw/", "dma", "critical", "map"}), layers::parse_order(README));
  // Without the "### Layers" heading the whole text is skipped, even though it holds a numbered
  // item.
  EXPECT_TRUE(layers::parse_order("# Tree\n1. `a`\n").empty());
}

TEST(LayerList, ModulesAreBaseNamesOrListedDirectories) {
  const layers::Order order = layers::parse_order(README);
  // The name is cut at the first dot, so map.iwram.cpp joins map. memory_map.ld falls under the
  // listed directory hw/. Files outside library/ keep their directory. An unlisted file still gets
  // its base name.
  EXPECT_EQ("map", layers::module_of("library/map.iwram.cpp", order));
  EXPECT_EQ("hw/", layers::module_of("library/hw/memory_map.ld", order));
  EXPECT_EQ("extensions/heldma", layers::module_of("extensions/heldma.cpp", order));
  EXPECT_EQ("assert_font", layers::module_of("library/assert_font.h", order));
}

TEST(LayerCheck, AcceptsATreeThatKeepsTheOrder) {
  EXPECT_EQ("", joined(layers::check(good_tree(), layers::parse_order(README))));
}

// Each case replaces or adds one file in the good tree and looks for its message as a substring.
// One change can cause several reports: the cycle case also gives an upward include, because
// critical is listed before map.
TEST(LayerCheck, ReportsEachFault) {
  struct Case {
    const char* fault;
    const char* path;
    const char* text;
    const char* reported;
  } const cases[] = {
      {"upward include", "library/dma.cpp", "#include \"dma.h\"\n#include \"map.h\"\n",
       "library/dma.cpp:2 includes library/map.h: map is listed after dma"},
      {"cycle", "library/critical.h", "#include \"map.h\"\n",
       "include cycle: critical -> map -> critical"},
      {"unlisted module", "library/bitmap.h", "#include \"dma.h\"\n",
       "module bitmap (library/bitmap.h) is not in README.md's layer list"},
      {"upward include from assembly", "library/hw/crt0.s", ".include \"dma.h\"\n",
       "library/hw/crt0.s:1 includes library/dma.h: dma is listed after hw/"},
  };
  // The assembly case puts crt0.s under hw/. Its ".include \"dma.h\"" resolves through library/ to
  // dma, which is listed after hw/.
  for (const Case& c : cases) {
    layers::Sources tree = good_tree();
    tree[c.path] = c.text;
    const std::string problems = joined(layers::check(tree, layers::parse_order(README)));
    EXPECT_NE(std::string::npos, problems.find(c.reported)) << c.fault << ":\n" << problems;
  }
}

// map.h is rewritten so that nothing includes critical any more. The exact comparison then proves
// the missing files are the only problem. An empty order makes check return its single message
// before looking at any file.
TEST(LayerCheck, ReportsAListedNameWithoutFilesAndAMissingList) {
  layers::Sources tree = good_tree();
  tree.erase("library/critical.h");
  tree["library/map.h"] = "#include \"dma.h\"\n";
  EXPECT_EQ("the layer list names critical: no such files\n",
            joined(layers::check(tree, layers::parse_order(README))));
  EXPECT_EQ("README.md has no layer list under \"### Layers\"\n",
            joined(layers::check(tree, layers::Order{})));
}

// memory_map.ld is neither beside gba.ld nor under library/ or the root. Only the linker-script
// search over all source paths ending in "/memory_map.ld" finds it.
TEST(LayerCheck, LinkerScriptsIncludeThroughTheSearchPath) {
  layers::Sources tree = good_tree();
  tree["library/start/gba.ld"] = "INCLUDE memory_map.ld\n";
  tree["library/hw/memory_map.ld"] = "__sp = 0;\n";
  const auto found = layers::includes(tree);
  const bool seen = std::any_of(found.begin(), found.end(), [](const layers::Include& inc) {
    return inc.from == "library/start/gba.ld" && inc.to == "library/hw/memory_map.ld";
  });
  EXPECT_TRUE(seen);
}

// The real tree against the real README.
TEST(LayerCheck, TheLibraryKeepsReadmesOrder) {
  // If README.md cannot be read, the text is empty and check reports the missing layer list.
  const std::filesystem::path root = TUMBLER_SOURCE_DIR;
  std::ifstream readme(root / "README.md");
  std::ostringstream text;
  text << readme.rdbuf();
  const layers::Order order = layers::parse_order(text.str());
  EXPECT_EQ("", joined(layers::check(layers::read_sources(root), order)));
}

}  // namespace
