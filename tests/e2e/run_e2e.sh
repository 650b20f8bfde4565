#!/usr/bin/env bash
# End-to-end test of the built vorlaxgui: runs it as a separate process under Xvfb, drives it
# with synthetic X input only and checks what a user or the file system sees afterwards.
# Usage: bash run_e2e.sh PATH_TO_vorlaxgui PATH_TO_vorlax
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 PATH_TO_vorlaxgui PATH_TO_vorlax" >&2
  exit 2
fi
GUI_BIN=$(readlink -f "$1")
SIM_BIN=$(readlink -f "$2")
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD_DIR=$(dirname "$GUI_BIN")
OUT="$BUILD_DIR/Testing/e2e"        # screenshots and logs of the last run
TITLE="vorlaxGUI Vers.0.6"
T0=$SECONDS

for tool in xdotool cc Xvfb; do
  command -v "$tool" >/dev/null || { echo "e2e: '$tool' is missing (scripts/install-deps.sh)"; exit 1; }
done
[ -x "$GUI_BIN" ] || { echo "e2e: no program at $GUI_BIN"; exit 1; }
[ -x "$SIM_BIN" ] || { echo "e2e: no simulator at $SIM_BIN"; exit 1; }

rm -rf "$OUT"
mkdir -p "$OUT"
WORK=$(mktemp -d /tmp/vorlax-e2e.XXXXXX)
mkdir -p "$WORK/home/.local/share" "$WORK/bin"

GUI_PID=""
XVFB_PID=""
SLEEPER_PIDS=""
STEP="setting up"
SHOT_NO=0

# Tool processes of the SIGTERM step that the program should have ended.
kill_leftover_sleepers() {
  local pid
  for pid in $SLEEPER_PIDS; do kill "$pid" 2>/dev/null; done
}

cleanup() {
  if [ -n "$GUI_PID" ] && kill -0 "$GUI_PID" 2>/dev/null; then
    kill "$GUI_PID" 2>/dev/null
    sleep 0.5
    kill -9 "$GUI_PID" 2>/dev/null
  fi
  kill_leftover_sleepers
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

step() {
  STEP=$*
  printf '[%3ds] == %s\n' "$((SECONDS - T0))" "$STEP"
}

# ---------------------------------------------------------------------------------------------
# The X server. The test always gets a server of its own when Xvfb is there: other tests of the
# same ctest run open windows of their own on the shared display, at the same place and with the
# same title, and the pointer must not land on them.
start_xvfb() {
  local numfile="$WORK/display-number" number="" i
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -noreset 9>"$numfile" \
    >"$OUT/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for i in $(seq 100); do
    number=$(tr -dc 0-9 <"$numfile" 2>/dev/null)
    [ -n "$number" ] && break
    sleep 0.1
  done
  if [ -z "$number" ]; then
    echo "e2e: Xvfb did not start (see $OUT/xvfb.log)"
    exit 1
  fi
  export DISPLAY=":$number"
}
start_xvfb
unset XAUTHORITY
echo "e2e: display $DISPLAY, work directory $WORK, output $OUT"

cc -O1 -Wall -Wextra -o "$WORK/bin/xhelper" "$HERE/xhelper.c" -lX11 ||
  { echo "e2e: cannot compile xhelper.c (libx11-dev)"; exit 1; }
XH="$WORK/bin/xhelper"

# The recording chown: one line per call, the arguments as a bracketed list.
CHOWN_LOG="$WORK/chown.log"
cat >"$WORK/bin/chown" <<EOF
#!/bin/sh
# Stand-in for chown: records its arguments and changes nothing.
line="["
sep=""
for a in "\$@"; do line="\$line\$sep\"\$a\""; sep=","; done
printf '%s]\n' "\$line" >>"$CHOWN_LOG"
EOF
chmod +x "$WORK/bin/chown"

ARGLOG="$WORK/args.log"
: >"$ARGLOG"

# ---------------------------------------------------------------------------------------------
# Failure reporting

shoot() {  # name: screenshot of the main window into the output folder
  SHOT_NO=$((SHOT_NO + 1))
  local file
  file=$(printf '%s/%02d-%s.ppm' "$OUT" "$SHOT_NO" "$1")
  if [ -n "${WIN:-}" ]; then "$XH" shot "$WIN" "$file" 2>/dev/null || true; fi
}

fail() {
  echo "FAILED at step: $STEP"
  printf '  %s\n' "$@"
  shoot "failure"
  [ -n "${RUN_DIR:-}" ] && [ -d "$RUN_DIR" ] && cp -r "$RUN_DIR" "$OUT/failed-run-dir" 2>/dev/null
  cp "$ARGLOG" "$OUT/args.log" 2>/dev/null
  cp "$CHOWN_LOG" "$OUT/chown.log" 2>/dev/null
  for f in "$OUT"/gui-*.err; do
    [ -s "$f" ] && { echo "  --- $f"; tail -n 20 "$f" | sed 's/^/  /'; }
  done
  echo "  screenshots and logs: $OUT"
  exit 1
}

expect_file() {  # path expected-content-file description
  if ! cmp -s "$1" "$2"; then
    echo "--- expected ($3)"; cat -A "$2"
    echo "--- found"; if [ -e "$1" ]; then cat -A "$1"; else echo "(no file $1)"; fi
    echo "--- diff"; diff "$2" "$1"
    fail "$3 differs from the expected text"
  fi
}

# wait_until TIMEOUT_SECONDS DESCRIPTION COMMAND...: polls the command every 0.1 s.
wait_until() {
  local timeout=$1 what=$2
  shift 2
  local deadline=$((SECONDS + timeout))
  while ! "$@" >/dev/null 2>&1; do
    if [ $SECONDS -ge $deadline ]; then fail "timed out after ${timeout}s waiting for: $what"; fi
    sleep 0.1
  done
}

# ---------------------------------------------------------------------------------------------
# The program under test

gui_alive() {
  [ -n "$GUI_PID" ] || return 1
  kill -0 "$GUI_PID" 2>/dev/null || return 1
  local state
  state=$(awk '{print $3}' "/proc/$GUI_PID/stat" 2>/dev/null) || return 1
  [ "$state" != Z ]
}

# Child processes of the program that are still running (not zombies), as "pid comm" lines.
gui_children() {
  ps -o pid=,stat=,comm= --ppid "$GUI_PID" 2>/dev/null | awk '$2 !~ /^Z/ {print $1, $3}'
}
tool_running() { gui_children | grep -q .; }
tool_idle() { ! tool_running; }

find_window() {  # prints the id of the one visible main window
  local ids
  ids=$(xdotool search --onlyvisible --name "^${TITLE//./\\.}\$" 2>/dev/null) || return 1
  [ "$(printf '%s\n' "$ids" | grep -c .)" -eq 1 ] || return 1
  printf '%s\n' "$ids"
}

# start_gui DIR NAME [VAR=VALUE...]: starts the program in DIR and waits until its window is
# mapped and painted; sets WIN, WX/WY (window origin) and PX/PY (origin of the tab pages).
start_gui() {
  local dir=$1 name=$2
  shift 2
  RUN_DIR=$dir
  RUN_NAME=$name
  ( cd "$dir" && exec env HOME="$WORK/home" PATH="$WORK/bin:$PATH" NO_AT_BRIDGE=1 \
      VORLAX_SIM_ARGLOG="$ARGLOG" "$@" "$GUI_BIN" </dev/null \
      >"$OUT/gui-$name.out" 2>"$OUT/gui-$name.err" ) &
  GUI_PID=$!
  local deadline=$((SECONDS + 20))
  WIN=""
  while [ -z "$WIN" ]; do
    gui_alive || fail "the program ended during start-up"
    [ $SECONDS -ge $deadline ] && fail "no visible window titled '$TITLE' within 20 s"
    WIN=$(find_window) || WIN=""
    [ -z "$WIN" ] && sleep 0.1
  done
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  WX=$X
  WY=$Y
  # The start-up probe pumps no events, so the window is painted only after it; the tab page
  # origin is measured from the white inside of SourceFileEntry (page x 20, y 30, a 2 pixel
  # border under the default theme), once it is painted.
  local corner=""
  deadline=$((SECONDS + 20))
  while [ -z "$corner" ]; do
    [ $SECONDS -ge $deadline ] && fail "the window was not painted within 20 s"
    corner=$("$XH" white-corner "$WIN" 200 0 2>/dev/null) || corner=""
    [ -z "$corner" ] && sleep 0.1
  done
  read -r cx cy <<<"$corner"
  PX=$((cx - 22))
  PY=$((cy - 32))
  if [ "$PX" -lt 0 ] || [ "$PX" -gt 10 ] || [ "$PY" -lt 15 ] || [ "$PY" -gt 60 ]; then
    fail "implausible tab page origin $PX,$PY (white corner of SourceFileEntry at $corner)"
  fi
  wait_until 20 "the start-up probe to end" tool_idle
  sleep 0.3
}

# Asks the window to close, as a window manager would.
close_request() { "$XH" delete "$WIN" || fail "could not send WM_DELETE_WINDOW"; }

# Closes the window and waits for the program to end with status 0.
close_gui() {
  close_request
  local deadline=$((SECONDS + 15))
  while gui_alive; do
    [ $SECONDS -ge $deadline ] && fail "the program still runs 15 s after the close request"
    sleep 0.1
  done
  wait "$GUI_PID"
  local status=$?
  GUI_PID=""
  WIN=""
  [ "$status" -eq 0 ] || fail "exit status $status after the close request, expected 0"
}

# click_page X Y W H: clicks the middle of a widget given by its page coordinates.
click_page() {
  local x=$((WX + PX + $1 + $3 / 2)) y=$((WY + PY + $2 + $4 / 2))
  xdotool mousemove "$x" "$y" sleep 0.1 click 1
}
# The tab row: the first tab ("Burning") always starts at the left edge.
click_burning_tab() { xdotool mousemove $((WX + 20)) $((WY + PY / 2)) sleep 0.1 click 1; sleep 0.3; }
# Ctrl+Page Down moves the notebook one tab to the right from any widget of the Burning tab.
to_settings_tab() {
  click_burning_tab
  click_page 20 30 390 30          # SourceFileEntry takes the focus
  xdotool key ctrl+Next
  sleep 0.3
}
# Parks the pointer over the console, where it highlights nothing and keeps the keyboard.
park_pointer() { xdotool mousemove $((WX + PX + 200)) $((WY + PY + 380)); sleep 0.1; }

# ---------------------------------------------------------------------------------------------
# Expected files

# The settings file as the first exit writes it (a line with an empty value ends in "= ").
first_exit_ini() {  # xpos ypos source firmw writehex pic family socket path show owner
  printf '[Window]\nXpos = %s\nYpos = %s\n' "$1" "$2"
  printf '[LastHEX]\nLastSource = %s\nLastFirmw = %s\nLastWriteHEX = %s\n' "$3" "$4" "$5"
  printf '[LastPIC]\nLastPIC = %s\nLastPICFamily = %s\nLastPICSOCKET = %s\n' "$6" "$7" "$8"
  printf '[vorlax]\nPath2vorlax = %s\n' "$9"
  printf '[Misc]\nDisplayHEX_Reading = %s\nOwner = %s\n' "${10}" "${11}"
}

# ===============================================================================================
step "first run in an empty directory: the window, the console, the close request"
A="$WORK/first"
mkdir -p "$A"
start_gui "$A" first
park_pointer
shoot "first-run"
# Without a tool the console holds "Searching for vorlax ..." and "vorlax not found!" in its
# first rows: dark text pixels in the top of the console picture (page 10,300, 530 x 150).
dark=$("$XH" dark "$WIN" $((PX + 10)) $((PY + 300)) 530 30 100)
[ "$dark" -gt 50 ] || fail "the first rows of the console hold $dark dark pixels, expected text"
close_gui

step "first exit: vorlaxGUI.ini with the first-exit layout, picDB.ini empty"
first_exit_ini 100 100 "" "" "" -1 -1 0 . 1 "" >"$WORK/expected.ini"
expect_file "$A/vorlaxGUI.ini" "$WORK/expected.ini" "vorlaxGUI.ini after the first run"
[ -f "$A/picDB.ini" ] || fail "picDB.ini was not written at exit"
[ -s "$A/picDB.ini" ] && fail "picDB.ini holds $(wc -c <"$A/picDB.ini") bytes, expected none"
[ "$(ls -A "$A" | sort | tr '\n' ' ')" = "picDB.ini vorlaxGUI.ini " ] ||
  fail "the working directory holds: $(ls -A "$A" | tr '\n' ' '), expected only the two INI files"

step "second run: the owner typed on the Settings tab is saved"
start_gui "$A" second
to_settings_tab
click_page 380 200 150 30          # OwnerEntry
xdotool type --delay 30 "owner"
sleep 0.2
shoot "owner-typed"
close_gui
first_exit_ini 100 100 "" "" "" -1 -1 0 . 1 owner >"$WORK/expected.ini"
expect_file "$A/vorlaxGUI.ini" "$WORK/expected.ini" "vorlaxGUI.ini after typing the owner"

step "third run: the settings are restored and written back unchanged"
start_gui "$A" third
close_gui
expect_file "$A/vorlaxGUI.ini" "$WORK/expected.ini" "vorlaxGUI.ini after a run without changes"

echo "e2e: all steps passed in $((SECONDS - T0)) s"
