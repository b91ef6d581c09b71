#!/usr/bin/env python3
"""Ctrl-Z in the middle of a frame: the interactive program with no pause between turns writes
frame after frame to its terminal, faster than the terminal reads them, so that a stop lands in
the middle of a write. The terminal is given back whole before the job stops (the window's title
put back, the shell's screen shown), nothing of the frame cut short reaches the shell's screen,
and after fg the picture is drawn whole again.
Usage: suspend_mid_frame_test.py PATH_TO_TARVOLIN [unittest options]
"""
import os
import pty
import re
import select
import shlex
import signal
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness import wait_for  # noqa: E402
from tmux_session import BASE_ENVIRONMENT, Session  # noqa: E402

PROGRAM = None
STOPS = 15
SHELL_TITLE = "the shell title"


class SuspendMidFrame(unittest.TestCase):
    def setUp(self):
        # A run that a failed check leaves may still be writing its log as the folder goes.
        self.scratch = tempfile.TemporaryDirectory(prefix="tarvolin-suspend-",
                                                   ignore_cleanup_errors=True)
        self.folder = self.scratch.name

    def tearDown(self):
        self.scratch.cleanup()

    def shell_lines(self, session, command):
        """The shell's screen holds only what the shell wrote: prompts, the command line that it
        echoes at fg, and its notes of a stopped job."""
        for line in session.joined_text().split("\n"):
            text = line.rstrip()
            if not text:
                continue
            self.assertTrue(text.startswith("$") or text == command or
                            (text.startswith("[1]+") and "Stopped" in text),
                            "on the shell's screen: %r" % text)

    def test_stops_in_the_middle_of_frames_leave_the_shell_alone(self):
        with Session("suspend", self.folder) as session:
            session.start_shell()
            session.type_line("printf '\\033]2;%s\\007'; clear" % SHELL_TITLE)
            wait_for(lambda: session.flag("pane_title") == SHELL_TITLE, "the shell's title",
                     session=session)
            command = "%s --seed 4 --delay 0 2> err.txt" % shlex.quote(PROGRAM)
            session.type_line(command)
            wait_for(lambda: "Tarvolin" in session.lines()[19], "the title screen",
                     session=session)
            session.keys("Enter")
            wait_for(lambda: session.flag("pane_title").startswith("Tarvolin: turn"),
                     "turns running", session=session)
            pid = session.process_of(PROGRAM)
            for stop in range(STOPS):
                os.kill(pid, signal.SIGTSTP)
                wait_for(lambda: any("Stopped" in line for line in session.lines()),
                         "the job to stop (%d)" % stop, session=session)
                time.sleep(0.05)
                self.assertEqual(session.flag("alternate_on"), "0")
                self.assertEqual(session.flag("pane_title"), SHELL_TITLE)
                self.shell_lines(session, command)
                session.type_line("clear; fg")
                wait_for(lambda: session.flag("alternate_on") == "1", "fg (%d)" % stop,
                         session=session)
                time.sleep(0.05)
            # Out through inspect mode and the listing.
            session.keys("k")
            wait_for(lambda: "-> Quit(q)? <-" in session.lines()[48], "inspect mode",
                     session=session)
            session.keys("q")
            time.sleep(0.3)
            session.keys("Enter")
            wait_for(lambda: session.flag("pane_current_command") == "bash", "the program to end",
                     session=session)
            self.assertEqual(session.flag("pane_title"), SHELL_TITLE)
            self.shell_lines(session, command)
        with open(os.path.join(self.folder, "err.txt")) as errors:
            self.assertRegex(errors.read(), r"^tarvolin: \d+ turns, .*\ntarvolin: seed 4\n$")


class SlowTerminal(unittest.TestCase):
    """The same with a terminal that reads slowly, a few hundred bytes at a time, so that the
    program's writes wait on it: what the terminal gets between the screen given back and the
    screen taken again is the shell's alone."""

    def test_stops_while_the_terminal_is_slow(self):
        with tempfile.TemporaryDirectory(prefix="tarvolin-slow-", ignore_cleanup_errors=True) as \
                folder:
            received = self.stopped_run(folder)
        given_back = [m.end() for m in re.finditer(re.escape(b"\x1b[?1049l"), received)]
        taken = [m.start() for m in re.finditer(re.escape(b"\x1b[?1049h"), received)]
        self.assertGreaterEqual(len(given_back), STOPS)
        for start in given_back:
            end = min([place for place in taken if place > start], default=len(received))
            shell = received[start:end]
            self.assertNotIn(b"\x1b]2;", shell, "a title sent to the shell's screen")
            self.assertNotIn(b"\xe2\x96", shell, "a map's cells sent to the shell's screen")
            # The window's title is put back whenever the screen is given back.
            self.assertTrue(received[:start].endswith(b"\x1b[23;2t\x1b[?7h\x1b[?25h\x1b[?1049l"))

    def stopped_run(self, folder):
        pid, terminal = pty.fork()
        if pid == 0:
            os.chdir(folder)
            os.execve("/bin/bash", ["bash", "--norc", "--noprofile", "-i"],
                      dict(BASE_ENVIRONMENT, HOME=folder, PS1="$ "))
        received = bytearray()

        def take(seconds, chunk=256):
            deadline = time.monotonic() + seconds
            while time.monotonic() < deadline:
                if select.select([terminal], [], [], 0.01)[0]:
                    try:
                        received.extend(os.read(terminal, chunk))
                    except OSError:
                        return
                time.sleep(0.002)
        try:
            take(0.5, 4096)
            os.write(terminal, b"stty rows 50 cols 80; %s --seed 4 --delay 0 2>/dev/null\r" %
                     shlex.quote(PROGRAM).encode())
            take(1.0, 4096)
            os.write(terminal, b"\r")
            take(1.0)
            program = self.program_below(pid)
            for _ in range(STOPS):
                os.kill(program, signal.SIGTSTP)
                take(0.3, 4096)
                os.write(terminal, b"fg\r")
                take(0.3)
            os.kill(program, signal.SIGTERM)
            take(0.5, 4096)
        finally:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            os.close(terminal)
        return bytes(received)

    @staticmethod
    def program_below(shell):
        wanted = os.path.realpath(PROGRAM)
        with open("/proc/%d/task/%d/children" % (shell, shell)) as children:
            for child in children.read().split():
                if os.path.realpath("/proc/%s/exe" % child) == wanted:
                    return int(child)
        raise AssertionError("the program is not running below the shell")


def main():
    global PROGRAM
    PROGRAM = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:])


if __name__ == "__main__":
    main()
