# A checkout copied to another folder builds its own sources: ./tumbler notices a build folder
# configured for another source tree and configures afresh. Also: ./tumbler run replaces the
# pictures in out/, prints the screen as text and builds only the runner, the screen reader and
# the shipped image.
# The tree here is a miniature of the project: the same tumbler script, a host build whose
# external image build copies source.txt into the "image", and a stand-in runner.
set -u
ROOT=$1
source "$(dirname "$0")/expect.sh"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
FIRST=$TMP/first
MOVED=$TMP/moved

mkdir -p "$FIRST/tools/tumbler" "$FIRST/app" "$FIRST/images"
cp "$ROOT/tumbler" "$FIRST/"
cp "$ROOT/tools/tumbler/count_cases.awk" "$FIRST/tools/tumbler/"
echo "0:A:1" >"$FIRST/app/demo.keys"
echo first >"$FIRST/source.txt"
cat >"$FIRST/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(miniature NONE)
include(ExternalProject)
ExternalProject_Add(gba_images
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/images
  BINARY_DIR ${CMAKE_BINARY_DIR}/gba
  CMAKE_ARGS -DOUT=${CMAKE_BINARY_DIR} -DSOURCE=${PROJECT_SOURCE_DIR}/source.txt
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  STEP_TARGETS configure)
add_custom_target(gba-runner ALL
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/runner ${CMAKE_BINARY_DIR}/tools/runner/gba-runner)
add_custom_target(gba-screen ALL
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/screen ${CMAKE_BINARY_DIR}/tools/screentext/gba-screen)
add_custom_target(host_tests ALL COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/tests-built)
CMAKE
cat >"$FIRST/images/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(images NONE)
add_custom_command(OUTPUT ${OUT}/gba_tumbler.mb
  COMMAND ${CMAKE_COMMAND} -E copy ${SOURCE} ${OUT}/gba_tumbler.mb DEPENDS ${SOURCE})
add_custom_target(gba_tumbler ALL DEPENDS ${OUT}/gba_tumbler.mb)
add_custom_target(target_tests ALL COMMAND ${CMAKE_COMMAND} -E touch ${OUT}/target-tests-built)
add_custom_target(objects_demo ALL COMMAND ${CMAKE_COMMAND} -E touch ${OUT}/objects-demo-built)
CMAKE
cat >"$FIRST/runner" <<'RUNNER'
#!/usr/bin/env bash
# Writes the files that --shot FRAME:PATH and --gif PATH name.
while [ $# -gt 0 ]; do
  case $1 in
    --shot) echo shot >"${2#*:}"; shift ;;
    --gif) echo gif >"$2"; shift ;;
  esac
  shift
done
RUNNER
chmod +x "$FIRST/runner"
printf '#!/usr/bin/env bash\necho "the dice screen as text"\n' >"$FIRST/screen"
chmod +x "$FIRST/screen"

"$FIRST/tumbler" build >"$TMP/first.log" 2>&1
expect_eq "first build: status" 0 "$?"
expect_eq "first build: the image" first "$(cat "$FIRST/build/gba_tumbler.mb" 2>&1)"

cp -a "$FIRST" "$MOVED"
echo moved >"$MOVED/source.txt"
OUT=$("$MOVED/tumbler" build 2>&1)
expect_eq "moved build: status" 0 "$?"
expect_has "moved build: says why it configures" "build/ was configured for $FIRST" "$OUT"
expect_eq "moved build: the image from the moved sources" moved "$(cat "$MOVED/build/gba_tumbler.mb")"
expect_eq "first tree: unchanged" first "$(cat "$FIRST/build/gba_tumbler.mb")"
OUT=$("$MOVED/tumbler" build 2>&1)
expect_eq "second moved build: keeps its build folder" "" "$(grep "configured for" <<<"$OUT")"

# A fresh checkout: run builds the runner, the screen reader and the image, not the tests.
rm -rf "$MOVED/build"
mkdir -p "$MOVED/out"
touch "$MOVED/out/old.png" "$MOVED/out/old.gif" "$MOVED/out/notes.txt"
echo again >"$MOVED/source.txt"
OUT=$("$MOVED/tumbler" run --frames 5 2>&1)
expect_eq "run: status" 0 "$?"
expect_has "run: prints the screen as text" "the dice screen as text" "$OUT"
expect_eq "run: out/ holds this run's pictures and the other files" \
  "end.png intro.png middle.png notes.txt objects.gif objects.png run.gif start.png" "$(cd "$MOVED/out" && echo *)"
expect_eq "run: the image rebuilt" again "$(cat "$MOVED/build/gba_tumbler.mb")"
expect_eq "run: no tests built" "" "$(cd "$MOVED/build" && ls tests-built target-tests-built 2>/dev/null)"
finish
