#!/usr/bin/env python3
"""Every output of both programs on standard output, written to a full disk (/dev/full), is a
failure with a message and an exit code that says so; written to a pipe already closed, it ends
the program by SIGPIPE, quietly, as it ends any filter.

The options that print and exit are found in each program's --help (those that, alone, exit 0
having printed something), so that one added later is held to the same rule.

Usage: write_failures_test.py write_failures TARVOLIN TARVOLIN_STATS (its one case)
"""
import os
import signal
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness import Cases, fail  # noqa: E402
from install_test import options_of  # noqa: E402

CASES = Cases()

DISK_FULL = "No space left on device"


def run(command, folder, stdout):
    return subprocess.run(command, cwd=folder, stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.PIPE, timeout=60)


def printing_options(program, folder):
    """The options that, given alone, print something and exit 0: --help, --version, ..."""
    shown = run([program, "--help"], folder, subprocess.PIPE).stdout.decode()
    found = []
    for option in options_of(shown):
        done = run([program, option], folder, subprocess.PIPE)
        if done.returncode == 0 and done.stdout:
            found.append(option)
    return found


def into_closed_pipe(command, folder):
    reading, writing = os.pipe()
    os.close(reading)
    try:
        return run(command, folder, writing)
    finally:
        os.close(writing)


@CASES.case()
def test_write_failures(tarvolin, stats):
    failed = []
    with tempfile.TemporaryDirectory(prefix="tarvolin-write-") as folder:
        made = run([tarvolin, "--headless", "--seed", "1", "--turns", "5"], folder,
                   subprocess.DEVNULL)
        if made.returncode != 0:
            fail("the log for tarvolin-stats could not be made: %r" % made)
        report = "Runtime error 101 at 0000:0000.\nstandard output: %s\n" % DISK_FULL
        seed = "tarvolin: seed 1\n"
        # (command, exit code and standard error to a full disk, standard error to a closed pipe).
        cases = [
            ([tarvolin, "--headless", "--seed", "1", "--turns", "5"], 101, report + seed, seed),
            ([stats, "zazn.txt"], 1, "tarvolin-stats: cannot write the table: %s\n" % DISK_FULL,
             ""),
            ([stats, "--summary", "zazn.txt"], 1,
             "tarvolin-stats: cannot write the table: %s\n" % DISK_FULL, ""),
        ]
        stats_texts = {"-h": "help", "--help": "help", "-V": "version", "--version": "version"}
        with tempfile.TemporaryDirectory(prefix="tarvolin-options-") as empty:
            found = {program: printing_options(program, empty) for program in (tarvolin, stats)}
        for program, options in found.items():
            if not {"-h", "--help", "-V", "--version"} <= set(options):
                fail("%s: the options that print and exit are %s" % (program, options))
        for option in found[tarvolin]:
            cases.append(([tarvolin, option], 101, report, ""))
        for option in found[stats]:
            what = stats_texts.get(option, option.lstrip("-"))
            cases.append(([stats, option], 1,
                          "tarvolin-stats: cannot write the %s: %s\n" % (what, DISK_FULL), ""))
        # An experiment writes nothing on standard output, so a full one changes nothing.
        cases.append(([tarvolin, "--headless", "--seeds", "1-2", "--turns", "3", "--out", "exp",
                       "--files", "summary"], 0, None, None))
        for command, code, message, piped_message in cases:
            named = " ".join(os.path.basename(part) for part in command)
            with open("/dev/full", "wb") as full:
                done = run(command, folder, full)
            errors = done.stderr.decode()
            if done.returncode != code or (message is not None and errors != message):
                failed.append("%s > /dev/full: exit code %d, %r; expected %d, %r"
                              % (named, done.returncode, errors, code, message))
            if piped_message is None:
                continue
            piped = into_closed_pipe(command, folder)
            if piped.returncode != -signal.SIGPIPE or piped.stderr.decode() != piped_message:
                failed.append("%s | (closed): exit code %d, %r; expected SIGPIPE, %r"
                              % (named, piped.returncode, piped.stderr.decode(), piped_message))
            print("checked: " + named)
    if failed:
        fail("\n".join(failed))
    print("passed: %d outputs" % len(cases))


if __name__ == "__main__":
    CASES.main(lambda case, arguments: case(*arguments))
