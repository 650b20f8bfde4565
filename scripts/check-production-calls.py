#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Checks that the production libraries hold only what the program calls: every function that a
header of a folder library or of gui/ declares (one line at the left margin, ended by ";") is
named somewhere in those libraries or in gui/main.cpp besides its declaration and its
definition. The tests and the benchmarks do not count. The few functions the program offers its
tests on purpose are listed below with the reason. Prints each function that only the tests or
nothing call, and fails when there is one.

Usage: check-production-calls.py SOURCE_DIR
"""
import os
import re
import sys

# Offered to the tests on purpose: the one way to a dialog is replaced by scripted ones, and the
# window's state is released as one where the process goes on.
FOR_THE_TESTS = {
    # The window interface is one process-wide object that start-up, the loop and the end reach
    # without a parameter: its dialogs, its only way to a dialog, are the seam for scripted ones.
    "SetDialogBackend": "the window's only way to a dialog, scripted by the GUI tests",
    # Made of the owners' releases, two of them private to the end's file (the remembered
    # values, a lost window): composed by the tests, it would leave seven functions test-only.
    "ReleaseWindowState": "the window's state released where the process goes on",
}

DECLARATION = re.compile(r"^(?![#/ \t])(?!typedef |using |return )[\w:<>,*& ]*?[ *&](\w+)\([^;{}]*\)"
                         r"\s*(?:const\s*)?;", re.M)


def production_folders(root):
    with open(os.path.join(root, "CMakeLists.txt")) as cmake:
        folders = re.findall(r"^vorlax_core_library\((\w+)", cmake.read(), re.M)
    return folders + ["gui"]


def sources(root, folders):
    found = {}
    for folder in folders:
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    path = os.path.join(directory, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        found[os.path.relpath(path, root)] = f.read().split("\n")
    return found


def is_use(line, name):
    """A line that names the function, other than a comment, its declaration or its
    definition (both start at the left margin)."""
    stripped = line.lstrip()
    if stripped.startswith("//") or not re.search(r"\b%s\b" % name, line):
        return False
    return line != stripped or not re.match(r"[\w:<>,*& ]*\b%s\(" % name, line)


def main():
    root = os.path.abspath(sys.argv[1])
    files = sources(root, production_folders(root))
    unused = []
    for path, lines in sorted(files.items()):
        if not path.endswith(".h"):
            continue
        for name in DECLARATION.findall("\n".join(lines)):
            if name in FOR_THE_TESTS or name.startswith("operator"):
                continue
            if not any(is_use(line, name) for text in files.values() for line in text):
                unused.append("%s: %s" % (path, name))
    for entry in unused:
        print("%s is called by no production code" % entry, file=sys.stderr)
    if unused:
        sys.exit(1)
    print("production calls: every function a production header declares is called by the program")


main()
