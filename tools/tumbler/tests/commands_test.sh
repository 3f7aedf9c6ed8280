# The ./tumbler command line: help, unknown commands and options, and values that are missing or
# out of range are answered before anything is built.
set -u
ROOT=$1
source "$(dirname "$0")/expect.sh"

# run ARGS...: sets OUT (standard output and error) and STATUS.
run() {
  OUT=$("$ROOT/tumbler" "$@" 2>&1)
  STATUS=$?
}

for help in help --help -h; do
  run "$help"
  expect_eq "tumbler $help: status" 0 "$STATUS"
  expect_has "tumbler $help: text" "./tumbler test" "$OUT"
done

run
expect_eq "no command: status" 2 "$STATUS"
expect_has "no command: usage" "./tumbler run" "$OUT"

# command arguments | status | message
while IFS='|' read -r args status message; do
  read -ra words <<<"$args"
  run "${words[@]}"
  expect_eq "tumbler $args: status" "$status" "$STATUS"
  expect_has "tumbler $args: message" "$message" "$OUT"
done <<'CASES'
bogus|2|tumbler: unknown command 'bogus'
run --frames|2|--frames needs a number of frames
run --frames 0|2|--frames needs a number of frames from 1 to 9999999, not '0'
run --frames=ten|2|not 'ten'
run --frames -5|2|not '-5'
run --bogus|2|tumbler run: unknown option --bogus
console|2|usage: ./tumbler console IMAGE [--dir FOLDER]
console a.mb --dir|2|tumbler console: --dir needs a folder
console a.mb --bogus|2|tumbler console: unknown option --bogus
console a.mb b.mb|2|one image only, not 'a.mb' and 'b.mb'
console /nonexistent/a.mb|2|no image at /nonexistent/a.mb
console /etc/passwd --dir /nonexistent/folder|2|--dir /nonexistent/folder is not a folder
CASES
finish
