#!/usr/bin/env bash
# ./run as a newcomer meets it, in a copy of the source tree: a broken build
# shows the compiler's message; a build without GoogleTest and FANN still
# builds and starts the programs; arguments reach the program; a good build
# is quiet.
#   tools/run_test.sh SOURCE_DIR
set -u
source=${1:?usage: run_test.sh SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
fail() { echo "FAIL: $*"; exit 1; }

# The files a clone holds, with the changes not yet committed; without git,
# everything but the build directories.
mkdir "$tree"
if git -C "$source" rev-parse --show-toplevel > /dev/null 2>&1; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - 2> /dev/null)
else
    tar -C "$source" --exclude='./build*' --exclude=./.git -cf - .
fi | tar -C "$tree" -xf - || fail "could not copy the source tree"

# A broken program: ./run fails and shows where and why.
cp "$tree/factwell/main.cpp" "$work/main.cpp"
echo "this line is not C++;" >> "$tree/factwell/main.cpp"
"$tree/run" factwell < /dev/null > "$work/broken.out" 2> "$work/broken.err"
status=$?
[ $status -ne 0 ] || fail "./run of a broken build ended with status 0"
grep -q "factwell/main.cpp:[0-9]*:[0-9]*: error" "$work/broken.err" ||
    { cat "$work/broken.err"; fail "./run did not show the compiler's error"; }
[ ! -s "$work/broken.out" ] || fail "./run started something from a broken build"

# A plain configure as the README shows it (the default generator, which
# makes no directory for a command's output as Ninja does), with GoogleTest
# missing, and (configured only, beside it) the benchmarks with FANN missing.
expect_configure() {  # LOG LINE
    grep -qxF -- "$2" "$1" || { cat "$1"; fail "configure did not say: $2"; }
}
plain=$work/plain
env -u CMAKE_GENERATOR cmake -S "$tree" -B "$plain" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON > "$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; fail "configure without GoogleTest failed"; }
expect_configure "$work/configure.log" "-- Tests left out: GoogleTest (libgtest-dev) not found"
cmake -S "$tree" -B "$work/benchmarks" -G Ninja -DENABLE_TESTS=OFF -DENABLE_BENCHMARKS=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_FANN=ON > "$work/benchmarks.log" 2>&1 ||
    { cat "$work/benchmarks.log"; fail "configure of the benchmarks without FANN failed"; }
expect_configure "$work/benchmarks.log" "-- glyphron_bench left out: FANN (libfann-dev) not found"
cmake --build "$work/benchmarks" --target help > "$work/targets"
grep -q '^factwell_bench:' "$work/targets" && ! grep -q '^glyphron_bench:' "$work/targets" ||
    fail "without FANN the benchmarks are not the others alone"
cp "$work/main.cpp" "$tree/factwell/main.cpp"

# A good build is quiet: what shows is the program's own output.
input='JOHN IS TALL\nWHO IS TALL?\nEXIT\nN\n'
printf "$input" | "$tree/run" factwell > "$work/run.out" 2>&1 || { cat "$work/run.out"; fail "./run factwell failed"; }
printf "$input" | "$tree/build/bin/factwell" > "$work/direct.out" 2>&1
grep -qx "JOHN IS TALL" "$work/direct.out" || { cat "$work/direct.out"; fail "factwell did not answer"; }
cmp -s "$work/run.out" "$work/direct.out" ||
    { diff "$work/direct.out" "$work/run.out"; fail "./run factwell printed more than the program"; }
[ "$("$tree/run" expert --version 2>&1)" = "expert $(sed -n 's/^project([^)]*VERSION \([0-9.]*\).*/\1/p' "$tree/CMakeLists.txt")" ] ||
    fail "./run did not pass --version to expert"

# Everything of the plain build, and no tests.
cmake --build "$plain" --parallel 8 > "$work/build.log" 2>&1 || { cat "$work/build.log"; fail "the build without GoogleTest failed"; }
[ -x "$plain/bin/glyphron" ] || fail "glyphron was not built"
[ ! -e "$plain/bin/factwell_tests" ] || fail "factwell_tests was built without GoogleTest"
(cd "$plain" && ctest -N) | grep -qx "Total Tests: 0" || fail "tests were registered without GoogleTest"

"$tree/run" nothing > /dev/null 2>&1
[ $? -eq 2 ] || fail "./run of an unknown program did not end with status 2"
echo "./run: all checks passed"
