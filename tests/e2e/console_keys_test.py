#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""End-to-end test of what a run shows and of the keys, on the built program with the simulator
as the tool, under an X server of its own, every control found by role and accessible name:

- every run's first console line is the command line as started: split by a POSIX shell it
  gives the program and exactly the arguments the simulator logged;
- after the console was scrolled up with the mouse wheel, a press that starts a run shows the
  last twelve lines, the verdict among them (the rows read from the drawn window);
- during a run the pointer over the window is another picture than before and after it, and
  a key pressed meanwhile starts nothing;
- the console's menu: "Copy All" puts the console's text (as readers get it) on the clipboard,
  "Save As…" writes it into the chosen file and asks before it replaces one;
- Alt and the underlined letter of each button and tab give the same run, dialog or tab as a
  click.

Usage: console_keys_test.py PATH_TO_vorlaxgui PATH_TO_vorlax
"""
import json
import os
import shlex
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402
from e2e_support import fail, read_text, wait_until  # noqa: E402

GUI = os.path.realpath(sys.argv[1])
SIMULATOR = os.path.realpath(sys.argv[2])
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(GUI), "Testing", "e2e-console-keys")
CONSOLE = ("text", "Console")
ROWS = 12
WIDTH = 80


def console(program):
    return program.control(*CONSOLE, showing=False).text()


def arguments(log):
    """Every run's arguments as the simulator logged them."""
    text = read_text(log) or ""
    return [json.loads(line) for line in text.splitlines() if line.strip()]


def run_count_above(log, count):
    return lambda: len(arguments(log)) > count


def echoed_lines(text, program):
    """The echoed command lines of the console's text, each put together again where the
    console wrapped it at 80 characters."""
    lines = text.split("\n")
    found = []
    start = shlex.quote(program)
    for i, line in enumerate(lines):
        if line != start and not line.startswith(start + " "):
            continue
        echo = line
        j = i
        while len(lines[j]) == WIDTH and j + 1 < len(lines) and lines[j + 1]:
            j += 1
            echo += lines[j]
        found.append(echo)
    return found


def drawn_rows(program):
    """One character per console row as the X server shows it: X with ink, _ without."""
    width = program.control(*CONSOLE, showing=False).width
    return "".join("X" if program.ink(*CONSOLE, region=(0, row * 12 + 4, width, 7)) > 0 else "_"
                   for row in range(ROWS))


def expected_rows(text):
    last = text.split("\n")[-ROWS:]
    return "".join("_" if not line.strip() else "X" for line in last)


class Bench:
    """The program with the simulator as its tool (a PIC16F628A in the 18-pin socket), the
    simulator's argument log, a source file whose name needs quoting and a stand-in xterm."""

    def __init__(self, session, server, name, delay_ms=0):
        self.work = os.path.join(session.work, name)
        self.tool = os.path.join(self.work, "sim tool")
        fake_bin = os.path.join(self.work, "bin")
        for folder in (self.tool, fake_bin):
            os.makedirs(folder)
        shutil.copy(SIMULATOR, os.path.join(self.tool, "vorlax"))
        open(os.path.join(self.tool, "vorlax-sim.ini"), "w").close()
        self.source = os.path.join(self.work, "it's my file.hex")
        shutil.copy(os.path.join(HERE, "fixtures", "source.hex"), self.source)
        self.xterm_log = os.path.join(self.work, "xterm.log")
        with open(os.path.join(fake_bin, "xterm"), "w") as f:
            f.write("#!/bin/sh\nprintf '%%s\\n' \"$*\" >> '%s'\n" % self.xterm_log)
        os.chmod(os.path.join(fake_bin, "xterm"), 0o755)
        with open(os.path.join(self.work, "vorlaxGUI.ini"), "w") as f:
            f.write("[vorlax]\nPath2vorlax = %s/\n[LastHEX]\nLastSource = %s\n"
                    "[LastPIC]\nLastPICSOCKET = 2\n" % (self.tool, self.source))
        self.log = os.path.join(self.work, "args.log")
        env = {"VORLAX_SIM_ARGLOG": self.log,
               "PATH": fake_bin + ":" + os.environ.get("PATH", "/usr/bin:/bin")}
        if delay_ms:
            env["VORLAX_SIM_DELAY_MS"] = str(delay_ms)
        self.program = session.start(server, GUI, cwd=self.work, name=name, env=env)
        wait_until("the start-up probe", run_count_above(self.log, 0))
        wait_until("the probe's answer drawn",
                   lambda: "Brenner8 simulator" in console(self.program))
        # The probe is drawn while it runs, and a press meanwhile is discarded as in every run.
        wait_until("the start-up probe to end", lambda: not e2e.children(self.program.pid))

    def press(self, name):
        before = len(arguments(self.log))
        self.program.click("push button", name)
        wait_until("the run of '%s'" % name, run_count_above(self.log, before))
        wait_until("the run of '%s' to end" % name, lambda: e2e.tool_idle(self.program))
        return arguments(self.log)[-1]

    def end(self):
        self.program.close_request()
        self.program.wait_exit(0, "the close request")


def echo_matches_the_arguments(session, server):
    bench = Bench(session, server, "echo")
    program = bench.program
    bench.press("Write PIC")
    wait_until("the write's verdict", lambda: "Write OK" in console(program),
               detail=lambda: console(program))
    tool = os.path.join(bench.tool, "vorlax")
    echoes = echoed_lines(console(program), tool)
    runs = arguments(bench.log)
    if len(echoes) != len(runs):
        fail("%d command lines echoed for %d runs" % (len(echoes), len(runs)), console(program))
    for echo, logged in zip(echoes, runs):
        if shlex.split(echo) != [tool] + logged:
            fail("the echoed line does not split into the logged arguments",
                 "echoed: " + echo, "logged: %s" % logged)
    if bench.source not in runs[-1]:
        fail("the write was not given the source file", "%s" % runs[-1])
    bench.end()


def verdict_in_view(session, server):
    bench = Bench(session, server, "verdict")
    program = bench.program
    for count in (1, 2):  # enough lines to scroll
        bench.press("Test Blank")
        wait_until("the blank check's verdict",
                   lambda: console(program).count("Blank check OK") >= count)
    wait_until("the console drawn to its end",
               lambda: drawn_rows(program) == expected_rows(console(program)))
    console_control = program.control(*CONSOLE)
    program.xdotool("mousemove", str(console_control.x + 100), str(console_control.y + 60))
    at_end = drawn_rows(program)
    for _ in range(6):
        program.xdotool("click", "4")  # the wheel, up
    wait_until("the wheel to scroll the console up", lambda: drawn_rows(program) != at_end)
    bench.press("Test Blank")
    wait_until("the verdict of the third run",
               lambda: console(program).count("Blank check OK") >= 3)
    wait_until("the last twelve lines on the screen",
               lambda: drawn_rows(program) == expected_rows(console(program)),
               detail=lambda: "drawn %s, expected %s" % (drawn_rows(program),
                                                        expected_rows(console(program))))
    last = console(program).split("\n")[-ROWS:]
    if not any(line.startswith("Blank check OK") for line in last):
        fail("the verdict is not among the last twelve lines", *last)
    bench.end()


def pointer(session, server):
    path = os.path.join(session.work, "xpointer")
    if not os.path.exists(path):
        built = subprocess.run(["cc", "-O1", "-o", path, os.path.join(HERE, "xpointer.c"),
                                "-lX11", "-lXfixes"], capture_output=True, text=True)
        if built.returncode:
            fail("cannot compile xpointer.c (libxfixes-dev):", built.stderr)
    return path


def x_query(session, server, what):
    result = subprocess.run([pointer(session, server), what], env=server.env(),
                            capture_output=True)
    return result.stdout if result.returncode == 0 else None


def busy_while_busy(session, server):
    bench = Bench(session, server, "busy", delay_ms=400)
    program = bench.program
    over = program.control("push button", "Erase PIC")
    program.xdotool("mousemove", str(over.x + 5), str(over.y + 5))
    time.sleep(0.3)
    normal = wait_until("the pointer's picture", lambda: x_query(session, server, "cursor"))
    before = len(arguments(bench.log))
    program.click("push button", "Erase PIC")
    wait_until("the run to start", run_count_above(bench.log, before))
    busy = wait_until("the busy pointer",
                      lambda: (lambda c: c if c and c != normal else None)(
                          x_query(session, server, "cursor")))
    program.key("alt+w")  # during the run: discarded like a click
    wait_until("the run to end", lambda: "Erase OK" in console(program))
    wait_until("the normal pointer again", lambda: x_query(session, server, "cursor") == normal,
               detail=lambda: "busy %r, now %r, normal %r" % (
                   busy, x_query(session, server, "cursor"), normal))
    time.sleep(1.5)  # room for a kept key press to start a run
    if len(arguments(bench.log)) != before + 1:
        fail("the key pressed during the run started a run", "%s" % arguments(bench.log))
    bench.end()


def console_menu(session, server):
    bench = Bench(session, server, "menu")
    program = bench.program
    bench.press("Test Blank")
    wait_until("the verdict", lambda: "Blank check OK" in console(program))
    text = console(program)

    program.click(*CONSOLE, button=3)
    program.click("menu item", "Copy All", window=None)
    copied = wait_until("the clipboard", lambda: x_query(session, server, "clipboard"))
    if copied.decode("utf-8") != text:
        fail("the clipboard differs from the console's text", repr(copied[-200:]),
             repr(text[-200:]))

    target = os.path.join(bench.work, "console log.txt")
    with open(target, "w") as f:
        f.write("an older log\n")
    for answer in ("Escape", "Return"):  # keep the older file, then replace it
        program.click(*CONSOLE, button=3)
        program.click("menu item", "Save As\u2026")
        wait_until("the save chooser", lambda: program.window_showing("Save the console as"))
        program.key("ctrl+a")
        program.type(target)
        program.key("Return")
        wait_until("the question before replacing",
                   lambda: program.control("push button", "Replace", showing=True))
        program.key(answer)
        if answer == "Escape":
            program.key("Escape")  # the chooser too
            wait_until("the chooser to close",
                       lambda: not program.window_showing("Save the console as"))
            if read_text(target) != "an older log\n":
                fail("the file was replaced although the question was answered with Cancel")
    wait_until("the saved console", lambda: read_text(target) == console(program),
               detail=lambda: repr(read_text(target)))
    bench.end()


def mnemonics(session, server):
    bench = Bench(session, server, "keys")
    program = bench.program
    log = bench.log
    # Every action button of the action table: those that only run the tool, and the one that
    # asks for a file to read into first.
    rows = e2e.action_rows()
    runs = [(row.name, row.key) for row in rows if "steps" not in row.takes]
    reading = [row.key for row in rows if "chosen-file" in row.takes]
    for name, letter in runs:
        clicked = bench.press(name)
        before = len(arguments(log))
        program.key("alt+" + letter)
        wait_until("the run of Alt+%s" % letter, run_count_above(log, before))
        if arguments(log)[-1] != clicked:
            fail("Alt+%s ran %s, a click on '%s' %s" % (letter, arguments(log)[-1], name, clicked))
        wait_until("the run to end", lambda: console(program).endswith("\n\n"))
    # Buttons that open a dialog, and the check box.
    dialogs = [(letter, "Please select a File to read into!") for letter in reading]
    for letter, title in dialogs + [("l", "Please select HEX-File!")]:
        program.key("alt+" + letter)
        wait_until("the dialog of Alt+%s" % letter, lambda: program.window_showing(title))
        program.key("Escape")
        wait_until("the dialog to close", lambda: not program.window_showing(title))
    import pyatspi  # connected to the session's bus once a program has started
    force = program.control("check box", "Force PIC-Type from above...")
    program.key("alt+f")
    wait_until("Alt+F to tick the box",
               lambda: force.node.getState().contains(pyatspi.STATE_CHECKED),
               poll=e2e.pump_events)
    # The tabs, and the Settings tab's own keys.
    pages = {"Settings": ("push button", "Sync GUI-DB with vorlax"), "Info": ("text", "Info"),
             "Burning": ("push button", "Write PIC")}
    for letter, tab in (("s", "Settings"), ("i", "Info"), ("b", "Burning"), ("s", "Settings")):
        program.key("alt+" + letter)
        program.control(*pages[tab])  # waits until the page's control is on the screen
    before = len(arguments(log))
    program.key("alt+g")
    wait_until("Alt+G to sync", run_count_above(log, before))
    if arguments(log)[-1] != ["--list"]:
        fail("Alt+G ran %s" % arguments(log)[-1])
    program.key("alt+c")
    wait_until("Alt+C to start the calibration terminal",
               lambda: "-k" in (read_text(bench.xterm_log) or ""))
    program.key("alt+l")
    wait_until("Alt+L to open the folder chooser",
               lambda: program.window_showing("Please select the path to vorlax!"))
    program.key("Escape")
    bench.end()


def main():
    session = e2e.Session(OUT)
    try:
        server = session.x_server()
        return e2e.run_steps(session, "console_keys_test", [
            ("the echoed command line against the simulator's log",
             lambda: echo_matches_the_arguments(session, server)),
            ("the verdict in view after scrolling up", lambda: verdict_in_view(session, server)),
            ("the busy pointer during a run", lambda: busy_while_busy(session, server)),
            ("Copy All and Save As", lambda: console_menu(session, server)),
            ("Alt and the letter of every button and tab", lambda: mnemonics(session, server))])
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main())
