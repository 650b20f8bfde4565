#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds and runs every test: the normal build under its own X server (Xvfb), then the same
# unit and GUI tests and one end-to-end test built with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target (built by clang) for a bounded time. Any
# failure or sanitizer report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)

run_ctest() {  # build directory, extra ctest arguments...
  local dir=$1; shift
  mkdir -p "$dir/test-home/.local/share"
  # A private HOME keeps the file choosers' recently-used list out of the user's. Without
  # -noreset the server resets whenever its last client leaves, and a test that connects just
  # then is refused.
  # Absolute: the tests change their working directory.
  HOME="$(cd "$dir" && pwd)/test-home" xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

echo "== build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLAX_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
echo "== display-free tests, without a display"
mkdir -p build/test-home/.local/share
HOME="$root/build/test-home" env -u DISPLAY ctest --test-dir build --output-on-failure -j "$jobs" -L unit
echo "== tests under Xvfb"
run_ctest build -LE unit

if [ "${VORLAX_SKIP_HARDENING:-0}" != 1 ]; then
  echo "== sanitizer build"
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVORLAX_SANITIZE=ON >/dev/null
  cmake --build build-asan -j "$jobs"
  echo "== sanitizer tests, leak detection on"
  # What the toolkit and its libraries keep for the life of the process (GTK, GLib, fontconfig,
  # Pango, the X libraries) is no leak of ours: tests/sanitizer/leaks.supp names it. The
  # suppressions match a frame of the stack where the memory was taken, and the toolkit's
  # libraries keep no frame pointers: the slow unwinder sees the whole stack.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0
  export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/leaks.supp:print_suppressions=0"
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  # The end-to-end tests but one: the runs test, which ends runs every way they can end.
  run_ctest build-asan -LE e2e
  run_ctest build-asan -R '^e2e_runs$'
  unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
  echo "== fuzz build (clang, libFuzzer)"
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DVORLAX_FUZZ=ON >/dev/null
  cmake --build build-fuzz --target fuzz_targets -j "$jobs"
  echo "== fuzzing, ${VORLAX_FUZZ_SECONDS:-60} s a target"
  ctest --test-dir build-fuzz -L fuzz --output-on-failure -j "$jobs"
fi
echo "== all tests passed"
