# SPDX-License-Identifier: GPL-2.0-or-later
"""What every end-to-end test of the built program needs, in one place: an X server of its own
(Xvfb with -displayfd), a private D-Bus session with the AT-SPI bus, the program started with
GTK's accessibility modules, its controls found by role and accessible name (as a screen reader
finds them) and worked with synthetic X input (xdotool), the drawn picture read back from the X
server, and waiting for an event by polling with a generous deadline.

    import e2e_support as e2e
    with e2e.Session(out_dir) as session:
        server = session.x_server()
        program = session.start(server, gui_binary, cwd=run_dir, name="first-run")
        program.click("push button", "Test Blank")
        e2e.wait_until("the answer drawn", lambda: program.ink("text", "Console") > 500)
        program.close_request()
        program.wait_exit(0, "the close request")

A failure raises `Failure` with what was awaited; `Session` ends every process it started,
and `Session.keep_evidence` copies screenshots into the output folder. Needs Xvfb, xdotool,
dbus-daemon, the AT-SPI stack (at-spi2-core, python3-pyatspi, libgail18, libatk-adaptor) and a
C compiler with the X11 headers (for xhelper.c); all are in scripts/install-deps.sh.
"""
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TITLE = "vorlaxGUI Vers.0.6"
DEADLINE = 60  # seconds for anything to happen: a loaded machine is slow, never wrong
DARK = 100  # a pixel whose three channels are all below this is ink


class Failure(Exception):
    """What the test waited for or expected, and what it found."""


def fail(*lines):
    raise Failure("\n  ".join(str(line) for line in lines))


def wait_until(what, condition, timeout=DEADLINE, detail=None, poll=None):
    """Polls condition() every 0.1 s until it gives something true, and returns that. After the
    deadline it fails, with what detail() tells about the state then. poll() runs before each
    try (to pump an event loop or read a terminal)."""
    deadline = time.monotonic() + timeout
    while True:
        if poll:
            poll()
        try:
            result = condition()
        except Failure:
            raise
        except Exception:  # an object that went away while it was looked at
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            lines = ["timed out after %d s waiting for: %s" % (timeout, what)]
            if detail:
                try:
                    lines.append(str(detail()))
                except Exception as error:  # the detail is a help, never the failure
                    lines.append("(no detail: %s)" % error)
            fail(*lines)
        time.sleep(0.1)


# --- processes, from /proc (no ps needed) -------------------------------------------------------

def _stat_fields(pid):
    """The fields of /proc/PID/stat after the command name: state, parent, group, session, ..."""
    try:
        with open("/proc/%s/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()
    except (OSError, IndexError):
        return None


def process_state(pid):
    fields = _stat_fields(pid)
    return fields[0] if fields else None


def alive(pid):
    return process_state(pid) not in (None, "Z")


def _live_processes():
    for name in os.listdir("/proc"):
        if name.isdigit():
            fields = _stat_fields(name)
            if fields and fields[0] != "Z":
                yield int(name), fields


def children(pid):
    """Live children of the process."""
    return [child for child, fields in _live_processes() if int(fields[1]) == pid]


def tool_idle(program):
    """True once no child of the program lives: the run a press started is over (a close
    request while it lasts asks whether to stop it, and a press meanwhile is discarded)."""
    return not children(program.pid)


def group_members(group):
    """Live processes of a process group."""
    return [member for member, fields in _live_processes() if int(fields[2]) == group]


def terminal_foreground(pid):
    """The foreground process group of the process's terminal."""
    fields = _stat_fields(pid)
    try:
        return int(fields[5]) if fields else None
    except ValueError:
        return None


def read_text(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return None


# --- the session ---------------------------------------------------------------------------------

class ActionRow:
    """A row of the program's action table: the button's accessible name, the tool's option and
    what its parameter string takes (a set of words: type, forced-type, source-file,
    chosen-file, trailing-blank, steps) and the letter Alt presses."""

    def __init__(self, name, option, takes, key):
        self.name, self.option, self.takes, self.key = name, option, set(takes.split()), key

    @property
    def button(self):
        return ("push button", self.name)

    def arguments(self, socket, family_flag, type_name, source, target="", forced=False):
        """The argument vector the tool gets for this row with that selection (the socket as
        the socket list shows it), by the rule the program's other tests use, which the build's
        action_rows program applies."""
        for line in _action_rows_lines(socket, family_flag, type_name, "1" if forced else "0",
                                       source, target):
            fields = line.split("\t")
            if len(fields) == 5 and fields[1] == self.option:
                return fields[4].split("\x1f")
        fail("action_rows gave no arguments for %s" % self.option)


def _action_rows_lines(*selection):
    """What the build's action_rows program (VORLAX_ACTION_ROWS) prints, a list of lines."""
    program = os.environ.get("VORLAX_ACTION_ROWS")
    if not program:
        fail("VORLAX_ACTION_ROWS does not name the action_rows program")
    return subprocess.run([program, *selection], capture_output=True, text=True,
                          check=True).stdout.splitlines()


def action_rows(found=[]):
    """The rows of the action table, as the build's action_rows program (VORLAX_ACTION_ROWS)
    prints them."""
    if not found:
        for line in _action_rows_lines():
            fields = line.split("\t")
            if len(fields) != 4:
                fail("action_rows printed a line of %d fields: %r" % (len(fields), line))
            found.append(ActionRow(*fields))
        if not found:
            fail("action_rows printed no row")
    return found


def action_row(option):
    """The row of the tool's option."""
    for row in action_rows():
        if row.option == option:
            return row
    fail("no action row for %s" % option)


class Session:
    """The processes a test needs around the program: X servers of its own, a private D-Bus
    session with the AT-SPI bus (started once, at the first program started with
    accessibility), and the programs. Everything it started ends with it."""

    def __init__(self, out_dir):
        self.out = out_dir
        shutil.rmtree(out_dir, ignore_errors=True)
        os.makedirs(out_dir)
        self.work = tempfile.mkdtemp(prefix="vorlax-e2e.")
        self.home = os.path.join(self.work, "home")
        os.makedirs(os.path.join(self.home, ".local", "share"))
        self.started = []  # subprocess.Popen objects to end at the end
        self.programs = []
        self.bus_environment = None  # DBUS_SESSION_BUS_ADDRESS and AT_SPI_BUS_ADDRESS
        self.registry = None
        self._xhelper = None

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        if kind is not None:
            self.keep_evidence()
        self.close()
        return False

    def close(self):
        for process in reversed(self.started):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    def report_failure(self, what, failure):
        """Prints the failure of a case or step, with a screenshot of the last program's window
        and the evidence below."""
        print("FAILED at: %s\n  %s" % (what, failure), flush=True)
        for program in self.programs[-1:]:
            program.shoot("failure")
        self.keep_evidence()

    def keep_evidence(self):
        """Screenshots of every screen and the end of each program's standard error, for the
        output folder and the failure message."""
        for number, server in enumerate(s for s in self.started if getattr(s, "x_display", None)):
            self.xhelper(server.x_display, "shot", "root",
                         os.path.join(self.out, "failure-screen-%d.ppm" % number))
        for program in self.programs:
            errors = read_text(program.errors) or ""
            if errors.strip():
                print("  --- %s (last lines)" % program.errors, flush=True)
                for line in errors.splitlines()[-20:]:
                    print("  " + line, flush=True)
        print("  screenshots and logs: %s" % self.out, flush=True)

    def xhelper(self, display, *args):
        """Runs the X helper (xhelper.c, compiled once) on the display; its output, or None when
        it fails."""
        if self._xhelper is None:
            path = os.path.join(self.work, "xhelper")
            built = subprocess.run(["cc", "-O1", "-o", path, os.path.join(HERE, "xhelper.c"),
                                    "-lX11"], capture_output=True, text=True)
            if built.returncode:
                fail("cannot compile xhelper.c (a C compiler and libx11-dev):", built.stderr)
            self._xhelper = path
        result = subprocess.run([self._xhelper] + list(args), env=self.display_env(display),
                                capture_output=True, text=True)
        return result.stdout.strip() if result.returncode == 0 else None

    def display_env(self, display):
        env = dict(os.environ)
        env.update(DISPLAY=display, HOME=self.home)
        env.pop("XAUTHORITY", None)
        return env

    def x_server(self, screen="1024x768x24"):
        """A new Xvfb on a free display (it picks the number itself)."""
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.out, "xvfb-%d.log" % len(self.started)), "w")
        process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp",
             "-noreset"], pass_fds=[write_end], stdout=log, stderr=log)
        self.started.append(process)
        os.close(write_end)
        number = b""
        try:
            while not number.endswith(b"\n"):
                if not select.select([read_end], [], [], DEADLINE)[0]:
                    fail("Xvfb did not start within %d s" % DEADLINE)
                piece = os.read(read_end, 16)
                if not piece:
                    fail("Xvfb ended at start (see %s)" % log.name)
                number += piece
        finally:
            os.close(read_end)
        process.x_display = ":" + number.decode().strip()
        return XServer(self, process)

    # The accessibility stack: one D-Bus session and one AT-SPI bus for every program of the
    # session, whatever X server it is on (the bridge takes the bus from AT_SPI_BUS_ADDRESS).
    def accessibility(self):
        if self.bus_environment is not None:
            return self.bus_environment
        for path in ("/usr/libexec/at-spi-bus-launcher",):
            if not os.access(path, os.X_OK):
                fail("the accessibility stack cannot start: no %s (at-spi2-core)" % path)
        # The bus launcher makes its socket in XDG_RUNTIME_DIR (else under HOME): both are the
        # session's own, so that sessions running at the same time never share one.
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(runtime, mode=0o700)
        private = {"HOME": self.home, "XDG_RUNTIME_DIR": runtime}
        os.environ.update(private)
        daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                   "--print-address=1"], stdout=subprocess.PIPE,
                                  stderr=open(os.path.join(self.out, "dbus.log"), "w"))
        self.started.append(daemon)
        if not select.select([daemon.stdout], [], [], DEADLINE)[0]:
            fail("the D-Bus session did not start")
        address = daemon.stdout.readline().decode().strip()
        if not address:
            fail("the D-Bus session ended at start")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        launcher_env = dict(os.environ)
        launcher_env.pop("DISPLAY", None)  # the bus is the session's, not one X server's
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                    env=launcher_env,
                                    stdout=open(os.path.join(self.out, "at-spi-bus.log"), "w"),
                                    stderr=subprocess.STDOUT)
        self.started.append(launcher)

        import gi
        gi.require_version("Gio", "2.0")
        from gi.repository import Gio, GLib

        def a11y_address():
            if launcher.poll() is not None:
                fail("the accessibility stack cannot start: at-spi-bus-launcher ended")
            session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
            reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                      "GetAddress", None, GLib.VariantType.new("(s)"),
                                      Gio.DBusCallFlags.NO_AUTO_START, 2000, None)
            return reply.unpack()[0]
        a11y = wait_until("the AT-SPI bus", a11y_address)

        def registry_answers():
            # The launcher names the bus before its daemon takes connections and before the
            # registry it starts answers; the AT-SPI library gives up at once (and ends the
            # process) on a bus that does not answer, so wait until the registry does.
            flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
                     Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
            connection = Gio.DBusConnection.new_for_address_sync(a11y, flags, None, None)
            try:
                connection.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                     "org.freedesktop.DBus.Peer", "Ping", None, None,
                                     Gio.DBusCallFlags.NONE, DEADLINE * 1000, None)
            finally:
                connection.close_sync(None)
            return True
        wait_until("the AT-SPI registry to answer", registry_answers)
        os.environ["AT_SPI_BUS_ADDRESS"] = a11y
        import pyatspi  # only now: it connects to the bus just started
        self.registry = pyatspi.Registry
        self.bus_environment = dict(private, DBUS_SESSION_BUS_ADDRESS=address,
                                    AT_SPI_BUS_ADDRESS=a11y)
        return self.bus_environment

    def program_env(self, server, accessible=True):
        """The environment for the program on that server (for a program the test starts some
        other way, e.g. from a shell): with accessible, GTK's accessibility modules on the
        session's AT-SPI bus."""
        environment = server.env()
        if accessible:
            environment.update(self.accessibility())
            environment["GTK_MODULES"] = "gail:atk-bridge"
            environment.pop("NO_AT_BRIDGE", None)
        else:
            environment["NO_AT_BRIDGE"] = "1"
        return environment

    def start(self, server, binary, cwd, name, env=None, args=(), accessible=True):
        """Starts the program in cwd on the server and waits until its main window is mapped;
        standard output and error go to OUT/name.err. With accessible (the default) it runs
        with GTK's accessibility modules and its controls can be found by name."""
        environment = self.program_env(server, accessible)
        environment.update(env or {})
        errors = os.path.join(self.out, name + ".err")
        log = open(errors, "w")
        process = subprocess.Popen([binary] + list(args), cwd=cwd, env=environment,
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.started.append(process)
        return self.attach(server, process.pid, errors, process, accessible)

    def attach(self, server, pid, errors, process=None, accessible=True, places_from=None):
        """The program of that process id (started by the test some other way, e.g. from a
        shell), once its main window is mapped. A program without accessibility finds its
        controls where `places_from`, another program's window on the same server, had them
        (the window always opens at the same place with the same layout)."""
        program = Program(self, server, pid, errors, process, accessible)
        if places_from is not None:
            program.take_places(places_from)
        self.programs.append(program)
        return program


class XServer:
    def __init__(self, session, process):
        self.session = session
        self.process = process
        self.display = process.x_display

    def env(self):
        return self.session.display_env(self.display)

    def run(self, *args):
        return subprocess.run(list(args), env=self.env(), capture_output=True, text=True)

    def kill(self):
        """The X server goes away, as when the user's session ends."""
        self.process.kill()
        self.process.wait()

    def window_named(self, title):
        """The id of the one visible window with this title, or None."""
        pattern = "^" + "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in title) + "$"
        found = self.run("xdotool", "search", "--onlyvisible", "--name", pattern)
        ids = found.stdout.split()
        return ids[0] if found.returncode == 0 and len(ids) == 1 else None


class Control:
    """A control as AT-SPI shows it: role, name and place on the screen."""

    def __init__(self, node):
        import pyatspi
        if node.getState().contains(pyatspi.STATE_DEFUNCT):
            raise LookupError("the object is gone")
        self.node = node
        self.role = node.getRoleName()
        self.name = node.name
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.x, self.y, self.width, self.height = box.x, box.y, box.width, box.height

    def showing(self):
        import pyatspi
        return self.node.getState().contains(pyatspi.STATE_SHOWING)

    def text(self):
        return self.node.queryText().getText(0, -1)


class Program:
    def __init__(self, session, server, pid, errors, process, accessible):
        self.session = session
        self.server = server
        self.pid = pid
        self.errors = errors
        self.process = process
        self.accessible = accessible
        self._found = {}  # (role, name, window) -> the object found last
        self._placed = {}  # (role, name, window) -> the Control found on the screen
        self._indexed = {}  # (role, name) -> the first object with them, at the last walk
        self.window = wait_until("the main window '%s'" % TITLE,
                                 lambda: self._check_alive() or server.window_named(TITLE),
                                 detail=self.last_errors)
        if accessible:
            wait_until("the program on the accessibility bus", self.application,
                       detail=self.last_errors)
            # While the program is idle its answers are quick: every object is indexed now.
            wait_until("the main window's objects", lambda: self._index(TITLE),
                       poll=pump_events)

    def take_places(self, other):
        """The places of the controls another program's window showed (found by role and name
        there), for a program without accessibility."""
        self._placed.update(other._placed)

    def _check_alive(self):
        if not alive(self.pid):
            fail("the program ended (see %s)" % self.errors, self.last_errors())
        return None

    def last_errors(self):
        return "standard error: " + "\n".join((read_text(self.errors) or "").splitlines()[-10:])

    # --- controls by role and name
    def application(self):
        desktop = self.session.registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.pid:
                    return app
            except Exception:
                continue
        return None

    def nodes(self, top=None):
        """Every object of the program's windows. The items of combo box lists are left out:
        they are many, and no test clicks them by name (they are chosen with the keyboard)."""
        found = []

        def walk(node):
            if node is None:
                return
            found.append(node)
            if node.getRoleName() == "combo box":
                return
            for i in range(node.childCount):
                walk(node.getChildAtIndex(i))
        walk(top if top is not None else self.application())
        return found

    def _index(self, title=None):
        """Indexes every object of the program by role and name; with a title, true once a
        top-level window of that title is among them."""
        self._indexed = {}
        for node in self.nodes():
            try:
                self._indexed.setdefault((node.getRoleName(), node.name), node)
            except Exception:
                continue
        return title is None or ("frame", title) in self._indexed

    def _find(self, role, name, window=None):
        if window is None and (role, name) in self._indexed:
            return self._indexed[(role, name)]
        self._index()
        if window is None:
            return self._indexed.get((role, name))
        top = None
        if window is not None:
            top = next((w for w in self.nodes_of_app_windows() if w.name == window), None)
            if top is None:
                return None
        for node in self.nodes(top):
            try:
                if node.getRoleName() == role and node.name == name:
                    return node
            except Exception:
                continue
        return None

    def nodes_of_app_windows(self):
        app = self.application()
        return [app.getChildAtIndex(i) for i in range(app.childCount)] if app else []

    def control(self, role, name, window=None, showing=True):
        """The control of that role and accessible name (in the top-level window of that title,
        when given), once it exists and, with showing, is on the screen.

        The window's layout is fixed: a control found on the screen once keeps its place, and
        is not looked up again (during a tool run the program answers AT-SPI only between two
        passes of its reading loop, so every question costs a fraction of a second). Whether it
        is showing is asked again, one question."""
        key = (role, name, window)
        known = self._placed.get(key)
        if known is not None and not self.accessible:
            return known
        if not self.accessible:
            fail("the %s '%s' was not found in the window the places were taken from"
                 % (role, name))
        if known is not None:
            try:
                if not showing or known.showing():
                    return known
            except Exception:  # gone, e.g. with its dialog
                pass
            del self._placed[key]

        def probe():
            self._check_alive()
            node = self._found.get(key) or self._find(role, name, window)
            if node is None:
                return None
            try:
                control = Control(node)
                same = control.role == role and control.name == name
            except Exception:  # gone, e.g. with its dialog
                same = False
            if not same:  # looked up afresh at the next try
                self._found.pop(key, None)
                self._indexed.pop((role, name), None)
                return None
            self._found[key] = node
            # A control not laid out yet has no size, or a place far off the screen.
            placed = control.width > 0 and control.x >= 0 and control.y >= 0
            if showing and not (placed and control.showing()):
                return None
            if placed:
                self._placed[key] = control
            return control
        return wait_until("the %s '%s'" % (role, name), probe, poll=pump_events,
                          detail=lambda: self.describe(name))

    def describe(self, name):
        same = []
        for node in self.nodes():
            try:
                if node.name == name:
                    same.append("%s '%s'" % (node.getRoleName(), node.name))
            except Exception:
                pass
        return "objects with that name: %s; windows: %s" % (
            same or "none", [w.name for w in self.nodes_of_app_windows()])

    def window_showing(self, title):
        """True while a top-level window of the program with that title is on the screen."""
        import pyatspi
        pump_events()
        for window in self.nodes_of_app_windows():
            try:
                if window.name == title and window.getState().contains(pyatspi.STATE_SHOWING):
                    return True
            except Exception:
                continue
        return False

    def page_tabs(self):
        """The names of the main window's tabs, in order, the one in front marked by a leading
        "*" (the tab list's selection)."""
        pump_events()
        main = next((w for w in self.nodes_of_app_windows() if w.name == TITLE), None)
        for node in self.nodes(main) if main is not None else []:
            try:
                if node.getRoleName() != "page tab list":
                    continue
                chosen = node.querySelection().getSelectedChild(0)
                front = chosen.name if chosen is not None else None
                tabs = [node.getChildAtIndex(i).name for i in range(node.childCount)]
                return [("*" if name == front else "") + name for name in tabs]
            except Exception:
                continue
        return []

    def selected_item(self, role, name):
        """The text of the item chosen in a combo box (or list), "" when none is."""
        node = self.control(role, name, showing=False).node
        chosen = node.querySelection().getSelectedChild(0)
        if chosen is None:
            return ""
        return chosen.name

    def has_state(self, role, name, state):
        """Whether the control has the AT-SPI state (pyatspi.STATE_CHECKED, ...)."""
        return self.control(role, name, showing=False).node.getState().contains(state)

    def texts_in(self, window):
        """The texts of every text object of the program's top-level window of that title."""
        texts = []
        for top in self.nodes_of_app_windows():
            if top.name != window:
                continue
            for node in self.nodes(top):
                try:
                    if node.getRoleName() == "text":
                        texts.append(node.queryText().getText(0, -1))
                except Exception:
                    continue
        return texts

    # --- synthetic X input
    def xdotool(self, *args):
        result = self.server.run("xdotool", *args)
        if result.returncode:
            fail("xdotool %s failed: %s" % (" ".join(args), result.stderr))
        return result.stdout

    def click(self, role, name, window=None, button=1):
        """Moves the pointer to the middle of the control and clicks it."""
        control = self.control(role, name, window)
        self.xdotool("mousemove", str(control.x + control.width // 2),
                     str(control.y + control.height // 2), "sleep", "0.1", "click", str(button))
        return control

    def key(self, *keys):
        self.xdotool("key", "--delay", "50", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "30", text)

    def type_into(self, role, name, text, replace=True):
        """Clicks the entry and types the text, after selecting what it held (replace)."""
        self.click(role, name)
        if replace:
            self.key("ctrl+a")
        self.type(text)

    def close_request(self):
        """The window manager's close request (WM_DELETE_WINDOW), as the title bar's button
        sends it."""
        if self.session.xhelper(self.server.display, "delete", self.window) is None:
            fail("could not send WM_DELETE_WINDOW")

    # --- the drawn picture
    def ink(self, role, name, region=None, level=DARK):
        """Dark pixels inside the control (or a part of it: x, y, width, height relative to
        it) as the X server shows the screen."""
        control = self.control(role, name, showing=False)
        x, y, w, h = region or (0, 0, control.width, control.height)
        count = self.session.xhelper(self.server.display, "dark", "root", str(control.x + x),
                                     str(control.y + y), str(w), str(h), str(level))
        return int(count or "0")

    def white(self, x, y, width, height):
        """Pure white pixels in a region of the screen, as the X server shows it."""
        return int(self.session.xhelper(self.server.display, "white", "root", str(x), str(y),
                                        str(width), str(height)) or "0")

    def park_pointer(self):
        """The pointer inside the window (which keeps the keyboard: there is no window manager
        to give the focus), near its bottom left corner, where no control is to highlight."""
        geometry = dict(line.split("=", 1) for line in
                        self.xdotool("getwindowgeometry", "--shell", self.window).split())
        self.xdotool("mousemove", str(int(geometry["X"]) + 4),
                     str(int(geometry["Y"]) + int(geometry["HEIGHT"]) - 4))

    def shoot(self, name):
        """A screenshot of the main window into the output folder (PPM)."""
        self.session.xhelper(self.server.display, "shot", self.window,
                             os.path.join(self.session.out, name + ".ppm"))

    # --- the end
    def wait_exit(self, status, after):
        """Waits for the program to end and checks its exit status."""
        if self.process is None:
            wait_until("the program to end after %s" % after, lambda: not alive(self.pid))
            return
        try:
            got = self.process.wait(DEADLINE)
        except subprocess.TimeoutExpired:
            fail("the program still runs %d s after %s" % (DEADLINE, after))
        if got != status:
            fail("exit status %d after %s, expected %d" % (got, after, status),
                 self.last_errors())


def run_steps(session, test_name, steps):
    """Runs the (name, step) pairs in order, each announced with the seconds since the start.
    On a failure it says at which step and what failed, and keeps the evidence (a screenshot of
    the last program's window, see Session.keep_evidence). Returns the exit status."""
    start = time.monotonic()
    name = None
    try:
        for name, step in steps:
            print("[%3ds] == %s" % (time.monotonic() - start, name), flush=True)
            step()
    except Failure as failure:
        session.report_failure(name, failure)
        return 1
    print("%s: all steps passed in %d s" % (test_name, time.monotonic() - start))
    return 0


def pump_events():
    """Lets the AT-SPI library take in the events that arrived (it caches what they change)."""
    try:
        from gi.repository import GLib
    except ImportError:
        return
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def end_group(group):
    """Ends every process left in the group (the end of a test)."""
    for member in group_members(group):
        try:
            os.kill(member, signal.SIGKILL)
        except ProcessLookupError:
            pass
