// The library's include order, checked from the sources: which module each file belongs to, the
// modules each one includes, and every way that breaks the written layer list (a cycle, an
// include of a module not listed before the includer, a module the list lacks, a listed name
// without files). Pure functions over file texts, so a fixture can show each fault.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace layers {

// Source texts by path relative to the repository root ("library/map.h").
using Sources = std::map<std::string, std::string>;

// The layer list: module names bottom up, as written. A name ending in '/' is a whole directory;
// any other name is the files sharing that base name. Names of files under library/ drop the
// "library/" prefix ("map", "hw/"); others keep their directory ("extensions/heldma", "app/").
using Order = std::vector<std::string>;

// The heading under which README.md writes the list.
inline const std::string LIST_HEADING = "### Layers";

// True for a numbered list item: digits, a dot, a space.
inline bool is_list_item(const std::string& line) {
  const std::size_t digits = line.find_first_not_of("0123456789");
  return digits != 0 && digits != std::string::npos && line.compare(digits, 2, ". ") == 0;
}

// Reads the numbered list under LIST_HEADING: one layer a line, its module names in backticks,
// bottom up. Empty when there is no such list.
inline Order parse_order(const std::string& readme) {
  std::istringstream in(readme);
  std::string line;
  while (std::getline(in, line) && line != LIST_HEADING) {
  }
  Order order;
  while (std::getline(in, line)) {
    if (line.rfind("#", 0) == 0) break;
    if (!is_list_item(line)) {
      if (!order.empty() && line.find_first_not_of(' ') == std::string::npos) break;
      continue;
    }
    for (std::size_t open = line.find('`'); open != std::string::npos;) {
      const std::size_t close = line.find('`', open + 1);
      if (close == std::string::npos) break;
      order.push_back(line.substr(open + 1, close - open - 1));
      open = line.find('`', close + 1);
    }
  }
  return order;
}

// The path as the list names it: "library/" dropped.
inline std::string list_path(const std::string& path) {
  const std::string prefix = "library/";
  return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
}

// The module of a file: the longest directory name of the list that holds it, else its
// directory and base name (up to the first dot: map.h, map.cpp and map.iwram.cpp are "map").
inline std::string module_of(const std::string& path, const Order& order) {
  const std::string p = list_path(path);
  std::string best;
  for (const std::string& n : order)
    if (n.back() == '/' && p.rfind(n, 0) == 0 && n.size() > best.size()) best = n;
  if (!best.empty()) return best;
  const std::size_t slash = p.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  return p.substr(0, p.find('.', start));
}

struct Include {
  std::string from, to;  // file paths
  int line;
};

inline std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The known file an include names: beside the includer, under library/, from the root; a
// linker script's INCLUDE also through the link search path, any directory of the sources.
inline std::optional<std::string> resolve(const Sources& sources, const std::string& from,
                                          const std::string& name, bool linker_script) {
  for (const std::string& base : {directory_of(from), std::string("library/"), std::string()}) {
    const std::string p = std::filesystem::path(base + name).lexically_normal().generic_string();
    if (sources.count(p) != 0) return p;
  }
  if (linker_script) {
    for (const auto& [p, text] : sources)
      if (p.size() > name.size() && p.ends_with("/" + name)) return p;
  }
  return std::nullopt;
}

// The file an include directive names ("x.h" of `#include "x.h"`, `.include "x.h"`,
// `INCLUDE x.ld`); nullopt for any other line.
inline std::optional<std::string> included_name(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const std::string rest = line.substr(first);
  std::size_t k = 0;
  if (rest[0] == '#') {
    k = rest.find_first_not_of(" \t", 1);
    if (k == std::string::npos || rest.compare(k, 7, "include") != 0) return std::nullopt;
    k += 7;
  } else if (rest.rfind(".include", 0) == 0) {
    k = 8;
  } else if (rest.rfind("INCLUDE", 0) == 0) {
    k = 7;
  } else {
    return std::nullopt;
  }
  if (k >= rest.size() || std::string(" \t\"<").find(rest[k]) == std::string::npos)
    return std::nullopt;
  k = rest.find_first_not_of(" \t\"<", k);
  if (k == std::string::npos) return std::nullopt;
  const std::size_t end = rest.find_first_of("\"> \t", k);
  return rest.substr(k, end == std::string::npos ? end : end - k);
}

// Every include among the sources: C/C++ `#include`, assembler `.include`, linker `INCLUDE`.
// Includes of files outside the sources (the standard library) are left out.
inline std::vector<Include> includes(const Sources& sources) {
  std::vector<Include> found;
  for (const auto& [path, text] : sources) {
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      const auto name = included_name(line);
      if (!name) continue;
      const auto to = resolve(sources, path, *name, path.ends_with(".ld"));
      if (to) found.push_back({path, *to, n});
    }
  }
  return found;
}

// The include for messages: "library/a.cpp:3 includes library/b.h".
inline std::string where(const Include& inc) {
  return inc.from + ":" + std::to_string(inc.line) + " includes " + inc.to;
}

// Module edges (other modules only), each with the first include that makes it.
using Edges = std::map<std::string, std::map<std::string, Include>>;

inline Edges module_edges(const Sources& sources, const Order& order) {
  Edges edges;
  for (const Include& inc : includes(sources)) {
    const std::string a = module_of(inc.from, order);
    const std::string b = module_of(inc.to, order);
    if (a != b) edges[a].emplace(b, inc);
  }
  return edges;
}

// One include cycle among modules, "a -> b -> a", or "" when there is none.
inline std::string find_cycle(const Edges& edges) {
  std::map<std::string, int> state;  // 1 on the current path, 2 done
  std::vector<std::string> path;
  std::string cycle;
  auto visit = [&](auto&& self, const std::string& m) -> bool {
    state[m] = 1;
    path.push_back(m);
    if (auto e = edges.find(m); e != edges.end()) {
      for (const auto& [next, inc] : e->second) {
        if (state[next] == 1) {
          auto it = std::find(path.begin(), path.end(), next);
          for (; it != path.end(); ++it) cycle += *it + " -> ";
          cycle += next;
          return true;
        }
        if (state[next] == 0 && self(self, next)) return true;
      }
    }
    path.pop_back();
    state[m] = 2;
    return false;
  };
  for (const auto& [m, out] : edges)
    if (state[m] == 0 && visit(visit, m)) return cycle;
  return "";
}

// Everything wrong with the sources against the list, one message each; empty when they agree.
inline std::vector<std::string> check(const Sources& sources, const Order& order) {
  std::vector<std::string> problems;
  if (order.empty()) return {"README.md has no layer list under \"" + LIST_HEADING + "\""};
  std::map<std::string, std::size_t> position;
  for (std::size_t i = 0; i < order.size(); ++i) position.emplace(order[i], i);
  std::set<std::string> modules;
  for (const auto& [path, text] : sources) {
    const std::string m = module_of(path, order);
    if (position.count(m) == 0 && modules.count(m) == 0)
      problems.push_back("module " + m + " (" + path + ") is not in README.md's layer list");
    modules.insert(m);
  }
  for (const std::string& n : order)
    if (modules.count(n) == 0) problems.push_back("the layer list names " + n + ": no such files");
  const Edges edges = module_edges(sources, order);
  if (const std::string cycle = find_cycle(edges); !cycle.empty())
    problems.push_back("include cycle: " + cycle);
  for (const auto& [a, out] : edges) {
    for (const auto& [b, inc] : out) {
      const auto pa = position.find(a), pb = position.find(b);
      if (pa != position.end() && pb != position.end() && pb->second > pa->second)
        problems.push_back(where(inc) + ": " + b + " is listed after " + a);
    }
  }
  return problems;
}

// The library's sources under `root`: library/ (hw/ and start/ included), and debug/,
// extensions/ and app/ where they exist.
inline Sources read_sources(const std::filesystem::path& root) {
  const std::set<std::string> kinds = {".h", ".hpp", ".c", ".cpp", ".s", ".S", ".ld", ".inc"};
  Sources sources;
  for (const char* dir : {"library", "debug", "extensions", "app"}) {
    if (!std::filesystem::is_directory(root / dir)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / dir)) {
      if (!entry.is_regular_file() || kinds.count(entry.path().extension().string()) == 0) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      sources[entry.path().lexically_relative(root).generic_string()] = text.str();
    }
  }
  return sources;
}

}  // namespace layers
