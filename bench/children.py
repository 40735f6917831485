"""Running a benchmark's child process and taking its peak memory, shared by the scripts here."""
import os
import subprocess
import sys


def run_child(argv):
    """What the child printed, and its peak resident set size in bytes, as the kernel reports it
    when the child ends. A child's peak counts that of the process it was forked from, so the
    calling script must not hold much memory itself. Ends the script when the child fails."""
    child = subprocess.Popen(argv, stdout=subprocess.PIPE, text=True)
    out = child.stdout.read()
    child.stdout.close()
    _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{argv[0]} failed: {status}")
    return out, usage.ru_maxrss * 1024
