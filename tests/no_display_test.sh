#!/usr/bin/env bash
# The command line without a display: --help and --version work, an unknown option is one line
# on standard error with status 2, and without a display the program says so and ends with a
# non-zero status before it loads or writes anything. With a display at hand, GTK's own
# --display option opens the window on the display it names.
set -uo pipefail
program=$1
dir=$(mktemp -d)
streams=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$dir" "$streams"
}
trap cleanup EXIT
cd "$dir"
fail() { echo "FAIL: $*"; exit 1; }
nothing_written() { [ -z "$(ls -A "$dir")" ] || fail "$1: files were written: $(ls -A "$dir")"; }

# run ARGS...: sets status, out and err of the program run without a display.
run() {
  env -u DISPLAY "$program" "$@" >"$streams/out" 2>"$streams/err" </dev/null
  status=$?
  out=$(cat "$streams/out")
  err=$(cat "$streams/err")
}

run
[ "$status" -ne 0 ] || fail "exit status 0 without a display"
nothing_written "no display"
echo "$err" | grep -qi "display" || fail "no word about the display: $err"

for help in --help -h; do
  run "$help"
  [ "$status" -eq 0 ] || fail "$help: status $status ($err)"
  [ -z "$err" ] || fail "$help wrote to standard error: $err"
  echo "$out" | grep -q -- "--version" || fail "$help does not list --version: $out"
  echo "$out" | grep -q -- "--help-gtk" || fail "$help does not offer GTK's options: $out"
  nothing_written "$help"
done

run --help-gtk
[ "$status" -eq 0 ] || fail "--help-gtk: status $status"
echo "$out" | grep -q -- "--display" || fail "--help-gtk does not list --display: $out"

for version in --version -V; do
  run "$version"
  [ "$status" -eq 0 ] || fail "$version: status $status ($err)"
  [ -z "$err" ] || fail "$version wrote to standard error: $err"
  [ "$(echo "$out" | wc -l)" -eq 1 ] || fail "$version: not one line: $out"
  [[ "$out" == "vorlaxGUI 0.6 (build "*")" ]] || fail "$version: $out"
  nothing_written "$version"
done

for wrong in --bogus -q --sync-all stray; do
  run "$wrong"
  [ "$status" -eq 2 ] || fail "$wrong: status $status, expected 2"
  [ -z "$out" ] || fail "$wrong wrote to standard output: $out"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$wrong: not one line on stderr: $err"
  echo "$err" | grep -q -- "${wrong%%=*}" || fail "$wrong: the line does not name it: $err"
  nothing_written "$wrong"
done

# GTK's options are GTK's: --display names the display that could not be opened.
run --display=:4711
[ "$status" -ne 0 ] || fail "--display=:4711 gave status 0"
echo "$err" | grep -q ":4711" || fail "--display was not GTK's: $err"
nothing_written "--display"

if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null; then
  echo "no display or no xdotool: the window on --display is not tried"
  echo "command line without a display ok"
  exit 0
fi
# The window opens on the display given by --display, under the class given by --class, and an
# orderly end (SIGTERM) still ends with status 0 and writes the settings.
display=$DISPLAY
env -u DISPLAY "$program" --display "$display" --class VorlaxClassTest </dev/null >/dev/null 2>&1 &
pid=$!
found=""
for _ in $(seq 1 600); do
  if DISPLAY=$display xdotool search --classname VorlaxClassTest >/dev/null 2>&1 ||
     DISPLAY=$display xdotool search --class VorlaxClassTest >/dev/null 2>&1; then
    found=1
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$found" ] || fail "no window of class VorlaxClassTest on $display"
kill -TERM "$pid"
wait "$pid"
status=$?
pid=""
[ "$status" -eq 0 ] || fail "status $status after SIGTERM"
[ -f "$dir/vorlaxGUI.ini" ] || fail "the settings were not written at the orderly end"
echo "command line ok"
