/*
 * Turns the runner's argument list into an Options value and checks it, and parses the key scripts
 * that say which buttons are held at which frame. parse_args feeds the words to getopt_long
 * against kLongOptions and hands each recognised option to apply_option, which fills Options using
 * the small parsers below. It then takes the remaining words as the image and checks option pairs
 * in check_combination. Value parsers throw std::invalid_argument, which parse_args rewrites into
 * a UsageError prefixed with the option's name, while a UsageError passes through unchanged.
 * keys_at later answers, frame by frame, which keys a parsed script holds.
 */
#include "options.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gbaemu::cli {

// The text printed for --help; the defaults it states (60 frames, a 3600-frame limit, a GIF frame
// every 2) must stay in step with the Options initialisers and the ranges checked in apply_option.
const char* const USAGE =
    "usage: gba-runner IMAGE [--load auto|mb|rom] [--frames N] [--keys SCRIPT]\n"
    "                  [--shot FRAME:PATH]... [--gif PATH] [--gif-every K]\n"
    "                  [--until-done] [--max-frames N] [--bench-json PATH] [--quiet]\n"
    "                  [--cycles] [--peek ADDR:LEN]... [--symbol NAME]...\n"
    "                  [--save FILE] [--wav PATH] [--console [--dir FOLDER]]\n"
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
    "  --symbol NAME     print the address of an ELF symbol (C, mangled or plain C++ name)\n"
    "  --save FILE       the cartridge's 32 KiB battery-backed save memory (SRAM):\n"
    "                    loaded from FILE at the start (erased, all 0xFF, when FILE\n"
    "                    does not exist) and written back to it at the end\n"
    "  --wav PATH        the sound output as a 16-bit stereo WAV file, 32768 Hz\n"
    "  --console         be the debug console's host on the serial link: the\n"
    "                    program's console output on standard output, its debug log\n"
    "                    on standard error, the keys of standard input typed into it;\n"
    "                    runs until Ctrl-C (or --frames N, --until-done)\n"
    "  --dir FOLDER      the folder the console's file commands use (default: the\n"
    "                    current one); names that leave it are refused\n"
    "  --help            this text\n";

namespace {

// Strips spaces, tabs, CR and LF at both ends; an all-blank or empty string becomes empty, so '
// 12\r\n' gives '12'.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// True only for a non-empty run of ASCII digits, so signs, blanks and a 0x prefix fail; key-script
// FRAME and HOLD fields pass through it first because parse_number alone would also accept hex.
bool all_digits(const std::string& s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Hex with or without a 0x prefix, at most 8 digits, so the value always fits 32 bits: 'fffffffc'
// gives 0xFFFFFFFC. A bare '0x' is not stripped (size 2), so its 'x' fails the digit check.
uint32_t parse_hex_address(const std::string& text) {
  std::string s = trim(text);
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = s.substr(2);
  if (s.empty() || s.size() > 8 ||
      !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c); }))
    throw std::invalid_argument("bad address '" + text + "' (hex expected)");
  return uint32_t(std::stoul(s, nullptr, 16));
}

// Builds a key bit mask from names joined by '+', case-insensitive and with blanks allowed around
// names: ' down + r ' gives KEY_DOWN | KEY_R. A repeated name just sets the same bit again, and an
// empty name between two '+' is an unknown key.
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
  // getline yields no piece for a trailing '+', so 'A+' would otherwise pass as 'A'; an empty list
  // yields no piece at all and would give a zero mask.
  if (text.empty() || text.back() == '+')
    throw std::invalid_argument("bad key list '" + text + "'");
  return mask;
}

// An argument with none of ':', ';' or newline cannot be an inline step, so it is read as a file.
// One that contains them is still read as a file when such a regular file exists; otherwise the
// argument itself is the script. is_regular_file reports errors through ec instead of throwing.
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

// Unknown words raise a UsageError directly, so this message is not prefixed with the option name
// by parse_args.
LoadMode parse_load_mode(const std::string& m) {
  if (m == "auto") return LoadMode::Auto;
  if (m == "mb") return LoadMode::Multiboot;
  if (m == "rom") return LoadMode::Cartridge;
  throw UsageError("--load must be auto, mb or rom, not '" + m + "'");
}

// Splits at the first colon, so the path may itself contain colons. 'last' leaves frame empty,
// meaning the final frame, and any other FRAME goes through parse_number, so '0x10:a.png' is frame
// 16; '5' and '5:' are refused.
Shot parse_shot(const std::string& v) {
  size_t colon = v.find(':');
  if (colon == std::string::npos || colon + 1 == v.size())
    throw UsageError("--shot needs FRAME:PATH, got '" + v + "'");
  Shot s;
  std::string f = v.substr(0, colon);
  if (f != "last") s.frame = parse_number(f, "shot frame");
  s.path = v.substr(colon + 1);
  return s;
}

// LEN is checked before ADDR. The end is computed in 64 bits, so a range may end exactly at 2^32:
// 'fffffffc:4' is accepted, while 'fffffffc:5' (0xFFFFFFFC + 5 = 0x100000001) is refused.
Peek parse_peek(const std::string& v) {
  size_t colon = v.find(':');
  if (colon == std::string::npos) throw UsageError("--peek needs ADDR:LEN, got '" + v + "'");
  uint64_t len = parse_number(v.substr(colon + 1), "peek length");
  if (len == 0 || len > (1u << 20)) throw UsageError("--peek length must be 1..1048576");
  const uint32_t address = parse_hex_address(v.substr(0, colon));
  if (uint64_t(address) + len > (uint64_t(1) << 32))
    throw UsageError("--peek " + v + " runs past the end of the 32-bit address space");
  return {address, size_t(len)};
}

// Long-option values start at 256, above every value getopt_long returns for short options and
// errors ('h', '?', ':'); refusal relies on this when it compares optopt with kLoad.
enum OptionId {
  kLoad = 256,
  kFrames,
  kKeys,
  kShot,
  kGif,
  kGifEvery,
  kUntilDone,
  kMaxFrames,
  kBenchJson,
  kQuiet,
  kCycles,
  kPeek,
  kSymbol,
  kSave,
  kWav,
  kConsole,
  kDir,
  kHelp,
};

// getopt_long needs the final all-null entry to find the table's end; option_name searches the
// same table to turn an id back into '--name' for messages.
const option kLongOptions[] = {
    {"load", required_argument, nullptr, kLoad},
    {"frames", required_argument, nullptr, kFrames},
    {"keys", required_argument, nullptr, kKeys},
    {"shot", required_argument, nullptr, kShot},
    {"gif", required_argument, nullptr, kGif},
    {"gif-every", required_argument, nullptr, kGifEvery},
    {"until-done", no_argument, nullptr, kUntilDone},
    {"max-frames", required_argument, nullptr, kMaxFrames},
    {"bench-json", required_argument, nullptr, kBenchJson},
    {"quiet", no_argument, nullptr, kQuiet},
    {"cycles", no_argument, nullptr, kCycles},
    {"peek", required_argument, nullptr, kPeek},
    {"symbol", required_argument, nullptr, kSymbol},
    {"save", required_argument, nullptr, kSave},
    {"wav", required_argument, nullptr, kWav},
    {"console", no_argument, nullptr, kConsole},
    {"dir", required_argument, nullptr, kDir},
    {"help", no_argument, nullptr, kHelp},
    {nullptr, 0, nullptr, 0},
};

// Applies one option and its value (empty for options without one) to `o`.
void apply_option(Options& o, int id, const std::string& value) {
  // Repeatable options (--shot, --peek, --symbol) append, and all others overwrite, so the last
  // --frames wins. Range checks here throw UsageError themselves.
  switch (id) {
    case kLoad:
      o.mode = parse_load_mode(value);
      break;
    case kFrames:
      o.frames = parse_number(value, "frame count");
      if (o.frames == 0) throw UsageError("--frames must be at least 1: 0 frames run nothing");
      o.frames_given = true;
      break;
    case kKeys:
      // A later --keys replaces the whole earlier script rather than adding to it.
      o.keys = parse_key_script(read_script(value));
      break;
    case kShot:
      o.shots.push_back(parse_shot(value));
      break;
    case kGif:
      o.gif = value;
      break;
    case kGifEvery: {
      uint64_t k = parse_number(value, "GIF frame interval");
      // The range is checked on the 64-bit value before narrowing to int, so a huge K cannot wrap
      // into range.
      if (k < 1 || k > 3600) throw UsageError("--gif-every must be between 1 and 3600");
      o.gif_every = int(k);
      o.gif_every_given = true;
      break;
    }
    case kUntilDone:
      o.until_done = true;
      break;
    case kMaxFrames:
      o.max_frames = parse_number(value, "frame limit");
      if (o.max_frames == 0) throw UsageError("--max-frames must be at least 1");
      break;
    case kBenchJson:
      o.bench_json = value;
      // --bench-json implies --until-done, so no separate --until-done is needed with it.
      o.until_done = true;
      break;
    case kQuiet:
      o.quiet = true;
      break;
    case kCycles:
      o.print_cycles = true;
      break;
    case kPeek:
      o.peeks.push_back(parse_peek(value));
      break;
    case kSymbol:
      o.symbols.push_back(value);
      break;
    case kSave:
      o.save = value;
      break;
    case kWav:
      o.wav = value;
      break;
    case kConsole:
      o.console = true;
      break;
    case kDir:
      o.console_dir = value;
      o.console_dir_given = true;
      break;
    case kHelp:
      o.help = true;
      break;
  }
}

// Returns '?' for an id with no table entry, such as the short option 'h'.
std::string option_name(int id) {
  for (const option& o : kLongOptions)
    if (o.name && o.val == id) return std::string("--") + o.name;
  return "?";
}

// The message for an argument getopt_long refused (`code` '?' or ':').
std::string refusal(int code, const std::string& arg) {
  // The word up to any '=', so '--quiet=1' is reported as '--quiet' and '--bogus=3' as '--bogus'.
  const std::string name = arg.substr(0, arg.find('='));
  if (code == ':') return name + " needs a value";
  // getopt_long sets optopt to the table value when a no_argument option is given '=value'; an
  // unknown option leaves it below 256, e.g. 'x' for '-x'.
  if (optopt >= kLoad) return option_name(optopt) + " takes no value";
  return "unknown option '" + name + "'";
}

// Checks what no single option can. The *_given flags let these checks react only to options
// actually written, never to defaults.
void check_combination(const Options& o) {
  if (o.image.empty()) throw UsageError("no image given");
  if (o.gif_every_given && o.gif.empty()) throw UsageError("--gif-every needs --gif");
  if (o.console_dir_given && !o.console) throw UsageError("--dir needs --console");
}

}  // namespace

// A '0x' or '0X' prefix followed by more text selects base 16. The digit caps (16 hex, 19 decimal)
// keep stoull from overflowing, since every 19-digit decimal number is below 2^64. '0x10' gives 16
// and ' 42 ' gives 42, while '0x', '-1', '+1', '1e3' and any 20-digit number are refused.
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

// getopt_long expects a C-style argv whose element 0 is a program name and which ends with a null
// pointer, so the words are copied behind a name. argv points into words, which must outlive the
// scan.
Options parse_args(const std::vector<std::string>& args) {
  std::vector<std::string> words{"gba-runner"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int argc = int(words.size());

  Options o;
  optind = 0;  // restart getopt's scan (glibc), so that each call parses afresh
  opterr = 0;  // its messages are ours
  int id;
  // The leading ':' makes getopt_long return ':' rather than '?' for a missing value, which
  // refusal uses to tell the two apart; 'h' gives -h as the short form of --help. GNU getopt_long
  // moves non-option words behind the options, so the image may appear anywhere and is collected
  // from optind afterwards.
  while ((id = getopt_long(argc, argv.data(), ":h", kLongOptions, nullptr)) != -1) {
    // The word just consumed: the option itself, or its value when that was given as a separate
    // word.
    const std::string arg = argv[optind - 1];
    if (id == '?' || id == ':') throw UsageError(refusal(id, arg));
    // "--frames --quiet": the next option was taken as the value.
    if (optarg && std::string(optarg).rfind("--", 0) == 0 && arg == optarg)
      throw UsageError(option_name(id) + " needs a value");
    try {
      // 'h' is mapped to kHelp, and options without a value get an empty string.
      apply_option(o, id == 'h' ? kHelp : id, optarg ? optarg : "");
    } catch (const std::invalid_argument& e) {
      throw UsageError(option_name(id) + ": " + e.what());
    }
    // --help stops parsing at once, so later mistakes and a missing image cannot turn a help
    // request into an error.
    if (o.help) return o;
  }
  // Every word left after the options is an image candidate; a second one is refused, naming both.
  for (int i = optind; i < argc; ++i) {
    if (!o.image.empty())
      throw UsageError("more than one image given ('" + o.image + "', '" + argv[i] + "')");
    o.image = argv[i];
  }
  check_combination(o);
  return o;
}

// Newlines become ';' so both separators work the same. In each step '#' starts a comment running
// to the step's end, blank steps are skipped, and the rest must be FRAME:KEYS:HOLD with decimal
// FRAME and HOLD. '7 : L + select : 2  # why' gives frame 7, KEY_L | KEY_SELECT and hold 2.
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
    // getline drops a trailing empty piece, so '1:A:' would give only two parts. Adding the empty
    // part makes it fail on HOLD instead, with the same message as other malformed steps.
    if (step.back() == ':') parts.push_back("");
    if (parts.size() != 3 || !all_digits(parts[0]) || !all_digits(parts[2]))
      throw std::invalid_argument("bad key step '" + step + "' (want FRAME:KEYS:HOLD)");
    KeyStep k;
    k.frame = parse_number(parts[0], "frame");
    k.keys = parse_keys(parts[1]);
    uint64_t hold = parse_number(parts[2], "hold");
    // HOLD is limited to 1..1000000 before narrowing to int.
    if (hold < 1 || hold > 1000000)
      throw std::invalid_argument("bad hold in key step '" + step + "'");
    k.hold = int(hold);
    steps.push_back(k);
  }
  return steps;
}

// Each step holds its keys for frames [frame, frame + hold), and overlapping steps are ORed. With
// {0,A,2} and {1,B,2}, frame 1 gives A|B, frame 2 gives B and frame 3 nothing. Every step is
// scanned on each call, so their order in the vector does not matter.
uint16_t keys_at(const std::vector<KeyStep>& steps, uint64_t frame) {
  uint16_t keys = 0;
  for (const KeyStep& s : steps)
    if (frame >= s.frame && frame < s.frame + uint64_t(s.hold)) keys |= s.keys;
  return keys;
}

}  // namespace gbaemu::cli
