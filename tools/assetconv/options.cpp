// Command-line parsing of gba-assetconv.
#include <charconv>
#include <map>

#include "cli.h"
#include "error.h"

namespace assetconv {
namespace {

// Reads a decimal number with from_chars and demands that the whole text be consumed. "12x" stops
// at 'x' and fails, "-3" fails for an unsigned type, and a value too large for size_t fails with
// result_out_of_range; each failure becomes a UsageError naming `option`.
std::size_t parse_number(const std::string& option, const std::string& text) {
  std::size_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty())
    throw UsageError(option + ": '" + text + "' is not a number");
  return value;
}

unsigned parse_bpp(const std::string& text) {
  const std::size_t bpp = parse_number("--bpp", text);
  if (bpp != 4 && bpp != 8 && bpp != 16) throw UsageError("--bpp: 4, 8 or 16, not " + text);
  return static_cast<unsigned>(bpp);
}

// Splits at the first 'x': "16x16" gives 16 and 16, while "16x" leaves an empty height, which
// parse_number rejects. Both sides must be non-zero multiples of 8, at most MAX_PICTURE_SIDE.
void parse_block(const std::string& text, Options& o) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) throw UsageError("--block: WIDTHxHEIGHT in pixels, not " + text);
  const std::size_t w = parse_number("--block", text.substr(0, x));
  const std::size_t h = parse_number("--block", text.substr(x + 1));
  if (w == 0 || h == 0 || w % 8 || h % 8 || w > MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE)
    throw UsageError("--block: sides must be multiples of 8, not " + text);
  o.block_width = static_cast<unsigned>(w);
  o.block_height = static_cast<unsigned>(h);
}

Merge parse_merge(const std::string& text) {
  if (text == "none") return Merge::none;
  if (text == "same") return Merge::same;
  if (text == "flips") return Merge::flips;
  throw UsageError("--merge: none, same or flips, not " + text);
}

// The result is stored in `rotation_map`: true for "rotation", false for "text".
bool parse_map_format(const std::string& text) {
  if (text == "text") return false;
  if (text == "rotation") return true;
  throw UsageError("--map-format: text or rotation, not " + text);
}

// Accepts "top-left" or exactly six hex digits, with an optional leading '#'. "#0000F8" parses to
// 0xF8, giving r=0, g=0, b=248, while the alpha keeps its default of 255. The casts keep the low
// byte of each shifted value.
Transparency parse_transparency(const std::string& text) {
  if (text == "top-left") return {Transparency::Kind::top_left, {}};
  const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  if (hex.size() != 6 || ec != std::errc() || end != hex.data() + hex.size())
    throw UsageError("--transparent: top-left or a colour RRGGBB, not " + text);
  return {Transparency::Kind::colour,
          {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
           static_cast<std::uint8_t>(value)}};
}

// The bank is stored as a number from 0 to 15; check_picture_options decides whether it may be
// used.
unsigned parse_bank(const std::string& text) {
  const std::size_t bank = parse_number("--bank", text);
  if (bank > 15) throw UsageError("--bank: 0 to 15, not " + text);
  return static_cast<unsigned>(bank);
}

// Splits "NAME=BYTES" at the first '='. Here the name is not checked against the written arrays;
// check_names does that after all arguments are read.
void parse_pad(const std::string& text, Options& o) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos) throw UsageError("--pad: NAME=BYTES, not " + text);
  const std::size_t bytes = parse_number("--pad", text.substr(eq + 1));
  if (bytes == 0) throw UsageError("--pad: a size of 0 bytes");
  o.pad[text.substr(0, eq)] = bytes;
}

using Setter = void (*)(const std::string& value, Options& o);

// The options, each with the value it takes.
const std::map<std::string, Setter> SETTERS = {
    {"-o", [](const std::string& v, Options& o) { o.output = v; }},
    {"--output", [](const std::string& v, Options& o) { o.output = v; }},
    {"--tiles", [](const std::string& v, Options& o) { o.tiles = v; }},
    {"--map", [](const std::string& v, Options& o) { o.map = v; }},
    {"--palette", [](const std::string& v, Options& o) { o.palette = v; }},
    {"--bitmap", [](const std::string& v, Options& o) { o.bitmap = v; }},
    {"--sample", [](const std::string& v, Options& o) { o.sample = v; }},
    {"--bpp", [](const std::string& v, Options& o) { o.bpp = parse_bpp(v); }},
    {"--block", [](const std::string& v, Options& o) { parse_block(v, o); }},
    {"--merge", [](const std::string& v, Options& o) { o.merge = parse_merge(v); }},
    {"--map-format",
     [](const std::string& v, Options& o) { o.rotation_map = parse_map_format(v); }},
    {"--bank", [](const std::string& v, Options& o) { o.bank = parse_bank(v); }},
    {"--tile-count",
     [](const std::string& v, Options& o) { o.tile_count = parse_number("--tile-count", v); }},
    {"--transparent",
     [](const std::string& v, Options& o) { o.transparency = parse_transparency(v); }},
    {"--pad", [](const std::string& v, Options& o) { parse_pad(v, o); }},
    {"--palette-from", [](const std::string& v, Options& o) { o.palette_from = v; }},
};

// Collects the array names that were given, in the fixed order tiles, map, palette, bitmap,
// sample. An empty string means that output was not asked for.
std::vector<std::string> names(const Options& o) {
  std::vector<std::string> all;
  for (const std::string* name : {&o.tiles, &o.map, &o.palette, &o.bitmap, &o.sample})
    if (!name->empty()) all.push_back(*name);
  return all;
}

// Every name must be a C++ identifier and differ from the others. Each --pad must name an array
// that is actually written. Arrays of 16-bit values need an even pad size, so `--pad p=3` for a
// palette is rejected.
void check_names(const Options& o) {
  const std::vector<std::string> all = names(o);
  if (all.empty())
    throw UsageError("nothing to write: give --tiles, --map, --palette, --bitmap or --sample");
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!is_identifier(all[i])) throw UsageError("'" + all[i] + "' is not a C++ name");
    for (std::size_t j = 0; j < i; ++j)
      if (all[i] == all[j]) throw UsageError("the name " + all[i] + " is given twice");
  }
  for (const auto& [name, bytes] : o.pad) {
    bool known = false;
    for (const std::string& n : all) known = known || n == name;
    if (!known) throw UsageError("--pad " + name + ": no array of that name is written");
    // Arrays of 16-bit values are a text-format map, the palette, and a bitmap at --bpp 16. A pad
    // name always matches a non-empty name, so comparing it with an unset option never matches by
    // accident.
    const bool wide = (name == o.map && !o.rotation_map) || name == o.palette ||
                      (name == o.bitmap && o.bpp == 16);
    if (wide && bytes % 2) throw UsageError("--pad " + name + ": 16-bit values need an even size");
  }
}

void require(bool ok, const std::string& message) {
  if (!ok) throw UsageError(message);
}

// Rules on which picture options may be combined. Each require() throws on the first rule broken,
// in the order listed.
void check_picture_options(const Options& o) {
  const bool tiled = !o.tiles.empty();
  require(o.bpp != 16 || (o.tiles.empty() && o.palette.empty()),
          "--bpp 16 makes a 15-bit bitmap only: no tiles or palette");
  require(o.bitmap.empty() || o.bpp != 4, "--bitmap: 8 bits per pixel (mode 4) or 16 (modes 3, 5)");
  require(o.map.empty() || tiled, "--map needs --tiles: the map numbers those tiles");
  require(o.merge == Merge::none || !o.map.empty(), "--merge needs --map");
  require(!o.rotation_map || o.bpp == 8, "--map-format rotation needs --bpp 8");
  require(!o.rotation_map || o.merge != Merge::flips,
          "--merge flips: rotation maps have no flip bits");
  // A non-zero bank is allowed only for a 4-bpp text map; bank 0 passes with any options.
  require(o.bank == 0 || (o.bpp == 4 && !o.map.empty() && !o.rotation_map),
          "--bank is the palette bank of a 16-colour text map (--bpp 4 --map)");
  // `tile_count` is unset unless --tile-count was given; when set, it needs --tiles without --map
  // and must be at least 1.
  require(!o.tile_count || (tiled && o.map.empty()), "--tile-count needs --tiles and no --map");
  require(!o.tile_count || *o.tile_count > 0, "--tile-count: at least 1");
  require(o.block_width == 0 || tiled, "--block needs --tiles");
  require(o.palette_from.empty() || o.bpp != 16, "--palette-from: a 15-bit bitmap has no palette");
}

// Checks the whole option set only after every argument has been read, so options may come in any
// order.
void check(const Options& o) {
  require(!o.inputs.empty(), "no input file");
  require(!o.output.empty(), "no output: give -o BASE (writes BASE.cpp and BASE.h)");
  check_names(o);
  // With --sample, the picture rules are skipped, so options such as --bpp or --block pass
  // unchecked. The sample must be the only output and have exactly one input.
  if (o.sample.empty()) return check_picture_options(o);
  require(o.tiles.empty() && o.map.empty() && o.palette.empty() && o.bitmap.empty(),
          "--sample converts a WAV file; it cannot be combined with picture outputs");
  require(o.inputs.size() == 1, "--sample converts one WAV file, not " +
                                    std::to_string(o.inputs.size()) + " input files");
}

}  // namespace

// An argument that starts with '-' and is longer than one character is an option, and it always
// takes the next argument as its value, even one starting with '-'. For example, "--bpp -o" sends
// "-o" to parse_bpp, which rejects it. A lone "-" is an input. Setters that assign let a repeated
// option's last value win.
Options parse_options(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Help returns at once, skipping check(), but options before it have already been parsed and
    // may have thrown.
    if (arg == "-h" || arg == "--help") {
      o.help = true;
      return o;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      const auto setter = SETTERS.find(arg);
      if (setter == SETTERS.end()) throw UsageError("unknown option " + arg);
      if (i + 1 == args.size()) throw UsageError(arg + " needs a value");
      setter->second(args[++i], o);
    } else {
      o.inputs.push_back(arg);
    }
  }
  check(o);
  return o;
}

}  // namespace assetconv
