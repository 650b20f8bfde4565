#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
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

for tool in xdotool cc; do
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
if command -v Xvfb >/dev/null; then
  start_xvfb
  unset XAUTHORITY
elif [ -z "${DISPLAY:-}" ]; then
  echo "e2e: neither Xvfb nor a DISPLAY"
  exit 1
fi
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
  "$XH" shot root "$OUT/failure-screen.ppm" 2>/dev/null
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
    if [ "$(wc -l <"$2")" -le 40 ]; then   # short files in full, with line ends shown
      echo "--- expected ($3)"; cat -A "$2"
      echo "--- found"; if [ -e "$1" ]; then cat -A "$1"; else echo "(no file $1)"; fi
    fi
    [ -e "$1" ] || fail "$3: no file $1"
    echo "--- diff expected found"; diff "$2" "$1" | head -n 60
    cp "$2" "$OUT/expected-$(basename "$1")"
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

# Child processes of the program that are still running (not zombies), as "pid comm" lines;
# read from /proc, so that no ps is needed.
gui_children() {
  local f line fields
  for f in /proc/[0-9]*/stat; do
    line=$(cat "$f" 2>/dev/null) || continue
    fields=${line##*) }              # state, parent, ...: after the last ")" of the name
    set -- $fields
    if [ "${2:-}" = "$GUI_PID" ] && [ "$1" != Z ]; then
      local name=${line#*(}
      echo "${line%% *} ${name%)*}"
    fi
  done
}
tool_running() { gui_children | grep -q .; }
tool_idle() { ! tool_running; }

no_window() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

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
  # border under the default theme), once it is painted; near its right end, past the text.
  local corner=""
  deadline=$((SECONDS + 20))
  while [ -z "$corner" ]; do
    [ $SECONDS -ge $deadline ] && fail "the window was not painted within 20 s"
    corner=$("$XH" white-corner "$WIN" 396 0 2>/dev/null) || corner=""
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

# await_exit WHAT: waits (15 s at most) for the program to end by itself with status 0; WHAT
# says after what ("the close request").
await_exit() {
  local deadline=$((SECONDS + 15))
  while gui_alive; do
    [ $SECONDS -ge $deadline ] && fail "the program still runs 15 s after $1"
    sleep 0.1
  done
  wait "$GUI_PID"
  local status=$?
  GUI_PID=""
  WIN=""
  [ "$status" -eq 0 ] || fail "exit status $status after $1, expected 0"
}

# Closes the window and waits for the program to end with status 0.
close_gui() {
  close_request
  await_exit "the close request"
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

step "third run: a device operation without a tool brings up the \"Error!\" box"
start_gui "$A" third
click_page 290 220 120 25          # EraseButton: ./vorlax does not exist here
wait_until 10 "the message box \"Error!\"" xdotool search --onlyvisible --name '^Error!$'
shoot "error-box"
sleep 0.3
xdotool key Return                 # OK is the only button
wait_until 10 "the message box to close" no_window '^Error!$'
gui_alive || fail "the program ended after the message box"
[ -s "$ARGLOG" ] && fail "a tool was run although there is none: $(cat "$ARGLOG")"
close_gui
expect_file "$A/vorlaxGUI.ini" "$WORK/expected.ini" "vorlaxGUI.ini after a run without changes"

# ===============================================================================================
# Runs with the simulator as the tool, in a directory of its own.
B="$WORK/bench"
TOOL_DIR="$WORK/tool"
HEX_DIR="$WORK/hex files"           # a blank in the path: it must arrive as one argument
mkdir -p "$B" "$TOOL_DIR" "$HEX_DIR"
cp "$SIM_BIN" "$TOOL_DIR/vorlax"
: >"$TOOL_DIR/vorlax-sim.ini"       # as in the demo: the simulator keeps its state beside itself
cp "$HERE/fixtures/source.hex" "$HEX_DIR/source.hex"
SOURCE="$HEX_DIR/source.hex"
READ_TARGET="$HEX_DIR/read back.hex"
# A settings file written by hand: its comment and key order survive, missing keys are added.
{
  printf '; settings for the end-to-end run\n'
  printf '[vorlax]\nPath2vorlax = %s\n' "$TOOL_DIR"
  printf '[Misc]\nOwner = owner\n'
} >"$B/vorlaxGUI.ini"

# What a synchronisation makes of the simulator's listing: one "name<TAB>pins<TAB>family" line
# per device in listing order, by the rules of the device list (the header line "Database ..."
# and the line after it, device lines starting with "PIC" or "dsPIC", the family from the line,
# PIC16LF parts in "PIC16L", the pin count from the last three characters).
( cd "$WORK" && "$SIM_BIN" --list ) >"$WORK/listing.txt" 2>/dev/null ||
  fail "the simulator does not list its devices"
awk '
  { line = $0
    if (index(line, "Database")) { if ((getline line) <= 0) line = ""; listing = 1 }
    if (!listing || line == "") next
    if (substr(line, 1, 3) != "PIC" && substr(line, 1, 5) != "dsPIC") next
    blank = index(line, " "); name = blank ? substr(line, 1, blank - 1) : line
    if (index(line, "PIC18F") && index(line, "K")) family = "PIC18FxxKxx"
    else if (index(line, "PIC18LF") && index(line, "K")) family = "PIC18LFxxKxx"
    else if (index(line, "PIC16LF")) family = "PIC16L"
    else { f = index(line, "F"); family = f ? substr(line, 1, f - 1) : "" }
    tail = substr(line, length(line) - 2); sub(/^[ \t]+/, "", tail)
    pins = 0
    if (match(tail, /^[-+]?[0-9]+/)) pins = substr(tail, RSTART, RLENGTH) + 0
    printf "%s\t%d\t%s\n", name, pins, family }' "$WORK/listing.txt" >"$WORK/devices.tsv"
[ "$(wc -l <"$WORK/devices.tsv")" -gt 20 ] || fail "the simulator lists fewer than 20 devices"

# picDB.ini as the exit writes it: one group per family (names compared without case, a later
# run of a family appended to its group), "name = pins" lines.
awk -F '\t' '
  { g = tolower($3)
    if (!(g in group)) { group[g] = ++groups; title[groups] = $3 }
    i = group[g]; k = i SUBSEP tolower($1)
    if (!(k in slot)) { slot[k] = ++count[i]; }
    key[i, slot[k]] = $1; value[i, slot[k]] = $2 }
  END { for (i = 1; i <= groups; ++i) {
          if (title[i] != "") print "[" title[i] "]"
          for (j = 1; j <= count[i]; ++j) print key[i, j] " = " value[i, j] } }' \
  "$WORK/devices.tsv" >"$WORK/expected-picDB.ini"

family_items() {  # the items of FamilyCombo: each family once, where its first device is
  awk -F '\t' '$3 == "" && !listed { next }
    !($3 in seen) { seen[$3]; print $3; listed = 1 }' "$WORK/devices.tsv"
}
family_index() { family_items | awk -v f="$1" '$0 == f { print NR - 1; exit }'; }
type_index() {  # family name: index of the name among the types of the family
  awk -F '\t' -v f="$1" -v n="$2" '$3 == f { if ($1 == n) { print i; exit } ++i }' \
    "$WORK/devices.tsv"
}
PIC16_INDEX=$(family_index PIC16)
PIC18L_INDEX=$(family_index PIC18L)
F628A_INDEX=$(type_index PIC16 PIC16F628A)
F628_INDEX=$(type_index PIC16 PIC16F628)
for v in PIC16_INDEX PIC18L_INDEX F628A_INDEX F628_INDEX; do
  [ -n "${!v}" ] || fail "the listing of the simulator lacks a device or family the test needs ($v)"
done
[ "$PIC18L_INDEX" -gt "$PIC16_INDEX" ] || fail "expected the family PIC18L after PIC16"

arglog_lines() { wc -l <"$ARGLOG"; }
# Whether the argument log has more lines than $1: a probe that reads the log each time it runs.
arglog_grew() { [ "$(arglog_lines)" -gt "$1" ]; }
# run_action NAME X Y W H EXPECTED-ARGUMENT-LINE: clicks an action button and checks the one
# argument vector the tool received.
run_action() {
  local name=$1 expected=$6 before
  before=$(arglog_lines)
  click_page "$2" "$3" "$4" "$5"
  wait_until 30 "the tool run of $name to start" arglog_grew "$before"
  wait_until 20 "the tool run of $name to end" tool_idle
  sleep 0.3
  check_new_args "$before" "$expected" "$name"
}
check_new_args() {  # lines-before expected-line name
  local got
  got=$(tail -n +"$(($1 + 1))" "$ARGLOG")
  [ "$got" = "$2" ] || fail "$3: the tool received" "  $got" "expected" "  $2"
}
# pick_with_keys X Y W H COUNT: focuses a combo box (a click opens its list, Escape closes it
# and leaves the focus there) and steps its selection COUNT times down (up when negative).
pick_with_keys() {
  local n=$5 key=Down
  click_page "$1" "$2" "$3" "$4"
  sleep 0.5
  xdotool key Escape
  sleep 0.2
  if [ "$n" -lt 0 ]; then key=Up; n=$((-n)); fi
  local i
  for ((i = 0; i < n; ++i)); do xdotool key "$key"; sleep 0.05; done
  sleep 0.3
}
# choose_file TITLE PATH: types a full path into the open file chooser and accepts it.
choose_file() {
  local pattern="^$1\$"
  wait_until 10 "the file chooser \"$1\"" xdotool search --onlyvisible --name "$pattern"
  # A chooser that opens on "Recently Used" switches to a folder at the first key typed into its
  # location field and drops what follows meanwhile: so a "/" first, a pause, then Ctrl+A and
  # the whole path over it.
  sleep 0.5
  xdotool key ctrl+l
  sleep 0.5
  xdotool type "/"
  sleep 1
  xdotool key ctrl+a
  xdotool type --delay 40 "$2"
  sleep 0.5
  xdotool key Return
  wait_until 10 "the file chooser \"$1\" to close" no_window "$pattern"
  sleep 0.3
}
tab_row_edge() {  # how far the tab labels reach along the tab row
  "$XH" right-edge "$WIN" 0 2 570 $((PY - 4)) 100
}
edge_above() { [ "$(tab_row_edge)" -gt "$1" ]; }
edge_below() { [ "$(tab_row_edge)" -lt "$1" ]; }

step "simulator as the tool: start-up with a hand-written settings file"
start_gui "$B" tool
park_pointer
TABS3_EDGE=$(tab_row_edge)
shoot "tool-start"

step "sync GUI-DB with vorlax (Settings tab)"
to_settings_tab
run_action "the sync" 10 90 250 30 '["--list"]'
sleep 0.5
shoot "after-sync"

step "family and type chosen with the keyboard; the type proposes its socket"
click_burning_tab
pick_with_keys 190 100 130 30 "$PIC16_INDEX"        # from the first family to PIC16
pick_with_keys 20 100 160 30 $((F628A_INDEX + 1))    # from no type to PIC16F628A (18 pins)
shoot "pic16f628a-selected"

step "Load HEX-File: the file chooser, the source path and a HEX tab"
click_page 420 30 130 30
choose_file "Please select HEX-File!" "$SOURCE"
park_pointer
wait_until 5 "a new tab in the tab row" edge_above $((TABS3_EDGE + 10))
TABS4_EDGE=$(tab_row_edge)
[ "$TABS4_EDGE" -gt $((TABS3_EDGE + 10)) ] ||
  fail "no new tab in the tab row: labels reach x=$TABS4_EDGE, with three tabs x=$TABS3_EDGE"
shoot "hex-loaded"

step "Write PIC"
run_action "Write PIC" 20 220 120 25 "[\"--write\",\"--SOCKET\",\"18\",\"-F16\",\"--IN\",\"$SOURCE\"]"
[ -s "$TOOL_DIR/vorlax-sim.ini" ] || fail "the simulator wrote no state file in the tool directory"

step "Compare PIC"
run_action "Compare PIC" 155 220 120 25 "[\"--compare\",\"--SOCKET\",\"18\",\"-F16\",\"--IN\",\"$SOURCE\"]"

step "Read PIC: the save chooser, chown with the owner, the file read and its tab in front"
before=$(arglog_lines)
click_page 20 250 120 25
choose_file "Please select a File to read into!" "$READ_TARGET"
wait_until 30 "the read run to start" arglog_grew "$before"
wait_until 20 "the read run to end" tool_idle
check_new_args "$before" "[\"--read\",\"--SOCKET\",\"18\",\"-F16\",\"--OUT\",\"$READ_TARGET\"]" "Read PIC"
wait_until 10 "chown to be called" test -s "$CHOWN_LOG"
sleep 0.3
[ "$(cat "$CHOWN_LOG")" = "[\"-h\",\"owner:owner\",\"$READ_TARGET\"]" ] ||
  fail "chown received" "  $(cat "$CHOWN_LOG")" "expected" "  [\"-h\",\"owner:owner\",\"$READ_TARGET\"]"
[ -s "$READ_TARGET" ] || fail "the simulator wrote no file at $READ_TARGET"
# The words written from source.hex (0x3000, 0x2800) come back first.
head -n 1 "$READ_TARGET" | grep -q '^:1000000000300028' ||
  fail "the file read back does not start with the written words: $(head -n 1 "$READ_TARGET")"
park_pointer
wait_until 5 "a tab for the file read" edge_above $((TABS4_EDGE + 10))
TABS5_EDGE=$(tab_row_edge)
[ "$TABS5_EDGE" -gt $((TABS4_EDGE + 10)) ] ||
  fail "no tab for the file read: labels reach x=$TABS5_EDGE, before x=$TABS4_EDGE"
# The HEX tab is in front: where "Reanimate" sat, its text view shows plain white (its lines
# of 43 characters end further left).
white=$("$XH" white "$WIN" $((PX + 360)) $((PY + 220)) 100 25)
[ "$white" -eq 2500 ] || fail "the tab of the file read is not in front ($white of 2500 pixels white)"
shoot "read-tab-in-front"

step "Escape closes the HEX tabs one by one, and only those"
xdotool key Escape
wait_until 5 "the tab row to lose the last tab" edge_below "$TABS5_EDGE"
sleep 0.3
edge=$(tab_row_edge)
[ "$edge" -gt $((TABS3_EDGE + 10)) ] ||
  fail "after one Escape the tab labels reach x=$edge; expected between $TABS3_EDGE and $TABS5_EDGE"
xdotool key Escape
wait_until 5 "the tab row to lose the other HEX tab" edge_below $((TABS3_EDGE + 4))
sleep 0.3
edge=$(tab_row_edge)
[ "$edge" -le $((TABS3_EDGE + 3)) ] ||
  fail "after two Escapes the tab labels reach x=$edge, expected the three fixed tabs (x=$TABS3_EDGE)"
xdotool key Escape                  # the Info tab is current now: nothing happens
sleep 0.5
edge=$(tab_row_edge)
[ "$edge" -le $((TABS3_EDGE + 3)) ] && [ "$edge" -gt $((TABS3_EDGE - 30)) ] ||
  fail "Escape on a fixed tab changed the tab row (labels reach x=$edge, expected $TABS3_EDGE)"
shoot "hex-tabs-closed"

step "Test Blank, Erase PIC, Remove CP, Run PIC"
click_burning_tab
run_action "Test Blank" 155 250 120 25 '["--blank","--SOCKET","18","-F16"]'
run_action "Erase PIC" 290 220 120 25 '["--erase","--SOCKET","18","-F16"]'
run_action "Remove CP" 290 250 120 25 '["--remove","--SOCKET","18","-F16"]'
run_action "Run PIC" 425 250 120 25 '["--run","--SOCKET","18","-F16","--PIC","PIC16F628A"]'

step "Write PIC with the type forced"
click_page 30 140 240 30            # ForceTypeCheck: ticked
sleep 0.2
run_action "forced Write PIC" 20 220 120 25 "[\"--write\",\"--SOCKET\",\"18\",\"-F16\",\"--PIC\",\"PIC16F628A\",\"--IN\",\"$SOURCE\"]"
click_page 30 140 240 30            # and cleared again
sleep 0.2

step "autodetect with Yes: family and type follow the detected PIC16F628A"
pick_with_keys 190 100 130 30 $((PIC18L_INDEX - PIC16_INDEX))   # PIC18L: no family switch
before=$(arglog_lines)
click_page 450 100 100 30
wait_until 10 "the question \"PIC Typ\"" xdotool search --onlyvisible --name '^PIC Typ$'
check_new_args "$before" '["--auto","--SOCKET","18"]' "Autodetect"
shoot "autodetect-question"
sleep 0.3
xdotool key Return                  # Yes has the focus
wait_until 10 "the question to close" no_window '^PIC Typ$'
wait_until 20 "the detection run to end" tool_idle
sleep 0.5
shoot "autodetect-done"

step "close: settings and the device database as the user left them"
close_gui
{
  printf '; settings for the end-to-end run\n'
  printf '[vorlax]\nPath2vorlax = %s\n' "$TOOL_DIR"
  printf '[Misc]\nOwner = owner\nDisplayHEX_Reading = 1\n'
  printf '[Window]\nXpos = 100\nYpos = 100\n'
  printf '[LastHEX]\nLastSource = %s\nLastFirmw = \nLastWriteHEX = %s\n' "$SOURCE" "$READ_TARGET"
  # The detected PIC16F628A itself, not the PIC16F628 beside it in the list.
  printf '[LastPIC]\nLastPIC = %s\nLastPICFamily = %s\nLastPICSOCKET = 2\n' \
    "$F628A_INDEX" "$PIC16_INDEX"
} >"$WORK/expected-bench.ini"
expect_file "$B/vorlaxGUI.ini" "$WORK/expected-bench.ini" "vorlaxGUI.ini after the simulator run"
expect_file "$B/picDB.ini" "$WORK/expected-picDB.ini" "picDB.ini after the sync"
# A few lines written out by hand, in case the listing and the rules above drift together.
grep -qx 'PIC16F628A = 18' "$B/picDB.ini" || fail "picDB.ini lacks the line PIC16F628A = 18"
[ "$(grep -c '^\[PIC18\]$' "$B/picDB.ini")" -eq 1 ] || fail "picDB.ini holds the group PIC18 not exactly once"

# ===============================================================================================
step "clicks made while the tool runs are discarded; a close request asks and keeps the run"
# Every line of the simulator now takes 0.3 s, so a blank test lasts about four seconds.
start_gui "$B" slow VORLAX_SIM_DELAY_MS=300 VORLAX_SIM_EXTRA_LINES=6
before=$(arglog_lines)
click_page 155 250 120 25           # Test Blank
wait_until 30 "the blank test to start" arglog_grew "$before"
sleep 0.3
click_page 290 220 120 25           # Erase PIC, during the run
sleep 0.2
close_request                       # and a close request, during the run
sleep 0.2
tool_running || fail "the blank test ended before the click and the close request were made"
stop_question() { xdotool search --onlyvisible --name '^Quit vorlaxGUI\?$' >/dev/null 2>&1; }
wait_until 10 "the question whether to stop the run" stop_question
wait_until 20 "the blank test to end" tool_idle
stop_question || fail "the question box went with the run"
xdotool key Return                  # the default answer keeps the run (over by now)
wait_until 10 "the question to close" no_window '^Quit vorlaxGUI\?$'
sleep 1.5                           # room for a wrongly kept event to start something
check_new_args "$before" '["--blank","--SOCKET","18","-F16"]' "the run with discarded input"
gui_alive || fail "the program ended: the close request made during the run was not discarded"
find_window >/dev/null || fail "the window is gone after the close request made during the run"
shoot "after-discarded-input"

step "close for real: exit status 0, settings and database unchanged by the restart"
close_gui
expect_file "$B/vorlaxGUI.ini" "$WORK/expected-bench.ini" "vorlaxGUI.ini after the restart"
expect_file "$B/picDB.ini" "$WORK/expected-picDB.ini" "picDB.ini after the restart"

# ===============================================================================================
step "SIGTERM while a tool runs that never ends: the orderly end"
C="$WORK/term"
HANG_DIR="$WORK/hanging-tool"
mkdir -p "$C" "$HANG_DIR"
cat >"$HANG_DIR/vorlax" <<'EOF2'
#!/bin/sh
# A tool that answers the start-up probe and never ends an operation.
[ $# -eq 0 ] && exit 0
exec sleep 1000
EOF2
chmod +x "$HANG_DIR/vorlax"
printf '[vorlax]\nPath2vorlax = %s\n' "$HANG_DIR" >"$C/vorlaxGUI.ini"
start_gui "$C" term
click_page 290 220 120 25           # Erase PIC: the tool hangs
wait_until 10 "the hanging tool to start" tool_running
sleeper=$(gui_children | awk '{print $1; exit}')
SLEEPER_PIDS="$SLEEPER_PIDS $sleeper"
sleep 0.5
kill -TERM "$GUI_PID"
await_exit "SIGTERM"
sleeper_gone() {
  ! kill -0 "$sleeper" 2>/dev/null || [ "$(awk '{print $3}' "/proc/$sleeper/stat" 2>/dev/null)" = Z ]
}
wait_until 5 "the hanging tool to be ended" sleeper_gone
{
  printf '[vorlax]\nPath2vorlax = %s\n' "$HANG_DIR"
  printf '[Window]\nXpos = 100\nYpos = 100\n'
  printf '[LastHEX]\nLastSource = \nLastFirmw = \nLastWriteHEX = \n'
  printf '[LastPIC]\nLastPIC = -1\nLastPICFamily = -1\nLastPICSOCKET = 0\n'
  printf '[Misc]\nDisplayHEX_Reading = 1\nOwner = \n'
} >"$WORK/expected-term.ini"
expect_file "$C/vorlaxGUI.ini" "$WORK/expected-term.ini" "vorlaxGUI.ini after SIGTERM"
[ -f "$C/picDB.ini" ] && [ ! -s "$C/picDB.ini" ] || fail "picDB.ini after SIGTERM: expected an empty file"

# ===============================================================================================
step "SIGTERM with the \"Error!\" box open: the box closes and the orderly end follows"
D="$WORK/dialogs"
mkdir -p "$D"
start_gui "$D" term-box
click_page 290 220 120 25           # Erase PIC: ./vorlax does not exist here
wait_until 10 "the message box \"Error!\"" xdotool search --onlyvisible --name '^Error!$'
sleep 0.3
term_and_wait() {  # what: SIGTERM, then the program ends by itself with status 0
  kill -TERM "$GUI_PID"
  await_exit "SIGTERM with $1 open"
  [ -s "$D/vorlaxGUI.ini" ] || fail "no vorlaxGUI.ini written after SIGTERM with $1 open"
}
term_and_wait "the message box"

step "SIGTERM with the file chooser open: the chooser closes and the orderly end follows"
rm -f "$D/vorlaxGUI.ini"
start_gui "$D" term-chooser
click_page 420 30 130 30            # Load HEX-File
wait_until 10 "the file chooser" xdotool search --onlyvisible --name '^Please select HEX-File!$'
sleep 0.5
term_and_wait "the file chooser"

step "a tool reads a line from the terminal the program was started from"
E="$WORK/terminal"
TTY_TOOL="$WORK/tty-tool"
mkdir -p "$E" "$TTY_TOOL"
cat >"$TTY_TOOL/vorlax" <<EOF2
#!/bin/sh
# Answers the probe; an operation reads one line from its standard input, the terminal.
[ \$# -eq 0 ] && exit 0
read line
echo "read: \$line" >"$E/read.txt"
echo "got \$line"
EOF2
chmod +x "$TTY_TOOL/vorlax"
printf '[vorlax]\nPath2vorlax = %s\n' "$TTY_TOOL" >"$E/vorlaxGUI.ini"
# Runs the program with a new pseudo-terminal as its controlling terminal and standard input;
# a helper outside the program's family types "hello" and keeps the terminal open.
cat >"$WORK/bin/on-new-tty" <<'EOF2'
#!/usr/bin/env python3
import os, sys
master, slave = os.openpty()
if os.fork() == 0:
    if os.fork() == 0:
        os.close(slave)
        os.write(master, b"hello\n")
        try:
            while os.read(master, 4096):
                pass
        except OSError:
            pass
    os._exit(0)
os.wait()
os.close(master)
os.setsid()
os.close(os.open(os.ttyname(slave), os.O_RDWR))  # the first terminal opened becomes ours
os.dup2(slave, 0)
os.close(slave)
os.execv(sys.argv[1], sys.argv[1:])
EOF2
chmod +x "$WORK/bin/on-new-tty"
start_gui "$E" terminal "$WORK/bin/on-new-tty"
click_page 290 220 120 25           # Erase PIC: the tool reads its line
wait_until 15 "the tool to read the line from the terminal" test -s "$E/read.txt"
wait_until 10 "the run to end" tool_idle
[ "$(cat "$E/read.txt")" = "read: hello" ] || fail "the tool read '$(cat "$E/read.txt")', expected 'read: hello'"
shoot "terminal-read"
close_gui

echo "e2e: all steps passed in $((SECONDS - T0)) s"
