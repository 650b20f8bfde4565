#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""End-to-end tests of the built vorlaxgui, one case a run: the program as a separate process on
an X server of its own, driven with synthetic X input only, its controls found by role and
accessible name (e2e_support.py), and what a user or the file system sees afterwards checked.
Every wait is for an event, polled with a generous deadline.

Usage: e2e_test.py CASE PATH_TO_vorlaxgui PATH_TO_vorlax     (CASE: one of CASES below)
       e2e_test.py --list                                    (the cases, one a line)
"""
import json
import os
import shutil
import signal
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402
from e2e_support import fail, read_text, wait_until  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CASE = sys.argv[1] if len(sys.argv) > 1 else None
if CASE != "--list" and len(sys.argv) == 4:
    GUI, SIM = os.path.realpath(sys.argv[2]), os.path.realpath(sys.argv[3])
    OUT = os.path.join(os.path.dirname(GUI), "Testing", "e2e-" + CASE)


class Bench:
    """A case's surroundings: the session, its X server, a bin directory with a recording
    chown, and the simulator's argument log."""

    def __init__(self, session):
        self.session = session
        self.server = session.x_server()
        self.work = session.work
        self.bin = os.path.join(self.work, "bin")
        os.makedirs(self.bin)
        self.chown_log = os.path.join(self.work, "chown.log")
        write_script(os.path.join(self.bin, "chown"),
                     "#!/bin/sh\n# Stand-in for chown: records its arguments, changes nothing.\n"
                     "printf '%%s\\n' \"$@\" >> '%s'\n" % self.chown_log)
        self.arglog = os.path.join(self.work, "args.log")
        open(self.arglog, "w").close()
        self.program = None

    def directory(self, name):
        path = os.path.join(self.work, name)
        os.makedirs(path, exist_ok=True)
        return path

    def start(self, directory, name, env=None, wrapper=None):
        """Starts the program and waits until its start-up probe of the tool has ended."""
        environment = {"PATH": self.bin + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
                       "VORLAX_SIM_ARGLOG": self.arglog}
        environment.update(env or {})
        binary, args = (wrapper, [GUI]) if wrapper else (GUI, [])
        self.program = self.session.start(self.server, binary, cwd=directory, name=name,
                                          env=environment, args=args)
        wait_until("the start-up probe to end", self.tool_idle)
        return self.program

    def tool_idle(self):
        return e2e.tool_idle(self.program)

    def arguments(self):
        """Every argument vector the simulator received, in order."""
        with open(self.arglog) as f:
            return [json.loads(line) for line in f if line.strip()]

    def press(self, button):
        """Presses an action button and returns the argument vector of the one run it made."""
        before = len(self.arguments())
        self.program.click("push button", button)
        wait_until("the run of %s to start" % button, lambda: len(self.arguments()) > before)
        wait_until("the run of %s to end" % button, self.tool_idle)
        runs = self.arguments()[before:]
        if len(runs) != 1:
            fail("%s started %d runs: %s" % (button, len(runs), runs))
        return runs[0]

    def expect_run(self, button, expected):
        got = self.press(button)
        if got != expected:
            fail("%s: the tool received" % button, got, "expected", expected)

    def close(self):
        self.program.close_request()
        self.program.wait_exit(0, "the close request")


def write_script(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


def expect_file(path, expected, what):
    found = read_text(path)
    if found != expected:
        fail("%s differs from the expected text" % what, "expected:", repr(expected),
             "found:", repr(found))


def settings_text(xpos=100, ypos=100, source="", firmware="", write_hex="", pic=-1, family=-1,
                  socket=0, tool=".", show_hex=1, owner=""):
    """vorlaxGUI.ini as the first exit writes it (a key with an empty value ends in "= ")."""
    return ("[Window]\nXpos = %s\nYpos = %s\n[LastHEX]\nLastSource = %s\nLastFirmw = %s\n"
            "LastWriteHEX = %s\n[LastPIC]\nLastPIC = %s\nLastPICFamily = %s\n"
            "LastPICSOCKET = %s\n[vorlax]\nPath2vorlax = %s\n[Misc]\nDisplayHEX_Reading = %s\n"
            "Owner = %s\n" % (xpos, ypos, source, firmware, write_hex, pic, family, socket,
                              tool, show_hex, owner))


def listing_devices(listing):
    """(name, pins, family) of each device of "vorlax --list" output, by the device list's own
    rules written out once more here, independently: the header line holding "Database" and the
    line after it open the listing; device lines start with "PIC" or "dsPIC"; the name is the
    text before the first blank; the family is PIC18FxxKxx / PIC18LFxxKxx for K parts, PIC16L
    for PIC16LF parts, else the text before the first "F"; the pins are the number in the last
    three characters."""
    devices, lines, listing_open = [], listing.split("\n"), False
    index = 0
    while index < len(lines):
        line = lines[index]
        if "Database" in line:
            listing_open = True
            index += 1
            line = lines[index] if index < len(lines) else ""
        index += 1
        if not listing_open or not line or not (line.startswith("PIC") or
                                                line.startswith("dsPIC")):
            continue
        name = line.split(" ", 1)[0]
        if "PIC18F" in line and "K" in line:
            family = "PIC18FxxKxx"
        elif "PIC18LF" in line and "K" in line:
            family = "PIC18LFxxKxx"
        elif "PIC16LF" in line:
            family = "PIC16L"
        else:
            family = line[:line.index("F")] if "F" in line else ""
        tail = line[-3:].lstrip(" \t")
        digits = ""
        for position, char in enumerate(tail):
            if char.isdigit() or (position == 0 and char in "+-"):
                digits += char
            else:
                break
        pins = int(digits) if digits.strip("+-") else 0
        devices.append((name, pins, family))
    return devices


def database_text(devices):
    """picDB.ini as the exit writes it: a group a family (names compared without case, a later
    run of a family joining its group), "name = pins" lines, a later same name taking the place
    of the first."""
    groups = {}  # family without case -> (its first title, name without case -> (name, pins))
    for name, pins, family in devices:
        groups.setdefault(family.lower(), (family, {}))[1][name.lower()] = (name, pins)
    text = ""
    for title, entries in groups.values():
        if title:
            text += "[%s]\n" % title
        text += "".join("%s = %s\n" % entry for entry in entries.values())
    return text


def family_items(devices):
    """The family box's items: each family once, where its first device is (an empty family
    only once another was listed)."""
    items = []
    for _, _, family in devices:
        if family == "" and not items:
            continue
        if family not in items:
            items.append(family)
    return items


def choose_file(program, title, path):
    """Types a full path into the open file chooser and accepts it. A chooser that opens on
    "Recently Used" switches to a folder at the first key typed into its location field and
    drops what follows meanwhile: so a "/" first, until it shows, then the path over it until
    the field holds it whole."""
    wait_until("the file chooser '%s'" % title, lambda: program.window_showing(title))
    program.key("ctrl+l")
    program.type("/")
    wait_until("the location field to show '/'", lambda: "/" in program.texts_in(title))
    for attempt in range(3):
        program.key("ctrl+a")
        program.type(path)
        try:
            wait_until("the location field to hold %s" % path,
                       lambda: path in program.texts_in(title), timeout=15)
            break
        except e2e.Failure:
            if attempt == 2:
                raise
    program.key("Return")
    wait_until("the file chooser '%s' to close" % title, lambda: not program.window_showing(title))


def pick(bench, combo, items, expected):
    """Focuses a combo box (a click opens its list, Escape closes it and leaves the focus
    there) and steps its selection with the arrow keys towards the item, one step at a time:
    a step can start a run of the tool (the family switch), which discards the input made
    meanwhile. `items` are the box's items in order."""
    program = bench.program
    program.click("combo box", combo)
    program.key("Escape")
    for _ in range(len(items) + 1):
        chosen = program.selected_item("combo box", combo)
        if chosen == expected:
            return
        down = chosen not in items or items.index(chosen) < items.index(expected)
        program.key("Down" if down else "Up")
        wait_until("the %s to step from '%s'" % (combo, chosen),
                   lambda: program.selected_item("combo box", combo) != chosen)
        wait_until("the tool to be idle", bench.tool_idle)
    fail("the %s never showed '%s'" % (combo, expected))


def settled(program):
    """A round trip through the program's event queue: every input sent before has been
    handled once the Settings tab, clicked now, is in front; then back to Burning."""
    for tab in ("Settings", "Burning"):
        program.click("page tab", tab)
        wait_until("the tab %s in front" % tab, lambda: "*" + tab in program.page_tabs())


# ---------------------------------------------------------------------------------------------
# The cases

def first_runs(bench):
    """A first run in an empty directory shows the console text, ends on the close request with
    status 0 and writes the first-exit settings and an empty database; the owner typed on the
    Settings tab is saved, restored and written back unchanged; a device operation without a
    tool brings up "Error!" and runs nothing."""
    directory = bench.directory("first")
    program = bench.start(directory, "first")
    # "Searching for vorlax ..." and "vorlax not found!" in the console's first rows.
    console = program.control("text", "Console")
    wait_until("the console's first rows drawn",
               lambda: program.ink("text", "Console", region=(0, 0, console.width, 30)) > 50)
    program.shoot("first-run")
    bench.close()
    expect_file(os.path.join(directory, "vorlaxGUI.ini"), settings_text(),
                "vorlaxGUI.ini after the first run")
    expect_file(os.path.join(directory, "picDB.ini"), "", "picDB.ini after the first run")
    if sorted(os.listdir(directory)) != ["picDB.ini", "vorlaxGUI.ini"]:
        fail("the working directory holds %s, expected only the two INI files"
             % sorted(os.listdir(directory)))

    program = bench.start(directory, "owner")
    program.click("page tab", "Settings")
    program.type_into("text", "Owner", "owner")
    wait_until("the owner typed", lambda: program.control("text", "Owner").text() == "owner")
    bench.close()
    with_owner = settings_text(owner="owner")
    expect_file(os.path.join(directory, "vorlaxGUI.ini"), with_owner, "the owner typed")

    program = bench.start(directory, "restored")
    if program.control("text", "Owner", showing=False).text() != "owner":
        fail("the owner is not shown again")
    program.click("push button", "Erase PIC")  # ./vorlax does not exist here
    program.click("push button", "OK", window="Error!")
    wait_until("the message box to close", lambda: not program.window_showing("Error!"))
    if bench.arguments():
        fail("a tool was run although there is none: %s" % bench.arguments())
    bench.close()
    expect_file(os.path.join(directory, "vorlaxGUI.ini"), with_owner, "a run without changes")


def simulator_session(bench):
    """With the simulator as the tool: the sync, family and type chosen with the keyboard, the
    socket proposed, "Load HEX-File" and "Read PIC" through the real file choosers, every
    action's argument vector, the recording chown, the file read back, HEX tabs opened and
    closed with Escape, autodetection answered with Yes; then both files byte for byte."""
    directory = bench.directory("session")
    tool = bench.directory("tool")
    hex_dir = bench.directory("hex files")  # a blank in the path: one argument all the same
    shutil.copy(SIM, os.path.join(tool, "vorlax"))
    open(os.path.join(tool, "vorlax-sim.ini"), "w").close()
    source = os.path.join(hex_dir, "source.hex")
    shutil.copy(os.path.join(HERE, "fixtures", "source.hex"), source)
    read_target = os.path.join(hex_dir, "read back.hex")
    # Written by hand: its comment and key order survive, missing keys are added.
    with open(os.path.join(directory, "vorlaxGUI.ini"), "w") as f:
        f.write("; settings for the end-to-end run\n[vorlax]\nPath2vorlax = %s\n"
                "[Misc]\nOwner = owner\n" % tool)
    listing = e2e.subprocess.run([SIM, "--list"], cwd=bench.work, capture_output=True,
                                 text=True).stdout
    devices = listing_devices(listing)
    if len(devices) < 20:
        fail("the simulator lists fewer than 20 devices")
    families = family_items(devices)
    pic16 = [d[0] for d in devices if d[2] == "PIC16"]
    for needed in ("PIC16F628A", "PIC16F628"):
        if needed not in pic16:
            fail("the simulator's listing lacks %s" % needed)

    program = bench.start(directory, "session")
    program.click("page tab", "Settings")
    bench.expect_run("Sync GUI-DB with vorlax", ["--list"])
    program.click("page tab", "Burning")
    pick(bench, "Family", families, "PIC16")
    pick(bench, "Type", pic16, "PIC16F628A")
    wait_until("the socket proposed from the pin count",
               lambda: program.selected_item("combo box", "Socket") == "18 Pin")
    tabs = program.page_tabs()

    program.click("push button", "Load HEX-File")
    choose_file(program, "Please select HEX-File!", source)
    wait_until("a HEX tab", lambda: len(program.page_tabs()) == len(tabs) + 1,
               detail=program.page_tabs)
    wait_until("the source path shown",
               lambda: program.control("text", "Source file").text() == source)
    tab = program.page_tabs()[-1].lstrip("*")
    wait_until("the HEX tab's label drawn", lambda: program.ink("page tab", tab) > 20)
    program.click("page tab", "Burning")
    socket = ("18 Pin", "-F16")  # the socket list's item and the family's switch
    # Every action button, from the action table: those that hand the tool the source file
    # first (the first of them writes it into the chip), then the one that reads the chip into
    # a chosen file, then the rest.
    rows = e2e.action_rows()
    plain = [row for row in rows if "steps" not in row.takes]
    for row in [row for row in plain if "source-file" in row.takes]:
        bench.expect_run(row.name, row.arguments(*socket, "PIC16F628A", source))
        if not os.path.getsize(os.path.join(tool, "vorlax-sim.ini")):
            fail("the simulator wrote no state file in the tool directory")

    # Read PIC: the save chooser, chown with the owner, the file read and its tab in front.
    reanimate = program.control("push button", "Reanimate")
    reading = [row for row in rows if "chosen-file" in row.takes]
    if len(reading) != 1:
        fail("the action table has %d rows that read into a chosen file" % len(reading))
    read = reading[0]
    before = len(bench.arguments())
    program.click(*read.button)
    choose_file(program, "Please select a File to read into!", read_target)
    wait_until("the read run to start", lambda: len(bench.arguments()) > before)
    wait_until("the read run to end", bench.tool_idle)
    runs = bench.arguments()[before:]
    if runs != [read.arguments(*socket, "PIC16F628A", source, read_target)]:
        fail("%s: the tool received %s" % (read.name, runs))
    wait_until("chown to be called", lambda: read_text(bench.chown_log))
    if read_text(bench.chown_log) != "-h\nowner:owner\n%s\n" % read_target:
        fail("chown received %r" % read_text(bench.chown_log))
    # The words written from source.hex (0x3000, 0x2800) come back first.
    first = (read_text(read_target) or "").split("\n")[0]
    if not first.startswith(":1000000000300028"):
        fail("the file read back does not start with the written words: %s" % first)
    wait_until("the tab of the file read, in front",
               lambda: len(program.page_tabs()) == len(tabs) + 2 and
               program.page_tabs()[-1].startswith("*"), detail=program.page_tabs)
    # As the user sees it: where the left half of "Reanimate" sat, the HEX view's lines (43
    # characters) leave plain white.
    program.park_pointer()
    inside = (reanimate.x + 4, reanimate.y + 2, reanimate.width // 2 - 4, reanimate.height - 4)
    wait_until("the HEX view drawn where the Burning tab's buttons were",
               lambda: program.white(*inside) == inside[2] * inside[3],
               detail=lambda: "%d of %d pixels white" % (program.white(*inside),
                                                         inside[2] * inside[3]))
    program.shoot("read-tab-in-front")

    # Escape closes the HEX tabs one by one, and only those.
    for left in (len(tabs) + 1, len(tabs)):
        program.key("Escape")
        wait_until("%d tabs left" % left, lambda: len(program.page_tabs()) == left,
                   detail=program.page_tabs)
    program.key("Escape")  # a fixed tab is in front: nothing happens
    settled(program)
    if [t.lstrip("*") for t in program.page_tabs()] != [t.lstrip("*") for t in tabs]:
        fail("Escape on a fixed tab changed the tabs: %s" % program.page_tabs())

    for row in [row for row in plain if "source-file" not in row.takes]:
        bench.expect_run(row.name, row.arguments(*socket, "PIC16F628A", source))

    force = "Force PIC-Type from above..."
    import pyatspi
    program.click("check box", force)
    wait_until("the type forced", lambda: program.has_state("check box", force,
                                                             pyatspi.STATE_CHECKED))
    for row in [row for row in plain if "forced-type" in row.takes]:
        bench.expect_run(row.name, row.arguments(*socket, "PIC16F628A", source, forced=True))
    program.click("check box", force)
    wait_until("the type no longer forced",
               lambda: not program.has_state("check box", force, pyatspi.STATE_CHECKED))

    # Autodetect from PIC18L (no family switch): Yes selects the detected PIC16F628A itself.
    pick(bench, "Family", families, "PIC18L")
    before = len(bench.arguments())
    program.click("push button", "Autodetect")
    program.click("push button", "Yes", window="PIC Typ")
    wait_until("the question to close", lambda: not program.window_showing("PIC Typ"))
    wait_until("the detection run to end", bench.tool_idle)
    if bench.arguments()[before:] != [["--auto", "--SOCKET", "18"]]:
        fail("Autodetect: the tool received %s" % bench.arguments()[before:])
    wait_until("the detected family and type chosen",
               lambda: (program.selected_item("combo box", "Family"),
                        program.selected_item("combo box", "Type")) == ("PIC16", "PIC16F628A"))
    bench.close()

    expect_file(os.path.join(directory, "vorlaxGUI.ini"),
                "; settings for the end-to-end run\n[vorlax]\nPath2vorlax = %s\n"
                "[Misc]\nOwner = owner\nDisplayHEX_Reading = 1\n[Window]\nXpos = 100\n"
                "Ypos = 100\n[LastHEX]\nLastSource = %s\nLastFirmw = \nLastWriteHEX = %s\n"
                "[LastPIC]\nLastPIC = %d\nLastPICFamily = %d\nLastPICSOCKET = 2\n"
                % (tool, source, read_target, pic16.index("PIC16F628A"),
                   families.index("PIC16")), "vorlaxGUI.ini after the session")
    database = read_text(os.path.join(directory, "picDB.ini"))
    expect_file(os.path.join(directory, "picDB.ini"), database_text(devices), "picDB.ini")
    # A few lines written out by hand, in case the listing and the rules above drift together.
    if "PIC16F628A = 18\n" not in database or database.count("[PIC18]\n") != 1:
        fail("picDB.ini lacks PIC16F628A = 18 or holds [PIC18] not exactly once")


def simulator_setup(bench, name):
    """A directory whose settings select the PIC16F628A in the 18-pin socket of the simulator
    (the demo's database and settings)."""
    directory = bench.directory(name)
    tool = bench.directory("tool")
    shutil.copy(SIM, os.path.join(tool, "vorlax"))
    demo = os.path.join(os.path.dirname(os.path.dirname(HERE)), "demo")
    for name in ("picDB.ini", "blink.hex"):
        shutil.copy(os.path.join(demo, name), directory)
    with open(os.path.join(demo, "vorlaxGUI.ini")) as f:
        settings = f.read().replace("@DEMO@/tool/", tool + "/").replace("@DEMO@", directory)
    with open(os.path.join(directory, "vorlaxGUI.ini"), "w") as f:
        f.write(settings)
    return directory


def discarded_input(bench):
    """A click made while a slowed-down tool runs is discarded; a close request asks whether to
    stop the run, and the default answer keeps it (the question outlives the run's end); the
    close afterwards ends the program with status 0 and the files unchanged by the restart."""
    directory = simulator_setup(bench, "slow")
    program = bench.start(directory, "slow", env={"VORLAX_SIM_DELAY_MS": "300",
                                                  "VORLAX_SIM_EXTRA_LINES": "6"})
    program.control("push button", "Erase PIC")  # found while the program is idle
    before = len(bench.arguments())
    program.click("push button", "Test Blank")
    wait_until("the blank test to start", lambda: len(bench.arguments()) > before)
    program.click("push button", "Erase PIC")
    program.close_request()
    if bench.tool_idle():
        fail("the blank test ended before the click and the close request were made")
    question = "Quit vorlaxGUI?"
    wait_until("the question whether to stop the run", lambda: program.window_showing(question))
    wait_until("the blank test to end", bench.tool_idle)
    if not program.window_showing(question):
        fail("the question went with the run")
    program.key("Return")  # the default answer keeps the run (over by now)
    wait_until("the question to close", lambda: not program.window_showing(question))
    settled(program)  # a wrongly kept click would have been handled by now
    if bench.arguments()[before:] != [["--blank", "--SOCKET", "18", "-F16"]]:
        fail("the runs with input discarded: %s" % bench.arguments()[before:])
    if not e2e.alive(program.pid) or bench.server.window_named(e2e.TITLE) is None:
        fail("the program ended although the question's answer kept the run")
    bench.close()
    settings = read_text(os.path.join(directory, "vorlaxGUI.ini"))
    database = read_text(os.path.join(directory, "picDB.ini"))
    bench.start(directory, "restart")
    bench.close()
    expect_file(os.path.join(directory, "vorlaxGUI.ini"), settings, "vorlaxGUI.ini after a restart")
    expect_file(os.path.join(directory, "picDB.ini"), database, "picDB.ini after a restart")


def sigterm(bench):
    """SIGTERM while a tool runs that never ends, with the "Error!" box open and with the file
    chooser open: the orderly end, with the settings written, status 0."""
    directory = bench.directory("term")
    hang = bench.directory("hanging-tool")
    write_script(os.path.join(hang, "vorlax"), "#!/bin/sh\n# Answers the probe, never ends.\n"
                 "[ $# -eq 0 ] && exit 0\nexec sleep 1000\n")
    with open(os.path.join(directory, "vorlaxGUI.ini"), "w") as f:
        f.write("[vorlax]\nPath2vorlax = %s\n" % hang)
    program = bench.start(directory, "term")
    program.click("push button", "Erase PIC")
    sleeper = wait_until("the hanging tool to start", lambda: e2e.children(program.pid))[0]
    os.kill(program.pid, signal.SIGTERM)
    program.wait_exit(0, "SIGTERM")
    wait_until("the hanging tool to be ended", lambda: not e2e.alive(sleeper))
    expect_file(os.path.join(directory, "vorlaxGUI.ini"),
                "[vorlax]\nPath2vorlax = %s\n[Window]\nXpos = 100\nYpos = 100\n[LastHEX]\n"
                "LastSource = \nLastFirmw = \nLastWriteHEX = \n[LastPIC]\nLastPIC = -1\n"
                "LastPICFamily = -1\nLastPICSOCKET = 0\n[Misc]\nDisplayHEX_Reading = 1\n"
                "Owner = \n" % hang, "vorlaxGUI.ini after SIGTERM")
    expect_file(os.path.join(directory, "picDB.ini"), "", "picDB.ini after SIGTERM")

    dialogs = bench.directory("dialogs")
    for button, title in (("Erase PIC", "Error!"), ("Load HEX-File", "Please select HEX-File!")):
        settings = os.path.join(dialogs, "vorlaxGUI.ini")
        if os.path.exists(settings):
            os.unlink(settings)
        program = bench.start(dialogs, "term-" + button.split()[0].lower())
        program.click("push button", button)
        wait_until("the window '%s'" % title, lambda: program.window_showing(title))
        os.kill(program.pid, signal.SIGTERM)
        program.wait_exit(0, "SIGTERM with '%s' open" % title)
        if not read_text(settings):
            fail("no vorlaxGUI.ini written after SIGTERM with '%s' open" % title)


def terminal(bench):
    """A tool reads a line from the terminal the program was started from."""
    directory = bench.directory("terminal")
    tool = bench.directory("tty-tool")
    read_file = os.path.join(directory, "read.txt")
    write_script(os.path.join(tool, "vorlax"),
                 "#!/bin/sh\n# Answers the probe; an operation reads a line from the terminal.\n"
                 "[ $# -eq 0 ] && exit 0\nread line\necho \"read: $line\" > '%s'\n"
                 "echo \"got $line\"\n" % read_file)
    with open(os.path.join(directory, "vorlaxGUI.ini"), "w") as f:
        f.write("[vorlax]\nPath2vorlax = %s\n" % tool)
    # The program with a new pseudo-terminal as its controlling terminal and standard input; a
    # helper outside the program's family types "hello" and keeps the terminal open.
    wrapper = os.path.join(bench.bin, "on-new-tty")
    write_script(wrapper, """#!/usr/bin/env python3
import os, sys
master, slave = os.openpty()
if os.fork() == 0:
    if os.fork() == 0:
        os.close(slave)
        os.write(master, b"hello\\n")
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
""")
    program = bench.start(directory, "terminal", wrapper=wrapper)
    program.click("push button", "Erase PIC")
    wait_until("the tool to read the line from the terminal", lambda: read_text(read_file))
    wait_until("the run to end", bench.tool_idle)
    if read_text(read_file) != "read: hello\n":
        fail("the tool read %r, expected 'read: hello'" % read_text(read_file))
    bench.close()


CASES = {"first_runs": first_runs, "simulator_session": simulator_session,
         "discarded_input": discarded_input, "sigterm": sigterm, "terminal": terminal}


def main():
    if CASE == "--list":
        print("\n".join(CASES))
        return 0
    if CASE not in CASES or len(sys.argv) != 4:
        print("unknown case %s; the cases: %s" % (CASE, " ".join(CASES)))
        return 2
    with e2e.Session(OUT) as session:
        try:
            CASES[CASE](Bench(session))
        except e2e.Failure as failure:
            session.report_failure(CASE, failure)
            return 1
    print("e2e %s: passed" % CASE)
    return 0


if __name__ == "__main__":
    sys.exit(main())
