# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by the benchmarks that open windows (". needs_display.sh "$@""): without a display the
# calling script starts again under an X server of its own.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi
