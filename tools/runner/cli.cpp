#include "cli.h"

#include "emulator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace gbaemu::cli {

namespace {

constexpr const char* kUsage =
    "usage: gba-runner IMAGE [--load auto|mb|rom] [--frames N] [--keys SCRIPT]\n"
    "                  [--shot FRAME:PATH]... [--gif PATH] [--gif-every K]\n"
    "                  [--until-done] [--max-frames N] [--bench-json PATH] [--quiet]\n"
    "                  [--cycles] [--peek ADDR:LEN]... [--symbol NAME]...\n"
    "\n"
    "  IMAGE             .mb multiboot image, .elf, or a cartridge image\n"
    "  --load MODE       auto (default), mb (load at 0x02000000) or rom (0x08000000)\n"
    "  --frames N        frames to run (default 60)\n"
    "  --keys SCRIPT     file or inline steps FRAME:KEYS:HOLD separated by ';' or\n"
    "                    newlines; KEYS joins A B SELECT START RIGHT LEFT UP DOWN R L\n"
    "                    with '+', e.g. 120:A:3;200:DOWN+R:10\n"
    "  --shot FRAME:PATH PNG of the screen after FRAME frames ('last' = at the end)\n"
    "  --gif PATH        animated GIF of the run, one frame every --gif-every K (2)\n"
    "  --until-done      run until the program prints 'N passed, M failed'\n"
    "                    (at most --max-frames, default 3600); exit 0 if M is 0,\n"
    "                    1 if tests failed, 2 on crash, FATAL log or frame limit\n"
    "  --bench-json PATH as --until-done, and collect 'bench NAME<TAB>CYCLES' lines\n"
    "                    into a table and a JSON object {NAME: CYCLES}\n"
    "  --quiet           do not echo program log lines\n"
    "  --cycles          print the emulated cycle count at the end\n"
    "  --peek ADDR:LEN   hexdump LEN bytes at hex ADDR at the end\n"
    "  --symbol NAME     print the address of an ELF symbol\n";

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool all_digits(const std::string& s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Decimal, or hex with a 0x prefix.
uint64_t parse_number(const std::string& text, const std::string& what) {
  std::string s = trim(text);
  bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  std::string digits = hex ? s.substr(2) : s;
  bool ok = !digits.empty() && std::all_of(digits.begin(), digits.end(), [&](unsigned char c) {
    return hex ? std::isxdigit(c) : std::isdigit(c);
  });
  if (!ok || digits.size() > (hex ? 16u : 19u))
    throw std::invalid_argument("bad " + what + " '" + text + "'");
  return std::stoull(digits, nullptr, hex ? 16 : 10);
}

uint32_t parse_hex_address(const std::string& text) {
  std::string s = trim(text);
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = s.substr(2);
  if (s.empty() || s.size() > 8 ||
      !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c); }))
    throw std::invalid_argument("bad address '" + text + "' (hex expected)");
  return uint32_t(std::stoul(s, nullptr, 16));
}

uint16_t parse_keys(const std::string& text) {
  static const std::pair<const char*, uint16_t> names[] = {
      {"A", KEY_A},         {"B", KEY_B},       {"SELECT", KEY_SELECT}, {"START", KEY_START},
      {"RIGHT", KEY_RIGHT}, {"LEFT", KEY_LEFT}, {"UP", KEY_UP},         {"DOWN", KEY_DOWN},
      {"R", KEY_R},         {"L", KEY_L},
  };
  uint16_t mask = 0;
  std::stringstream ss(text);
  std::string name;
  while (std::getline(ss, name, '+')) {
    name = trim(name);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    auto it = std::find_if(std::begin(names), std::end(names),
                           [&](const auto& n) { return name == n.first; });
    if (it == std::end(names)) throw std::invalid_argument("unknown key '" + name + "'");
    mask |= it->second;
  }
  if (text.empty() || text.back() == '+')
    throw std::invalid_argument("bad key list '" + text + "'");
  return mask;
}

void hexdump(std::ostream& out, uint32_t addr, const std::vector<uint8_t>& bytes) {
  char buf[16];
  for (size_t off = 0; off < bytes.size(); off += 16) {
    std::snprintf(buf, sizeof buf, "%08x:", unsigned(addr + off));
    out << buf;
    std::string ascii;
    for (size_t i = off; i < off + 16; ++i) {
      if (i < bytes.size()) {
        std::snprintf(buf, sizeof buf, " %02x", bytes[i]);
        out << buf;
        ascii += std::isprint(bytes[i]) ? char(bytes[i]) : '.';
      } else {
        out << "   ";
      }
    }
    out << "  |" << ascii << "|\n";
  }
}

// Output files may name directories that do not exist yet (out/boot.png).
void make_parent_dir(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
}

struct Shot {
  std::optional<uint64_t> frame;  // nullopt: the last frame
  std::string path;
  bool taken = false;
};

struct Options {
  std::string image;
  LoadMode mode = LoadMode::Auto;
  uint64_t frames = 60;
  std::vector<KeyStep> keys;
  std::vector<Shot> shots;
  std::string gif;
  int gif_every = 2;
  bool gif_every_given = false;
  bool until_done = false;
  uint64_t max_frames = 3600;
  std::string bench_json;
  bool quiet = false;
  bool print_cycles = false;
  std::vector<std::pair<uint32_t, size_t>> peeks;
  std::vector<std::string> symbols;
};

std::string read_script(const std::string& arg) {
  std::error_code ec;
  if (arg.find_first_of(":;\n") == std::string::npos || std::filesystem::is_regular_file(arg, ec)) {
    std::ifstream in(arg);
    if (!in) throw UsageError("cannot read key script file '" + arg + "'");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  return arg;
}

Options parse_args(const std::vector<std::string>& args) {
  Options o;
  bool have_image = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i], value;
    bool inline_value = false;
    if (arg.rfind("--", 0) == 0) {
      size_t eq = arg.find('=');
      if (eq != std::string::npos)
        value = arg.substr(eq + 1), arg = arg.substr(0, eq), inline_value = true;
    }
    auto next = [&]() -> std::string {
      if (inline_value) return value;
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      return args[++i];
    };
    try {
      if (arg == "--load") {
        std::string m = next();
        if (m == "auto")
          o.mode = LoadMode::Auto;
        else if (m == "mb")
          o.mode = LoadMode::Multiboot;
        else if (m == "rom")
          o.mode = LoadMode::Cartridge;
        else
          throw UsageError("--load must be auto, mb or rom, not '" + m + "'");
      } else if (arg == "--frames") {
        o.frames = parse_number(next(), "frame count");
      } else if (arg == "--keys") {
        o.keys = parse_key_script(read_script(next()));
      } else if (arg == "--shot") {
        std::string v = next();
        size_t colon = v.find(':');
        if (colon == std::string::npos || colon + 1 == v.size())
          throw UsageError("--shot needs FRAME:PATH, got '" + v + "'");
        Shot s;
        std::string f = v.substr(0, colon);
        if (f != "last") s.frame = parse_number(f, "shot frame");
        s.path = v.substr(colon + 1);
        o.shots.push_back(s);
      } else if (arg == "--gif") {
        o.gif = next();
      } else if (arg == "--gif-every") {
        uint64_t k = parse_number(next(), "GIF frame interval");
        if (k < 1 || k > 3600) throw UsageError("--gif-every must be between 1 and 3600");
        o.gif_every = int(k);
        o.gif_every_given = true;
      } else if (arg == "--until-done") {
        o.until_done = true;
      } else if (arg == "--max-frames") {
        o.max_frames = parse_number(next(), "frame limit");
      } else if (arg == "--bench-json") {
        o.bench_json = next();
        o.until_done = true;
      } else if (arg == "--quiet") {
        o.quiet = true;
      } else if (arg == "--cycles") {
        o.print_cycles = true;
      } else if (arg == "--peek") {
        std::string v = next();
        size_t colon = v.find(':');
        if (colon == std::string::npos) throw UsageError("--peek needs ADDR:LEN, got '" + v + "'");
        uint64_t len = parse_number(v.substr(colon + 1), "peek length");
        if (len == 0 || len > (1u << 20)) throw UsageError("--peek length must be 1..1048576");
        o.peeks.emplace_back(parse_hex_address(v.substr(0, colon)), size_t(len));
      } else if (arg == "--symbol") {
        o.symbols.push_back(next());
      } else if (arg.rfind("-", 0) == 0 && arg.size() > 1) {
        throw UsageError("unknown option '" + arg + "'");
      } else {
        if (have_image)
          throw UsageError("more than one image given ('" + o.image + "', '" + arg + "')");
        o.image = arg;
        have_image = true;
      }
    } catch (const std::invalid_argument& e) {
      throw UsageError(arg + ": " + e.what());
    }
    if (inline_value && (arg == "--until-done" || arg == "--quiet" || arg == "--cycles"))
      throw UsageError(arg + " takes no value");
  }
  if (!have_image) throw UsageError("no image given");
  if (o.gif_every_given && o.gif.empty()) throw UsageError("--gif-every needs --gif");
  return o;
}

}  // namespace

std::vector<KeyStep> parse_key_script(const std::string& text) {
  std::vector<KeyStep> steps;
  std::string normal = text;
  std::replace(normal.begin(), normal.end(), '\n', ';');
  std::stringstream ss(normal);
  std::string step;
  while (std::getline(ss, step, ';')) {
    if (size_t hash = step.find('#'); hash != std::string::npos) step.resize(hash);
    step = trim(step);
    if (step.empty()) continue;
    std::vector<std::string> parts;
    std::stringstream ps(step);
    std::string part;
    while (std::getline(ps, part, ':')) parts.push_back(trim(part));
    if (step.back() == ':') parts.push_back("");
    if (parts.size() != 3 || !all_digits(parts[0]) || !all_digits(parts[2]))
      throw std::invalid_argument("bad key step '" + step + "' (want FRAME:KEYS:HOLD)");
    KeyStep k;
    k.frame = parse_number(parts[0], "frame");
    k.keys = parse_keys(parts[1]);
    uint64_t hold = parse_number(parts[2], "hold");
    if (hold < 1 || hold > 1000000)
      throw std::invalid_argument("bad hold in key step '" + step + "'");
    k.hold = int(hold);
    steps.push_back(k);
  }
  return steps;
}

uint16_t keys_at(const std::vector<KeyStep>& steps, uint64_t frame) {
  uint16_t keys = 0;
  for (const KeyStep& s : steps)
    if (frame >= s.frame && frame < s.frame + uint64_t(s.hold)) keys |= s.keys;
  return keys;
}

std::optional<std::pair<uint64_t, uint64_t>> parse_summary(const std::string& line) {
  size_t p1 = line.find(" passed, ");
  if (p1 == std::string::npos) return std::nullopt;
  std::string passed = line.substr(0, p1);
  std::string rest = line.substr(p1 + 9);
  const std::string tail = " failed";
  if (rest.size() <= tail.size() || rest.compare(rest.size() - tail.size(), tail.size(), tail) != 0)
    return std::nullopt;
  std::string failed = rest.substr(0, rest.size() - tail.size());
  if (!all_digits(passed) || !all_digits(failed) || passed.size() > 18 || failed.size() > 18)
    return std::nullopt;
  return std::make_pair(std::stoull(passed), std::stoull(failed));
}

std::optional<std::pair<std::string, uint64_t>> parse_bench(const std::string& line) {
  const std::string prefix = "bench ";
  if (line.rfind(prefix, 0) != 0) return std::nullopt;
  size_t tab = line.rfind('\t');
  if (tab == std::string::npos || tab <= prefix.size()) return std::nullopt;
  std::string number = line.substr(tab + 1);
  if (!all_digits(number) || number.size() > 19) return std::nullopt;
  return std::make_pair(line.substr(prefix.size(), tab - prefix.size()), std::stoull(number));
}

std::string json_escape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  return out;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (std::find(args.begin(), args.end(), "--help") != args.end() ||
      std::find(args.begin(), args.end(), "-h") != args.end()) {
    out << kUsage;
    return EXIT_OK;
  }
  Options opt;
  try {
    opt = parse_args(args);
  } catch (const UsageError& e) {
    err << "gba-runner: " << e.what() << "\n" << kUsage;
    return EXIT_ERROR;
  }

  std::unique_ptr<Emulator> emu_owner;
  try {
    emu_owner = std::make_unique<Emulator>(opt.image, opt.mode);
  } catch (const std::exception& e) {
    err << "gba-runner: " << e.what() << "\n";
    return EXIT_ERROR;
  }
  Emulator& emu = *emu_owner;

  for (const std::string& name : opt.symbols) {
    if (!emu.symbol(name)) {
      err << "gba-runner: symbol '" << name << "' not found in the image's ELF\n";
      return EXIT_ERROR;
    }
  }

  std::optional<std::pair<uint64_t, uint64_t>> summary;
  std::vector<std::pair<std::string, uint64_t>> bench;
  emu.echo_log = false;
  emu.on_log([&](const std::string& line) {
    if (!opt.quiet) out << line << std::endl;
    if (!opt.until_done || summary) return;
    if (auto b = parse_bench(line)) {
      auto it = std::find_if(bench.begin(), bench.end(),
                             [&](const auto& e) { return e.first == b->first; });
      if (it != bench.end())
        it->second = b->second;
      else
        bench.push_back(*b);
    } else if ((summary = parse_summary(line))) {
      emu.request_stop();
    }
  });

  int status = EXIT_OK;
  auto take_shots = [&](bool last) {
    for (Shot& s : opt.shots) {
      if (s.taken || (last ? s.frame.has_value() : s.frame != emu.frame())) continue;
      s.taken = true;
      make_parent_dir(s.path);
      if (!emu.save_png(s.path)) {
        err << "gba-runner: cannot write screenshot '" << s.path << "'\n";
        status = EXIT_ERROR;
      }
    }
  };

  if (!opt.gif.empty()) {
    try {
      make_parent_dir(opt.gif);
      emu.start_gif(opt.gif, opt.gif_every);
    } catch (const std::exception& e) {
      err << "gba-runner: " << e.what() << "\n";
      return EXIT_ERROR;
    }
  }

  const uint64_t limit = opt.until_done ? opt.max_frames : opt.frames;
  take_shots(false);
  while (emu.frame() < limit && !summary && !emu.failed()) {
    emu.set_keys(keys_at(opt.keys, emu.frame()));
    emu.run_frames(1);
    take_shots(false);
  }
  take_shots(true);
  for (const Shot& s : opt.shots)
    if (!s.taken)
      err << "gba-runner: frame " << *s.frame << " was not reached; '" << s.path
          << "' not written\n";
  if (!opt.gif.empty() && !emu.finish_gif()) {
    err << "gba-runner: cannot write GIF '" << opt.gif << "'\n";
    status = EXIT_ERROR;
  }

  for (const std::string& name : opt.symbols) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", unsigned(*emu.symbol(name)));
    out << name << " = " << buf << "\n";
  }
  if (opt.print_cycles) out << "cycles: " << emu.cycles() << "\n";
  for (const auto& [addr, len] : opt.peeks) hexdump(out, addr, emu.read_bytes(addr, len));

  if (emu.failed()) {
    err << "gba-runner: " << emu.failure() << "\n";
    return EXIT_ERROR;
  }
  if (opt.until_done && !summary) {
    err << "gba-runner: frame limit of " << opt.max_frames
        << " reached without a 'N passed, M failed' line\n";
    return EXIT_ERROR;
  }

  if (!opt.bench_json.empty()) {
    size_t width = std::string("operation").size();
    for (const auto& b : bench) width = std::max(width, b.first.size());
    out << std::left << std::setw(int(width)) << "operation"
        << "  " << std::right << std::setw(10) << "cycles"
        << "  " << std::setw(8) << "% frame"
        << "\n";
    for (const auto& [name, cycles] : bench) {
      char pct[32];
      std::snprintf(pct, sizeof pct, "%.2f%%", 100.0 * double(cycles) / double(CYCLES_PER_FRAME));
      out << std::left << std::setw(int(width)) << name << "  " << std::right << std::setw(10)
          << cycles << "  " << std::setw(8) << pct << "\n";
    }
    make_parent_dir(opt.bench_json);
    std::ofstream json(opt.bench_json);
    json << "{";
    for (size_t i = 0; i < bench.size(); ++i)
      json << (i ? ",\n  " : "\n  ") << '"' << json_escape(bench[i].first)
           << "\": " << bench[i].second;
    json << (bench.empty() ? "}\n" : "\n}\n");
    json.close();
    if (!json) {
      err << "gba-runner: cannot write '" << opt.bench_json << "'\n";
      return EXIT_ERROR;
    }
  }
  if (status != EXIT_OK) return status;
  if (opt.until_done && summary->second != 0) return EXIT_TESTS_FAILED;
  return EXIT_OK;
}

}  // namespace gbaemu::cli
