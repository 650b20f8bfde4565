#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""End-to-end test of what another user may plant in a directory shared with us, on the built
program run as root in a world-writable sticky folder (the case where a planted file does the
most harm): another user's settings file chooses no tool and no owner, another user's link at
the device database is not written through at exit, and a configuration folder that another
user made is refused.

Usage: planted_files_test.py PATH_TO_vorlaxgui
"""
import grp
import os
import pwd
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support as e2e  # noqa: E402
from e2e_support import fail, read_text as read, wait_until  # noqa: E402

GUI = os.path.realpath(sys.argv[1])
OUT = os.path.join(os.path.dirname(GUI), "Testing", "e2e-planted")
SKIP = 77  # the CTest case's SKIP_RETURN_CODE
OTHER = "vorlaxtest-b"


def other_user():
    """The other user's ids, the user made when missing (as the unit tests make it)."""
    for attempt in range(10):
        try:
            entry = pwd.getpwnam(OTHER)
            grp.getgrgid(entry.pw_gid)
            return entry.pw_uid, entry.pw_gid
        except KeyError:
            subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir",
                            "/nonexistent", "--shell", "/usr/sbin/nologin", "--user-group",
                            OTHER], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.1 * attempt)
    fail("the user %s cannot be made" % OTHER)


def shared_folder(name):
    """A new world-writable sticky folder, as /tmp is."""
    folder = os.path.join(session.work, name)
    os.mkdir(folder)
    os.chmod(folder, 0o1777)
    return folder


def plant(path, content, uid, gid, mode=0o644):
    with open(path, "w") as f:
        f.write(content)
    os.chown(path, uid, gid)
    os.chmod(path, mode)


def planted_settings(server, uid, gid):
    """The other user's settings file names a folder whose vorlax records that it ran, and an
    owner; the other user's link at picDB.ini leads to a root-only file."""
    folder = shared_folder("settings")
    tool_dir = os.path.join(folder, "b-tool")
    os.mkdir(tool_dir)
    ran = os.path.join(session.work, "planted-tool-ran")
    plant(os.path.join(tool_dir, "vorlax"), "#!/bin/sh\ntouch '%s'\n" % ran, uid, gid, 0o755)
    settings = "[vorlax]\nPath2vorlax = %s/\n[Misc]\nOwner = bee\n" % tool_dir
    plant(os.path.join(folder, "vorlaxGUI.ini"), settings, uid, gid)
    secret = os.path.join(session.work, "shadow-like")
    plant(secret, "root:secret:0:0\n", 0, 0, 0o600)
    link = os.path.join(folder, "picDB.ini")
    os.symlink(secret, link)
    os.lchown(link, uid, gid)

    program = session.start(server, GUI, cwd=folder, name="planted-settings",
                            env={"PATH": "/usr/bin:/bin"})
    console = program.control("text", "Console")
    wait_until("the console to name whose settings file it is",
               lambda: "belongs to %s" % OTHER in console.text().replace("\n", ""),
               detail=console.text)
    text = console.text().replace("\n", "")
    for said in ('set the tool folder with "Select"', "picDB.ini is a link of %s's" % OTHER):
        if said not in text:
            fail("the console does not say: %s" % said, text)
    wait_until("the start-up probe to end", lambda: "vorlax not found!" in console.text(),
               detail=console.text)
    if os.path.exists(ran):
        fail("the other user's tool ran")
    for name in ("Tool directory", "Owner"):
        shown = program.control("text", name, showing=False).text()
        if shown:
            fail("the %s entry shows %r from the other user's file" % (name, shown))
    program.close_request()
    # The device list did not change: the exit has nothing to write through the link.
    program.wait_exit(0, "the close request")
    if read(secret) != "root:secret:0:0\n":
        fail("the root-only file behind the other user's link was written", read(secret))
    if not os.path.islink(link):
        fail("the other user's link was replaced")
    if "Path2vorlax = %s/\n" % tool_dir not in read(os.path.join(folder, "vorlaxGUI.ini")):
        fail("the exit took the other user's tool folder out of the file")
    errors = read(program.errors)
    for said in ("picDB.ini is a link of %s's" % OTHER, "vorlaxGUI.ini belongs to %s" % OTHER):
        if said not in errors:
            fail("standard error does not say: %s" % said, errors)


def foreign_config_folder(uid, gid):
    """--config-folder where the other user made the folder, open to everyone: no start."""
    config_home = shared_folder("config")
    folder = os.path.join(config_home, "vorlaxgui")
    os.mkdir(folder)
    os.chown(folder, uid, gid)
    os.chmod(folder, 0o777)
    environment = dict(os.environ, XDG_CONFIG_HOME=config_home)
    environment.pop("DISPLAY", None)
    run = subprocess.run([GUI, "--config-folder"], env=environment, cwd=session.work,
                         stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
    if run.returncode == 0:
        fail("the program worked in the other user's folder")
    if "belongs to %s" % OTHER not in run.stderr:
        fail("standard error does not say whose folder it is", run.stderr)
    if os.listdir(folder):
        fail("the program wrote into the other user's folder", os.listdir(folder))


def main():
    global session
    if os.geteuid() != 0:
        print("planted_files_test: needs root to plant another user's files; skipped")
        return SKIP
    session = e2e.Session(OUT)
    try:
        try:
            uid, gid = other_user()
            server = session.x_server()
        except e2e.Failure as failure:
            session.report_failure("setting up", failure)
            return 1
        return e2e.run_steps(session, "planted_files_test", [
            ("another user's settings file and database link",
             lambda: planted_settings(server, uid, gid)),
            ("a configuration folder another user made", lambda: foreign_config_folder(uid, gid)),
        ])
    finally:
        session.close()

if __name__ == "__main__":
    sys.exit(main())
