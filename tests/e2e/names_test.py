#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""End-to-end test of names in any script, on the built program and the stand-in tool: a table
of file names (Polish, Greek, Cyrillic, Japanese, an emoji, one whose bytes are no UTF-8), each
in a project folder of its own script that also holds the tool, comes in through the command
line (a path and a file: URI) and, where it can be typed, through the source entry. Each is
checked on the screen (its HEX tab and the source entry, as a screen reader reads them), at the
tool's argument log (the name's exact bytes after --IN), and in vorlaxGUI.ini after the exit.

Usage: names_test.py PATH_TO_vorlaxgui PATH_TO_vorlax
"""
import json
import os
import shutil
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402
from e2e_support import fail, wait_until  # noqa: E402

GUI = os.path.realpath(sys.argv[1])
TOOL = os.path.realpath(sys.argv[2])
OUT = os.path.join(os.path.dirname(GUI), "Testing", "e2e-names")

# (what, project folder, file name): bytes, as the system holds them.
NAMES = [
    ("Polish", "dir \xe4".encode(), "\u0141\u00f3d\u017a x.hex".encode()),
    ("Greek", "\u03ad\u03c1\u03b3\u03b1".encode(), "\u03b1\u03c1\u03c7\u03b5\u03af\u03bf.hex".encode()),
    ("Cyrillic", "\u041f\u0440\u043e\u0435\u043a\u0442\u044b".encode(), "\u0444\u0430\u0439\u043b.hex".encode()),
    ("Japanese", "\u65e5\u672c".encode(), "\u8a9e.hex".encode()),
    ("an emoji", "\U0001f600".encode(), "\U0001f680 go.hex".encode()),
    ("bytes that are no UTF-8", b"caf\xe9", b"r\xe9sum\xe9.hex"),
]
HEX = b":00000001FF\n"
SOURCE = ("text", "Source file")
WRITE = ("push button", "Write PIC")


def shown(name):
    """A name as the window shows it: its UTF-8, or GLib's display form (U+FFFD for each byte
    that is no UTF-8)."""
    return name.decode("utf-8", "replace")


def logged_arguments(log):
    """The tool's runs, each a list of arguments as bytes (the log writes each byte from 0x7F
    as \\u00XX, so every character of a string stands for one byte)."""
    try:
        with open(log, "rb") as f:
            lines = f.read().decode("ascii").splitlines()
    except OSError:
        return []
    runs = []
    for line in lines:
        try:
            runs.append([arg.encode("latin-1") for arg in json.loads(line)])
        except (ValueError, UnicodeEncodeError):
            continue
    return runs


def setup(work, number, folder, name):
    """A run folder: the project folder (holding the tool) with the HEX file in it, and a
    settings file that names the tool folder, in UTF-8 with the mark where the folder's bytes
    are no UTF-8 (the form the program writes such a name in)."""
    run = os.path.join(work.encode(), b"run-%d" % number)
    project = os.path.join(run, folder)
    os.makedirs(project)
    shutil.copy(TOOL, os.path.join(project, b"vorlax"))
    path = os.path.join(project, name)
    with open(path, "wb") as f:
        f.write(HEX)
    mark = b"" if shown(folder).encode() == folder else b"\xef\xbb\xbf\n"
    with open(os.path.join(run, b"vorlaxGUI.ini"), "wb") as f:
        f.write(mark + b"[vorlax]\nPath2vorlax = " + project + b"/\n")
    return run, project, path


def type_name(program, text):
    """Types the text into the source entry. xdotool types a character that the keyboard map
    lacks by mapping it to a spare key for a moment, which a loaded X server can miss: a text
    typed wrong is typed again, more slowly (the entry must show it whole in the end)."""
    for delay in ("60", "150", "400"):
        program.click(*SOURCE)
        program.key("ctrl+a")
        program.xdotool("type", "--delay", delay, text)
        try:
            wait_until("the typed name in the source entry",
                       lambda: program.control(*SOURCE).text() == text, timeout=10)
            return
        except e2e.Failure:
            continue
    fail("the source entry does not show the typed name %r" % text,
         "it shows %r" % program.control(*SOURCE).text())


def press_write_and_check(program, log, path, how):
    before = len(logged_arguments(log))
    program.click(*WRITE)
    runs = wait_until("the tool to run for Write PIC (%s)" % how,
                      lambda: logged_arguments(log)[before:],
                      detail=lambda: "runs logged: %r" % logged_arguments(log))
    # Two empty lines close a run in the console.
    wait_until("the run of Write PIC to end (%s)" % how,
               lambda: e2e.tool_idle(program)
               and program.control("text", "Console", showing=False).text().endswith("\n\n"))
    args = runs[-1]
    if b"--IN" not in args or args[args.index(b"--IN") + 1] != path:
        fail("the tool did not get the name's bytes after --IN (%s)" % how,
             "expected %r" % path, "got %r" % args)


def check_settings(run, path, project, how):
    with open(os.path.join(run, b"vorlaxGUI.ini"), "rb") as f:
        saved = f.read()
    for line in (b"LastSource = " + path + b"\n", b"Path2vorlax = " + project + b"/\n"):
        if line not in saved:
            fail("vorlaxGUI.ini lacks %r (%s)" % (line, how), "it holds: %r" % saved)


def one_way(session, server, number, what, folder, name, how):
    run, project, path = setup(session.work, number, folder, name)
    log = os.path.join(run, b"args.log")
    argument = path
    if how == "file: URI":
        argument = b"file://" + urllib.parse.quote_from_bytes(path).encode()
    program = session.start(server, GUI, cwd=run, name="names-%d" % number, args=(argument,),
                            env={"VORLAX_SIM_ARGLOG": os.fsdecode(log)})
    # On the screen: the HEX tab and the source entry, named as the user reads them.
    program.control("page tab", shown(name))
    wait_until("the source entry to show the name",
               lambda: program.control(*SOURCE).text() == shown(path),
               detail=lambda: "it shows %r" % program.control(*SOURCE).text())
    press_write_and_check(program, log, path, how)
    typed = shown(path).encode() == path and how == "path"
    if typed:
        # Typed by the user (another name of the same script in the same folder).
        other = os.path.join(project, b"typed " + name)
        with open(other, "wb") as f:
            f.write(HEX)
        type_name(program, shown(other))
        press_write_and_check(program, log, other, "typed")
        path = other
    program.close_request()
    program.wait_exit(0, "the close request")
    check_settings(run, path, project, how)


def main():
    start = time.monotonic()
    number = 0
    with e2e.Session(OUT) as session:
        try:
            server = session.x_server()
            for what, folder, name in NAMES:
                for how in ("path", "file: URI"):
                    number += 1
                    print("[%3ds] == %s, given as a %s" % (time.monotonic() - start, what, how),
                          flush=True)
                    one_way(session, server, number, what, folder, name, how)
        except e2e.Failure as failure:
            print("FAILED: %s\n  %s" % (what, failure), flush=True)
            for program in session.programs[-1:]:
                program.shoot("failure")
            session.keep_evidence()
            return 1
    print("names_test: every name through every way in, in %d s" % (time.monotonic() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
