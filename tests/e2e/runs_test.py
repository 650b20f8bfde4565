#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""End-to-end test of how tool runs end, on the built program under X servers of its own:
output of a process the tool left behind, job control
from an interactive shell on a pseudo-terminal (Ctrl-Z, Ctrl-C, a tool reading the terminal
with the program in the background), and the X server going away during a run.

Usage: runs_test.py PATH_TO_vorlaxgui
"""
import os
import pty
import select
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402
from e2e_support import alive, fail, group_members, read_text as read, wait_until  # noqa: E402

GUI = os.path.realpath(sys.argv[1])
OUT = os.path.join(os.path.dirname(GUI), "Testing", "e2e-runs")
CONSOLE = ("text", "Console")
session = None  # the e2e.Session of the run
WORK = None


def button(option):
    """The action button of the tool's option, from the program's action table."""
    return e2e.action_row(option).button


def write_tool(directory, body):
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, "vorlax")
    with open(path, "w") as f:
        f.write("#!/bin/sh\n# Answers the start-up probe at once.\n[ $# -eq 0 ] && exit 0\n")
        f.write("echo $$ >> '%s/tool.pids'\n" % directory)
        f.write(body)
    os.chmod(path, 0o755)
    return directory


def wait_for(path):
    """Shell text that waits (30 s at most) until the file exists."""
    return ("n=0; while [ ! -e \"%s\" ] && [ $n -lt 3000 ]; do sleep 0.01; n=$((n+1)); done"
            % path)


def tool_pids(tool_dir):
    try:
        with open(os.path.join(tool_dir, "tool.pids")) as f:
            return [int(line) for line in f if line.strip()]
    except OSError:
        return []


def work_dir(name, tool_dir, extra_settings=""):
    directory = os.path.join(WORK, name)
    os.makedirs(directory)
    with open(os.path.join(directory, "vorlaxGUI.ini"), "w") as f:
        f.write("[vorlax]\nPath2vorlax = %s/\n%s" % (tool_dir, extra_settings))
    return directory


def console_ink(gui):
    """Dark pixels in the console as the X server shows it."""
    return gui.ink(*CONSOLE)


def inked_rows(gui):
    """One character per console row of 12 pixels: X with dark pixels, _ without."""
    console = gui.control(*CONSOLE)
    return "".join("X" if gui.ink(*CONSOLE, region=(0, row * 12 + 4, console.width, 7)) else "_"
                   for row in range(12))


def start_gui(server, directory, name):
    return session.start(server, GUI, cwd=directory, name=name)


def start_run(gui, tool_dir):
    """Presses the erase button and waits for the tool to run."""
    before = len(tool_pids(tool_dir))
    gui.click(*button("--erase"))
    wait_until("the tool to start", lambda: len(tool_pids(tool_dir)) > before)
    return tool_pids(tool_dir)[-1]


def expect_settings(directory, *lines):
    text = read(os.path.join(directory, "vorlaxGUI.ini"))
    if text is None:
        fail("no vorlaxGUI.ini written")
    for line in lines:
        if line + "\n" not in text:
            fail("vorlaxGUI.ini lacks the line %r" % line, "it holds:", text)
    if read(os.path.join(directory, "picDB.ini")) is None:
        fail("no picDB.ini written")


# ---------------------------------------------------------------------------------------------

def output_after_the_tool(server):
    """A process that the tool started in a session of its own keeps the run open until it has
    printed its line and closed the pipes; a press meanwhile starts nothing."""
    release = os.path.join(WORK, "release-outsider")
    outsider_pid = os.path.join(WORK, "outsider.pid")
    tool = write_tool(os.path.join(WORK, "outsider-tool"),
                      "echo EARLY\nsetsid sh -c 'echo $$ > %s; sleep 1; echo LATE; %s' &\n"
                      "exit 0\n" % (outsider_pid, wait_for(release)))
    directory = work_dir("outsider", tool)
    gui = start_gui(server, directory, "outsider")
    pid = start_run(gui, tool)
    wait_until("the tool to end", lambda: not alive(pid))
    time.sleep(0.5)
    gui.click(*button("--erase"))  # while only the outsider holds the pipes
    wait_until("the late line to be drawn", lambda: inked_rows(gui).startswith("XXXXX"))
    time.sleep(1)  # room for a wrongly kept press to start the tool again
    open(release, "w").close()
    outsider = int(read(outsider_pid))
    wait_until("the outsider to end", lambda: not alive(outsider))
    time.sleep(1)
    if len(tool_pids(tool)) != 1:
        fail("the press during the run started the tool again")
    rows = inked_rows(gui)
    if rows != "XXXXX_______":
        fail("console rows %s, expected the greeting, the command lines of the probe and the"
             " run, EARLY and LATE only" % rows)
    gui.shoot("outsider")
    gui.close_request()
    gui.wait_exit(0, "the close request")


def lost_display():
    """The X server goes away during a run: the tool is ended, both files are saved with what the
    window showed last (an owner typed during the run), status 1, one line on standard error."""
    server = session.x_server()
    tool = write_tool(os.path.join(WORK, "lost-tool"), "echo running\nsleep 1000 &\nwait\n")
    directory = work_dir("lost-display", tool)
    gui = start_gui(server, directory, "lost-display")
    pid = start_run(gui, tool)
    # During the run: to the Settings tab, and an owner typed there.
    gui.click("page tab", "Settings")
    gui.click("text", "Owner")
    gui.type("lastowner")
    # Drawn, the typed text has been taken by the window.
    ink = lambda: gui.ink("text", "Owner")
    counts = [-1]

    def steady():
        counts.append(ink())
        return counts[-1] > 100 and counts[-1] == counts[-2]
    wait_until("the typed owner to be drawn", lambda: time.sleep(0.3) or steady())
    gui.shoot("lost-display-before")
    server.kill()
    gui.wait_exit(1, "the X server went away")
    wait_until("the tool's group to be ended", lambda: not group_members(pid), 10)
    expect_settings(directory, "Owner = lastowner", "Path2vorlax = %s/" % tool)
    errors = [line for line in read(gui.errors).splitlines() if line.strip()]
    if len(errors) != 1 or "display" not in errors[0]:
        fail("standard error holds %d lines, expected one about the display:" % len(errors),
             *errors)


class Shell:
    """An interactive bash with job control on a new pseudo-terminal."""

    def __init__(self, server, directory):
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            os.chdir(directory)
            env = session.program_env(server, accessible=False)
            env.update(PS1="$ ", TERM="dumb")
            os.execve("/bin/bash", ["bash", "--norc", "--noprofile", "-i"], env)
        self.transcript = b""

    def pump(self):
        while select.select([self.master], [], [], 0)[0]:
            try:
                piece = os.read(self.master, 4096)
            except OSError:
                return
            if not piece:
                return
            self.transcript += piece

    def send(self, text):
        os.write(self.master, text.encode())

    def close(self):
        self.send("exit\n")
        time.sleep(0.3)
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.master)


def shell_gui(server, shell, directory, command, name):
    """Runs the program from the shell (its pid written to gui.pid) and finds its window."""
    pid_file = os.path.join(directory, "gui.pid")
    shell.send(command % {"gui": GUI, "err": os.path.join(OUT, name + ".err"), "pid": pid_file}
               + "\n")
    pid = wait_until("the program to start from the shell",
                     lambda: read(pid_file) and int(read(pid_file)))
    gui = session.attach(server, pid, os.path.join(OUT, name + ".err"), accessible=False,
                         places_from=scout_places(server, directory))
    # The start-up probe is a run, which discards every press; the window is painted only
    # after it.
    wait_until("the window painted after the start-up probe", lambda: console_ink(gui) > 0)
    return gui


def until(shell, what, condition, timeout=30):
    def pumped():
        shell.pump()
        return condition()
    return wait_until(what, pumped, timeout)


def scout_places(server, directory, found=[]):
    """The places of the controls the job control step works, found by role and name in the
    window of a program started for that alone. The programs started from the shell run
    without the accessibility bridge: there the terminal's job control is all that acts on
    them."""
    if not found:
        scout = session.start(server, GUI, cwd=directory, name="scout")
        wait_until("the scout's start-up probe to end", lambda: not e2e.children(scout.pid))
        for control in (CONSOLE, button("--erase"), button("--remove"), button("--blank")):
            scout.control(*control)
        scout.close_request()
        scout.wait_exit(0, "the close request")
        found.append(scout)
    return found[0]


def job_control(server):
    """From an interactive shell: Ctrl-Z during a run stops the tool, which goes on (the rule:
    continued in the foreground as "fg" would); Ctrl-C still ends the tool alone; a tool that
    reads the terminal while the program runs in the background is ended with a console line."""
    marks = os.path.join(WORK, "marks")
    os.makedirs(marks)
    resume = os.path.join(marks, "resume")
    tool = write_tool(os.path.join(WORK, "tty-tool"),
                      "case \"$1\" in\n"
                      "--erase) echo running; %s; touch \"%s/finished.$$\"; echo finished ;;\n"
                      "--remove) echo running; sleep 300; touch \"%s/finished.$$\" ;;\n"
                      "--blank) read line; echo \"$line\" > \"%s/read.$$\" ;;\n"
                      "esac\n" % (wait_for(resume), marks, marks, marks))
    directory = work_dir("job-control", tool)
    scout_places(server, directory)  # before any other window of the program is open
    shell = Shell(server, directory)
    try:
        time.sleep(0.5)
        gui = shell_gui(server, shell, directory,
                        "sh -c 'echo $$ > %(pid)s; exec %(gui)s 2>%(err)s'", "job-control-fg")
        until(shell, "the start-up probe to end", lambda: not e2e.children(gui.pid))
        pid = start_run(gui, tool)
        until(shell, "the tool to hold the terminal",
              lambda: e2e.terminal_foreground(pid) == pid)
        shell.send("\x1a")  # Ctrl-Z, while the tool waits: stopped, it would wait for ever
        time.sleep(1)
        open(resume, "w").close()
        until(shell, "the tool to be continued and finish",
              lambda: os.path.exists(os.path.join(marks, "finished.%d" % pid)), 20)
        until(shell, "the run to end", lambda: not group_members(pid))
        if not alive(gui.pid):
            fail("the program ended after Ctrl-Z")
        # Ctrl-C reaches the tool and only the tool.
        before = len(tool_pids(tool))
        gui.click(*button("--remove"))  # the tool sleeps
        wait_until("the tool to start", lambda: len(tool_pids(tool)) > before)
        pid = tool_pids(tool)[-1]
        until(shell, "the tool to hold the terminal", lambda: e2e.terminal_foreground(pid) == pid)
        shell.send("\x03")
        until(shell, "Ctrl-C to end the tool", lambda: not group_members(pid), 20)
        if os.path.exists(os.path.join(marks, "finished.%d" % pid)):
            fail("the tool finished although Ctrl-C was typed")
        time.sleep(0.5)
        if not alive(gui.pid):
            fail("Ctrl-C ended the program, not only the tool")
        gui.close_request()
        until(shell, "the program to end", lambda: not alive(gui.pid))

        # In the background: the tool is stopped reading the terminal and is ended.
        os.unlink(os.path.join(directory, "gui.pid"))
        gui = shell_gui(server, shell, directory,
                        "%(gui)s 2>%(err)s & echo $! > %(pid)s", "job-control-bg")
        until(shell, "the start-up probe to end", lambda: not e2e.children(gui.pid))
        ink = console_ink(gui)
        before = len(tool_pids(tool))
        gui.click(*button("--blank"))  # the tool reads a line
        until(shell, "the tool to start", lambda: len(tool_pids(tool)) > before)
        pid = tool_pids(tool)[-1]
        until(shell, "the tool stopped in the background to be ended",
              lambda: not group_members(pid), 20)
        until(shell, "the console line saying why", lambda: console_ink(gui) > ink + 100)
        if any(name.startswith("read.") for name in os.listdir(marks)):
            fail("the tool read the terminal from the background")
        if not alive(gui.pid):
            fail("the program ended with the run")
        gui.shoot("stopped-in-background")
        gui.close_request()
        until(shell, "the program to end", lambda: not alive(gui.pid))
    finally:
        shell.pump()
        with open(os.path.join(OUT, "shell.log"), "wb") as f:
            f.write(shell.transcript)
        shell.close()


def main():
    global session, WORK
    steps = [("output of a process the tool left behind", lambda: output_after_the_tool(shared)),
             ("job control from an interactive shell", lambda: job_control(shared)),
             ("the X server goes away during a run", lost_display)]
    start = time.monotonic()
    session = e2e.Session(OUT)
    WORK = session.work
    try:
        shared = session.x_server()
        for name, step in steps:
            print("[%3ds] == %s" % (time.monotonic() - start, name), flush=True)
            step()
    except e2e.Failure as failure:
        session.report_failure(name, failure)
        return 1
    finally:
        for tool_dir in os.listdir(WORK):
            for pid in tool_pids(os.path.join(WORK, tool_dir)):
                e2e.end_group(pid)
        session.close()
    print("runs_test: all steps passed in %d s" % (time.monotonic() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
