# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by the start-up benchmarks: one start-up and exit of a GTK program, measured from
# outside. Needs a display; makes $work, a scratch directory removed at the end, with a HOME of
# its own in it.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME/.local/share"

now() { date +%s.%N; }

[ -x "$work/xhelper" ] || cc -O2 -o "$work/xhelper" "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/xhelper.c" -lX11

# One run of PROGRAM in DIRECTORY, whose window has a title starting with TITLE: prints
# "START_SECONDS EXIT_SECONDS PEAK_KILOBYTES". Start-up lasts from the start of the process to
# a shown window whose process has gone idle; exit from the window manager's close request to
# the end of the process; the peak is the resident set's high-water mark at the end of start-up.
measure() {  # directory program title
  local dir=$1 program=$2 title=$3 start idle window pid closed ended used previous quiet peak
  (cd "$dir" && exec "$program" >/dev/null 2>&1) &
  pid=$!
  start=$(now)
  window=""
  for _ in $(seq 1 20000); do
    window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.001
  done
  [ -n "$window" ] || { echo "window never appeared" >&2; kill "$pid"; return 1; }
  # Start-up has ended at the last use of the processor before 50 ms without any (the process
  # then waits in its loop). The scheduler's count of processor time (nanoseconds, in
  # /proc/PID/schedstat) is looked at every 2 ms: the clock ticks of /proc/PID/stat are 10 ms
  # and made the figure jump in steps.
  read -r previous _ < "/proc/$pid/schedstat"
  idle=$(now)
  quiet=0
  while [ "$quiet" -lt 25 ]; do
    sleep 0.002
    read -r used _ < "/proc/$pid/schedstat" || break
    if [ "$used" = "$previous" ]; then
      quiet=$((quiet + 1))
    else
      previous=$used
      idle=$(now)
      quiet=0
    fi
  done
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
  closed=$(now)
  "$work/xhelper" delete "$window"
  # A file too large to be rewritten is named in an "Error!" box before the program ends with
  # status 1: the box is answered with Return, as a user would.
  while kill -0 "$pid" 2>/dev/null && [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ]; do
    if xdotool search --onlyvisible --pid "$pid" --name '^Error!$' >/dev/null 2>&1; then
      xdotool key Return
    fi
    sleep 0.005
  done
  wait "$pid" || true
  ended=$(now)
  echo "$(echo "$idle - $start" | bc -l) $(echo "$ended - $closed" | bc -l) $peak"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# RUNS runs of A and of B, taking turns so that a change of the machine's load meets both
# alike: prints the medians "START_A EXIT_A PEAK_A START_B EXIT_B PEAK_B".
alternate() {  # runs dir_a program_a title_a dir_b program_b title_b
  local runs=$1 i
  : > "$work/runs_a" && : > "$work/runs_b"
  for i in $(seq 1 "$runs"); do
    measure "$2" "$3" "$4" >> "$work/runs_a"
    measure "$5" "$6" "$7" >> "$work/runs_b"
  done
  local out="" file column
  for file in "$work/runs_a" "$work/runs_b"; do
    for column in 1 2 3; do out="$out $(cut -d' ' -f"$column" "$file" | median)"; done
  done
  echo $out
}
