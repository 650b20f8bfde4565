#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""End-to-end test of how tool runs end, on the built program under X servers of its own:
output of a process the tool left behind, job control
from an interactive shell on a pseudo-terminal (Ctrl-Z, Ctrl-C, a tool reading the terminal
with the program in the background), and the X server going away during a run.

Usage: runs_test.py PATH_TO_vorlaxgui PATH_TO_xhelper.c
"""
import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

GUI = os.path.realpath(sys.argv[1])
XHELPER_SOURCE = os.path.realpath(sys.argv[2])
TITLE = "^vorlaxGUI Vers\\.0\\.6$"
WORK = tempfile.mkdtemp(prefix="vorlax-runs.")
OUT = os.path.join(os.path.dirname(GUI), "Testing", "e2e-runs")
XHELPER = os.path.join(WORK, "xhelper")
CONSOLE = (10, 300, 530, 150)  # the console picture on the Burning tab, page coordinates
ERASE = (290, 220, 120, 25)
SOURCE_ENTRY = (20, 30, 390, 30)
OWNER_ENTRY = (380, 200, 150, 30)
started = []  # processes to end when the test ends
shown = []  # windows found, the last one shot on a failure


class Failure(Exception):
    pass


def fail(*lines):
    raise Failure("\n  ".join(lines))


def wait_until(what, condition, timeout=30):
    """Polls the condition every 0.1 s; fails after a generous while."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            fail("timed out after %d s waiting for: %s" % (timeout, what))
        time.sleep(0.1)


def process_state(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return None


def alive(pid):
    return process_state(pid) not in (None, "Z")


def group_members(group):
    """Live processes of a process group, from /proc."""
    members = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[0] != "Z" and int(fields[2]) == group:
            members.append(int(name))
    return members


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


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return None


class XServer:
    def __init__(self):
        read_end, write_end = os.pipe()
        self.log = open(os.path.join(OUT, "xvfb-%d.log" % len(started)), "w")
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=self.log, stderr=self.log)
        started.append(self.process)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], 30)
            if not ready:
                fail("Xvfb did not start")
            piece = os.read(read_end, 16)
            if not piece:
                fail("Xvfb ended at start")
            number += piece
        os.close(read_end)
        self.display = ":" + number.decode().strip()

    def env(self):
        env = dict(os.environ)
        env.update(DISPLAY=self.display, HOME=os.path.join(WORK, "home"), NO_AT_BRIDGE="1")
        env.pop("XAUTHORITY", None)
        return env

    def run(self, *args):
        return subprocess.run(list(args), env=self.env(), capture_output=True, text=True)


class Gui:
    """The program's window on an X server: found by its title once it is painted."""

    def __init__(self, server, pid):
        self.server = server
        self.pid = pid
        self.window = wait_until("the main window", self.find_window)
        geometry = server.run("xdotool", "getwindowgeometry", "--shell", self.window).stdout
        values = dict(line.split("=", 1) for line in geometry.split())
        self.x, self.y = int(values["X"]), int(values["Y"])
        # The tab page origin, from the white inside of SourceFileEntry (page 20,30 and a
        # border of 2 pixels), once it is painted.
        corner = wait_until("the window to be painted", lambda: self.xhelper(
            "white-corner", "396", "0"))
        cx, cy = (int(v) for v in corner.split())
        self.px, self.py = cx - 22, cy - 32
        shown.append(self)
        if not (0 <= self.px <= 10 and 15 <= self.py <= 60):
            fail("implausible tab page origin %d,%d" % (self.px, self.py))

    def find_window(self):
        found = self.server.run("xdotool", "search", "--onlyvisible", "--name", TITLE)
        ids = found.stdout.split()
        return ids[0] if found.returncode == 0 and len(ids) == 1 else None

    def xhelper(self, command, *args):
        result = self.server.run(XHELPER, command, self.window, *args)
        return result.stdout.strip() if result.returncode == 0 else None

    def click(self, widget):
        x, y, w, h = widget
        self.server.run("xdotool", "mousemove", str(self.x + self.px + x + w // 2),
                        str(self.y + self.py + y + h // 2), "sleep", "0.1", "click", "1")

    def key(self, *keys):
        self.server.run("xdotool", "key", *keys)

    def type(self, text):
        self.server.run("xdotool", "type", "--delay", "30", text)

    def close_request(self):
        if self.xhelper("delete") is None:
            fail("could not send WM_DELETE_WINDOW")

    def console_ink(self):
        """Dark pixels in the console as the X server shows it."""
        x, y, w, h = CONSOLE
        return int(self.xhelper("dark", str(self.px + x), str(self.py + y), str(w), str(h),
                                "100") or "0")

    def inked_rows(self):
        """One character per console row of 12 pixels: X with dark pixels, _ without."""
        x, y, w, _ = CONSOLE
        rows = ""
        for row in range(12):
            count = self.xhelper("dark", str(self.px + x), str(self.py + y + row * 12 + 4),
                                 str(w), "7", "100")
            rows += "X" if int(count or "0") > 0 else "_"
        return rows

    def shoot(self, name):
        self.xhelper("shot", os.path.join(OUT, name + ".ppm"))


def start_gui(server, directory, name):
    log = open(os.path.join(OUT, name + ".err"), "w")
    process = subprocess.Popen([GUI], cwd=directory, env=server.env(), stdin=subprocess.DEVNULL,
                               stdout=log, stderr=log)
    started.append(process)
    gui = Gui(server, process.pid)
    gui.process = process
    gui.errors = os.path.join(OUT, name + ".err")
    return gui


def await_exit(process, what, status):
    try:
        got = process.wait(30)
    except subprocess.TimeoutExpired:
        fail("the program still runs 30 s after %s" % what)
    if got != status:
        fail("exit status %d after %s, expected %d" % (got, what, status))


def start_run(gui, tool_dir):
    """Presses Erase PIC and waits for the tool to run."""
    before = len(tool_pids(tool_dir))
    gui.click(ERASE)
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
    gui.click(ERASE)  # while only the outsider holds the pipes
    wait_until("the late line to be drawn", lambda: gui.inked_rows().startswith("XXX"))
    time.sleep(1)  # room for a wrongly kept press to start the tool again
    open(release, "w").close()
    outsider = int(read(outsider_pid))
    wait_until("the outsider to end", lambda: not alive(outsider))
    time.sleep(1)
    if len(tool_pids(tool)) != 1:
        fail("the press during the run started the tool again")
    rows = gui.inked_rows()
    if rows != "XXX_________":
        fail("console rows %s, expected the greeting, EARLY and LATE only" % rows)
    gui.shoot("outsider")
    gui.close_request()
    await_exit(gui.process, "the close request", 0)


def lost_display():
    """The X server goes away during a run: the tool is ended, both files are saved with what the
    window showed last (an owner typed during the run), status 1, one line on standard error."""
    server = XServer()
    tool = write_tool(os.path.join(WORK, "lost-tool"), "echo running\nsleep 1000 &\nwait\n")
    directory = work_dir("lost-display", tool)
    gui = start_gui(server, directory, "lost-display")
    pid = start_run(gui, tool)
    # During the run: to the Settings tab, and an owner typed there.
    gui.click(SOURCE_ENTRY)
    gui.key("ctrl+Next")
    time.sleep(0.3)
    gui.click(OWNER_ENTRY)
    gui.type("lastowner")
    # Drawn, the typed text has been taken by the window.
    x, y, w, h = OWNER_ENTRY
    ink = lambda: int(gui.xhelper("dark", str(gui.px + x), str(gui.py + y), str(w), str(h),
                                  "100") or "0")
    counts = [-1]

    def steady():
        counts.append(ink())
        return counts[-1] > 100 and counts[-1] == counts[-2]
    wait_until("the typed owner to be drawn", lambda: time.sleep(0.3) or steady())
    gui.shoot("lost-display-before")
    server.process.kill()
    server.process.wait()
    await_exit(gui.process, "the X server went away", 1)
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
            env = server.env()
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
    gui = Gui(server, pid)
    return gui


def until(shell, what, condition, timeout=30):
    def pumped():
        shell.pump()
        return condition()
    return wait_until(what, pumped, timeout)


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
    shell = Shell(server, directory)
    try:
        time.sleep(0.5)
        gui = shell_gui(server, shell, directory,
                        "sh -c 'echo $$ > %(pid)s; exec %(gui)s 2>%(err)s'", "job-control-fg")
        until(shell, "the start-up probe to end", lambda: not group_members_of_children(gui.pid))
        pid = start_run(gui, tool)
        until(shell, "the tool to hold the terminal",
              lambda: tty_foreground(pid) == pid)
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
        gui.click((290, 250, 120, 25))  # Remove CP: the tool sleeps
        wait_until("the tool to start", lambda: len(tool_pids(tool)) > before)
        pid = tool_pids(tool)[-1]
        until(shell, "the tool to hold the terminal", lambda: tty_foreground(pid) == pid)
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
        until(shell, "the start-up probe to end", lambda: not group_members_of_children(gui.pid))
        ink = gui.console_ink()
        before = len(tool_pids(tool))
        gui.click((155, 250, 120, 25))  # Test Blank: the tool reads a line
        until(shell, "the tool to start", lambda: len(tool_pids(tool)) > before)
        pid = tool_pids(tool)[-1]
        until(shell, "the tool stopped in the background to be ended",
              lambda: not group_members(pid), 20)
        until(shell, "the console line saying why", lambda: gui.console_ink() > ink + 100)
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


def group_members_of_children(pid):
    """Live children of the process (the start-up probe while it runs)."""
    children = []
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open("/proc/%s/stat" % name) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == pid and fields[0] != "Z":
                children.append(int(name))
    return children


def tty_foreground(pid):
    """The foreground group of the process's terminal (field tpgid of /proc/PID/stat)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return int(f.read().rsplit(")", 1)[1].split()[5])
    except (OSError, IndexError, ValueError):
        return None


def end_everything():
    """Ends every process the test started and every tool's group, and removes WORK."""
    for process in started:
        if process.poll() is None:
            process.kill()
            process.wait()
    for tool_dir in os.listdir(WORK):
        for pid in tool_pids(os.path.join(WORK, tool_dir)):
            for member in group_members(pid):
                os.kill(member, signal.SIGKILL)
    shutil.rmtree(WORK, ignore_errors=True)


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    os.makedirs(os.path.join(WORK, "home", ".local", "share"))
    if subprocess.run(["cc", "-O1", "-o", XHELPER, XHELPER_SOURCE, "-lX11"]).returncode:
        print("runs_test: cannot compile xhelper.c")
        return 1
    steps = [("output of a process the tool left behind", lambda: output_after_the_tool(shared)),
             ("job control from an interactive shell", lambda: job_control(shared)),
             ("the X server goes away during a run", lost_display)]
    start = time.monotonic()
    shared = XServer()
    try:
        for name, step in steps:
            print("[%3ds] == %s" % (time.monotonic() - start, name), flush=True)
            step()
    except Failure as failure:
        if shown:
            shown[-1].shoot("failure")
        print("FAILED at step: %s\n  %s\n  logs and screenshots: %s" % (name, failure, OUT))
        return 1
    finally:
        end_everything()
    print("runs_test: all steps passed in %d s" % (time.monotonic() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
