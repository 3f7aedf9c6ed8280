// The gba-runner command line, as a library so that it can be tested in-process.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gbaemu::cli {

// Exit codes.
constexpr int EXIT_OK = 0;
constexpr int EXIT_TESTS_FAILED = 1;
constexpr int EXIT_ERROR = 2;  // bad arguments or image, crash, FATAL log, frame limit

// One step of a key script: `keys` held from frame `frame` for `hold` frames.
struct KeyStep {
  uint64_t frame;
  uint16_t keys;
  int hold;
};

// Parses "FRAME:KEYS:HOLD" steps separated by ';' or newlines, KEYS being a
// '+'-joined list of A B SELECT START RIGHT LEFT UP DOWN R L (any case).
// Blank steps and '#' comments are ignored. Throws std::invalid_argument.
std::vector<KeyStep> parse_key_script(const std::string& text);
// Keys held during the frame that starts after `frame` frames have run.
uint16_t keys_at(const std::vector<KeyStep>& steps, uint64_t frame);

// "<passed> passed, <failed> failed" -> {passed, failed}.
std::optional<std::pair<uint64_t, uint64_t>> parse_summary(const std::string& line);
// "bench <name>\t<cycles>" -> {name, cycles}.
std::optional<std::pair<std::string, uint64_t>> parse_bench(const std::string& line);
// Benchmark results in the order of their first report.
using BenchResults = std::vector<std::pair<std::string, uint64_t>>;
// The JSON object {NAME: CYCLES, ...} of the results, indented by two, ending in a newline.
std::string bench_json(const BenchResults& bench);

// Runs the CLI with args (without the program name). Program log lines and
// reports go to out, diagnostics to err; a --console run reads its keys from input_fd.
// Returns the exit code.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        int input_fd = 0);

}  // namespace gbaemu::cli
