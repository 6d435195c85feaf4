# The terminal: termios, signals and escape sequences, on a POSIX system.
# It links nothing of its own.
douding_frontend_runs_on(posix)
