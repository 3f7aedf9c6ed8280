# Counts the test cases of one CTest run and prints "PASSED FAILED".
#   awk -f count_cases.awk Testing/Temporary/LastTestsFailed.log Testing/Temporary/LastTest.log
# The first file lists the failed CTest entries ("N:name"), the second holds every entry's output.
# An entry counts the cases its output reports: GoogleTest's "[  PASSED  ] N tests." and
# "[  FAILED  ] N tests, listed below:", or an on-target image's last "N passed, N failed" line.
# An entry that reports no count is one case; a failed entry counts at least one failed case, and
# one that stopped before its count (a crash) keeps the GoogleTest cases that passed before it.

FILENAME == ARGV[1] {
  if (match($0, /^[0-9]+:/)) failed_entry[substr($0, RLENGTH + 1)] = 1
  next
}

function finish_entry() {
  if (name == "") return
  if (gtest_seen) {
    p = gtest_passed; f = gtest_failed
  } else if (summary_seen) {
    p = summary_passed; f = summary_failed
  } else {
    p = ok_lines; f = 0
  }
  if (name in failed_entry) {
    if (f == 0) f = 1
    seen_failed[name] = 1
  } else if (p + f == 0) {
    p = 1
  } else {
    p += f; f = 0  # the entry passed: its own checks accepted what it reported
  }
  passed += p; failed += f
  name = ""
}

/^[0-9]+\/[0-9]+ Testing: / {
  finish_entry()
  name = $0
  sub(/^[0-9]+\/[0-9]+ Testing: /, "", name)
  in_output = 0
  gtest_seen = summary_seen = 0
  gtest_passed = gtest_failed = summary_passed = summary_failed = ok_lines = 0
  next
}
name != "" && /^Output:$/ { in_output = 1; next }
in_output && /^<end of output>$/ { in_output = 0; next }
in_output && /^\[  PASSED  \] [0-9]+ tests?\.$/ { gtest_seen = 1; gtest_passed = $4 + 0; next }
in_output && /^\[  FAILED  \] [0-9]+ tests?, listed below:$/ { gtest_seen = 1; gtest_failed = $4 + 0; next }
in_output && /^\[       OK \] / { ok_lines++; next }
in_output && /^[0-9]+ passed, [0-9]+ failed$/ {
  summary_seen = 1; summary_passed = $1 + 0; summary_failed = $3 + 0; next
}

END {
  finish_entry()
  for (n in failed_entry) if (!(n in seen_failed)) failed++
  printf "%d %d\n", passed, failed
}
