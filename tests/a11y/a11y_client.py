# SPDX-License-Identifier: GPL-2.0-or-later
"""The accessibility client of the a11y test: starts the AT-SPI bus in this D-Bus session and
the program with GTK's accessibility modules, then works the window through AT-SPI alone, as a
screen reader would: every control of the widget table by role and name, the label relations,
"Test Blank" pressed through the action interface with the simulator answering in the console's
text, and the message boxes, the Yes/No question and the file chooser with their titles and
buttons.

Usage (inside a private D-Bus session, DISPLAY set):
    a11y_client.py GUI_BINARY RUN_DIR OUT_DIR CONTROLS_FILE
CONTROLS_FILE lists the window's controls, one "role<TAB>name" a line (a11y_controls prints it).
"""
import os
import subprocess
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

GUI, RUN, OUT, CONTROLS_FILE = sys.argv[1:5]
TITLE = "vorlaxGUI Vers.0.6"
DEADLINE = 30  # seconds for anything to appear; a loaded machine is slow, never wrong

# Every control of the window: (role, name), as the program's widget table makes them
# (a11y_controls prints them). Names are what the user hears.
CONTROLS = []
with open(CONTROLS_FILE) as listing:
    for line in listing:
        role, _, name = line.rstrip("\n").partition("\t")
        CONTROLS.append((role, name))
# A label or frame and the control it stands for.
LABELS = [("Soure - HEX - File:", "Source file"), ("Path to vorlax", "Tool directory"),
          ("Owner and group for the downloaded HEX files:", "Owner")]

failures = []


def fail(message):
    print("FAIL: " + message, flush=True)
    failures.append(message)


def stop(message):
    fail(message)
    finish()


def pump():
    """Lets the AT-SPI library take in the events that arrived."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, detail=None):
    """Polls probe() until it gives something true; fails the test after the deadline, with
    what detail() tells about the state then."""
    end = time.monotonic() + DEADLINE
    while True:
        pump()
        try:
            value = probe()
        except Exception:  # an object that went away while it was looked at
            value = None
        if value:
            return value
        if time.monotonic() > end:
            if detail:
                try:
                    print(detail(), flush=True)
                except Exception as error:
                    print("(no detail: %s)" % error, flush=True)
            stop("timed out after %d s waiting for %s" % (DEADLINE, what))
        time.sleep(0.1)


# The AT-SPI bus of this session. Without it there is no accessibility at all.
launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                            stdout=open(os.path.join(OUT, "at-spi-bus.log"), "w"),
                            stderr=subprocess.STDOUT)
program = None


def finish():
    if program and program.poll() is None:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
    launcher.terminate()
    launcher.wait()
    if failures:
        print("a11y: %d failure(s)" % len(failures), flush=True)
        sys.exit(1)
    print("a11y: passed", flush=True)
    sys.exit(0)


def a11y_bus_address():
    if launcher.poll() is not None:
        stop("the accessibility stack cannot start: at-spi-bus-launcher ended")
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    # Not started by D-Bus on demand: the launcher started above is the one to answer.
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                              None, GLib.VariantType.new("(s)"),
                              Gio.DBusCallFlags.NO_AUTO_START, 2000, None)
    return reply.unpack()[0]


end = time.monotonic() + DEADLINE
address = None
while not address:
    try:
        address = a11y_bus_address()
    except GLib.Error:
        if time.monotonic() > end:
            stop("the accessibility stack cannot start: no org.a11y.Bus in the session")
        time.sleep(0.2)
print("a11y: accessibility bus at " + address, flush=True)

import pyatspi  # noqa: E402  (only now: it connects to the bus just found)

desktop = pyatspi.Registry.getDesktop(0)
if desktop is None:
    stop("the accessibility stack cannot start: the AT-SPI registry gives no desktop")

# Announcements of the console, as a reader gets them.
inserted = []


def on_text_inserted(event):
    try:
        if event.source.name == "Console":
            inserted.append(str(event.any_data))
    except Exception:
        pass


pyatspi.Registry.registerEventListener(on_text_inserted, "object:text-changed:insert")

environment = dict(os.environ)
environment.pop("NO_AT_BRIDGE", None)
environment["GTK_MODULES"] = "gail:atk-bridge"
program = subprocess.Popen([GUI], cwd=RUN, env=environment, stdin=subprocess.DEVNULL,
                           stdout=open(os.path.join(OUT, "gui.out"), "w"),
                           stderr=open(os.path.join(OUT, "gui.err"), "w"))


def application():
    if program.poll() is not None:
        stop("the program ended (status %s); see %s/gui.err" % (program.returncode, OUT))
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "vorlaxgui":
            return app
    return None


def walk(node, found):
    if node is None:
        return
    found.append(node)
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), found)


def everything():
    found = []
    walk(application(), found)
    return found


def find(role, name):
    for node in everything():
        if node.getRoleName() == role and node.name == name:
            return node
    return None


def find_named(name):
    for node in everything():
        if node.name == name:
            return node
    return None


def top_level(name):
    app = application()
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.name == name:
            return window
    return None


def top_levels():
    app = application()
    windows = [app.getChildAtIndex(i) for i in range(app.childCount)]
    return "the program's windows: " + ", ".join(
        "%s '%s'" % (w.getRoleName(), w.name) for w in windows if w is not None)


def button_in(window, name):
    found = []
    walk(window, found)
    for node in found:
        if node.getRoleName() == "push button" and node.name == name:
            return node
    return None


def press(node):
    node.queryAction().doAction(0)


def console_text():
    text = find("text", "Console").queryText()
    return text.getText(0, -1)


app = wait_for("the program on the accessibility bus", application)
main = wait_for("the main window '%s'" % TITLE, lambda: top_level(TITLE))
wait_for("the start-up probe in the console",
         lambda: "Searching for vorlax ..." in console_text())

def described():
    """(node, role, name) of every object of the program. Objects come and go while the window
    settles (a combo box's items are rebuilt when it is filled): one that goes away while it is
    read is left out."""
    result = []
    for node in everything():
        try:
            result.append((node, node.getRoleName(), node.name))
        except Exception:
            pass
    return result


def missing_controls(nodes):
    return [(role, name) for role, name in CONTROLS
            if not any(r == role and n == name for _, r, n in nodes)]


def describe_missing():
    nodes = described()
    return "\n".join(
        "no %s named '%s' (with that name: %s)"
        % (role, name, ["%s '%s'" % (r, n) for _, r, n in nodes if n == name] or "nothing")
        for role, name in missing_controls(nodes))


print("a11y: every control by role and name", flush=True)
if not CONTROLS or [role for role, name in CONTROLS if not name]:
    fail("the widget table's list of controls is empty or names a control without a name: %s"
         % CONTROLS)
nodes = wait_for("every control of the window by role and name",
                 lambda: (lambda found: found if not missing_controls(found) else None)(
                     described()),
                 describe_missing)
unnamed = [role for _, role, name in nodes
           if role in ("text", "combo box", "push button", "check box", "scroll bar")
           and not name]
if unnamed:
    fail("controls without a name: %s" % unnamed)
nodes = [node for node, _, _ in nodes]

for label_name, control_name in LABELS:
    label = wait_for("the label '%s'" % label_name, lambda: find_named(label_name))
    control = find("text", control_name)
    if label is None or control is None:
        continue  # reported above
    targets = [r.getTarget(i) for r in label.getRelationSet()
               if r.getRelationType() == pyatspi.RELATION_LABEL_FOR
               for i in range(r.getNTargets())]
    if control not in targets:
        fail("'%s' is not the label for '%s'" % (label_name, control_name))
    sources = [r.getTarget(i) for r in control.getRelationSet()
               if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
               for i in range(r.getNTargets())]
    if label not in sources:
        fail("'%s' is not labelled by '%s'" % (control_name, label_name))

console = find("text", "Console")
states = console.getState()
if not states.contains(pyatspi.STATE_MULTI_LINE) or states.contains(pyatspi.STATE_EDITABLE):
    fail("the console is not a read-only multi-line text")

print("a11y: Test Blank through the action interface", flush=True)
blank = find("push button", "Test Blank")
actions = blank.queryAction()
if actions.nActions < 1 or actions.getName(0) != "click":
    fail("Test Blank offers no click action")
press(blank)
answer = "Blank check OK: PIC16F628A is blank"
wait_for("the simulator's answer in the console's text", lambda: answer in console_text(),
         lambda: "the console reads:\n" + console_text())
wait_for("the answer announced as inserted text",
         lambda: any(answer in text for text in inserted))
console_chars = console.queryText()
count = console_chars.characterCount
if console_chars.caretOffset != count:
    fail("the caret is at %d, not at the end (%d)" % (console_chars.caretOffset, count))
line_start = console_text().index(answer)
line, start, _ = console_chars.getTextAtOffset(line_start + 3, pyatspi.TEXT_BOUNDARY_LINE_START)
if line != answer + "\n" or start != line_start:
    fail("the line at the answer reads %r from %d" % (line, start))


def answer_dialog(trigger, title, buttons, choice):
    """Presses `trigger`, finds the dialog by its title with its buttons, presses `choice`."""
    press(trigger)
    dialog = wait_for("the dialog '%s'" % title, lambda: top_level(title), top_levels)
    for name in buttons:
        if button_in(dialog, name) is None:
            fail("the dialog '%s' has no button '%s'" % (title, name))
    press(wait_for("the button '%s'" % choice, lambda: button_in(dialog, choice)))
    wait_for("the dialog '%s' to close" % title,
             lambda: top_level(title) is None or
             not top_level(title).getState().contains(pyatspi.STATE_SHOWING))


print("a11y: the Yes/No question, the message box and the file chooser", flush=True)
autodetect = find("push button", "Autodetect")
answer_dialog(autodetect, "PIC Typ", ["Yes", "No"], "No")
socket = find("combo box", "Socket")
socket.querySelection().selectChild(1)  # "14 Pin": the simulator's 14-pin socket is empty
wait_for("the socket '14 Pin' chosen", lambda: socket.name == "Socket" and
         find("combo box", "Socket").querySelection().getSelectedChild(0).name == "14 Pin")
answer_dialog(autodetect, "Error!", ["OK"], "OK")
answer_dialog(find("push button", "Load HEX-File"), "Please select HEX-File!",
              ["Cancel", "Open"], "Cancel")
if program.poll() is not None:
    fail("the program ended while the dialogs were answered")

finish()
