#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The README's picture of the window can be made again: scripts/make-screenshot.py runs on the
built program and gives a PNG of the whole window that shows the write's answer in the console
(dark text on the white console) and is no blank or single-coloured picture.

Usage: screenshot_test.py BUILD_DIR PATH_TO_a11y_controls
"""
import os
import subprocess
import sys

import gi
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(sys.argv[1])
CONTROLS = os.path.abspath(sys.argv[2])
OUT = os.path.join(BUILD, "Testing", "screenshot-test")
os.makedirs(OUT, exist_ok=True)
picture_path = os.path.join(OUT, "screenshot.png")
if os.path.exists(picture_path):
    os.unlink(picture_path)

made = subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "scripts", "make-screenshot.py"),
                       BUILD, picture_path], capture_output=True, text=True, timeout=600)
if made.returncode != 0:
    sys.exit("FAIL: make-screenshot.py ended with status %d:\n%s%s"
             % (made.returncode, made.stdout, made.stderr))
with open(picture_path, "rb") as f:
    if f.read(8) != b"\x89PNG\r\n\x1a\n":
        sys.exit("FAIL: %s is no PNG" % picture_path)
picture = GdkPixbuf.Pixbuf.new_from_file(picture_path)
width, height = picture.get_width(), picture.get_height()
said = made.stdout.split()[0]
if said != "%dx%d" % (width, height):
    sys.exit("FAIL: the script said %s, the picture is %dx%d" % (said, width, height))
# The whole window (of the fixed size that gui/main_window.h gives it, as a11y_controls prints
# it), not a part of it or the screen.
sized = subprocess.run([CONTROLS, "--window-size"], capture_output=True, text=True, check=True)
window = tuple(int(number) for number in sized.stdout.split())
if (width, height) != window:
    sys.exit("FAIL: the picture is %dx%d, not the window's %dx%d" % ((width, height) + window))

pixels = picture.get_pixels()
stride, channels = picture.get_rowstride(), picture.get_n_channels()


def pixel(x, y):
    at = y * stride + x * channels
    return tuple(pixels[at:at + 3])


colours = {pixel(x, y) for y in range(0, height, 4) for x in range(0, width, 4)}
if len(colours) < 8:
    sys.exit("FAIL: a picture of %d colours is no picture of the window" % len(colours))
# The console's lower half (where the script says the console lies in the window) holds the
# write's answer: white with dark text.
left, top, console_width, console_height = (int(n) for n in made.stdout.split()[2].split(","))
console = [pixel(x, y) for y in range(top + console_height // 2, top + console_height)
           for x in range(left + 5, left + console_width)]
dark = sum(1 for p in console if max(p) < 100)
white = sum(1 for p in console if min(p) > 240)
if dark < 200 or white < len(console) // 2:
    sys.exit("FAIL: the console shows no text (%d dark, %d white pixels)" % (dark, white))
print("screenshot ok: %dx%d, %d colours" % (width, height, len(colours)))
