#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""End-to-end test of how the window ends, on the built program under an X server of its own:
a double click on the close button during a run asks once whether to stop the tool (the
default answer keeps it, Stop ends it and the program in order), and the main window
destroyed by another X client, idle and during a run, ends the program in order with what the
window showed saved and exit status 1; a dialog destroyed so is cancelled, without a word.

Usage: closing_test.py PATH_TO_vorlaxgui PATH_TO_xhelper.c
"""
import os
import shutil
import subprocess
import sys
import time

import runs_test as e2e
from runs_test import (alive, await_exit, expect_settings, fail, group_members, read,
                       start_gui, start_run, tool_pids, wait_until, work_dir, write_tool)

QUESTION = "^Quit vorlaxGUI\\?$"
READ = (20, 250, 120, 25)  # Read PIC
e2e.OUT = os.path.join(os.path.dirname(e2e.GUI), "Testing", "e2e-closing")


def question_windows(server):
    found = server.run("xdotool", "search", "--onlyvisible", "--name", QUESTION)
    return found.stdout.split() if found.returncode == 0 else []


def error_lines(gui):
    return [line for line in (read(gui.errors) or "").splitlines() if line.strip()]


def double_close(server):
    """Two close requests 0.2 s apart during a run open one question box; Return (the default
    answer, with the focus) keeps the run; another request and Alt+S stop the tool and end the
    program in order with status 0."""
    tool = write_tool(os.path.join(e2e.WORK, "hung-tool"), "echo running\nexec sleep 1000\n")
    directory = work_dir("double-close", tool)
    gui = start_gui(server, directory, "double-close")
    pid = start_run(gui, tool)
    wait_until("the tool's first line to be drawn", lambda: gui.inked_rows().startswith("XX"))
    gui.close_request()
    time.sleep(0.2)
    gui.close_request()
    wait_until("the question box", lambda: question_windows(server))
    time.sleep(1)  # room for a wrong second box, or for the tool to be stopped
    if len(question_windows(server)) != 1:
        fail("%d question boxes are open" % len(question_windows(server)))
    if not alive(gui.pid) or not alive(pid):
        fail("the close requests ended the program or the tool")
    gui.shoot("question")
    gui.key("Return")
    wait_until("the question box to close", lambda: not question_windows(server))
    time.sleep(0.5)
    if not alive(pid):
        fail("the default answer stopped the tool")
    gui.close_request()
    wait_until("the question box again", lambda: question_windows(server))
    gui.key("alt+s")
    await_exit(gui.process, "Stop in the question box", 0)
    wait_until("the tool to be ended", lambda: not group_members(pid), 10)
    expect_settings(directory, "Path2vorlax = %s/" % tool)


def destroyed_window(server, during_a_run):
    """Another client destroys the main window: status 1, the tool's group ended, the settings
    saved as the window showed them, one line on standard error saying what happened."""
    name = "destroyed-%s" % ("run" if during_a_run else "idle")
    tool = write_tool(os.path.join(e2e.WORK, name + "-tool"), "echo running\nsleep 1000 &\nwait\n")
    directory = work_dir(name, tool, "[Window]\nXpos = 37\nYpos = 41\n")
    gui = start_gui(server, directory, name)
    pid = start_run(gui, tool) if during_a_run else None
    if pid:
        wait_until("the tool's line to be drawn", lambda: gui.inked_rows().startswith("XX"))
    server.run("xdotool", "windowclose", gui.window)
    await_exit(gui.process, "the window was destroyed", 1)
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
    tool = write_tool(os.path.join(e2e.WORK, "chooser-tool"), "echo read\n")
    directory = work_dir("destroyed-chooser", tool)
    gui = start_gui(server, directory, "destroyed-chooser")
    title = "^Please select a File to read into!$"
    chooser = lambda: server.run("xdotool", "search", "--onlyvisible", "--name",
                                 title).stdout.split()
    gui.click(READ)
    found = wait_until("the chooser", chooser)
    server.run("xdotool", "windowclose", found[0])
    wait_until("the chooser to be gone", lambda: not chooser())
    time.sleep(1)  # room for a run that should not start
    if tool_pids(tool):
        fail("the tool ran after the chooser was destroyed")
    if error_lines(gui):
        fail("standard error after the chooser was destroyed:", *error_lines(gui))
    gui.close_request()
    await_exit(gui.process, "the close request", 0)


def main():
    shutil.rmtree(e2e.OUT, ignore_errors=True)
    os.makedirs(e2e.OUT)
    os.makedirs(os.path.join(e2e.WORK, "home", ".local", "share"))
    if subprocess.run(["cc", "-O1", "-o", e2e.XHELPER, e2e.XHELPER_SOURCE, "-lX11"]).returncode:
        print("closing_test: cannot compile xhelper.c")
        return 1
    steps = [("a double close during a run asks once", lambda: double_close(shared)),
             ("the window destroyed while idle", lambda: destroyed_window(shared, False)),
             ("the window destroyed during a run", lambda: destroyed_window(shared, True)),
             ("a dialog destroyed by another client", lambda: destroyed_dialog(shared))]
    start = time.monotonic()
    shared = e2e.XServer()
    name = ""
    try:
        for name, step in steps:
            print("[%3ds] == %s" % (time.monotonic() - start, name), flush=True)
            step()
    except e2e.Failure as failure:
        if e2e.shown:
            e2e.shown[-1].shoot("failure")
        print("FAILED at step: %s\n  %s\n  logs and screenshots: %s" % (name, failure, e2e.OUT))
        return 1
    finally:
        e2e.end_everything()
    print("closing_test: all steps passed in %d s" % (time.monotonic() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
