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
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402
from e2e_support import fail, wait_until  # noqa: E402

GUI = os.path.realpath(sys.argv[1])
OUT = os.path.join(os.path.dirname(GUI), "Testing", "e2e-follow")


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def replace(path, text):
    """As editors save: a new file renamed over the old."""
    write(path + ".new", text)
    os.rename(path + ".new", path)


class Program:
    """The program in a working directory of its own, with a tool that logs its arguments (and
    takes 3 s for a write while the file `slow` is there)."""

    def __init__(self, name, arguments, settings=""):
        self.dir = os.path.join(session.work, name)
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
        self.program = session.start(server, GUI, cwd=self.dir, name=name, args=arguments)
        wait_until("the start-up in the console",
                   lambda: "Searching for vorlax ..." in self.console(), poll=e2e.pump_events)

    def console(self):
        return self.program.control("text", "Console", showing=False).text()

    def console_lines(self):
        return self.console().split("\n")

    def tab(self, label):
        return self.program.control("text", label, showing=False).node.queryText()

    def tab_text(self, label):
        return self.tab(label).getText(0, -1)

    def writes(self):
        try:
            with open(self.log) as f:
                return [line for line in f if line.startswith("--write")]
        except OSError:
            return []

    def wait_for_line(self, line, times=1):
        wait_until("%d x the console line %r" % (times, line),
                   lambda: self.console_lines().count(line) >= times, poll=e2e.pump_events,
                   detail=lambda: "the console reads:\n" + self.console())
        if self.console_lines().count(line) != times:
            fail("the console line %r came %d times, not %d" %
                 (line, self.console_lines().count(line), times), self.console())

    def end(self):
        self.program.process.terminate()
        self.program.wait_exit(0, "SIGTERM")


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
    program_dir = os.path.join(session.work, "damaged-files")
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
               detail=lambda: "missing: %s\nthe console reads:\n%s" % (
                   [line for line in expected if line not in program.console_lines()],
                   program.console()))
    # The faulty lines are marked in the tab: their text runs carry the marks' background.
    text = program.tab("damaged.hex")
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
    path = os.path.join(session.work, "blink.hex")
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
    write(os.path.join(session.work, "auto.hex"), GOOD)
    path = os.path.join(session.work, "auto.hex")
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
    path = os.path.join(session.work, "setting.hex")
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


with e2e.Session(OUT) as session:
    server = session.x_server()
    for scenario in (checked_records, reload_without_auto_write, auto_write, auto_write_setting):
        print("e2e_follow: %s" % scenario.__name__, flush=True)
        scenario()
print("e2e_follow: passed")
