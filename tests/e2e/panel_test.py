#!/usr/bin/env python3
"""What the program shows beside its screen, in a real terminal under tmux: the window title it
sets while it runs and gives back, and the side panel of a terminal of 104 columns or more,
whose figures and plot are checked against tarvolin-stats on the run's log.

    panel_test.py CASE PATH_TO_TARVOLIN PATH_TO_TARVOLIN_STATS

`panel_test.py --list` names the cases.
"""
import csv
import io
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The tests run from the source tree, which keeps no compiled modules.
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from e2e_test import MAPS, Run, prompt_shown  # noqa: E402
from harness import Cases, check, wait_for  # noqa: E402
from tarvolin_formats import (LISTING_LINE, SCREEN_COLUMNS as COLUMNS,  # noqa: E402
                              SCREEN_ROWS as ROWS)
from tmux_session import Cell, Session  # noqa: E402

CASES = Cases(needs=("tmux",))
WIDE = 110
PANEL_FIRST, PANEL_LAST = 82, 104
BLUE, RED = 1, 4
COLOUR_OF = {1: RED, 2: BLUE}
FIGURE_ROWS = {"living": 4, "born": 5, "died": 6}
STATE_ROWS = (8, 9)
TOP_ROW = 11
PLOT_TURNS, PLOT_ROWS = 46, 12
PLOT_FIRST_ROW = {1: 12, 2: 25}
# The dots of a braille cell by row, top first, in its left and its right column.
LEFT_DOTS, RIGHT_DOTS = (0x01, 0x02, 0x04, 0x40), (0x08, 0x10, 0x20, 0x80)
TITLE = re.compile(r"Tarvolin: turn (\d+), (?:red (\d+), blue (\d+)|extinct since turn (\d+))"
                   r"(, paused)?")
SAVE_TITLE, RESTORE_TITLE = b"\x1b[22;2t", b"\x1b[23;2t"
TITLE_SEQUENCE = re.compile(rb"\x1b\]2;([ -~]*)\x07")
TITLE_BEFORE = "before the run"
# crowded.txt with this seed: nobody lives from turn 59 on.
SEED, EXTINCT_TURN = 2, 59


class PanelRun(Run):
    """The program in a pane of its own width, whose window title is TITLE_BEFORE; with
    `record`, every byte the program writes is kept in the file "output", and it starts only once
    that is set up."""

    def start(self, arguments, map_name=None, columns=COLUMNS, environment=None, record=False):
        if map_name:
            shutil.copy(os.path.join(MAPS, map_name + ".txt"), self.path("mapa.txt"))
        gate = "while [ ! -e go ]; do sleep 0.02; done; " if record else ""
        command = ("trap : INT; printf '\\033]2;%s\\007'; %sstty -a > stty_before; %s %s; "
                   "code=$?; stty -a > stty_after; echo $code > rc; exec sleep 600"
                   % (TITLE_BEFORE, gate, shlex.quote(self.program), arguments))
        self.session.start(command, columns=columns, environment=environment)
        if record:
            # The shell's own title is set before the gate; once the pane shows it, none of its
            # bytes can still reach the recording.
            wait_for(lambda: self.title() == TITLE_BEFORE, "the title before the run",
                     session=self.session)
            self.session.pipe_output(self.path("output"))
            open(self.path("go"), "w").close()

    def title(self):
        return self.session.flag("pane_title")

    def output(self):
        with open(self.path("output"), "rb") as file:
            return file.read()


def per_turn(stats, log_path):
    """{turn: (living_1, living_2, newborn_1, newborn_2)} of tarvolin-stats on the log."""
    done = subprocess.run([stats, log_path], capture_output=True, check=True, timeout=60)
    rows = csv.DictReader(io.StringIO(done.stdout.decode("ascii")))
    return {int(row["turn"]): tuple(int(row[name]) for name in (
        "living_1", "living_2", "newborn_1", "newborn_2")) for row in rows}


def capture(session):
    """The pane's picture, every row as wide as a wide terminal: a capture leaves out what lies
    beyond a row's text."""
    screen = session.capture()
    for row in screen.rows:
        row.extend(Cell(" ", None) for _ in range(WIDE - len(row)))
    return screen


def panel_text(screen, row):
    return screen.text(row, PANEL_FIRST, PANEL_LAST)


def state_of(screen):
    return " ".join(panel_text(screen, row).strip() for row in STATE_ROWS).strip()


def beside_is_blank(screen, first, last):
    return all(cell.char == " " for row in screen.rows for cell in row[first - 1:last])


class Panel:
    """The panel as a capture shows it."""

    def __init__(self, screen):
        self.turn = int(re.fullmatch(r"turn (\d+)", panel_text(screen, 1).rstrip()).group(1))
        check(panel_text(screen, 3).rstrip() == " " * 11 + "red   blue",
              "the panel's headings: %r" % panel_text(screen, 3))
        self.figures = {}
        for name, row in FIGURE_ROWS.items():
            shown = re.fullmatch(r"%s +(\d+) +(\d+)" % name, panel_text(screen, row).rstrip())
            check(shown, "the panel's %s row: %r" % (name, panel_text(screen, row)))
            self.figures[name] = (int(shown.group(1)), int(shown.group(2)))
            for species, column in ((1, PANEL_FIRST + 13), (2, PANEL_FIRST + 20)):
                check(screen.cell(column, row).colour == COLOUR_OF[species],
                      "the %s of species %d is not in its colour" % (name, species))
        self.state = state_of(screen)
        top = re.fullmatch(r"last %d turns, top (\d+)" % PLOT_TURNS,
                           panel_text(screen, TOP_ROW).rstrip())
        check(top, "the plot's heading: %r" % panel_text(screen, TOP_ROW))
        self.top = int(top.group(1))
        self.plots = {species: self.plot_of(screen, species) for species in (1, 2)}

    @staticmethod
    def plot_of(screen, species):
        """The plot's cells as characters, top row first, each in the species' colour."""
        rows = []
        for row in range(PLOT_FIRST_ROW[species], PLOT_FIRST_ROW[species] + PLOT_ROWS):
            rows.append(panel_text(screen, row))
            for column in range(PANEL_FIRST, PANEL_LAST + 1):
                cell = screen.cell(column, row)
                check(cell.char == " " or cell.colour == COLOUR_OF[species],
                      "plot cell %d:%d in colour %s" % (column, row, cell.colour))
        return rows


def expected_plot(counts, top):
    """The plot of the counts of the last turns, oldest first: each a column of dots filled from
    the bottom to its share of the top, rounded up; the newest in the right of the last cell."""
    dot_rows = 4 * PLOT_ROWS
    dots = [[0] * (PANEL_LAST - PANEL_FIRST + 1) for _ in range(PLOT_ROWS)]
    first = PLOT_TURNS - len(counts)
    for index, count in enumerate(counts, first):
        lit = -(-count * dot_rows // top) if top else 0
        for dot_row in range(dot_rows - lit, dot_rows):
            side = LEFT_DOTS if index % 2 == 0 else RIGHT_DOTS
            dots[dot_row // 4][index // 2] |= side[dot_row % 4]
    return ["".join(chr(0x2800 + bits) if bits else " " for bits in row) for row in dots]


def check_panel_against_stats(panel, title, figures):
    """The panel and the title of a run paused after panel.turn, against tarvolin-stats."""
    turn = panel.turn
    living_1, living_2, newborn_1, newborn_2 = figures[turn]
    check(panel.figures["living"] == (living_1, living_2),
          "turn %d: living %r, tarvolin-stats %r" % (turn, panel.figures["living"],
                                                     (living_1, living_2)))
    check(panel.figures["born"] == (newborn_1, newborn_2),
          "turn %d: born %r, tarvolin-stats %r" % (turn, panel.figures["born"],
                                                   (newborn_1, newborn_2)))
    shown = range(max(1, turn - PLOT_TURNS + 1), turn + 1)
    top = max(max(figures[earlier][:2]) for earlier in shown)
    check(panel.top == top, "turn %d: top %d, tarvolin-stats %d" % (turn, panel.top, top))
    for species in (1, 2):
        wanted = expected_plot([figures[earlier][species - 1] for earlier in shown], top)
        check(panel.plots[species] == wanted, "turn %d: the plot of species %d is\n%s\nnot\n%s"
              % (turn, species, "\n".join(panel.plots[species]), "\n".join(wanted)))
    check(title == "Tarvolin: turn %d, red %d, blue %d, paused" % (turn, living_1, living_2),
          "turn %d: the title is %r" % (turn, title))


def pause_after(run, turn):
    """Presses a key as soon as turn `turn` is in the log, which pauses the run before the next
    one if it gets there during the turn's pause; the turn it paused after."""
    run.wait_for_turns(turn)
    wait_for(lambda: not prompt_shown(run.session.capture()), "the prompt to go",
             session=run.session)
    run.session.keys("k")
    run.wait_for_prompt()
    return run.turns()


def pause_together(runs, turn):
    """Pauses the runs after the same turn, at `turn` or soon after; that turn."""
    paused = [pause_after(run, turn) for run in runs]
    for _ in range(5):
        if min(paused) == max(paused):
            return paused[0]
        for index, run in enumerate(runs):
            if paused[index] < max(paused):
                run.session.keys("r")
                paused[index] = pause_after(run, max(paused))
    raise AssertionError("the runs did not pause after the same turn: %r" % paused)


def same_screen(a, b):
    """The first difference between the 80 x 50 screens of two captures, or None. The colour of
    a blank cannot be seen, only its background."""
    def look(cell):
        return (cell.char, None if cell.char == " " else cell.colour, cell.background)
    for row in range(1, ROWS + 1):
        for column in range(1, COLUMNS + 1):
            one, other = a.cell(column, row), b.cell(column, row)
            if look(one) != look(other):
                return "%d:%d shows %r and %r" % (column, row, one, other)
    return None


@CASES.case()
def test_wide(program, stats, scratch):
    """In a terminal of 110 columns the panel's figures and plot are those of tarvolin-stats for
    the turns shown, and the 80 x 50 screen is cell for cell what a terminal of 80 columns shows
    after the same turn. Once nobody lives the panel and the title say since when; a terminal
    resized narrower drops the panel, and wider brings it back."""
    wide = PanelRun(program, scratch, "wide")
    narrow = PanelRun(program, scratch, "narrow")
    with wide.session, narrow.session:
        wide.start("--seed %d --delay 200" % SEED, "crowded", columns=WIDE)
        narrow.start("--seed %d --delay 200" % SEED, "crowded")
        for run in (wide, narrow):
            run.wait_for_title()
        wide.session.keys("Enter")
        narrow.session.keys("Enter")
        samples = []
        for turn in (12, 30):
            pause_together((wide, narrow), turn)
            shown, beside = capture(wide.session), capture(narrow.session)
            difference = same_screen(shown, beside)
            check(difference is None, "after turn %d the screens differ: %s" % (
                wide.turns(), difference))
            check(beside_is_blank(shown, COLUMNS + 1, COLUMNS + 1) and
                  beside_is_blank(shown, PANEL_LAST + 1, WIDE), "drawn outside the panel")
            check(narrow.title() == wide.title(), "the titles differ: %r and %r" % (
                narrow.title(), wide.title()))
            panel = Panel(shown)
            check(panel.turn == wide.turns() and panel.state == "paused",
                  "the panel says turn %d, %r, after turn %d" % (
                      panel.turn, panel.state, wide.turns()))
            samples.append((panel, wide.title()))
            for run in (wide, narrow):
                run.session.keys("r")
        narrow.session.keys("k")
        narrow.wait_for_prompt()
        narrow.session.keys("q")
        narrow.wait_for_listing_start()
        narrow.finish()

        extinct = "extinct since turn %d" % EXTINCT_TURN
        wait_for(lambda: state_of(capture(wide.session)) == extinct, "the panel to say %r"
                 % extinct, seconds=60, session=wide.session)
        check(TITLE.fullmatch(wide.title()).group(4) == str(EXTINCT_TURN),
              "the title says %r" % wide.title())
        wide.session.keys("k")
        wide.wait_for_prompt()
        paused = capture(wide.session)
        check(Panel(paused).state == "paused, " + extinct, "the panel says %r paused" %
              state_of(paused))
        check(wide.title() == "Tarvolin: turn %d, %s, paused" % (wide.turns(), extinct),
              "the title says %r" % wide.title())
        wide.session.resize(ROWS, 90)
        wait_for(lambda: beside_is_blank(capture(wide.session), COLUMNS + 1, 90),
                 "the panel to go in 90 columns", session=wide.session)
        check(same_screen(capture(wide.session), paused) is None, "the screen changed")
        wide.session.resize(ROWS, WIDE)
        wait_for(lambda: panel_text(capture(wide.session), 1).startswith("turn "),
                 "the panel to come back", session=wide.session)
        check([panel_text(capture(wide.session), row) for row in range(1, ROWS + 1)] ==
              [panel_text(paused, row) for row in range(1, ROWS + 1)],
              "the panel came back otherwise")
        wide.session.keys("q")
        # Nobody is left to list; the panel goes with the run.
        wait_for(lambda: beside_is_blank(capture(wide.session), 1, WIDE), "the empty listing",
                 session=wide.session)
        check(wide.title() == "Tarvolin: turn %d, %s" % (wide.turns(), extinct),
              "the title at the listing: %r" % wide.title())
        wide.finish()
        for run in (wide, narrow):
            check(run.title() == TITLE_BEFORE, "the title after the run: %r" % run.title())

    figures = per_turn(stats, wide.path("zazn.txt"))
    check(wide.log().startswith(narrow.log()), "the two runs logged different turns")
    check(min(turn for turn, counts in figures.items() if counts[:2] == (0, 0)) ==
          EXTINCT_TURN, "the seed no longer dies out in turn %d" % EXTINCT_TURN)
    for panel, title in samples:
        check_panel_against_stats(panel, title, figures)


def written_cells(output):
    """Where a terminal of 110 x 50 with autowrap off would put each character of the output:
    [(column, row)], 1-based, in order."""
    cells, column, row, at = [], 1, 1, 0
    csi = re.compile(rb"\x1b\[(\??)([0-9;]*)([A-Za-z])")
    while at < len(output):
        byte = output[at]
        if byte == 0x1b:
            title = TITLE_SEQUENCE.match(output, at)
            if title:
                at = title.end()
                continue
            sequence = csi.match(output, at)
            check(sequence, "an escape sequence other than CSI: %r" % output[at:at + 8])
            private, parameters, final = sequence.groups()
            values = [int(value) if value else 0 for value in parameters.split(b";")]
            if final == b"H" and not private:
                row = max(values[0], 1)
                column = max(values[1], 1) if len(values) > 1 else 1
            elif final == b"C":
                column += max(values[0], 1)
            at = sequence.end()
        elif byte == 0x0d:
            column, at = 1, at + 1
        elif byte == 0x0a:
            row, at = row + 1, at + 1
        else:
            length = 1 if byte < 0x80 else 2 if byte < 0xe0 else 3 if byte < 0xf0 else 4
            cells.append((column, row))
            column, at = min(column + 1, WIDE), at + length
    return cells


@CASES.case()
def test_narrow(program, stats, scratch):
    """At 80 columns nothing is written outside the 80 x 50 screen, and the output is, byte for
    byte, what a terminal of 110 columns gets with --no-panel. Beside the screen's own output
    there is only the title: saved on the terminal's stack at the start, set once per turn to
    that turn's figures, and put back at the end."""
    turns = 40
    outputs = {}
    for name, columns, options in (("eighty", COLUMNS, ""), ("no-panel", WIDE, " --no-panel")):
        run = PanelRun(program, scratch, name)
        with run.session:
            run.start("--seed %d --delay 0 --turns %d%s" % (SEED, turns, options), "crowded",
                      columns=columns, record=True)
            run.wait_for_title()
            run.session.keys("Enter")
            run.wait_for_listing_start()
            run.finish()
            outputs[name] = run.output()
    output = outputs["eighty"]
    check(output == outputs["no-panel"], "the output at 80 columns (%d bytes) differs from that"
          " at 110 with --no-panel (%d bytes)" % (len(output), len(outputs["no-panel"])))
    outside = [cell for cell in written_cells(output) if cell[0] > COLUMNS or cell[1] > ROWS]
    check(not outside, "characters written outside the screen at %r" % outside[:5])
    figures = per_turn(stats, run.path("zazn.txt"))
    titles = [match.group(1).decode("ascii") for match in TITLE_SEQUENCE.finditer(output)]
    wanted = ["Tarvolin: turn %d, red %d, blue %d" % (turn, figures[turn][0], figures[turn][1])
              for turn in range(1, turns + 1)]
    check(titles == wanted, "the titles set are %r" % titles[:3])
    check(output.count(SAVE_TITLE) == 1 and output.count(RESTORE_TITLE) == 1,
          "the title is saved %d and put back %d times" % (output.count(SAVE_TITLE),
                                                           output.count(RESTORE_TITLE)))
    first_title, last_title = output.index(b"\x1b]2;"), output.rindex(b"\x1b]2;")
    check(output.index(SAVE_TITLE) < first_title and output.index(RESTORE_TITLE) > last_title,
          "the title is not saved before it is set and put back after")


@CASES.case()
def test_title(program, stats, scratch):
    """The window title while turns run, paused, while the job is stopped and after the run, in a
    shell with job control; a headless run leaves it alone and writes none of it."""
    folder = os.path.join(scratch, "title")
    os.mkdir(folder)
    shutil.copy(os.path.join(MAPS, "journey.txt"), os.path.join(folder, "mapa.txt"))
    session = Session("title", folder)

    def title():
        return session.flag("pane_title")

    with session:
        session.start_shell()
        session.type_line("printf '\\033]2;%s\\007' 'the shell'; clear")
        wait_for(lambda: title() == "the shell", "the shell's title", session=session)
        session.type_line("%s --seed 5 --delay 300" % shlex.quote(program))
        wait_for(lambda: "Tarvolin" in session.lines()[19], "the program's title screen",
                 session=session)
        check(title() == "the shell", "the title changed before the run: %r" % title())
        session.keys("Enter")
        running = wait_for(lambda: TITLE.fullmatch(title()), "the run's title", session=session)
        check(not running.group(5) and not running.group(4), "running: %r" % title())
        session.keys("k")
        wait_for(lambda: title().endswith(", paused"), "the paused title", session=session)
        paused = title()
        session.keys("C-z")
        wait_for(lambda: title() == "the shell", "the shell's title while the job is stopped",
                 session=session)
        session.type_line("fg")
        wait_for(lambda: title() == paused, "the paused title after fg", session=session)
        session.keys("q")
        wait_for(lambda: LISTING_LINE.fullmatch(session.lines()[0].rstrip()), "the listing",
                 session=session)
        check(title() == paused[:-len(", paused")], "the title at the listing: %r" % title())
        session.keys("Enter")
        wait_for(lambda: title() == "the shell", "the shell's title after the run",
                 session=session)
        figures = per_turn(stats, os.path.join(folder, "zazn.txt"))
        shown = TITLE.fullmatch(paused)
        turn = int(shown.group(1))
        check(turn == max(figures) and (int(shown.group(2)), int(shown.group(3))) ==
              figures[turn][:2], "paused after turn %d of %d as %r" % (turn, max(figures), paused))

        session.type_line("clear; %s --headless --seed 5 --turns 30 > survivors.txt; echo ended $?"
                          % shlex.quote(program))
        wait_for(lambda: any(line.startswith("ended 0") for line in session.lines()),
                 "the headless run to end", session=session)
        check(title() == "the shell", "a headless run set the title %r" % title())
        with open(os.path.join(folder, "survivors.txt"), "rb") as listing:
            lines = listing.read().decode("ascii").splitlines()
        check(lines and all(LISTING_LINE.fullmatch(line) for line in lines),
              "a headless run wrote more than its listing: %r" % lines[:2])


@CASES.case()
def test_outside_utf8(program, stats, scratch):
    """In the C locale the panel sends nothing beyond ASCII: the plot is "#" and "."."""
    run = PanelRun(program, scratch, "ascii")
    with run.session:
        run.start("--seed %d --delay 200" % SEED, "crowded", columns=WIDE,
                  environment={"LANG": "C"})
        run.wait_for_title()
        run.session.keys("Enter")
        pause_after(run, 6)
        screen = capture(run.session)
        text = "\n".join("".join(cell.char for cell in row) for row in screen.rows)
        check(all(ord(character) < 128 for character in text), "a character beyond ASCII drawn")
        check(panel_text(screen, 1).startswith("turn "), "no panel")
        plot = "".join(panel_text(screen, row) for row in range(12, 12 + PLOT_ROWS))
        check("#" in plot and set(plot) <= set(" #."), "the plot shows %r" % sorted(set(plot)))
        check(all(screen.cell(column, row).colour == RED for row in range(12, 12 + PLOT_ROWS)
                  for column in range(PANEL_FIRST, PANEL_LAST + 1)
                  if screen.cell(column, row).char != " "), "the plot is not red")
        run.session.keys("q")
        run.wait_for_listing_start()
        run.finish()


def run_case(case, arguments):
    program, stats = (os.path.abspath(argument) for argument in arguments)
    scratch = tempfile.mkdtemp(prefix="tarvolin-panel-")
    try:
        case(program, stats, scratch)
    finally:
        remove_when_left(scratch)


def remove_when_left(folder):
    """Removes the folder once the program in the killed pane has let go of it: it may still be
    writing its last turn for a moment after its pane is gone."""
    def removed():
        try:
            shutil.rmtree(folder)
        except OSError:
            return False
        return True
    wait_for(removed, "the scratch folder let go of", seconds=5)


if __name__ == "__main__":
    CASES.main(run_case)
