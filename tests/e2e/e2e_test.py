#!/usr/bin/env python3
"""Tarvolin as its user meets it: the built program in a real terminal under tmux, driven with
keys and read back from the screen with colours.

    e2e_test.py CASE PATH_TO_TARVOLIN

`e2e_test.py --list` names the cases. Each case runs its own tmux server in a scratch folder that
holds one of the maps beside this script. The program runs in the pane through a shell that
records the terminal's settings before and after it and its exit code. A headless run of the
same seed, map and number of turns is the reference for the turn log and the survivors.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# The tests run from the source tree, which keeps no compiled modules.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from tarvolin_formats import (COLUMNS as MAP_COLUMNS, LISTING_LINE, ROWS as MAP_ROWS,  # noqa: E402
                              SCREEN_COLUMNS as COLUMNS, SCREEN_ROWS as ROWS, SEPARATOR_LINE,
                              ant_cells_in_scan_order, count_turns as turns_in, log_records)
import tarvolin_formats  # noqa: E402
from harness import Cases, TurnClock, check, wait_for, waiting  # noqa: E402
from tmux_session import Session  # noqa: E402

MAPS = os.path.join(HERE, "maps")
CASES = Cases(needs=("tmux",))
HEADLESS_TIMEOUT = 120
SEPARATOR = SEPARATOR_LINE
TITLE, TITLE_COLUMN, TITLE_ROW = "Tarvolin", 28, 20
# How to play, under the title from column 15, by row.
HOW_TO_PLAY_COLUMN = 15
HOW_TO_PLAY = {
    23: "Press Enter to start.",
    25: "While the ants live, any key pauses the run. Then:",
    26: "  w a d x   move the cursor up, left, right, down",
    27: "  i         describe the ant under the cursor",
    28: "  q         quit, with the listing of the survivors",
    29: "  other     go on with the run",
    31: "Ctrl-C stops the program at once.",
}
PROMPT, PROMPT_COLUMN, PROMPT_ROW = "-> Quit(q)? <-", 35, 49
PROMPT_CELLS = {(column, PROMPT_ROW) for column in range(PROMPT_COLUMN, PROMPT_COLUMN + 14)}
CURSOR_START = (49, 49)
# journey.txt walls this ant in three cells deep: it never moves and sees nothing but walls.
BOXED_ANT = (45, 45)
TO_BOXED_ANT = [("a", (48, 49)), ("a", (47, 49)), ("a", (46, 49)), ("a", (45, 49)),
                ("w", (45, 48)), ("w", (45, 47)), ("w", (45, 46)), ("w", (45, 45))]
BLUE, GREEN, RED, BROWN, YELLOW = 1, 2, 4, 6, 14
SPECIES_COLOUR = {1: RED, 2: BLUE}
FULL_BLOCK = "\u2588"
# Glyph and colour of each cell code; a space's colour cannot be seen and is not checked, and
# an ant is red or blue by its species.
GLYPHS = {".": (" ", None), "z": (FULL_BLOCK, BROWN), "j": ("@", YELLOW), "x": ("x", GREEN)}
ANT_COLOURS = {RED, BLUE}
INFO_LINE = re.compile(
    r"druh: ([12])poloha: (\d+):(\d+) cil:\d+:\d+ vule:\d+ vzdalenost:\d+ samicka: [0-4]"
    r" vek:(\d+) energie(\d+)  odstup:[0-3]{8}")
SMALL_TERMINAL = ("Tarvolin needs a terminal of 80 x 50; this one is 80 x 24. Enlarge it, or "
                  "press Ctrl-C to quit.")


def read_map(path):
    """{(column, row): code} of a map file of 49 lines of 79 of the five codes."""
    with open(path, "rb") as file:
        return tarvolin_formats.read_map(file.read())


def parse_listing(lines):
    """{(column, row): species} of survivors listing lines, checking their form."""
    return {(column, row): species
            for species, column, row, _, _, _ in tarvolin_formats.parse_listing(lines)}


def headless_reference(program, scratch, map_name, seed, turns):
    """(turn log, survivors listing lines) of the same run without a terminal."""
    folder = tempfile.mkdtemp(prefix="reference-", dir=scratch)
    shutil.copy(os.path.join(MAPS, map_name + ".txt"), os.path.join(folder, "mapa.txt"))
    done = subprocess.run([program, "--headless", "--seed", str(seed), "--turns", str(turns)],
                          cwd=folder, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=HEADLESS_TIMEOUT)
    check(done.returncode == 0, "headless reference run: exit code %d" % done.returncode)
    with open(os.path.join(folder, "zazn.txt"), "rb") as file:
        return file.read(), done.stdout.decode("ascii").splitlines()


class Run:
    """The program started in a pane, in a scratch folder of its own."""

    def __init__(self, program, scratch, name):
        self.program = program
        self.folder = os.path.join(scratch, name)
        os.mkdir(self.folder)
        self.session = Session(name, self.folder)
        self.clock = TurnClock(self.turns)

    def path(self, name):
        return os.path.join(self.folder, name)

    def start(self, arguments, map_name=None, rows=ROWS):
        if map_name:
            shutil.copy(os.path.join(MAPS, map_name + ".txt"), self.path("mapa.txt"))
        # The shell stays after the program ends, so that the pane can still be read; Ctrl-C
        # reaches it too, and the trap keeps it alive (the program gets the default handling).
        command = ("trap : INT; stty -a > stty_before; %s %s; code=$?; stty -a > stty_after; "
                   "echo $code > rc; exec sleep 600" % (shlex.quote(self.program), arguments))
        self.session.start(command, rows=rows)

    def files(self):
        return sorted(name for name in os.listdir(self.folder) if not name.startswith("stty"))

    def log(self):
        try:
            with open(self.path("zazn.txt"), "rb") as file:
                return file.read()
        except FileNotFoundError:
            return b""

    def turns(self):
        return turns_in(self.log())

    def exit_code(self):
        def recorded():
            try:
                with open(self.path("rc")) as file:
                    text = file.read()
            except FileNotFoundError:
                return None
            return text if text.endswith("\n") else None
        return int(wait_for(recorded, "the program to end", session=self.session))

    def check_terminal_restored(self):
        """The shell's terminal settings, screen and cursor as they were before the program."""
        def settings(name):
            with open(self.path(name)) as file:
                return re.sub(r"rows \d+; columns \d+;", "", file.read())
        after = settings("stty_after")
        check(after == settings("stty_before"), "terminal settings changed:\n" + after)
        words = after.split()
        check("icanon" in words and "echo" in words, "no icanon or echo after the run")
        check(self.session.flag("alternate_on") == "0", "the pane stays on the alternate screen")
        check(self.session.flag("cursor_flag") == "1", "the cursor stays hidden")

    def wait_for_title(self):
        def title():
            screen = self.session.capture()
            shown = screen.text(TITLE_ROW, TITLE_COLUMN, TITLE_COLUMN + len(TITLE) - 1)
            return screen if shown == TITLE else None
        screen = wait_for(title, "the title", session=self.session)
        for row in range(1, ROWS + 1):
            expected = " " * (TITLE_COLUMN - 1) + TITLE if row == TITLE_ROW else ""
            if row in HOW_TO_PLAY:
                expected = " " * (HOW_TO_PLAY_COLUMN - 1) + HOW_TO_PLAY[row]
            check(screen.text(row).rstrip() == expected, "row %d beside the title: %r" % (
                row, screen.text(row)))
        colours = {screen.cell(TITLE_COLUMN + index, TITLE_ROW).colour
                   for index in range(len(TITLE))}
        check(colours == {None}, "the title is not in the normal colour: %r" % colours)
        return screen

    def wait_for_size_message(self):
        """The message of a terminal of 80 x 24, which wraps over two rows."""
        expected = " ".join(SMALL_TERMINAL.split())
        wait_for(lambda: expected in " ".join(self.session.joined_text().split()),
                 "the message about the terminal's size", session=self.session)

    def wait_for_prompt(self):
        def prompt():
            screen = self.session.capture()
            return screen if prompt_shown(screen) else None
        return wait_for(prompt, "the inspect prompt", session=self.session)

    def wait_for_turns(self, at_least):
        self.clock.wait_for_turns(at_least, session=self.session)

    def wait_for_cursor(self, position):
        wait_for(lambda: self.session.cursor() == position, "the cursor at %r" % (position,),
                 session=self.session)

    def move_to_boxed_ant(self):
        for key, position in TO_BOXED_ANT:
            self.session.keys(key)
            self.wait_for_cursor(position)

    def wait_for_description(self):
        """The screen and the match of an ant's description, which wraps from row 1 into 2."""
        def described():
            screen = self.session.capture()
            info = INFO_LINE.match(screen.text(1) + screen.text(2))
            return (screen, info) if info else None
        return wait_for(described, "an ant's description", session=self.session)

    def wait_for_listing(self, expected):
        """The survivors listing on the screen, in brown; `expected` is the whole listing, of
        which the last 49 lines stay in view once it scrolls."""
        visible = expected[-(ROWS - 1):]

        def shown():
            screen = self.session.capture()
            rows = [screen.text(row).rstrip() for row in range(1, len(visible) + 1)]
            return screen if rows == visible else None
        screen = wait_for(shown, "the survivors listing", session=self.session)
        colours = {screen.cell(column, row).colour for row in range(1, len(visible) + 1)
                   for column in range(1, COLUMNS + 1) if screen.cell(column, row).char != " "}
        check(colours <= {BROWN}, "survivors listed in colours %r" % colours)

    def wait_for_listing_start(self):
        wait_for(lambda: LISTING_LINE.fullmatch(self.session.capture().text(1).rstrip()),
                 "the first survivors line", session=self.session)

    def finish(self):
        """Enter after the listing ends the run with exit code 0 and gives the terminal back."""
        self.session.keys("Enter")
        check(self.exit_code() == 0, "exit code after quitting is not 0")
        self.check_terminal_restored()


def prompt_shown(screen):
    if screen.text(PROMPT_ROW, PROMPT_COLUMN, PROMPT_COLUMN + len(PROMPT) - 1) != PROMPT:
        return False
    colours = {screen.cell(column, PROMPT_ROW).colour for column, _ in PROMPT_CELLS}
    check(colours == {RED}, "the prompt in colours %r" % colours)
    return True


def check_picture(screen, cells, species, skip=()):
    """Every map cell shows the glyph and colour of its code; `species` gives the colour of
    each ant cell, or is None when only red or blue is known."""
    for (column, row), code in cells.items():
        if (column, row) in skip:
            continue
        shown = screen.cell(column, row)
        if code == "m":
            expected = ("*", SPECIES_COLOUR[species[(column, row)]] if species else None)
            allowed = {expected[1]} if species else ANT_COLOURS
        else:
            expected = GLYPHS[code]
            allowed = {expected[1]}
        check(shown.char == expected[0] and (expected[0] == " " or shown.colour in allowed),
              "cell %d:%d of code %r shows %r" % (column, row, code, shown))


def check_glyphs(screen, skip=()):
    """Every map cell shows one of the five glyphs in its colour; column 80 and row 50, outside
    the map, stay blank."""
    colours = {glyph: {colour} for glyph, colour in GLYPHS.values()}
    colours["*"] = ANT_COLOURS
    for row in range(1, MAP_ROWS + 1):
        for column in range(1, MAP_COLUMNS + 1):
            if (column, row) in skip:
                continue
            shown = screen.cell(column, row)
            check(shown.char in colours and (shown.char == " " or shown.colour in colours[
                shown.char]), "cell %d:%d shows %r" % (column, row, shown))
        check(screen.cell(COLUMNS, row).char == " ", "something drawn in column 80, row %d" % row)
    check(screen.text(ROWS).strip() == "", "something drawn in row 50: %r" % screen.text(ROWS))


def cells_showing(screen, glyph):
    return {(column, row) for row in range(1, MAP_ROWS + 1)
            for column in range(1, MAP_COLUMNS + 1) if screen.cell(column, row).char == glyph}


def ants_on_screen(screen):
    """{(column, row): colour} of every ant cell."""
    return {position: screen.cell(*position).colour for position in cells_showing(screen, "*")}


def wait_for_change(session, seconds=30):
    first = session.capture().map_area()
    wait_for(lambda: session.capture().map_area() != first, "the map to change",
             seconds=seconds, session=session)


def stays_paused(run, screen, turns, watched_turns=3):
    """Nothing moves while inspect mode lasts, for as long as the run took for `watched_turns`
    turns before it: the map and the log stay as they are."""
    def paused():
        now = run.session.capture()
        check(prompt_shown(now), "the prompt went away without a key")
        check(now.map_area() == screen.map_area(), "the map changed in inspect mode")
        return run.turns() == turns
    run.clock.holds_for_turns(paused, "turns ran in inspect mode", watched_turns)


@CASES.case()
def test_journey(program, scratch):
    """Title, the map as the file says, turns, inspect mode with the cursor and an ant's
    description, resuming, quitting to the survivors listing, Enter, the terminal given back."""
    seed, delay = 5, 300
    run = Run(program, scratch, "journey")
    cells = read_map(os.path.join(MAPS, "journey.txt"))
    with run.session:
        run.start("--seed %d --delay %d" % (seed, delay), map_name="journey")
        run.wait_for_title()
        check(run.files() == ["mapa.txt"], "files before Enter: %r" % run.files())
        # What is typed before Enter is echoed after the title and goes nowhere.
        run.session.keys("-l", "hello")
        run.session.keys("BSpace")
        echoed = " " * (TITLE_COLUMN - 1) + TITLE + "hell"
        wait_for(lambda: run.session.capture().text(TITLE_ROW).rstrip() == echoed,
                 "the typing echoed after the title", session=run.session)
        run.wait_for_cursor((TITLE_COLUMN + len(echoed.strip()), TITLE_ROW))
        # The k already waits when the main loop starts, so inspect mode opens before any turn
        # and the screen holds the map as loaded.
        run.session.keys("Enter", "k")
        screen = run.wait_for_prompt()
        check(run.log() == b"" and os.path.exists(run.path("zazn.txt")),
              "zazn.txt is missing or not empty before the first turn")
        _, start_listing = headless_reference(program, scratch, "journey", seed, 0)
        species = parse_listing(start_listing)
        check(set(species.values()) == {1, 2}, "the seed gives the map ants of one species")
        check_picture(screen, cells, species, skip=PROMPT_CELLS)
        check(run.session.cursor() == CURSOR_START, "cursor %r" % (run.session.cursor(),))

        # An upper-case move key ends the mode like any other key.
        run.session.keys("W")
        run.wait_for_turns(2)
        wait_for_change(run.session)
        check(not prompt_shown(run.session.capture()), "the prompt stays while turns run")

        run.session.keys("k")
        screen = run.wait_for_prompt()
        paused_turns = run.turns()
        check(paused_turns < 29, "the boxed ant starves at turn 30; %d turns ran" % paused_turns)
        run.wait_for_cursor(CURSOR_START)
        # The cursor starts on the wall of the bottom row: "i" there shows nothing.
        run.session.keys("i")
        stays_paused(run, screen, paused_turns, watched_turns=4)
        check(run.session.cursor() == CURSOR_START, "i without an ant moved the cursor")
        run.move_to_boxed_ant()
        run.session.keys("i")
        screen, info = run.wait_for_description()
        described = screen.rows[0] + screen.rows[1][:info.end() - COLUMNS]
        check({cell.colour for cell in described} == {BROWN}, "the description is not brown")
        check((int(info.group(2)), int(info.group(3))) == BOXED_ANT, info.group(0))
        # It ages and pays its upkeep of one unit every turn, and nothing else.
        check((int(info.group(4)), int(info.group(5))) == (paused_turns + 1, 30 - paused_turns),
              "age and energy after %d turns: %s" % (paused_turns, info.group(0)))
        run.wait_for_cursor((1, 3))

        run.session.keys("r")
        run.wait_for_turns(paused_turns + 2)
        wait_for(lambda: not prompt_shown(run.session.capture()), "the prompt to go away")
        run.session.keys("k")
        run.wait_for_prompt()
        run.session.keys("q")
        run.wait_for_listing_start()
        log = run.log()
        reference_log, reference_listing = headless_reference(
            program, scratch, "journey", seed, turns_in(log))
        check(log == reference_log, "the turn log differs from a headless run's")
        run.wait_for_listing(reference_listing)
        # The description is the ant's record of the following turn, whose perception found
        # the same walls, but for its label.
        record = info.group(0).replace("  odstup:", " odstup:")
        check(record.encode("ascii") + b"\r\n" in log, "no log record %r" % record)
        run.finish()
        after = run.session.joined_text()
        check("tarvolin: seed %d" % seed in after, "no seed line")
        # What the run came to stays on the terminal beside the seed: its turns, and the
        # living ants of the listing by species.
        living = [line for line in reference_listing if not line.endswith("energie: 0")]
        outcome = "tarvolin: %d turns, %d red and %d blue ants survive with energy above 0" % (
            turns_in(log), sum(" 1 " in line[:9] for line in living),
            sum(" 2 " in line[:9] for line in living))
        check(outcome in after,
              "no line %r after the run: %r" % (outcome, after[-300:]))


@CASES.case()
def test_break(program, scratch):
    """A terminal shrunk while turns run pauses them until it is large enough again; Ctrl-C
    while they run ends the program with exit code 255, every finished turn in the log, and
    gives the terminal back."""
    seed = 8
    run = Run(program, scratch, "break")
    cells = read_map(os.path.join(MAPS, "journey.txt"))
    walls = [position for position, code in cells.items() if code == "z"]
    with run.session:
        run.start("--seed %d --delay 100" % seed, map_name="journey")
        run.wait_for_title()
        run.session.keys("Enter")
        run.wait_for_turns(3)
        run.session.resize(24)
        run.wait_for_size_message()
        paused_turns = run.turns()
        run.clock.holds_for_turns(lambda: run.turns() == paused_turns,
                                  "turns ran in a terminal too small")
        run.session.resize(ROWS)
        run.wait_for_turns(paused_turns + 3)
        screen = run.session.capture()
        check(all(screen.cell(*position).char == FULL_BLOCK for position in walls),
              "the map is not drawn whole again after the terminal grew")
        run.session.keys("C-c")
        check(run.exit_code() == 255, "exit code after Ctrl-C is not 255")
        run.check_terminal_restored()
        log = run.log()
        check(log.endswith(SEPARATOR), "the log ends inside a turn")
        reference_log, _ = headless_reference(program, scratch, "journey", seed, turns_in(log))
        check(log == reference_log, "the turns logged differ from a headless run's")


@CASES.case()
def test_small_terminal(program, scratch):
    """A terminal of 80 x 24: the program says what it needs and waits, writing nothing, until
    the terminal grows; then it goes on with the title, and generates the missing map."""
    run = Run(program, scratch, "small")
    with run.session:
        run.start("--seed 4 --delay 200", rows=24)
        run.wait_for_size_message()
        check(run.files() == [], "files written while waiting: %r" % run.files())
        run.session.resize(ROWS)
        run.wait_for_title()
        check(run.files() == [], "files written before Enter: %r" % run.files())
        run.session.keys("Enter", "k")
        screen = run.wait_for_prompt()
        check(os.path.getsize(run.path("mapa.txt")) == 49 * 81, "mapa.txt is not 3969 bytes")
        cells = read_map(run.path("mapa.txt"))
        check_picture(screen, cells, None, skip=PROMPT_CELLS)
        check(run.log() == b"", "turns ran before inspect mode")
        run.session.keys("q")
        run.wait_for_listing_start()
        newest_first = ant_cells_in_scan_order(cells)[::-1]

        def listed():
            screen = run.session.capture()
            lines = [screen.text(row).rstrip() for row in range(1, ROWS + 1)]
            lines = [line for line in lines if line]
            # A line the terminal has not drawn whole yet fails the pattern.
            whole = all(LISTING_LINE.fullmatch(line) for line in lines)
            return whole and list(parse_listing(lines)) == newest_first
        wait_for(listed, "the map's ants listed, last one first", session=run.session)
        run.finish()


@CASES.case()
def test_keys_without_character(program, scratch):
    """A key without a character (an arrow, Page Down, Alt-1) is one key press, though the
    terminal sends it as several bytes and the program reads it as 0 and a scan code. While turns
    run it pauses the run, as any key does; in inspect mode it resumes the run. Its scan code is
    never taken for a letter: Page Down's, 81, is the code of "Q", and Alt-1's, 120, that of "x"."""
    run = Run(program, scratch, "keys")
    with run.session:
        run.start("--seed 6 --delay 200", map_name="journey")
        run.wait_for_title()
        run.session.keys("Enter")
        run.wait_for_turns(2)

        run.session.keys("Up")
        screen = run.wait_for_prompt()
        paused_turns = run.turns()
        stays_paused(run, screen, paused_turns)
        run.move_to_boxed_ant()
        run.session.keys("i")
        run.wait_for_description()
        run.session.keys("Up")
        run.wait_for_turns(paused_turns + 2)
        wait_for(lambda: not prompt_shown(run.session.capture()), "the prompt to go away")

        run.session.keys("PageDown")
        screen = run.wait_for_prompt()
        stays_paused(run, screen, run.turns())
        check(run.session.cursor() == CURSOR_START, "Page Down's scan code moved the cursor")
        run.session.keys("M-1")
        resumed = run.turns()
        run.wait_for_turns(resumed + 2)
        wait_for(lambda: not prompt_shown(run.session.capture()), "the prompt to go away")

        run.session.keys("q")
        run.wait_for_prompt()
        run.session.keys("Q")
        run.wait_for_listing_start()
        run.finish()


def check_life_in_log(log):
    """What only eating, birth and fighting can write in the log."""
    ate = born = fought = False
    for turn, record in log_records(log):
        age, energy = (int(value) for value in re.search(r"vek:(\d+) energie(\d+)",
                                                         record).groups())
        # Energy starts at 30 and only eating raises it.
        ate = ate or energy > 30
        born = born or (turn > 1 and record.startswith("NOVOROZENY-"))
        # Without a fight a turn costs an ant at most 7: upkeep 1, two steps 4, and 2 when it is
        # mated.
        fought = fought or energy < 30 - 7 * (age - 1)
    check(ate and born and fought, "the log shows eating %s, births %s, fights %s" % (
        ate, born, fought))


@CASES.case()
def test_watch(program, scratch):
    """A crowded map at a quick pace for some fifty turns: ants move, eat, breed, fight
    and leave corpses, the screen only ever shows the five cells, and at the end it shows the
    ants of the log's last turn."""
    seed, delay, watched_turns, every = 24, 0.1, 50, 0.25
    run = Run(program, scratch, "watch")
    with run.session:
        run.start("--seed %d --delay %d" % (seed, delay * 1000), map_name="crowded")
        run.wait_for_title()
        run.session.keys("Enter")
        started = time.monotonic()
        wait_for_change(run.session)
        captures, end = [], time.monotonic() + 60
        while run.turns() < watched_turns:
            check(time.monotonic() < end, "%d turns in a minute" % run.turns())
            screen = run.session.capture()
            check_glyphs(screen)
            captures.append(screen)
            # How often the screen is looked at, while the turns go on.
            time.sleep(every)
        run.session.keys("k")
        watched = time.monotonic() - started
        final = run.wait_for_prompt()
        check_glyphs(final, skip=PROMPT_CELLS)
        captures.append(final)
        run.session.keys("q")
        run.wait_for_listing_start()
        log = run.log()
        # The pause sets the pace: no turn comes sooner, nor much later.
        check(watched / delay / 2 <= turns_in(log) <= watched / delay + 2,
              "%d turns in %.0f s" % (turns_in(log), watched))
        reference_log, reference_listing = headless_reference(
            program, scratch, "crowded", seed, turns_in(log))
        check(log == reference_log, "the turn log differs from a headless run's")
        run.wait_for_listing(reference_listing)
        run.finish()

    survivors = parse_listing(reference_listing)
    expected = {position: SPECIES_COLOUR[species] for position, species in survivors.items()}
    check(ants_on_screen(final) == expected, "the ants on the screen are not the survivors")
    first = captures[0]
    for glyph, what in (("x", "new corpses"), ("@", "new food")):
        check(any(cells_showing(screen, glyph) - cells_showing(first, glyph)
                  for screen in captures), "no %s on the screen while watched" % what)
    check(any(cells_showing(first, "@") - cells_showing(screen, "@") for screen in captures),
          "no food went while watched")
    moves = sum(1 for earlier, later in zip(captures, captures[1:])
                if ants_on_screen(earlier) != ants_on_screen(later))
    check(moves >= len(captures) // 2, "ants moved in only %d of %d captures" % (
        moves, len(captures) - 1))
    check_life_in_log(log)


@CASES.case()
def test_pace(program, scratch):
    """Without --delay a turn follows the last after 750 ms, and the program keeps that pace
    for eight turns."""
    run = Run(program, scratch, "pace")
    with run.session:
        run.start("--seed 24", map_name="crowded")
        run.wait_for_title()
        run.session.keys("Enter")
        wait_for_change(run.session)
        # Timed from the moment a turn is logged to the moment the eighth after it is.
        run.wait_for_turns(run.turns() + 1)
        first, started = run.turns(), time.monotonic()
        run.wait_for_turns(first + 8)
        watched = time.monotonic() - started
        turns = run.turns() - first
        run.session.keys("k")
        run.wait_for_prompt()
        run.session.keys("q")
        run.wait_for_listing_start()
        check(watched / 0.75 - 1 <= turns <= watched / 0.75 + 2,
              "%d turns in %.1f s at the pace of 750 ms" % (turns, watched))
        run.finish()


# SGR parameters that set a colour: foreground, background, bright, and the extended forms.
COLOUR_PARAMETERS = set(range(30, 50)) | set(range(90, 98)) | set(range(100, 108))
SGR = re.compile(rb"\x1b\[([0-9;]*)m")
NO_COLOUR_LEGEND = (33, "Ants: * species 1 (red), o species 2 (blue)")
PANEL_HEADINGS = (3, " " * 9 + "red * blue o")
PANEL_LEGEND = {38: "* red: upper plot", 39: "o blue: lower plot"}
WIDE = 110


def colours_sent(raw):
    """The SGR parameters among the bytes sent that set a colour."""
    found = set()
    for parameters in SGR.findall(raw):
        found |= {int(number) for number in parameters.split(b";") if number} & COLOUR_PARAMETERS
    return found


def first_turn_shown(program, scratch, name, environment):
    """(title screen, screen after turn 1, the bytes sent) of a run of the crowded map in a
    terminal wide enough for the panel, whose second turn waits a minute."""
    run = Run(program, scratch, name)
    shutil.copy(os.path.join(MAPS, "crowded.txt"), run.path("mapa.txt"))
    sent = run.path("sent")
    with run.session:
        run.session.start_shell(columns=WIDE, environment=environment)
        run.session.pipe_output(sent)
        run.session.type_line("%s --seed 11 --delay 60000" % shlex.quote(program))
        title = wait_for(lambda: (lambda screen: screen if screen.text(TITLE_ROW).strip() == TITLE
                                  else None)(run.session.capture()), "the title",
                         session=run.session)
        run.session.keys("Enter")
        run.wait_for_turns(1)
        pid = run.session.process_of(program)
        wait_for(lambda: waiting(pid), "the program to wait after turn 1", session=run.session)
        screen = settled_capture(run.session)
        check(run.turns() == 1, "a second turn ran during the pause")
        before_break = os.path.getsize(sent)
        run.session.keys("C-c")
        # The shell's prompt comes after the last byte of the program.
        wait_for(lambda: b"$ " in read_from(sent, before_break), "the shell's prompt again",
                 session=run.session)
    return title, screen, read_from(sent, 0)


def read_from(path, offset):
    with open(path, "rb") as file:
        file.seek(offset)
        return file.read()


def settled_capture(session):
    """The pane once tmux has drawn all its program wrote: two captures in a row the same."""
    last = [None]

    def settled():
        screen = session.capture()
        same = last[0] is not None and screen.same_as(last[0])
        last[0] = screen
        return screen if same else None
    return wait_for(settled, "the pane to settle", session=session)


@CASES.case()
def test_no_colour(program, scratch):
    """NO_COLOR set: no colour is sent, the species are * and o on the map, the title screen and
    the panel name them, and the picture is otherwise that of the same run in colour."""
    title, coloured, coloured_bytes = first_turn_shown(program, scratch, "colour", {})
    no_title, plain, plain_bytes = first_turn_shown(program, scratch, "plain", {"NO_COLOR": "1"})
    check(colours_sent(coloured_bytes), "the run in colour sent no colour: the check sees none")
    check(not colours_sent(plain_bytes),
          "NO_COLOR: colours sent: %s" % sorted(colours_sent(plain_bytes)))
    check(title.text(NO_COLOUR_LEGEND[0]).strip() == "", "the legend shows in colour")
    check(no_title.text(NO_COLOUR_LEGEND[0]).strip() == NO_COLOUR_LEGEND[1],
          "the title screen names no glyphs: %r" % no_title.text(NO_COLOUR_LEGEND[0]))
    glyphs = set()
    for row in range(1, ROWS + 1):
        for column in range(1, len(plain.rows[row - 1]) + 1):
            now = plain.cell(column, row)
            check(now.colour is None and now.background is None,
                  "cell %d:%d in colour without colour: %r" % (column, row, now))
            if column > COLUMNS:
                continue
            before = coloured.cell(column, row)
            expected = "o" if before.char == "*" and before.colour == BLUE else before.char
            check(now.char == expected, "cell %d:%d shows %r, in colour %r" % (
                column, row, now, before))
            if now.char in "*o":
                glyphs.add(now.char)
    check(glyphs == {"*", "o"}, "the species show as %s" % sorted(glyphs))
    panel = lambda screen, row: screen.text(row, COLUMNS + 2, COLUMNS + 24).rstrip()  # noqa: E731
    check(panel(plain, PANEL_HEADINGS[0]) == PANEL_HEADINGS[1],
          "the panel's headings: %r" % panel(plain, PANEL_HEADINGS[0]))
    for row, legend in PANEL_LEGEND.items():
        check(panel(plain, row) == legend and panel(coloured, row) == "",
              "the plot's legend on row %d: %r" % (row, panel(plain, row)))


def run_case(case, arguments):
    program, = arguments
    with tempfile.TemporaryDirectory(prefix="tarvolin-e2e-") as scratch:
        case(os.path.abspath(program), scratch)


if __name__ == "__main__":
    CASES.main(run_case)
