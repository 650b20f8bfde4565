#!/nonexistent/interpreter
# Names an interpreter that does not exist: it passes the lookup but cannot be executed.
echo never
