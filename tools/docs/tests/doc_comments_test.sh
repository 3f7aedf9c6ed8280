# The headers' comments as doxygen reads them through doc_comments.awk: one fixture header with
# each kind of comment, and what the filter makes of it line for line.
set -u
ROOT=$1
source "$ROOT/tools/tumbler/tests/expect.sh"

INPUT=$(cat <<'HEADER'
// The module: what it owns.
// Second line of the file's description.
#pragma once

// Sets one colour of either palette.
void set_a(int index,
           int colour);
void set_b(int index, int colour);

// Alone.
void alone();

struct Record {
  int first;   // the first
               // and more about it
  // Two fields.
  int second;
  int third;
};

// A function with a body.
inline int body() {
  // inside the body
  return 1;  // one
}

// A register and its fields.
inline constexpr int REG = 0;
namespace reg {
inline constexpr int BIT = 1;
}  // namespace reg

enum Key {
  // Keys.
  KEY_A = 1,
  KEY_B = 2,
};

// Lines: the first has a comment of its own, so the others need theirs.
inline constexpr int LINE_A = 1;  // line A
inline constexpr int LINE_B = 2;
HEADER
)

EXPECTED=$(cat <<'HEADER'
/// The module: what it owns.
/// Second line of the file's description. @file
#pragma once

/** @{ */ /// Sets one colour of either palette.
void set_a(int index,
           int colour);
void set_b(int index, int colour); /** @} */

/// Alone.
void alone();

struct Record {
  int first;   ///< the first
               ///< and more about it
/** @{ */   /// Two fields.
  int second;
  int third; /** @} */
};

/// A function with a body.
inline int body() {
  // inside the body
  return 1;  // one
}

/// A register and its fields.
inline constexpr int REG = 0;
namespace reg {
inline constexpr int BIT = 1;
}  // namespace reg

enum Key {
/** @{ */   /// Keys.
  KEY_A = 1,
  KEY_B = 2, /** @} */
};

/// Lines: the first has a comment of its own, so the others need theirs.
inline constexpr int LINE_A = 1;  ///< line A
inline constexpr int LINE_B = 2;
HEADER
)

ACTUAL=$(printf '%s\n' "$INPUT" | awk -f "$ROOT/tools/docs/doc_comments.awk")
expect_eq "filtered header" "$EXPECTED" "$ACTUAL"
expect_eq "lines kept" "$(printf '%s\n' "$INPUT" | wc -l)" "$(printf '%s\n' "$ACTUAL" | wc -l)"
if [ "$EXPECTED" != "$ACTUAL" ]; then
  diff <(printf '%s\n' "$EXPECTED") <(printf '%s\n' "$ACTUAL")
fi
finish
