# Shared by the tumbler tests: expect_eq WHAT EXPECTED ACTUAL records a failed expectation;
# finish exits non-zero when any failed.
FAILURES=0

expect_eq() {
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
    FAILURES=$((FAILURES + 1))
  fi
}

# expect_has WHAT NEEDLE HAYSTACK
expect_has() {
  if [[ $3 != *"$2"* ]]; then
    printf 'FAIL %s\n  expected to contain: %s\n  actual: %s\n' "$1" "$2" "$3"
    FAILURES=$((FAILURES + 1))
  fi
}

finish() {
  [ "$FAILURES" -eq 0 ] || { echo "$FAILURES expectation(s) failed"; exit 1; }
}
