#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The command line without a display: --help and --version work (and a failed write of their
# text is status 1), an unknown option is one line on standard error with status 2, and without
# a display the program says so and ends with a non-zero status before it loads or writes
# anything, FILE arguments or not. With a display at hand, GTK's own --display option opens the
# window on the display it names, and --config-folder keeps every file in the configuration
# folder while FILE arguments still mean the files where the program was started.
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
  echo "$out" | grep -q -- "--auto-write" || fail "$help does not describe --auto-write: $out"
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

# A full disk under standard output: one line on standard error, status 1.
for text in --help --help-gtk --help-all --version; do
  env -u DISPLAY "$program" "$text" >/dev/full 2>"$streams/err" </dev/null
  status=$?
  err=$(cat "$streams/err")
  [ "$status" -eq 1 ] || fail "$text > /dev/full: status $status, expected 1"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$text > /dev/full: not one line: $err"
  echo "$err" | grep -q "standard output" || fail "$text > /dev/full: the line does not say so: $err"
  nothing_written "$text > /dev/full"
done

run blink.hex
[ "$status" -eq 1 ] || fail "a FILE argument without a display: status $status, expected 1: $err"
echo "$err" | grep -qi "display" || fail "a FILE argument without a display: $err"
nothing_written "FILE argument"

for wrong in --bogus -q --sync-all; do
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

# --config-folder on a new account: the folder is made (private), every file of the program
# lands there and none where it was started; the FILE arguments, relative ones too, name the
# files where it was started, and the last one that can be opened is the source file. A relative
# XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask: the folder is the one under
# the home folder, not one under wherever the program was started.
for xdg in unset relative; do
  home=$(mktemp -d)
  start=$dir/start-$xdg
  mkdir "$start"
  printf ':00000001FF\n' >"$start/first.hex"
  printf ':00000001FF\n' >"$start/second.hex"
  if [ "$xdg" = unset ]; then xdg_env=(-u XDG_CONFIG_HOME); else xdg_env=(XDG_CONFIG_HOME=config); fi
  (cd "$start" && exec env -u XDG_DATA_HOME "${xdg_env[@]}" HOME="$home" "$program" \
    --config-folder first.hex missing.hex "file://$start/second.hex" </dev/null >/dev/null \
    2>"$streams/err") &
  pid=$!
  config=$home/.config/vorlaxgui
  for _ in $(seq 1 600); do
    [ -f "$config/vorlaxGUI.ini" ] && break   # not yet: written at the end
    # Its own window: other programs under test share the display and the title.
    DISPLAY=$display xdotool search --all --pid "$pid" --name '^vorlaxGUI Vers' >/dev/null 2>&1 &&
      break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null ||
    fail "--config-folder ($xdg XDG_CONFIG_HOME): the program ended at once: $(cat "$streams/err")"
  kill -TERM "$pid"
  wait "$pid"
  status=$?
  pid=""
  err=$(cat "$streams/err")
  what="--config-folder ($xdg XDG_CONFIG_HOME)"
  [ "$status" -eq 0 ] || fail "$what: status $status after SIGTERM ($err)"
  [ -z "$err" ] || fail "$what wrote to standard error: $err"
  [ "$(stat -c %a "$config")" = 700 ] || fail "$config has mode $(stat -c %a "$config")"
  [ -f "$config/vorlaxGUI.ini" ] || fail "$what: no settings in $config"
  [ "$(ls -A "$start" | sort | tr '\n' ' ')" = "first.hex second.hex " ] ||
    fail "$what: files were written where it was started: $(ls -A "$start")"
  grep -qxF "LastSource = $start/second.hex" "$config/vorlaxGUI.ini" ||
    fail "$what: the last FILE is not the source: $(grep LastSource "$config/vorlaxGUI.ini")"
  rm -rf "$home"
done
echo "command line ok"
