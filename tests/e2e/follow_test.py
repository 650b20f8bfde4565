#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""End-to-end test of HEX files that follow the editor, on the built program under an X server
and an AT-SPI stack of its own, read through AT-SPI as a screen reader reads the window: the
check's console lines for a table of damaged records (and their marks in the tab), a rewritten
or renamed source file reloaded in its tab, a file gone, and the automatic write (one "--write"
in the tool's argument log per settled change, none without it, none for a faulty file, one for
a burst of changes during a run), with --auto-write and with AutoWrite = 1.

Usage: follow_test.py PATH_TO_vorlaxgui
"""
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

GUI = os.path.realpath(sys.argv[1])
OUT = os.path.join(os.path.dirname(GUI), "Testing", "e2e-follow")
PYTHON = "/usr/bin/python3"  # Debian's, with the AT-SPI bindings
DEADLINE = 60  # seconds for anything to happen; a loaded machine is slow, never wrong


class Failure(Exception):
    pass


def fail(*lines):
    raise Failure("\n  ".join(lines))


def outside():
    """An X server of its own, then this script again inside a private D-Bus session."""
    for tool in ("Xvfb", "dbus-run-session"):
        if not shutil.which(tool):
            print("e2e_follow: %s is missing (scripts/install-deps.sh)" % tool)
            return 1
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    read_end, write_end = os.pipe()
    log = open(os.path.join(OUT, "xvfb.log"), "w")
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=[write_end], stdout=log,
                            stderr=log)
    os.close(write_end)
    number = b""
    try:
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], 30)
            piece = os.read(read_end, 16) if ready else b""
            if not piece:
                print("e2e_follow: Xvfb did not start (see %s/xvfb.log)" % OUT)
                return 1
            number += piece
        env = dict(os.environ)
        env.pop("XAUTHORITY", None)
        env.update(DISPLAY=":" + number.decode().strip(), VORLAX_FOLLOW_INSIDE="1")
        result = subprocess.run(["dbus-run-session", "--", PYTHON, os.path.realpath(__file__),
                                 GUI], env=env)
        return result.returncode
    finally:
        xvfb.terminate()
        xvfb.wait()


if os.environ.get("VORLAX_FOLLOW_INSIDE") != "1":
    sys.exit(outside())

# ---------------------------------------------------------------------------------------------
# Inside the session: the AT-SPI bus, then the scenarios.

import gi  # noqa: E402

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WORK = tempfile.mkdtemp(prefix="vorlax-follow.")
launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                            stdout=open(os.path.join(OUT, "at-spi-bus.log"), "w"),
                            stderr=subprocess.STDOUT)


def bus_ready():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    try:
        session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                          GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NO_AUTO_START, 2000,
                          None)
        return True
    except GLib.Error:
        return False


end = time.monotonic() + DEADLINE
while not bus_ready():
    if launcher.poll() is not None or time.monotonic() > end:
        print("e2e_follow: the accessibility stack cannot start")
        sys.exit(1)
    time.sleep(0.2)

import pyatspi  # noqa: E402  (only now: it connects to the bus just started)

desktop = pyatspi.Registry.getDesktop(0)


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_until(what, probe, detail=None):
    """Polls probe() until it gives something true; fails after the deadline."""
    deadline = time.monotonic() + DEADLINE
    while True:
        pump()
        try:
            value = probe()
        except Exception:  # an object that went away while it was looked at
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            fail("timed out after %d s waiting for %s" % (DEADLINE, what),
                 detail() if detail else "")
        time.sleep(0.1)


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def replace(path, text):
    """As editors save: a new file renamed over the old."""
    write(path + ".new", text)
    os.rename(path + ".new", path)


class Program:
    """The program in a working directory of its own, with a tool that logs its arguments."""

    def __init__(self, name, arguments, settings=""):
        self.dir = os.path.join(WORK, name)
        tool = os.path.join(self.dir, "tool")
        os.makedirs(tool)
        self.log = os.path.join(self.dir, "arguments.log")
        self.slow = os.path.join(self.dir, "slow")
        write(os.path.join(tool, "vorlax"),
              "#!/bin/sh\n[ $# -eq 0 ] && exit 0\necho \"$*\" >> '%s'\n"
              "if [ -e '%s' ]; then sleep 3; fi\necho 'tool run done'\n" % (self.log, self.slow))
        os.chmod(os.path.join(tool, "vorlax"), 0o755)
        write(os.path.join(self.dir, "vorlaxGUI.ini"),
              "[vorlax]\nPath2vorlax = %s/\n%s" % (tool, settings))
        env = dict(os.environ)
        env.pop("NO_AT_BRIDGE", None)
        env.update(GTK_MODULES="gail:atk-bridge", HOME=os.path.join(WORK, "home"))
        os.makedirs(os.path.join(WORK, "home", ".local", "share"), exist_ok=True)
        self.errors = os.path.join(OUT, name + ".err")
        self.process = subprocess.Popen([GUI] + arguments, cwd=self.dir, env=env,
                                        stdin=subprocess.DEVNULL, stdout=open(self.errors, "w"),
                                        stderr=subprocess.STDOUT)
        self.app = wait_until("the program on the accessibility bus", self.find_app)
        wait_until("the start-up in the console",
                   lambda: "Searching for vorlax ..." in self.console())

    def find_app(self):
        if self.process.poll() is not None:
            fail("the program ended (status %s); see %s" % (self.process.returncode, self.errors))
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "vorlaxgui" and \
                    app.get_process_id() == self.process.pid:
                return app
        return None

    def find(self, role, name):
        def walk(node):
            if node is None:
                return None
            if node.getRoleName() == role and node.name == name:
                return node
            for i in range(node.childCount):
                found = walk(node.getChildAtIndex(i))
                if found is not None:
                    return found
            return None
        return walk(self.app)

    def console(self):
        return self.find("text", "Console").queryText().getText(0, -1)

    def console_lines(self):
        return self.console().split("\n")

    def tab_text(self, label):
        view = self.find("text", label)
        return None if view is None else view.queryText().getText(0, -1)

    def writes(self):
        try:
            with open(self.log) as f:
                return [line for line in f if line.startswith("--write")]
        except OSError:
            return []

    def wait_for_line(self, line, times=1):
        wait_until("%d x the console line %r" % (times, line),
                   lambda: self.console_lines().count(line) >= times,
                   lambda: "the console reads:\n" + self.console())
        if self.console_lines().count(line) != times:
            fail("the console line %r came %d times, not %d" %
                 (line, self.console_lines().count(line), times), self.console())

    def end(self):
        self.process.terminate()
        try:
            status = self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("the program did not end on SIGTERM")
        if status != 0:
            fail("exit status %d after SIGTERM" % status)


def hex_text(text):
    """What a HEX tab shows of a file: its lines, without the last line feed."""
    return text[:-1] if text.endswith("\n") else text


GOOD = ":0400000000300028A4\n:00000001FF\n"
OTHER = ":020000000102FB\n:040010000030002894\n:00000001FF\n"
THIRD = ":020000000203FA\n:00000001FF\n"
FAULTY = ":0400000000300028A5\n:00000001FF\n"

# The damaged records of the check, one a line after an address record, with the console line
# each gives.
DAMAGED = [
    ("0400000000300028A4", "no start code ':' (the record begins with '0')"),
    (":04000000003G0028A4", "'G' at column 13 is not a hexadecimal digit"),
    (":0400000000300028A", "odd number of hexadecimal digits (17)"),
    (":00000001", "too short for a record: 4 bytes, at least 5 are needed"),
    (":0400000000300028", "truncated: the length byte says 4 bytes of data, 3 follow"),
    (":0300000000300028A4", "the length byte says 3 bytes of data, 4 follow"),
    (":0400000000300028A5", "checksum 0xA5, the record's bytes need 0xA4"),
    (":00000006FA", "unknown record type 0x06"),
    (":01000001AA54", "end record with 1 byte of data"),
    (":0100000400FB", "extended address record with 1 byte (2 expected)"),
    (":020000030000FB", "start address record with 2 bytes (4 expected)"),
]


def checked_records():
    lines = [":020000040000FA"] + [record for record, _ in DAMAGED] + \
            [":0400100000300028" + "94", ":00000001FF", ":00000001FF"]
    program_dir = os.path.join(WORK, "damaged-files")
    os.makedirs(program_dir)
    path = os.path.join(program_dir, "damaged.hex")
    write(path, "\n".join(lines) + "\n")
    program = Program("check", [path])
    expected = ["damaged.hex:%d: %s" % (number + 2, fault)
                for number, (_, fault) in enumerate(DAMAGED)]
    expected.append("damaged.hex:%d: record after the end record" % len(lines))
    expected.append("damaged.hex fills 0x0010-0x0013 (4 data bytes)")
    wait_until("the check's lines in the console",
               lambda: all(line in program.console_lines() for line in expected),
               lambda: "missing: %s\nthe console reads:\n%s" % (
                   [line for line in expected if line not in program.console_lines()],
                   program.console()))
    # The faulty lines are marked in the tab: their text runs carry the marks' background.
    view = wait_until("the tab of damaged.hex", lambda: program.find("text", "damaged.hex"))
    text = view.queryText()
    shown = text.getText(0, -1).split("\n")
    offset = 0
    for number, line in enumerate(shown):
        attributes = text.getAttributes(offset)[0] if line else ""
        marked = any(colour in attributes.replace(" ", "")
                     for colour in ("bg-color:255,200,200", "bg-color:65535,51400,51400"))
        should = 1 <= number <= len(DAMAGED) or number == len(lines) - 1
        if marked != should:
            fail("line %d (%r) of the tab is %smarked" % (number + 1, line,
                                                         "" if marked else "not "),
                 "its attributes: " + attributes)
        offset += len(line) + 1
    program.end()


def reload_without_auto_write():
    path = os.path.join(WORK, "blink.hex")
    write(path, GOOD)
    program = Program("reload", [path])
    wait_until("the file in its tab", lambda: program.tab_text("blink.hex") == hex_text(GOOD))
    reloaded = "blink.hex changed on disk: reloaded in its tab"
    replace(path, OTHER)
    wait_until("the renamed file in its tab",
               lambda: program.tab_text("blink.hex") == hex_text(OTHER))
    program.wait_for_line(reloaded)
    write(path, THIRD)  # rewritten in place
    wait_until("the rewritten file in its tab",
               lambda: program.tab_text("blink.hex") == hex_text(THIRD))
    program.wait_for_line(reloaded, 2)
    os.unlink(path)
    program.wait_for_line("blink.hex is gone from disk; its tab stays")
    if program.tab_text("blink.hex") != hex_text(THIRD):
        fail("the tab of the file gone does not show what it showed")
    if program.writes():
        fail("without automatic write the tool was run: %s" % program.writes())
    program.end()


def auto_write():
    write(os.path.join(WORK, "auto.hex"), GOOD)
    path = os.path.join(WORK, "auto.hex")
    program = Program("auto-write", ["--auto-write", path])
    program.wait_for_line(
        "Automatic write is on: the source file is written to the PIC when it changes")
    named = "Automatic write of auto.hex"
    # A change: one write.
    replace(path, OTHER)
    wait_until("the automatic write", lambda: len(program.writes()) == 1)
    program.wait_for_line("tool run done")
    program.wait_for_line(named)
    if not program.writes()[0].rstrip("\n").endswith("--IN " + path):
        fail("the write is not of the source file: %r" % program.writes()[0])
    # A faulty file: none.
    replace(path, FAULTY)
    program.wait_for_line("auto.hex is not written automatically: its records are not all correct")
    if len(program.writes()) != 1:
        fail("a faulty file was written: %s" % program.writes())
    # A burst of changes during a run: one write after it.
    write(program.slow, "")
    replace(path, GOOD)
    wait_until("the second automatic write to start", lambda: len(program.writes()) == 2)
    for content in (OTHER, THIRD, GOOD):
        replace(path, content)
        time.sleep(0.2)
    os.unlink(program.slow)
    wait_until("the write after the burst", lambda: len(program.writes()) == 3)
    program.wait_for_line("tool run done", 3)
    # Room for a wrong fourth write, which would come within a settle time of the run's end.
    time.sleep(3)
    if len(program.writes()) != 3:
        fail("a burst during a run gave %d writes after it, not 1" % (len(program.writes()) - 2))
    program.wait_for_line(named, 3)
    program.end()
    with open(os.path.join(program.dir, "vorlaxGUI.ini")) as f:
        if "AutoWrite" in f.read():
            fail("--auto-write was written into the settings")


def auto_write_setting():
    path = os.path.join(WORK, "setting.hex")
    write(path, GOOD)
    program = Program("auto-write-setting", [path], "[Misc]\nAutoWrite = 1\n")
    program.wait_for_line(
        "Automatic write is on: the source file is written to the PIC when it changes")
    replace(path, OTHER)
    wait_until("the automatic write", lambda: len(program.writes()) == 1)
    program.wait_for_line("tool run done")
    program.end()
    with open(os.path.join(program.dir, "vorlaxGUI.ini")) as f:
        if "AutoWrite = 1\n" not in f.read():
            fail("AutoWrite = 1 was not kept at exit")


status = 0
try:
    for scenario in (checked_records, reload_without_auto_write, auto_write, auto_write_setting):
        print("e2e_follow: %s" % scenario.__name__, flush=True)
        scenario()
    print("e2e_follow: passed")
except Failure as failure:
    print("e2e_follow: FAILED: %s\n  (logs in %s, files in %s)" % (failure, OUT, WORK))
    status = 1
finally:
    launcher.terminate()
    launcher.wait()
    if status == 0:
        shutil.rmtree(WORK, ignore_errors=True)
    else:
        shutil.copytree(WORK, os.path.join(OUT, "work"), dirs_exist_ok=True, symlinks=True,
                        ignore=shutil.ignore_patterns(".cache"))
sys.exit(status)
