# The totals of ./tumbler test count test cases from a CTest run's logs: GoogleTest cases,
# on-target TEST_CASEs, one case for an entry that reports none, and at least one failed case
# for every failed entry (crashed, timed out, or never run).
set -u
ROOT=$1
source "$(dirname "$0")/expect.sh"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# entry NAME OUTPUT...: one entry of LastTest.log as CTest writes it.
entry() {
  local name=$1 result=$2
  shift 2
  printf '1/9 Testing: %s\n1/9 Test: %s\nCommand: "x"\nDirectory: /x\n' "$name" "$name"
  printf '"%s" start time: now\nOutput:\n%s\n' "$name" "----------------------------------------------------------"
  printf '%s\n' "$@"
  printf '<end of output>\nTest time =   0.01 sec\n%s\n' "----------------------------------------------------------"
  printf 'Test %s.\n"%s" end time: now\n"%s" time elapsed: 00:00:00\n' "$result" "$name" "$name"
  printf '%s\n\n' "----------------------------------------------------------"
}

# totals FAILED_LIST: counts over $TMP/LastTest.log with the given failed entries.
totals() {
  printf '%s' "$1" >"$TMP/LastTestsFailed.log"
  awk -f "$ROOT/tools/tumbler/count_cases.awk" "$TMP/LastTestsFailed.log" "$TMP/LastTest.log"
}

{
  echo "Start testing: now"
  echo "----------------------------------------------------------"
  entry Suite.OneCase Passed "[ RUN      ] Suite.OneCase" "[       OK ] Suite.OneCase (0 ms)" \
    "[  PASSED  ] 1 test."
  entry runner_tests Failed "[  PASSED  ] 30 tests." "[  FAILED  ] 2 tests, listed below:" \
    "[  FAILED  ] A.b" "[  FAILED  ] A.c" " 2 FAILED TESTS"
  entry target.failing Failed "FAIL x.cpp:3: y: expected 1 (0x1), actual 2 (0x2)" "FAILED z" \
    "12 passed, 1 failed"
  entry target.crashed Failed "FAIL x.cpp:3: y" "gba-runner: emulator crashed at frame 5"
  entry target.passing Passed "starting" "3 passed, 0 failed" "7 passed, 0 failed"
  entry gtest_crash Failed "[ RUN      ] A.a" "[       OK ] A.a (1 ms)" "[ RUN      ] A.b" \
    "[       OK ] A.b (1 ms)" "[ RUN      ] A.c" "AddressSanitizer: SEGV"
  entry plain_script Passed "did something"
  entry "Params/P.Case/One  # GetParam() = 4-byte object <01-00 00-00>" Failed
  echo "End testing: now"
} >"$TMP/LastTest.log"

expect_eq "no failed entries" "58 0" "$(totals "")"
expect_eq "failed entries" "53 7" "$(totals "3:runner_tests
5:target.failing
6:target.crashed
9:gtest_crash
12:Params/P.Case/One  # GetParam() = 4-byte object <01-00 00-00>
14:never_logged
")"

printf 'Start testing: now\n----------\nEnd testing: now' >"$TMP/LastTest.log"
expect_eq "a level without tests" "0 0" "$(totals "")"
finish
