#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""End-to-end test of how the window ends, on the built program under an X server of its own:
a double click on the close button during a run asks once whether to stop the tool (the
default answer keeps it, Stop ends it and the program in order); the main window destroyed by
another X client, idle and during a run, ends the program in order with what the window showed
saved and exit status 1; a dialog destroyed so is cancelled, without a word; the console is
drawn while a slow tool answers the start-up probe; and a save that fails at the end is shown in
an "Error!" box when the user closed the window, on standard error alone at SIGTERM.

Usage: closing_test.py PATH_TO_vorlaxgui
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402
import runs_test as runs  # noqa: E402
from e2e_support import alive, fail, group_members, read_text as read, wait_until  # noqa: E402
from runs_test import (expect_settings, inked_rows, start_gui, start_run, tool_pids,  # noqa: E402
                       wait_for, work_dir, write_tool)

QUESTION = "Quit vorlaxGUI?"
runs.OUT = os.path.join(os.path.dirname(runs.GUI), "Testing", "e2e-closing")


def error_lines(gui):
    return [line for line in (read(gui.errors) or "").splitlines() if line.strip()]


def question_boxes(server):
    found = server.run("xdotool", "search", "--onlyvisible", "--name", "^Quit vorlaxGUI\\?$")
    return found.stdout.split() if found.returncode == 0 else []


def double_close(server):
    """Two close requests 0.2 s apart during a run open one question box; Return (the default
    answer, with the focus) keeps the run; another request and "Stop and Quit" stop the tool and
    end the program in order with status 0."""
    tool = write_tool(os.path.join(runs.WORK, "hung-tool"), "echo running\nexec sleep 1000\n")
    directory = work_dir("double-close", tool)
    gui = start_gui(server, directory, "double-close")
    pid = start_run(gui, tool)
    wait_until("the tool's first line to be drawn", lambda: inked_rows(gui).startswith("XXXX"))
    gui.close_request()
    time.sleep(0.2)
    gui.close_request()
    wait_until("the question box", lambda: gui.window_showing(QUESTION))
    time.sleep(1)  # room for a wrong second box, or for the tool to be stopped
    if len(question_boxes(server)) != 1:
        fail("%d question boxes are open" % len(question_boxes(server)))
    if not alive(gui.pid) or not alive(pid):
        fail("the close requests ended the program or the tool")
    gui.shoot("question")
    gui.key("Return")
    wait_until("the question box to close", lambda: not gui.window_showing(QUESTION))
    time.sleep(0.5)
    if not alive(pid):
        fail("the default answer stopped the tool")
    gui.close_request()
    wait_until("the question box again", lambda: gui.window_showing(QUESTION))
    gui.click("push button", "Stop and Quit", window=QUESTION)
    gui.wait_exit(0, "Stop in the question box")
    wait_until("the tool to be ended", lambda: not group_members(pid), 10)
    expect_settings(directory, "Path2vorlax = %s/" % tool)


def destroyed_window(server, during_a_run):
    """Another client destroys the main window: status 1, the tool's group ended, the settings
    saved as the window showed them, one line on standard error saying what happened."""
    name = "destroyed-%s" % ("run" if during_a_run else "idle")
    tool = write_tool(os.path.join(runs.WORK, name + "-tool"), "echo running\nsleep 1000 &\nwait\n")
    directory = work_dir(name, tool, "[Window]\nXpos = 37\nYpos = 41\n")
    gui = start_gui(server, directory, name)
    pid = start_run(gui, tool) if during_a_run else None
    if pid:
        wait_until("the tool's line to be drawn", lambda: inked_rows(gui).startswith("XXXX"))
    server.run("xdotool", "windowclose", gui.window)
    gui.wait_exit(1, "the window was destroyed")
    if pid:
        wait_until("the tool's group to be ended", lambda: not group_members(pid), 10)
    expect_settings(directory, "Path2vorlax = %s/" % tool, "Xpos = 37", "Ypos = 41")
    errors = error_lines(gui)
    if len(errors) != 1 or "main window" not in errors[0]:
        fail("standard error holds %d lines, expected one about the window:" % len(errors),
             *errors)


def destroyed_dialog(server):
    """Another client destroys the file chooser of Read PIC: cancelled, so no tool runs, with no
    word on standard error; the program goes on and ends normally."""
    tool = write_tool(os.path.join(runs.WORK, "chooser-tool"), "echo read\n")
    directory = work_dir("destroyed-chooser", tool)
    gui = start_gui(server, directory, "destroyed-chooser")
    title = "Please select a File to read into!"
    gui.click("push button", "Read PIC")
    chooser = wait_until("the chooser", lambda: server.window_named(title))
    server.run("xdotool", "windowclose", chooser)
    wait_until("the chooser to be gone", lambda: not server.window_named(title))
    time.sleep(1)  # room for a run that should not start
    if tool_pids(tool):
        fail("the tool ran after the chooser was destroyed")
    if error_lines(gui):
        fail("standard error after the chooser was destroyed:", *error_lines(gui))
    gui.close_request()
    gui.wait_exit(0, "the close request")


def slow_probe(server):
    """A tool slow to answer the start-up probe: the console shows the greeting and the tool's
    first line while the probe still runs (drawn, read from the X server)."""
    tool_dir = os.path.join(runs.WORK, "slow-probe-tool")
    os.makedirs(tool_dir)
    release = os.path.join(runs.WORK, "release-probe")
    with open(os.path.join(tool_dir, "vorlax"), "w") as f:
        f.write("#!/bin/sh\necho $$ >> '%s/tool.pids'\necho 'vorlax probing'\n%s\n"
                % (tool_dir, wait_for(release)))
    os.chmod(os.path.join(tool_dir, "vorlax"), 0o755)
    directory = work_dir("slow-probe", tool_dir)
    gui = start_gui(server, directory, "slow-probe")
    # The greeting, the probe's command line and its first line.
    wait_until("the greeting and the probe's line to be drawn",
               lambda: inked_rows(gui).startswith("XXX"))
    pid = tool_pids(tool_dir)[0]
    if not alive(pid):
        fail("the probe ended before its line was seen")
    gui.shoot("slow-probe")
    open(release, "w").close()
    wait_until("the probe to end", lambda: not alive(pid))
    gui.close_request()
    gui.wait_exit(0, "the close request")


def failed_save(server):
    """A save that fails when the user closes the window (vorlaxGUI.ini is a folder) is shown in
    an "Error!" box naming the file and the reason, and in the console, before the program ends
    with status 1; at SIGTERM the same failure goes to standard error alone."""
    directory = os.path.join(runs.WORK, "failed-save")
    os.makedirs(os.path.join(directory, "vorlaxGUI.ini"))
    gui = start_gui(server, directory, "failed-save")
    gui.close_request()
    wait_until("the Error! box", lambda: gui.window_showing("Error!"))
    console = gui.control("text", "Console", showing=False).text()
    if "vorlaxGUI.ini could not be saved" not in console:
        fail("the console does not name the failed save:", console)
    if not alive(gui.pid):
        fail("the program ended before the box was answered")
    gui.shoot("failed-save")
    gui.key("Return")
    gui.wait_exit(1, "the Error! box was answered")
    if not any("vorlaxGUI.ini could not be saved" in line for line in error_lines(gui)):
        fail("standard error does not name the failed save:", *error_lines(gui))

    gui = start_gui(server, directory, "failed-save-sigterm")
    os.kill(gui.pid, 15)
    gui.wait_exit(1, "SIGTERM")
    if not any("vorlaxGUI.ini could not be saved" in line for line in error_lines(gui)):
        fail("standard error does not name the failed save:", *error_lines(gui))


def main():
    steps = [("a double close during a run asks once", lambda: double_close(shared)),
             ("the window destroyed while idle", lambda: destroyed_window(shared, False)),
             ("the window destroyed during a run", lambda: destroyed_window(shared, True)),
             ("a dialog destroyed by another client", lambda: destroyed_dialog(shared)),
             ("the console is drawn during a slow start-up probe", lambda: slow_probe(shared)),
             ("a save that fails at the end is shown", lambda: failed_save(shared))]
    start = time.monotonic()
    runs.session = e2e.Session(runs.OUT)
    runs.WORK = runs.session.work
    name = ""
    try:
        shared = runs.session.x_server()
        for name, step in steps:
            print("[%3ds] == %s" % (time.monotonic() - start, name), flush=True)
            step()
    except e2e.Failure as failure:
        print("FAILED at step: %s\n  %s" % (name, failure), flush=True)
        for program in runs.session.programs[-1:]:
            program.shoot("failure")
        runs.session.keep_evidence()
        return 1
    finally:
        for tool_dir in os.listdir(runs.WORK):
            for pid in tool_pids(os.path.join(runs.WORK, tool_dir)):
                e2e.end_group(pid)
        runs.session.close()
    print("closing_test: all steps passed in %d s" % (time.monotonic() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
