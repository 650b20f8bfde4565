#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""End-to-end test of a newcomer's first hour, on the built program with the simulator as the
tool, under an X server of its own, every control found by role and accessible name:

- started in an empty directory, the console says where the tool was looked for; the
  simulator's folder typed into "Tool directory" counts as soon as the entry loses the focus
  (a line says so, and that a sync fills the empty lists); the sync ends with its summary line;
  the family list names each family once (PIC18 too, whose devices are not adjacent in the
  listing); autodetection answered with Yes selects the reported PIC16F628A, not the PIC16F628
  beside it; the three lists pop up alike; at the end the typed folder is saved;
- with an empty, executable "vorlax" ahead of the simulator on PATH, the tool started is the
  simulator, the file that passed the check, and not the empty file.

Usage: newcomer_test.py PATH_TO_vorlaxgui PATH_TO_vorlax
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402
from e2e_support import fail, read_text, wait_until  # noqa: E402

GUI = os.path.realpath(sys.argv[1])
SIMULATOR = os.path.realpath(sys.argv[2])
OUT = os.path.join(os.path.dirname(GUI), "Testing", "e2e-newcomer")
CONSOLE = ("text", "Console")
SYNC_HINT = "\"Sync GUI-DB with vorlax\" on the Settings tab fills the empty device lists."


def console(program):
    return program.control(*CONSOLE, showing=False).text()


def console_holds(program, *lines):
    """True once every line is a whole line of the console's text."""
    shown = console(program).split("\n")
    return all(line in shown for line in lines)


def wait_for_lines(program, what, *lines):
    wait_until(what, lambda: console_holds(program, *lines),
               detail=lambda: "the console reads:\n" + console(program))


def simulator_folder(work):
    """The simulator in a folder of its own, with its state beside it (a PIC16F628A in the
    18-pin socket, as the simulator starts)."""
    folder = os.path.join(work, "simulator")
    os.makedirs(folder)
    shutil.copy(SIMULATOR, os.path.join(folder, "vorlax"))
    open(os.path.join(folder, "vorlax-sim.ini"), "w").close()
    return folder


def list_cells(combo):
    """The item texts of a combo box's list popup as AT-SPI gives them (its rows exist once it
    has been open), and the role of the list."""
    lists = [combo.node.getChildAtIndex(i) for i in range(combo.node.childCount)]
    if len(lists) != 1 or lists[0] is None:
        return None, []
    table = lists[0]
    cells = [table.getChildAtIndex(i) for i in range(table.childCount)]
    return table.getRoleName(), [c.name for c in cells if c is not None and
                                 c.getRoleName() == "table cell"]


def open_list(program, name):
    """Clicks the combo box open (as a user does) until its list shows rows; returns the
    combo, the role of its list and the item texts."""
    combo = program.control("combo box", name)

    def opened():
        role, items = list_cells(combo)
        if items:
            return role, items
        program.click("combo box", name)
        return None
    role, items = wait_until("the list of '%s' open" % name, opened, poll=e2e.pump_events)
    return combo, role, items


def close_list(program, combo):
    import pyatspi  # connected to the session's bus once a program has started
    program.key("Escape")
    wait_until("the list popup to close",
               lambda: not combo.node.getState().contains(pyatspi.STATE_EXPANDED),
               poll=e2e.pump_events)


def first_hour(session, server):
    work = os.path.join(session.work, "first-hour")
    os.makedirs(work)
    simulator = simulator_folder(session.work)
    program = session.start(server, GUI, cwd=work, name="first-hour")

    # Nothing set: the console names the folder where the tool was looked for.
    wait_for_lines(program, "where the tool was looked for",
                   "vorlax not found!", "vorlax was looked for in: %s/" % work)

    # The folder typed into the entry counts once the entry loses the focus.
    program.click("page tab", "Settings")
    program.type_into("text", "Tool directory", simulator)
    program.key("Tab")
    wait_for_lines(program, "the typed folder taken, and the hint to sync",
                   "vorlax is used from: %s/" % simulator, SYNC_HINT)

    # The sync ends with its summary line; each family is listed once.
    program.click("push button", "Sync GUI-DB with vorlax")
    wait_until("the sync's summary line",
               lambda: "The device database was synchronised: " in console(program),
               detail=lambda: "the console reads:\n" + console(program))
    summary = [line for line in console(program).split("\n")
               if line.startswith("The device database was synchronised: ")][0]
    program.click("page tab", "Burning")
    family, role, families = open_list(program, "Family")
    close_list(program, family)
    if role != "table":
        fail("the family list pops up as a %s, not as a list" % role)
    doubled = sorted({f for f in families if families.count(f) > 1})
    if doubled or "PIC18" not in families:
        fail("the family list names families twice or lacks PIC18", families)
    # (its counts are checked at the end, against the database written at exit)

    # The three lists pop up alike.
    for name in ("Type", "Socket"):
        combo, role, _ = open_list(program, name)
        close_list(program, combo)
        if role != "table":
            fail("the %s list pops up as a %s, not as a list like the family list" % (name, role))

    # Autodetection in the 18-pin socket with the family PIC16 (its switch finds the chip),
    # answered with Yes, selects the reported PIC16F628A.
    family.node.querySelection().selectChild(families.index("PIC16"))
    socket = program.control("combo box", "Socket")
    socket.node.querySelection().selectChild(2)  # "18 Pin"
    program.click("push button", "Autodetect")
    wait_until("the question 'PIC Typ'", lambda: program.window_showing("PIC Typ"))
    program.key("Return")  # Yes has the focus
    wait_until("the question to close", lambda: not program.window_showing("PIC Typ"))
    wait_for_lines(program, "the detection line", "detected Type: PIC16F628A Revision: 09")
    type_combo, _, types = open_list(program, "Type")
    chosen = wait_until("a type selected",
                        lambda: type_combo.node.querySelection().getSelectedChild(0),
                        poll=e2e.pump_events)
    close_list(program, type_combo)
    if chosen.name != "PIC16F628A":
        fail("autodetection of a PIC16F628A selected '%s'" % chosen.name)
    if "PIC16F628" not in types:
        fail("the listing lacks the PIC16F628 that the test needs beside the PIC16F628A", types)

    program.close_request()
    program.wait_exit(0, "the close request")
    settings = read_text(os.path.join(work, "vorlaxGUI.ini")) or ""
    if "Path2vorlax = %s\n" % simulator not in settings:
        fail("the typed tool folder was not saved", settings)
    database = read_text(os.path.join(work, "picDB.ini")) or ""
    groups = [line for line in database.split("\n") if line.startswith("[")]
    devices = [line for line in database.split("\n") if " = " in line]
    expected = "The device database was synchronised: %d devices in %d families." % (
        len(devices), len(groups))
    if summary != expected:
        fail("the sync's summary line", "expected: " + expected, "found:    " + summary)


def empty_tool_ahead_on_path(session, server):
    work = os.path.join(session.work, "path")
    empty_bin = os.path.join(session.work, "empty-bin")
    for folder in (work, empty_bin):
        os.makedirs(folder)
    with open(os.path.join(empty_bin, "vorlax"), "w"):
        pass
    os.chmod(os.path.join(empty_bin, "vorlax"), 0o755)
    simulator = os.path.join(session.work, "simulator")  # made by the first step
    with open(os.path.join(work, "vorlaxGUI.ini"), "w") as f:
        f.write("[vorlax]\nPath2vorlax = \n[LastPIC]\nLastPICSOCKET = 2\n")
    path = "%s:%s:/usr/bin:/bin" % (empty_bin, simulator)
    program = session.start(server, GUI, cwd=work, name="path", env={"PATH": path})
    wait_for_lines(program, "the simulator's answer to the start-up probe",
                   "vorlax 0.9 (Brenner8 simulator)")
    program.click("push button", "Test Blank")
    wait_until("the blank check's answer",
               lambda: "Blank check OK" in console(program) or "could not" in console(program),
               detail=lambda: "the console reads:\n" + console(program))
    if "could not be started" in console(program):
        fail("the empty file on PATH was started", console(program))
    program.close_request()
    program.wait_exit(0, "the close request")


def main():
    session = e2e.Session(OUT)
    try:
        server = session.x_server()
        return e2e.run_steps(session, "newcomer_test", [
            ("the first hour from an empty directory", lambda: first_hour(session, server)),
            ("an empty vorlax ahead of the simulator on PATH",
             lambda: empty_tool_ahead_on_path(session, server))])
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main())
