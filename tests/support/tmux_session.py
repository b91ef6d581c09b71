"""A program in a real terminal, for every test that needs one: a tmux server of its own, the
screen read back with colours.

A Session starts one pane running a shell command in a scratch folder, sends it keys and
captures what the pane shows, cell by cell, with each cell's text and background colours as PC
colour numbers.
"""
import os
import re
import secrets
import shlex
import subprocess

from harness import wait_for
from tarvolin_formats import SCREEN_COLUMNS as COLUMNS, SCREEN_ROWS as ROWS

TMUX_TIMEOUT = 30
# The environment a pane starts with, whatever the test's own: a UTF-8 locale and a terminal
# type that tmux knows.
BASE_ENVIRONMENT = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TERM": "tmux-256color"}
# The PC palette in the order of the terminal's 16 ANSI colours (black, red, green, yellow,
# blue, magenta, cyan, white, then the bright ones).
PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]
SGR = re.compile(r"\x1b\[([0-9;:]*)m")
OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;:?]*[A-Za-z]|[()][A-Za-z0-9]|.)")


class Cell:
    """One screen cell: its character, its PC text colour and its PC background colour (None:
    the terminal's default)."""

    __slots__ = ("char", "colour", "background")

    def __init__(self, char, colour, background=None):
        self.char, self.colour, self.background = char, colour, background

    def __repr__(self):
        return "%r/%s/%s" % (self.char, self.colour, self.background)


class Pen:
    """The text attributes that capture-pane's SGR sequences set, as far as colour goes."""

    def __init__(self):
        self.ansi, self.bold, self.background = None, False, None

    def apply(self, parameters):
        values = [int(value) if value else 0 for value in re.split("[;:]", parameters)]
        index = 0
        while index < len(values):
            value = values[index]
            if value == 0:
                self.ansi, self.bold, self.background = None, False, None
            elif 40 <= value <= 47:
                self.background = value - 40
            elif 100 <= value <= 107:
                self.background = value - 100 + 8
            elif value == 49:
                self.background = None
            elif value == 1:
                self.bold = True
            elif value == 22:
                self.bold = False
            elif 30 <= value <= 37:
                self.ansi = value - 30
            elif 90 <= value <= 97:
                self.ansi = value - 90 + 8
            elif value == 39:
                self.ansi = None
            elif value == 38 and index + 2 < len(values) and values[index + 1] == 5:
                self.ansi = values[index + 2] if values[index + 2] < 16 else None
                index += 2
            elif value == 38 and index + 4 < len(values) and values[index + 1] == 2:
                self.ansi = None
                index += 4
            index += 1

    def colour(self):
        if self.ansi is None:
            return None
        # Bold with one of the eight dark colours is how many terminals ask for the bright one.
        ansi = self.ansi + 8 if self.bold and self.ansi < 8 else self.ansi
        return PC_OF_ANSI[ansi]

    def background_colour(self):
        return None if self.background is None else PC_OF_ANSI[self.background]


def parse_line(line, pen):
    """The cells of one line of `capture-pane -p -e`, padded with blanks to the screen width.
    The pen comes from the line before: tmux sets an attribute only where it changes."""
    cells, position = [], 0
    while position < len(line):
        if line[position] == "\x1b":
            sgr = SGR.match(line, position)
            if sgr:
                pen.apply(sgr.group(1))
                position = sgr.end()
                continue
            other = OTHER_ESCAPE.match(line, position)
            position = other.end() if other else position + 1
            continue
        cells.append(Cell(line[position], pen.colour(), pen.background_colour()))
        position += 1
    cells.extend(Cell(" ", None) for _ in range(COLUMNS - len(cells)))
    return cells


class Screen:
    """A capture of the whole pane; positions are 1-based, column first, as on the program's
    screen."""

    def __init__(self, captured):
        lines = captured.split("\n")[:ROWS]
        lines.extend("" for _ in range(ROWS - len(lines)))
        pen = Pen()
        self.rows = [parse_line(line, pen) for line in lines]

    def cell(self, column, row):
        return self.rows[row - 1][column - 1]

    def text(self, row, first=1, last=COLUMNS):
        return "".join(cell.char for cell in self.rows[row - 1][first - 1:last])

    def all_text(self):
        return "\n".join(self.text(row) for row in range(1, ROWS + 1))

    def same_as(self, other):
        """The same characters in the same colours in every cell."""
        return all((a.char, a.colour, a.background) == (b.char, b.colour, b.background)
                   for mine, theirs in zip(self.rows, other.rows) for a, b in zip(mine, theirs))

    def map_area(self):
        """The characters of columns 1..79 and rows 1..49, for telling two captures apart."""
        return tuple(self.text(row, 1, COLUMNS - 1) for row in range(1, ROWS))


class Session:
    """One tmux server on a private socket, with one pane running `command` in `folder`."""

    def __init__(self, name, folder):
        # Process numbers come round again (32768 of them here), and a server whose test was
        # killed outlives it: a name of the process alone can lead a later test into that
        # server's session, with another program on its screen.
        self.socket = "tarvolin-%s-%d-%s" % (name, os.getpid(), secrets.token_hex(4))
        self.folder = folder
        self.base = ["tmux", "-u", "-L", self.socket, "-f", "/dev/null"]

    def tmux(self, *args):
        done = subprocess.run(self.base + list(args), capture_output=True, text=True,
                              timeout=TMUX_TIMEOUT)
        if done.returncode != 0:
            raise AssertionError("tmux %s: %s" % (" ".join(args), done.stderr.strip()))
        return done.stdout

    def start(self, command, rows=ROWS, environment=None, columns=COLUMNS):
        """Runs `command` with sh in a bare environment (BASE_ENVIRONMENT and HOME, changed or
        added to by `environment`; a value of None leaves the variable out), in a pane of
        `columns` and `rows`."""
        variables = dict(BASE_ENVIRONMENT, HOME=self.folder)
        variables.update(environment or {})
        assignments = " ".join(shlex.quote("%s=%s" % (name, value))
                               for name, value in sorted(variables.items()) if value is not None)
        shell = "env -i %s sh -c %s" % (assignments, shlex.quote(command))
        self.tmux("new-session", "-d", "-s", "main", "-x", str(columns), "-y", str(rows),
                  "-c", self.folder, shell, ";",
                  "set-option", "-g", "window-size", "manual", ";",
                  "set-option", "-g", "default-size", "%dx%d" % (columns, rows))

    def start_shell(self, rows=ROWS, environment=None, columns=COLUMNS):
        """An interactive bash with job control and the prompt "$ ", for typing command lines."""
        self.start("PS1='$ ' exec bash --norc --noprofile", rows=rows, environment=environment,
                   columns=columns)
        wait_for(lambda: self.lines()[0].startswith("$"), "the shell prompt", session=self)

    def stop(self):
        subprocess.run(self.base + ["kill-server"], capture_output=True, timeout=TMUX_TIMEOUT)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.stop()

    def keys(self, *names):
        self.tmux("send-keys", "-t", "main", *names)

    def type_line(self, line):
        """Types the text as it is, then Enter."""
        self.keys("-l", line)
        self.keys("Enter")

    def picture(self):
        """The pane's text, for the message of a wait that timed out."""
        return self.capture().all_text()

    def capture(self):
        # -N keeps the blanks at the ends of rows, whose background may be set.
        return Screen(self.tmux("capture-pane", "-p", "-e", "-N", "-t", "main"))

    def lines(self):
        """The pane's rows as plain text."""
        return self.tmux("capture-pane", "-p", "-t", "main").split("\n")

    def joined_text(self):
        """The pane's text with wrapped lines joined, for messages longer than a row."""
        return self.tmux("capture-pane", "-p", "-J", "-t", "main")

    def flag(self, name):
        return self.tmux("display-message", "-p", "-t", "main", "#{%s}" % name).strip()

    def cursor(self):
        """The terminal cursor as (column, row), 1-based."""
        x, y = self.tmux("display-message", "-p", "-t", "main",
                         "#{cursor_x} #{cursor_y}").split()
        return int(x) + 1, int(y) + 1

    def resize(self, rows, columns=COLUMNS):
        self.tmux("resize-window", "-t", "main", "-x", str(columns), "-y", str(rows))

    def pipe_output(self, path):
        """From now on every byte the pane's program writes is appended to `path`, as it was
        written."""
        self.tmux("pipe-pane", "-O", "-t", "main", "cat >> %s" % shlex.quote(path))

    def pane_tty(self):
        """The terminal device of the pane, for writing to it as another program would."""
        return self.flag("pane_tty")

    def process_of(self, program):
        """The process below the pane's shell that runs the executable `program`."""
        return wait_for(lambda: self.running(program), "a process of %s in the pane" % program,
                        seconds=TMUX_TIMEOUT)

    def running(self, program):
        """The process below the pane's shell that runs the executable `program`, or None."""
        wanted = os.path.realpath(program)
        waiting = [int(self.flag("pane_pid"))]
        while waiting:
            pid = waiting.pop()
            try:
                if os.path.realpath("/proc/%d/exe" % pid) == wanted:
                    return pid
                with open("/proc/%d/task/%d/children" % (pid, pid)) as children:
                    waiting.extend(int(child) for child in children.read().split())
            except OSError:
                continue
        return None
