#!/bin/bash
# Start-up and exit of the built program with a device database of 20,000 devices in 20
# families, next to the same with an empty database: time from the start to the window being
# shown, and from the window manager's close request to the end of the process.
# Usage: startup_exit.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="$(cd "${1:-$root/build}" && pwd)"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$build"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/xhelper" "$root/tests/e2e/xhelper.c" -lX11
export HOME="$work/home"
mkdir -p "$HOME/.local/share"

make_db() {  # directory, devices
  python3 - "$1/picDB.ini" "$2" <<'PY'
import sys
path, count = sys.argv[1], int(sys.argv[2])
with open(path, "w") as out:
    per = max(count // 20, 1)
    for family in range(20 if count else 0):
        out.write("[PIC%02d]\n" % family)
        for n in range(per):
            out.write("PIC%02dF%05d = %d\n" % (family, n, (8, 14, 18, 28, 40)[n % 5]))
PY
}

now() { date +%s.%N; }

# One run: prints "start SECONDS exit SECONDS".
measure() {  # directory
  local dir=$1 start shown window pid closed ended
  (cd "$dir" && exec "$build/vorlaxgui" >/dev/null 2>&1) &
  pid=$!
  start=$(now)
  window=""
  for _ in $(seq 1 10000); do
    window=$(xdotool search --onlyvisible --name "vorlaxGUI Vers" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.001
  done
  shown=$(now)
  [ -n "$window" ] || { echo "window never appeared" >&2; kill "$pid"; return 1; }
  sleep 0.5  # let start-up finish (the probe) before asking it to close
  closed=$(now)
  "$work/xhelper" delete "$window"
  wait "$pid"
  ended=$(now)
  echo "$(echo "$shown - $start" | bc -l) $(echo "$ended - $closed" | bc -l)"
}

best_of() {  # directory runs
  local best_start=999 best_exit=999 s e
  for _ in $(seq 1 "$2"); do
    read -r s e < <(measure "$1")
    best_start=$(echo "if ($s < $best_start) $s else $best_start" | bc -l)
    best_exit=$(echo "if ($e < $best_exit) $e else $best_exit" | bc -l)
  done
  echo "$best_start $best_exit"
}

mkdir -p "$work/empty" "$work/full"
make_db "$work/empty" 0
make_db "$work/full" 20000
read -r empty_start empty_exit < <(best_of "$work/empty" 9)
read -r full_start full_exit < <(best_of "$work/full" 9)
awk -v es="$empty_start" -v ee="$empty_exit" -v fs="$full_start" -v fe="$full_exit" 'BEGIN {
  printf "start-up, empty database: %.3f s; 20,000 devices: %.3f s; ratio %.2f (target: at most 1.5)\n", es, fs, fs / es
  printf "exit, empty database: %.3f s; 20,000 devices: %.3f s; ratio %.2f (target: at most 1.5)\n", ee, fe, fe / ee
}'
