#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Makes the README's picture of the window: the demo (scripts/prepare-demo.sh, the simulator as
the tool) on an X server of its own, after "Sync GUI-DB with vorlax" on the Settings tab and
"Write PIC" on the Burning tab, the window as the X server shows it, saved as PNG. Run it again
whenever the window changes.

Usage: make-screenshot.py BUILD_DIR [OUTPUT.png]     (default: data/screenshot.png)
Prints the picture's size and path, and where the console lies in it (x,y,width,height). Needs what the end-to-end tests need (Xvfb, xdotool, the
AT-SPI stack) and GdkPixbuf's introspection data (gir1.2-gdkpixbuf-2.0).
"""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import e2e_support as e2e  # noqa: E402

import gi  # noqa: E402
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

CONSOLE = ("text", "Console")
SYNCED = "The device database was synchronised: "
WRITTEN = "Write OK: "


def console_text(program):
    return program.control(*CONSOLE, showing=False).text()


def idle_with(program, line, count):
    """True once the console holds the line more than count times and the run that printed it
    is over: the program has collected its tool (no child is left), and takes clicks again."""
    return console_text(program).count(line) > count and not e2e.children(program.pid)


def run_to_end(program, button, tab, line):
    """Shows the tab, presses the button and waits until the console has the line the run
    ends with and the run is over."""
    before = console_text(program).count(line)
    program.click("page tab", tab)
    program.click("push button", button)
    e2e.wait_until("'%s' to print '%s…' and end" % (button, line),
                   lambda: idle_with(program, line, before), poll=e2e.pump_events,
                   detail=lambda: repr(console_text(program)[-300:]))


def choose(program, combo, item):
    """Chooses the item of the combo box as a screen reader does, through its selection."""
    node = program.control("combo box", combo).node

    def items():
        listing = node.getChildAtIndex(0)  # the list of the items, after a column header
        return [listing.getChildAtIndex(i).name for i in range(listing.childCount)
                if listing.getChildAtIndex(i).getRoleName() != "table column header"]

    def chosen():
        selection = node.querySelection()
        return selection.nSelectedChildren and selection.getSelectedChild(0).name == item

    names = e2e.wait_until("the item '%s' in '%s'" % (item, combo), lambda: item in items() and
                           items(), poll=e2e.pump_events, detail=lambda: items()[:20])
    node.querySelection().selectChild(names.index(item))
    e2e.wait_until("'%s' chosen in '%s'" % (item, combo), chosen, poll=e2e.pump_events)


def settled_picture(session, program, path):
    """The window's picture once two shots in a row are the same: every redraw is done."""
    last = [None]

    def same_as_before():
        session.xhelper(program.server.display, "shot", program.window, path)
        with open(path, "rb") as f:
            picture = f.read()
        settled = picture == last[0]
        last[0] = picture
        return settled
    e2e.wait_until("the window's picture to settle", same_as_before)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip())
    build = os.path.abspath(sys.argv[1])
    output = os.path.abspath(sys.argv[2] if len(sys.argv) == 3
                             else os.path.join(ROOT, "data", "screenshot.png"))
    gui = os.path.join(build, "vorlaxgui")
    simulator = os.path.join(build, "sim", "vorlax")
    with e2e.Session(os.path.join(build, "Testing", "screenshot")) as session:
        demo = os.path.join(session.work, "demo")
        subprocess.run(["bash", os.path.join(ROOT, "scripts", "prepare-demo.sh"), demo,
                        simulator], check=True)
        server = session.x_server()
        program = session.start(server, gui, cwd=demo, name="screenshot")
        # The start-up probe: the simulator's answer to a run without arguments, its usage.
        e2e.wait_until("the start-up probe to end", lambda: idle_with(program, "usage: vorlax", 0),
                       poll=e2e.pump_events, detail=lambda: repr(console_text(program)[-300:]))
        run_to_end(program, "Sync GUI-DB with vorlax", "Settings", SYNCED)
        # The sync lists the families anew, from the first: the demo's device is chosen again.
        program.click("page tab", "Burning")
        choose(program, "Family", "PIC16")
        choose(program, "Type", "PIC16F628A")
        run_to_end(program, "Write PIC", "Burning", WRITTEN)
        # The pointer off the window, so that no button is drawn lit.
        program.xdotool("mousemove", "1020", "760")
        shot = os.path.join(session.out, "window.ppm")
        settled_picture(session, program, shot)
        picture = GdkPixbuf.Pixbuf.new_from_file(shot)
        # The console as readers find it, in the window's coordinates.
        geometry = dict(line.split("=", 1) for line in
                        program.xdotool("getwindowgeometry", "--shell", program.window).split())
        console = program.control(*CONSOLE)
        console_box = (console.x - int(geometry["X"]), console.y - int(geometry["Y"]),
                       console.width, console.height)
        picture.savev(output, "png", ["compression"], ["9"])
        program.close_request()
        program.wait_exit(0, "the close request")
    print("%dx%d %s %d,%d,%d,%d" % ((picture.get_width(), picture.get_height(), output)
                                    + console_box))


if __name__ == "__main__":
    try:
        main()
    except e2e.Failure as failure:
        sys.exit("make-screenshot: %s" % failure)
