#!/nonexistent/interpreter
# SPDX-License-Identifier: GPL-2.0-or-later
# Names an interpreter that does not exist: it passes the lookup but cannot be executed.
echo never
