#!/usr/bin/env python3
"""console_demo in a real terminal (tmux, UTF-8, 80 x 50, private server socket).

Checks what a person would see: coloured cells and the full block on the screen, keys
decoded, the wait in a terminal too small and the drawing once it is enlarged, the
terminal given back while the job is stopped (Ctrl-Z) and taken again on fg, and the
terminal left as it was found after a normal exit, Ctrl-C, SIGTERM and a crash signal.
Usage: console_terminal_test.py console_terminal PATH_TO_CONSOLE_DEMO (its one case).
"""
import os
import re
import signal
import sys
import tempfile

# The tests run from the source tree, which keeps no compiled modules.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness import Cases, check, fail, wait_for, waiting  # noqa: E402
from tmux_session import Session  # noqa: E402

CASES = Cases(needs=("tmux",))
FULL_BLOCK = "\u2588"
RED, BLUE, YELLOW = 4, 1, 14


def settings(stty_output):
    """The terminal's modes from `stty -a`, without its size, which the tests change."""
    return re.sub(r"rows \d+; columns \d+;", "", stty_output)


class Run:
    """One start of the demo from the shell, with the terminal's settings before and after."""

    def __init__(self, tmux, folder, demo, name, resumed_by_fg=False):
        self.tmux, self.folder, self.name, self.demo = tmux, folder, name, demo
        self.path = lambda suffix: os.path.join(folder, "%s.%s" % (name, suffix))
        start = "clear; echo MARK-%s; stty -a > %s; %s 2> %s" % (
            name, self.path("before"), demo, self.path("stderr"))
        # A stopped job lets the shell go on with the rest of the line, so a job that will be
        # stopped gets its exit code and settings recorded after fg instead.
        tmux.type_line(start if resumed_by_fg else start + "; " + self.epilogue())

    def epilogue(self):
        return "echo $? > %s; stty -a > %s" % (self.path("code"), self.path("after"))

    def resume(self):
        self.tmux.type_line("fg; " + self.epilogue())

    def demo_shown(self):
        return self.tmux.lines()[0].startswith("Console demo")

    def demo_pid(self):
        return self.tmux.process_of(self.demo)

    def finish(self, expected_code):
        wait_for(lambda: os.path.exists(self.path("after")) and os.path.getsize(self.path("after")) > 0,
                 self.name + " to end")
        with open(self.path("code")) as code_file:
            code = int(code_file.read())
        check(code == expected_code, "%s: exit code %d" % (self.name, code))
        with open(self.path("before")) as before, open(self.path("after")) as after:
            check(settings(before.read()) == settings(after.read()),
                  self.name + ": terminal settings changed")
        with open(self.path("stderr")) as stderr:
            check("tarvolin: seed 42" in stderr.read(), self.name + ": no seed line")
        check(self.tmux.flag("alternate_on") == "0", self.name + ": still on the alternate screen")
        check(self.tmux.flag("cursor_flag") == "1", self.name + ": cursor left hidden")
        check(self.tmux.flag("wrap_flag") == "1", self.name + ": autowrap left off")
        wait_for(lambda: any(line == "MARK-" + self.name for line in self.tmux.lines()),
                 self.name + ": the shell's screen back")


def check_screen_and_normal_exit(tmux, folder, demo):
    run = Run(tmux, folder, demo, "normal")
    wait_for(run.demo_shown, "the demo screen")
    screen = tmux.capture()
    for colour in range(16):
        for column in (1 + colour * 3, 2 + colour * 3):
            cell = screen.cell(column, 3)
            check((cell.char, cell.colour) == (FULL_BLOCK, colour),
                  "colour %d shows as %r in column %d" % (colour, cell, column))
    for first, word, colour in ((1, "red", RED), (5, "blue", BLUE), (10, "yellow", YELLOW)):
        shown = [screen.cell(first + index, 5) for index in range(len(word))]
        check(all(cell.colour == colour for cell in shown)
              and "".join(cell.char for cell in shown) == word,
              repr(shown))
    plain = tmux.lines()
    check(plain[6] == FULL_BLOCK * 80, "row 7 is not 80 full blocks: %r" % plain[6])
    check(plain[48] == " " * 79 + "#", "column 80 of row 49: %r" % plain[48])
    check(plain[49].startswith("q quits; keys:"), "the last row: %r" % plain[49])
    tmux.keys("Up", "F1", "Home", "a", "Escape")
    wait_for(lambda: tmux.lines()[49].rstrip().endswith("keys: 0 72 0 59 0 71 97 27"),
             "the keys echoed as codes (last row: %r)" % tmux.lines()[49])
    tmux.keys("q")
    run.finish(0)


def check_too_small_terminal(tmux, folder, demo):
    tmux.resize(24)
    run = Run(tmux, folder, demo, "small")
    wanted = "Tarvolin needs a terminal of 80 x 50; this one is 80 x 24."
    wait_for(lambda: tmux.lines()[0].startswith(wanted), "the too-small message")
    pid = run.demo_pid()
    wait_for(lambda: waiting(pid), "the demo to wait for a larger terminal")
    check(not run.demo_shown(), "drawn although too small")
    tmux.resize(50)
    wait_for(run.demo_shown, "the screen after enlarging")
    check(tmux.lines()[6] == FULL_BLOCK * 80, "row 7 is not 80 full blocks after enlarging")
    tmux.keys("q")
    run.finish(0)


def check_ctrl_c_while_too_small(tmux, folder, demo):
    tmux.resize(24)
    run = Run(tmux, folder, demo, "smallbreak")
    wait_for(lambda: tmux.lines()[0].startswith("Tarvolin needs a terminal"), "the message")
    tmux.keys("C-c")
    run.finish(255)
    tmux.resize(50)


def check_crash_signal(tmux, folder, demo):
    run = Run(tmux, folder, demo, "crash")
    wait_for(run.demo_shown, "the demo screen")
    os.kill(run.demo_pid(), signal.SIGSEGV)
    run.finish(128 + signal.SIGSEGV)


def check_suspend_and_resume(tmux, folder, demo):
    run = Run(tmux, folder, demo, "suspend", resumed_by_fg=True)
    wait_for(run.demo_shown, "the demo screen")
    tmux.keys("C-z")
    wait_for(lambda: any("Stopped" in line for line in tmux.lines()), "the job to stop")
    check(tmux.flag("alternate_on") == "0", "stopped on the alternate screen")
    check(tmux.flag("cursor_flag") == "1", "stopped with the cursor hidden")
    run.resume()
    wait_for(run.demo_shown, "the screen drawn again after fg")
    tmux.keys("Up")
    wait_for(lambda: tmux.lines()[49].rstrip().endswith("keys: 0 72"), "keys after fg")
    tmux.keys("q")
    run.finish(0)


def check_ctrl_c(tmux, folder, demo):
    run = Run(tmux, folder, demo, "break")
    wait_for(run.demo_shown, "the demo screen")
    tmux.keys("C-c")
    run.finish(255)


def check_sigterm(tmux, folder, demo):
    run = Run(tmux, folder, demo, "term")
    wait_for(run.demo_shown, "the demo screen")
    os.kill(run.demo_pid(), signal.SIGTERM)
    run.finish(128 + signal.SIGTERM)


@CASES.case()
def test_console_terminal(demo):
    demo = os.path.abspath(demo)
    check(os.access(demo, os.X_OK), "no program at " + demo)
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as folder:
        with Session("console", folder) as tmux:
            tmux.start_shell()
            checks = [check_screen_and_normal_exit, check_too_small_terminal,
                      check_ctrl_c_while_too_small, check_ctrl_c, check_sigterm, check_crash_signal,
                      check_suspend_and_resume]
            failed = []
            for each in checks:
                try:
                    each(tmux, folder, demo)
                    print("PASS", each.__name__)
                except AssertionError as error:
                    failed.append(each.__name__)
                    print("FAIL", each.__name__ + ":", error)
                    print("\n".join(tmux.lines()))
                    # The next check starts from the shell, with the demo gone.
                    tmux.keys("q")
                    tmux.resize(50)
                    wait_for(lambda: tmux.running(demo) is None, "the demo to quit")
            print("%d passed, %d failed" % (len(checks) - len(failed), len(failed)))
            if failed:
                fail("failed: " + ", ".join(failed))


if __name__ == "__main__":
    CASES.main(lambda case, arguments: case(*arguments))
