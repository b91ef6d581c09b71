#!/usr/bin/env python3
"""Tarvolin against what a terminal and its shell can do to it: job control, every signal that
ends a process, limits on file size and memory, keys beyond ASCII, another program writing over
the picture, the terminal closing, Ctrl-C in a batch of runs, and a locale outside UTF-8.

    robustness_test.py CASE PATH_TO_TARVOLIN [--sanitized]

`robustness_test.py --list` names the cases; --sanitized says the program was built with the
sanitizers, whose reserved address space no memory limit allows. Each case runs its own tmux
server with an interactive bash in a scratch folder. The program is started from the shell with
a line that records the terminal's settings before and after it, its exit status and its
standard error; after each run the settings must be as before, the alternate screen left, the
cursor shown, and the turn log must end on a whole turn.
"""
import os
import re
import shlex
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The tests run from the source tree, which keeps no compiled modules.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from tarvolin_formats import (LOG_NAME, MAP_NAME, REPORT, SCREEN_ROWS, WHOLE_TURNS,  # noqa: E402
                              count_turns)
from harness import Cases, TurnClock, check, foreground_group, wait_for, woke_up  # noqa: E402
from tmux_session import Session  # noqa: E402

MAPS = os.path.join(HERE, "maps")
CASES = Cases(needs=("tmux",))
FULL_BLOCK = "\u2588"
BROWN = 6
TITLE, TITLE_COLUMN, TITLE_ROW = "Tarvolin", 28, 20
PROMPT, PROMPT_COLUMN, PROMPT_ROW = "-> Quit(q)? <-", 35, 49
CURSOR_START = (49, 49)
SEED = 9
HEADLESS_TIMEOUT = 120
ALL_ANTS = (b"m" * 79 + b"\r\n") * 49
# How often a job in the background is seen to look for its terminal without drawing or running
# a turn, each look a sleep of its own.
BACKGROUND_LOOKS = 10
SANITIZED = False


def settings(stty_output):
    """The terminal's modes from `stty -a`, without its size."""
    return re.sub(r"rows \d+; columns \d+;", "", stty_output)


def headless_log(program, map_data, turns):
    """The turn log of the same run without a terminal."""
    with tempfile.TemporaryDirectory(prefix="tarvolin-reference-") as folder:
        with open(os.path.join(folder, MAP_NAME), "wb") as file:
            file.write(map_data)
        done = subprocess.run([program, "--headless", "--seed", str(SEED), "--turns", str(turns)],
                              cwd=folder, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=HEADLESS_TIMEOUT)
        check(done.returncode == 0, "headless reference run: exit code %d" % done.returncode)
        with open(os.path.join(folder, LOG_NAME), "rb") as file:
            return file.read()


def journey_map():
    with open(os.path.join(MAPS, "journey.txt"), "rb") as file:
        return file.read()


class Shell:
    """An interactive bash in a pane of its own, in which the program is started, one run at a
    time, each run with files of its own name beside the map and the log."""

    def __init__(self, program, scratch, name, environment=None):
        self.program = program
        self.folder = os.path.join(scratch, name)
        os.mkdir(self.folder)
        self.session = Session(name, self.folder)
        self.session.start_shell(environment=environment)
        # No core files from the signals that dump one.
        self.session.type_line("ulimit -c 0")
        self.run_name = None
        self.clock = TurnClock(self.turns)

    def path(self, name):
        return os.path.join(self.folder, name)

    def put_map(self, data):
        with open(self.path(MAP_NAME), "wb") as file:
            file.write(data)

    def record(self, suffix):
        return shlex.quote(self.path("%s.%s" % (self.run_name, suffix)))

    def epilogue(self):
        return "echo $? > %s; stty -a > %s" % (self.record("rc"), self.record("after"))

    def start(self, arguments, name, prefix="", stopped_later=False):
        """Starts the program. A job that is to be stopped gets its status and settings recorded
        by `resume`, as the shell goes on with the rest of a line once its job stops."""
        self.run_name = name
        for suffix in ("rc", "after", "before", "err"):
            if os.path.exists(self.path("%s.%s" % (name, suffix))):
                os.remove(self.path("%s.%s" % (name, suffix)))
        line = "clear; stty -a > %s; %s%s %s 2> %s" % (
            self.record("before"), prefix, shlex.quote(self.program), arguments,
            self.record("err"))
        self.session.type_line(line if stopped_later else line + "; " + self.epilogue())

    def resume(self):
        self.session.type_line("fg; " + self.epilogue())

    def pid(self):
        return self.session.process_of(self.program)

    def read(self, suffix):
        with open(self.path("%s.%s" % (self.run_name, suffix))) as file:
            return file.read()

    def exit_status(self):
        def recorded():
            after = self.path("%s.after" % self.run_name)
            return os.path.exists(after) and os.path.getsize(after) > 0
        wait_for(recorded, "the run %s to end" % self.run_name, session=self.session)
        return int(self.read("rc"))

    def errors(self):
        return self.read("err")

    def log(self):
        try:
            with open(self.path(LOG_NAME), "rb") as file:
                return file.read()
        except FileNotFoundError:
            return b""

    def turns(self):
        return count_turns(self.log())

    def wait_for_turns(self, at_least):
        self.clock.wait_for_turns(at_least, session=self.session)

    def screen_shows(self, text, row):
        return self.session.capture().text(row).find(text) >= 0

    def wait_for_title(self):
        wait_for(lambda: self.screen_shows(TITLE, TITLE_ROW), "the title", session=self.session)

    def wait_for_map(self):
        """The map on the screen: the journey map's top row is wall."""
        wait_for(lambda: self.session.capture().text(1, 1, 79) == FULL_BLOCK * 79,
                 "the map drawn", session=self.session)

    def wait_for_prompt(self):
        wait_for(lambda: self.screen_shows(PROMPT, PROMPT_ROW), "the inspect prompt",
                 session=self.session)

    def wait_for_cursor(self, position):
        def placed():
            return self.session.cursor() == position and self.session.flag("cursor_flag") == "1"
        wait_for(placed, "the cursor shown at %r" % (position,), session=self.session)

    def wait_for_hidden_cursor(self):
        wait_for(lambda: self.session.flag("cursor_flag") == "0", "the cursor hidden",
                 session=self.session)

    def check_given_back(self, expected_status):
        """The run ended with that status and left the terminal as it found it, and the turn
        log on a whole turn."""
        status = self.exit_status()
        check(status == expected_status, "%s: exit status %d, not %d; standard error %r" % (
            self.run_name, status, expected_status, self.errors()))
        check(settings(self.read("after")) == settings(self.read("before")),
              "%s: terminal settings changed:\n%s" % (self.run_name, self.read("after")))
        check(self.session.flag("alternate_on") == "0",
              "%s: the pane stays on the alternate screen" % self.run_name)
        check(self.session.flag("cursor_flag") == "1", "%s: the cursor stays hidden" %
              self.run_name)
        check(WHOLE_TURNS.match(self.log()), "%s: the log does not end on a whole turn: %r" % (
            self.run_name, self.log()[-120:]))

    def quit_from_running(self):
        self.session.keys("k")
        self.wait_for_prompt()
        self.session.keys("q")
        wait_for(lambda: self.screen_shows("druh:", 1), "the survivors listing",
                 session=self.session)
        self.session.keys("Enter")


@CASES.case()
def test_job_control(program, scratch):
    """Ctrl-Z gives the terminal back and stops the run; `bg` lets it go on without drawing or
    reading, and paused; `fg` of the running job, which sends no signal, has it take the
    terminal again: raw mode, the alternate screen, the picture whole and the cursor as it
    was, at the title, while turns run and in inspect mode."""
    shell = Shell(program, scratch, "jobs")
    shell.put_map(journey_map())
    with shell.session:
        shell.start("--seed %d --delay 100" % SEED, "jobs", stopped_later=True)
        shell.wait_for_title()
        shell.wait_for_cursor((TITLE_COLUMN + len(TITLE), TITLE_ROW))
        # At the title: stopped, then continued by fg.
        shell.session.keys("C-z")
        wait_for(lambda: any("Stopped" in line for line in shell.session.lines()),
                 "the job to stop at the title", session=shell.session)
        check(shell.session.flag("alternate_on") == "0", "stopped on the alternate screen")
        check(shell.session.flag("cursor_flag") == "1", "stopped with the cursor hidden")
        shell.session.type_line("fg")
        shell.wait_for_title()
        shell.wait_for_cursor((TITLE_COLUMN + len(TITLE), TITLE_ROW))
        check(shell.session.flag("alternate_on") == "1", "not on the alternate screen after fg")
        shell.session.keys("Enter")
        shell.wait_for_turns(3)
        shell.wait_for_hidden_cursor()

        # While turns run: stopped, continued in the background, then brought back without a
        # signal.
        shell.session.keys("C-z")
        wait_for(lambda: any("Stopped" in line for line in shell.session.lines()),
                 "the job to stop", session=shell.session)
        shell.session.type_line("bg")
        wait_for(lambda: re.search(r"^\[1\]\+ .*&\s*$", shell.session.joined_text(), re.M),
                 "the job to go on in the background", session=shell.session)
        pid = shell.pid()
        wait_for(lambda: len(set(foreground_group(pid))) == 2, "the job out of the foreground",
                 session=shell.session)
        turns = shell.turns()
        first = shell.session.lines()
        check(not any(FULL_BLOCK in line for line in first), "the map drawn over the shell")
        slept = woke_up(pid)

        def looked_in_vain():
            check(shell.session.lines() == first, "the job drew in the background")
            check(shell.session.flag("alternate_on") == "0", "the background job took the screen")
            check(shell.turns() == turns, "turns ran in the background")
            return woke_up(pid) >= slept + BACKGROUND_LOOKS
        # In the background the program sleeps a while, looks whether it has the terminal
        # again, and sleeps again.
        wait_for(looked_in_vain, "the job to look %d times for the terminal" % BACKGROUND_LOOKS,
                 session=shell.session)
        shell.session.type_line("fg")
        shell.wait_for_map()
        check(shell.session.flag("alternate_on") == "1", "not on the alternate screen after fg")
        shell.wait_for_turns(turns + 3)
        shell.wait_for_hidden_cursor()
        # Raw mode again: a key without Enter opens inspect mode.
        shell.session.keys("k")
        shell.wait_for_prompt()
        shell.wait_for_cursor(CURSOR_START)

        # In inspect mode: the cursor is shown again after the stop.
        shell.session.keys("C-z")
        wait_for(lambda: shell.session.flag("alternate_on") == "0", "the job to stop",
                 session=shell.session)
        check(shell.session.flag("cursor_flag") == "1", "stopped with the cursor hidden")
        shell.resume()
        shell.wait_for_prompt()
        shell.wait_for_map()
        shell.wait_for_cursor(CURSOR_START)
        shell.session.keys("q")
        wait_for(lambda: shell.screen_shows("druh:", 1), "the survivors listing",
                 session=shell.session)
        shell.session.keys("Enter")
        shell.check_given_back(0)
        log = shell.log()
        check(log == headless_log(program, journey_map(), count_turns(log)),
              "the turns logged differ from a headless run's")


# Every signal whose default action ends a process; each ends the program by itself.
ENDING_SIGNALS = [
    signal.SIGHUP, signal.SIGQUIT, signal.SIGTERM, signal.SIGUSR1, signal.SIGUSR2,
    signal.SIGPIPE, signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF, signal.SIGXCPU,
    signal.SIGIO, signal.SIGPWR, signal.SIGSYS, signal.SIGTRAP, signal.SIGSEGV, signal.SIGBUS,
    signal.SIGFPE, signal.SIGILL, signal.SIGABRT, signal.SIGRTMIN, signal.SIGRTMAX]


@CASES.case()
def test_signals(program, scratch):
    """Every signal whose default ends a process, sent while turns run: the terminal given back,
    the seed reported, the log on a whole turn, and the process ended by that signal."""
    shell = Shell(program, scratch, "signals")
    shell.put_map(journey_map())
    with shell.session:
        for signal_number in ENDING_SIGNALS:
            name = signal.Signals(signal_number).name if signal_number in iter(signal.Signals) \
                else "SIG%d" % signal_number
            shell.start("--seed %d --delay 20" % SEED, name.lower())
            shell.wait_for_title()
            shell.session.keys("Enter")
            shell.wait_for_turns(2)
            os.kill(shell.pid(), signal_number)
            shell.check_given_back(128 + signal_number)
            check(shell.errors().endswith("tarvolin: seed %d\n" % SEED),
                  "%s: no seed line: %r" % (name, shell.errors()))
            log = shell.log()
            check(log == headless_log(program, journey_map(), count_turns(log)),
                  "%s: the turns logged differ from a headless run's" % name)


def address_space_stop(shell, program):
    """Finds an address-space limit under which the program shows its title but then runs out
    of memory populating a map of all ants, and returns the run's exit status. The limits are
    tried upward from one too small to load the program: what the program gets done under a
    limit does not grow evenly with it, since the loader and the heap take memory in steps, so a
    halving search can step over every limit that would do."""
    for limit in range(2500000, 16000000, 50000):
        shell.put_map(ALL_ANTS)
        shell.start("--seed %d --delay 0" % SEED, "memory", prefix="prlimit --as=%d " % limit)
        titled = False

        def ended_or_ran():
            nonlocal titled
            if os.path.exists(shell.path("memory.after")) and \
                    os.path.getsize(shell.path("memory.after")) > 0:
                return True
            if not titled and shell.screen_shows(TITLE, TITLE_ROW):
                titled = True
                shell.session.keys("Enter")
            return titled and shell.turns() >= 1
        wait_for(ended_or_ran, "the run under %d to end or to run a turn" % limit,
                 session=shell.session)
        if titled and shell.turns() >= 1:
            shell.session.keys("C-c")
            shell.exit_status()
            raise AssertionError("under %d the program ran, and under no smaller limit did it "
                                 "run out after its title" % limit)
        status = shell.exit_status()
        print("address-space limit %d: title %s, exit status %d" % (limit, titled, status))
        if titled and status == 203:
            return status
    raise AssertionError("no address-space limit lets the program start and then run out")


@CASES.case()
def test_stops_with_a_report(program, scratch):
    """A write past the file-size limit, and memory that runs out after the terminal was
    taken: the run-time error report, its number as the exit status, the terminal given back
    and the log on a whole turn."""
    shell = Shell(program, scratch, "stops")
    with shell.session:
        shell.put_map(journey_map())
        # bash counts the limit in blocks of 1024 bytes.
        shell.start("--seed %d --delay 0" % SEED, "size", prefix="ulimit -f 8; ")
        shell.wait_for_title()
        shell.session.keys("Enter")
        shell.check_given_back(101)
        report = REPORT.search(shell.errors())
        check(report and report.groups() == ("101", "0003", "0002"), shell.errors())
        check("zazn.txt: File too large" in shell.errors(), shell.errors())
        check(0 < len(shell.log()) <= 8192 and count_turns(shell.log()) > 1,
              "%d bytes, %d turns logged" % (len(shell.log()), count_turns(shell.log())))
    if SANITIZED:
        print("memory: skipped, the sanitizers reserve more address space than a limit allows")
        return
    # A shell of its own: the limit on file size stays with the one above.
    shell = Shell(program, scratch, "memory")
    with shell.session:
        status = address_space_stop(shell, program)
        shell.check_given_back(status)
        check(shell.errors().startswith("Runtime error 203 at 0007:0000.\nmemory: Out of memory\n"),
              shell.errors())


@CASES.case()
def test_keys_beyond_ascii(program, scratch):
    """A UTF-8 character is one key press: at the Enter prompts it echoes as itself in one cell
    and Backspace takes it back whole; while turns run it opens inspect mode, which stays open,
    and in inspect mode it resumes the run."""
    shell = Shell(program, scratch, "keys")
    shell.put_map(journey_map())
    with shell.session:
        shell.start("--seed %d --delay 100" % SEED, "keys")
        shell.wait_for_title()
        shell.session.keys("-l", "řé")
        wait_for(lambda: shell.session.capture().text(TITLE_ROW).rstrip() ==
                 " " * (TITLE_COLUMN - 1) + TITLE + "řé", "the typing echoed",
                 session=shell.session)
        shell.wait_for_cursor((TITLE_COLUMN + len(TITLE) + 2, TITLE_ROW))
        shell.session.keys("BSpace", "BSpace")
        shell.session.keys("-l", "ž")
        wait_for(lambda: shell.session.capture().text(TITLE_ROW).rstrip() ==
                 " " * (TITLE_COLUMN - 1) + TITLE + "ž", "Backspace taking characters back",
                 session=shell.session)
        shell.session.keys("Enter")
        shell.wait_for_turns(2)

        shell.session.keys("-l", "ř")
        shell.wait_for_prompt()
        turns = shell.turns()

        def inspecting():
            check(shell.screen_shows(PROMPT, PROMPT_ROW), "inspect mode left by itself")
            return shell.turns() == turns
        shell.clock.holds_for_turns(inspecting, "turns ran in inspect mode")
        shell.session.keys("-l", "ř")
        shell.wait_for_turns(turns + 2)
        check(not shell.screen_shows(PROMPT, PROMPT_ROW), "inspect mode stays after ř")

        shell.session.keys("k")
        shell.wait_for_prompt()
        shell.session.keys("q")
        wait_for(lambda: shell.screen_shows("druh:", 1), "the survivors listing",
                 session=shell.session)
        shell.session.keys("-l", "ž")

        def echoed():
            screen = shell.session.capture()
            return any(screen.text(row).rstrip() == "ž" for row in range(1, SCREEN_ROWS + 1))
        wait_for(echoed, "ž echoed after the listing", session=shell.session)
        shell.session.keys("Enter")
        shell.check_given_back(0)


@CASES.case()
def test_repaint_after_inspect_mode(program, scratch):
    """Another program writes over the picture while inspect mode lasts; leaving the mode
    repaints the whole terminal, so what it wrote goes."""
    shell = Shell(program, scratch, "repaint")
    shell.put_map(journey_map())
    with shell.session:
        shell.start("--seed %d --delay 100" % SEED, "repaint")
        shell.wait_for_title()
        shell.session.keys("Enter", "k")
        shell.wait_for_prompt()
        with open(shell.session.pane_tty(), "w") as terminal:
            terminal.write("\x1b[10;5HSCRAWL SCRAWL\x1b[30;40HSCRAWL")
        wait_for(lambda: "SCRAWL" in shell.session.capture().all_text(), "the scrawl shown",
                 session=shell.session)
        shell.session.keys("r")
        wait_for(lambda: "SCRAWL" not in shell.session.capture().all_text(),
                 "the scrawl repainted", session=shell.session)
        check(shell.session.capture().text(1, 1, 79) == FULL_BLOCK * 79, "the map not whole")
        shell.quit_from_running()
        shell.check_given_back(0)


# How the shell that starts the program takes a hang-up, and the exit statuses the program may
# end with when its terminal closes. A trap with a command leaves SIGHUP to the program; an empty
# one makes it ignored, which the program keeps: it then stops with the report of the read or
# the write that found the terminal gone.
CLOSED_TERMINAL = [
    ("SIGHUP handled", "trap 'echo hang-up >> shell_hups' HUP", {128 + signal.SIGHUP}),
    ("SIGHUP ignored", "trap '' HUP", {100, 101}),
]


@CASES.case()
def test_terminal_closed(program, scratch):
    """The terminal closes while turns run: the program ends as a hang-up ends it, by SIGHUP,
    whichever it notices first, the signal or the terminal gone; the log stays on a whole turn.
    Its status is recorded by a shell that outlives the terminal."""
    for name, trap, statuses in CLOSED_TERMINAL:
        folder = os.path.join(scratch, "closed-" + name.split()[1])
        os.mkdir(folder)
        with open(os.path.join(folder, MAP_NAME), "wb") as file:
            file.write(journey_map())
        session = Session("closed", folder)
        with session:
            session.start("%s; %s --seed %d --delay 50 2> errors; echo $? > status" % (
                trap, shlex.quote(program), SEED))
            wait_for(lambda: TITLE in session.capture().text(TITLE_ROW), "the title",
                     session=session)
            session.keys("Enter")
            log_path = os.path.join(folder, LOG_NAME)
            wait_for(lambda: os.path.exists(log_path) and
                     count_turns(open(log_path, "rb").read()) >= 3, "turns", session=session)
            session.tmux("kill-server")
            status_path = os.path.join(folder, "status")
            wait_for(lambda: os.path.exists(status_path) and
                     open(status_path).read().endswith("\n"), "the status of the program")
            with open(status_path) as file:
                status = int(file.read())
            check(status in statuses, "%s: exit status %d after the terminal closed" % (
                name, status))
            if status in (100, 101):
                with open(os.path.join(folder, "errors")) as file:
                    errors = file.read()
                report = REPORT.search(errors)
                check(report and report.group(1) == str(status), "%s: no report %d: %r" % (
                    name, status, report and report.group(0)))
            with open(log_path, "rb") as file:
                log = file.read()
            check(WHOLE_TURNS.match(log) and count_turns(log) >= 3,
                  "%s: the log: %r" % (name, log[-120:]))
            check(log == headless_log(program, journey_map(), count_turns(log)),
                  "%s: the turns logged differ from a headless run's" % name)


@CASES.case()
def test_batch_break(program, scratch):
    """Ctrl-C in a shell loop of headless runs stops the loop, not one run: the run ends by
    SIGINT (130 in the shell), its log whole, and the next run never starts."""
    shell = Shell(program, scratch, "batch")
    with shell.session:
        shell.session.type_line(
            "for seed in 1 2 3; do mkdir -p run$seed && (cd run$seed && %s --headless "
            "--seed $seed --turns 1000000 --delay 5 > survivors.txt); done" % shlex.quote(program))
        first_log = shell.path(os.path.join("run1", LOG_NAME))
        wait_for(lambda: os.path.exists(first_log) and count_turns(open(first_log, "rb").read())
                 >= 20, "turns of the first run", session=shell.session)
        shell.session.keys("C-c")
        # The shell drops the rest of a line that Ctrl-C stopped: the status comes after it.
        shell.session.type_line("echo $? > batch.rc")
        rc = shell.path("batch.rc")
        wait_for(lambda: os.path.exists(rc) and open(rc).read().endswith("\n"),
                 "the loop to end", session=shell.session)
        with open(rc) as file:
            status = int(file.read())
        check(status == 128 + signal.SIGINT, "the loop ended with status %d" % status)
        check(not os.path.exists(shell.path("run2")), "the loop went on to the next run")
        with open(first_log, "rb") as file:
            log = file.read()
        check(WHOLE_TURNS.match(log), "the log does not end on a whole turn: %r" % log[-120:])


@CASES.case()
def test_locale_outside_utf8(program, scratch):
    """In the C locale, whose character set is ASCII, walls are blanks on a brown background,
    the same look, and no glyph needs UTF-8."""
    shell = Shell(program, scratch, "ascii", environment={"LANG": "C"})
    shell.put_map(journey_map())
    with shell.session:
        shell.start("--seed %d --delay 100" % SEED, "ascii")
        shell.wait_for_title()
        shell.session.keys("Enter", "k")
        shell.wait_for_prompt()
        screen = shell.session.capture()
        top = [screen.cell(column, 1) for column in range(1, 80)]
        check(all(cell.char == " " and cell.background == BROWN for cell in top),
              "the top wall shows as %r" % top[:3])
        check(all(ord(character) < 128 for character in screen.all_text()),
              "a character beyond ASCII drawn")
        check(screen.cell(80, 1).background is None, "a background beside the map")
        shell.session.keys("q")
        wait_for(lambda: shell.screen_shows("druh:", 1), "the survivors listing",
                 session=shell.session)
        screen = shell.session.capture()
        check(all(screen.cell(column, row).background is None for row in range(1, SCREEN_ROWS + 1)
                  for column in range(1, 81)), "a background left after the map")
        shell.session.keys("Enter")
        shell.check_given_back(0)


def run_case(case, arguments):
    global SANITIZED
    # CMake gives an empty argument where the build has no sanitizers.
    arguments = [argument for argument in arguments if argument]
    if len(arguments) not in (1, 2) or arguments[1:] not in ([], ["--sanitized"]):
        sys.exit("usage: robustness_test.py CASE PATH_TO_TARVOLIN [--sanitized]")
    SANITIZED = arguments[1:] == ["--sanitized"]
    with tempfile.TemporaryDirectory(prefix="tarvolin-robustness-",
                                     ignore_cleanup_errors=True) as scratch:
        case(os.path.abspath(arguments[0]), scratch)


if __name__ == "__main__":
    CASES.main(run_case)
