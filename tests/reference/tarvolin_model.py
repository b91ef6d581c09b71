#!/usr/bin/env python3
"""An independent model of Tarvolin's rules, written apart from the C++ program.

With the same seed and the same map it must write the same turn log, byte for
byte, as `tarvolin --headless`, so that any change that alters a run (a rule,
the order of random draws, an 8-bit overflow) shows up in compare_runs.py.

Usable as a library (`run_simulation`, `generate_map`, `read_map`, ...) and as
a command:

    python3 tarvolin_model.py --seed N --turns T [--map FILE] --out LOG
                              [--map-out FILE] [--set NAME=VALUE]...

Without --map the map is generated with the program's draws; --map-out then
saves it as the program saves "mapa.txt".
"""

import argparse
import sys

WIDTH = 79
HEIGHT = 49

# The grids carry a margin of off-grid cells around the 79 x 49 world, wide
# enough for a vision window of radius 7, so that a look past the edge reads
# OFF_GRID instead of needing a bounds test.
MARGIN = 8
STRIDE = WIDTH + 2 * MARGIN
GRID_SIZE = STRIDE * (HEIGHT + 2 * MARGIN)

# The rules' numbers and their defaults, with the range each may be set in.
DEFAULT_RULES = {
    "food_per_turn": 2,
    "food_tries": 9,
    "food_energy": 15,
    "corpse_energy": 8,
    "start_energy": 30,
    "max_age": 45,
    "upkeep": 1,
    "wander_cost": 1,
    "birth_cost": 2,
    "pregnancy": 3,
    "fear_limit": 100,
    "fight_bonus": 25,
    "map_food": 40,
    "map_ants": 100,
    "map_walls": 100,
}
RULE_RANGES = {
    "food_per_turn": (0, 255), "food_tries": (1, 255), "food_energy": (0, 254),
    "corpse_energy": (0, 254), "start_energy": (1, 254), "max_age": (1, 254),
    "upkeep": (0, 254), "wander_cost": (0, 254), "birth_cost": (0, 254),
    "pregnancy": (1, 250), "fear_limit": (0, 255), "fight_bonus": (0, 255),
    "map_food": (2, 65535), "map_ants": (2, 65535), "map_walls": (2, 65535),
}

EMPTY = "."
WALL = "z"
FOOD = "j"
CORPSE = "x"
ANT = "m"
OFF_GRID = "#"

MARK_NONE = 0
MARK_BLOCKED = 1
MARK_ENEMY = 2
MARK_KIN = 3

TURN_SEPARATOR = "\r\n-----------------NOVY TAH-----------------\r\n"


def cell_index(x, y):
    """Index of world cell (x, y), x in 1..79, y in 1..49, in the padded grid."""
    return (y - 1 + MARGIN) * STRIDE + (x - 1 + MARGIN)


def offset_of(dx, dy):
    return dy * STRIDE + dx


def mark_index(dx, dy):
    """NeighbourMarks keep the column offset as the outer index."""
    return (dx + 1) * 3 + (dy + 1)


# --------------------------------------------------------------------------
# Random numbers: std::mt19937 and the program's RandomBelow.


class MT19937:
    """The 32-bit Mersenne Twister exactly as std::mt19937 seeds and tempers it."""

    def __init__(self, seed):
        state = [0] * 624
        state[0] = seed & 0xFFFFFFFF
        for i in range(1, 624):
            previous = state[i - 1]
            state[i] = (1812433253 * (previous ^ (previous >> 30)) + i) & 0xFFFFFFFF
        self.state = state
        self.index = 624

    def _twist(self):
        state = self.state
        for i in range(624):
            y = (state[i] & 0x80000000) | (state[(i + 1) % 624] & 0x7FFFFFFF)
            value = state[(i + 397) % 624] ^ (y >> 1)
            if y & 1:
                value ^= 0x9908B0DF
            state[i] = value
        self.index = 0

    def next_u32(self):
        if self.index >= 624:
            self._twist()
        y = self.state[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        return y


class Random:
    def __init__(self, seed):
        self.gen = MT19937(seed)

    def below(self, n):
        """RandomBelow(n): multiply-and-shift with rejection; n = 0 takes no draw."""
        if n == 0:
            return 0
        m = self.next() * n
        low = m & 0xFFFFFFFF
        if low < n:
            threshold = ((-n) & 0xFFFFFFFF) % n
            while low < threshold:
                m = self.next() * n
                low = m & 0xFFFFFFFF
        return m >> 32

    def next(self):
        return self.gen.next_u32()


def candidate_draw(rng, n):
    """Entry (1-based) picked from a candidate list of n >= 1 cells.

    The formula never picks the last entry of a list of two or more; that bias
    is part of the rules and must be reproduced, not corrected.
    """
    return (rng.below(10 * (n - 1)) + 10) // 10


# --------------------------------------------------------------------------
# The ant record.


class Ant:
    __slots__ = (
        "x", "y", "targetX", "targetY", "targetDistance", "female", "age",
        "energy", "fear", "species", "will", "marks", "pos",
    )

    def __init__(self, x, y, female, species):
        # AntInit; the fields it leaves open start at 0 in this product.
        self.x = x
        self.y = y
        self.targetX = 0
        self.targetY = 0
        self.targetDistance = 0
        self.female = female
        self.age = 1
        self.energy = 30
        self.fear = 0
        self.species = species
        self.will = 0
        self.marks = [0] * 9
        self.pos = cell_index(x, y)


# --------------------------------------------------------------------------
# The world: cell codes, ant references, population, log.


class World:
    def __init__(self, rng, rules=None):
        self.rng = rng
        self.rules = dict(DEFAULT_RULES, **(rules or {}))
        self.cells = [OFF_GRID] * GRID_SIZE
        self.ants = [None] * GRID_SIZE
        for y in range(1, HEIGHT + 1):
            for x in range(1, WIDTH + 1):
                self.cells[cell_index(x, y)] = EMPTY
        self.population = []  # head first: newest ant first
        self.newborns = []  # pushed at the head when the walk ends
        self.log = []

    def code(self, x, y):
        return self.cells[cell_index(x, y)]


def move_cell(world, source, destination, code):
    """MoveCell on padded indices: the screen side has no effect on the log.

    The ordering matters when source == destination: the cell ends with the
    new code and no ant reference.
    """
    cells = world.cells
    ants = world.ants
    cells[source] = EMPTY
    cells[destination] = code
    ants[destination] = ants[source]
    ants[source] = None


# --------------------------------------------------------------------------
# Map file.


def read_lines(data, count=HEIGHT):
    """ReadLine `count` times over the bytes of a text file.

    A line ends at CR, and a LF right after it is skipped; a lone LF ends a
    line too; only the first 255 characters of a line are kept.
    Byte 26 or the end of the data ends the text; lines after it are empty.
    """
    lines = []
    pos = 0
    size = len(data)
    ended = False
    for _ in range(count):
        line = bytearray()
        if not ended:
            while True:
                if pos >= size:
                    ended = True
                    break
                c = data[pos]
                if c == 26:
                    ended = True
                    break
                pos += 1
                if c == 13:
                    if pos < size and data[pos] == 10:
                        pos += 1
                    break
                if c == 10:
                    break
                if len(line) < 255:
                    line.append(c)
        lines.append(bytes(line))
    return lines


MAP_CHARACTERS = {ord(ANT): ANT, ord(WALL): WALL, ord(FOOD): FOOD, ord(CORPSE): CORPSE}


def read_map(world, data):
    """LoadWorld from an existing file: used unchanged, no border added."""
    for y, line in enumerate(read_lines(data), start=1):
        for x in range(1, WIDTH + 1):
            c = line[x - 1] if x <= len(line) else 0
            world.cells[cell_index(x, y)] = MAP_CHARACTERS.get(c, EMPTY)


def generate_map(world):
    """LoadWorld with no file: border walls, random inner cells, three walls."""
    rng = world.rng
    for x in range(1, WIDTH + 1):
        for y in range(1, HEIGHT + 1):
            if x == 1 or x == WIDTH or y == 1 or y == HEIGHT:
                code = WALL
            elif rng.below(world.rules["map_food"]) == 1:
                code = FOOD
            elif rng.below(world.rules["map_ants"]) == 1:
                code = ANT
            elif rng.below(world.rules["map_walls"]) == 1:
                code = WALL
            else:
                code = EMPTY
            world.cells[cell_index(x, y)] = code
    for x in range(79, 38, -1):
        world.cells[cell_index(x, 24)] = WALL
    for y in range(1, 25):
        world.cells[cell_index(26, y)] = WALL
    for x in range(19, 60):
        world.cells[cell_index(x, 36)] = WALL


def map_file_bytes(world):
    """The map as LoadWorld saves it: 49 lines of 79 codes, each with CR LF."""
    rows = []
    for y in range(1, HEIGHT + 1):
        rows.append("".join(world.code(x, y) for x in range(1, WIDTH + 1)) + "\r\n")
    return "".join(rows).encode("ascii")


# --------------------------------------------------------------------------
# Birth and death.


def spawn_ant(world, x, y, species):
    female = world.rng.below(20) // 10
    ant = Ant(x, y, female, species)
    ant.energy = world.rules["start_energy"]
    move_cell(world, ant.pos, ant.pos, ANT)
    world.ants[ant.pos] = ant
    world.newborns.append(ant)
    return ant


def push_newborns(world):
    """Each newborn went to the head in turn, so the last born leads."""
    if world.newborns:
        world.newborns.reverse()
        world.population = world.newborns + world.population
        world.newborns = []


def populate_from_map(world):
    for y in range(1, HEIGHT + 1):
        for x in range(1, WIDTH + 1):
            if world.code(x, y) == ANT:
                species = world.rng.below(2) + 1
                spawn_ant(world, x, y, species)
    push_newborns(world)


def ant_done(world, ant):
    move_cell(world, ant.pos, ant.pos, CORPSE)


def same_species(world, ant, pos):
    return world.ants[pos].species == ant.species


# --------------------------------------------------------------------------
# Perception: ring scan, shadows, evaluation.

# The window is 15 x 15 flags, dx outer; index of offset (dx, dy):
def window_index(dx, dy):
    return (dx + 7) * 15 + (dy + 7)


def ring_scan_offsets():
    """Every offset of rings 1..7 in scan order, as if no edge were near.

    Near an edge the scan visits exactly the on-grid subset of this order,
    so callers filter off-grid cells instead of clipping the ranges.
    """
    order = []
    for i in range(1, 8):
        for dx in range(-i, i + 1):
            order.append((dx, -i, i))
        for dx in range(-i, i + 1):
            order.append((dx, i, i))
        for dy in range(-i + 1, i):
            order.append((i, dy, i))
        for dy in range(-i + 1, i):
            order.append((-i, dy, i))
    return order


def in_window(dx, dy):
    return -7 <= dx <= 7 and -7 <= dy <= 7


def clear_run(hidden, start_dx, start_dy, step_dx, step_dy):
    dx, dy = start_dx, start_dy
    while in_window(dx, dy):
        hidden.add((dx, dy))
        dx += step_dx
        dy += step_dy


def cast_shadow(wall_dx, wall_dy):
    """The set of window offsets a visible wall at (wall_dx, wall_dy) hides."""
    hidden = set()
    a, b = abs(wall_dx), abs(wall_dy)
    sx = 1 if wall_dx > 0 else -1
    sy = 1 if wall_dy > 0 else -1
    if wall_dx != 0 and wall_dy != 0 and a > b:
        for p in range(1, 8 - a):
            for q in range(0, p + 1):
                cell = (wall_dx + sx * p, wall_dy + sy * q)
                if in_window(*cell):
                    hidden.add(cell)
    elif wall_dx != 0 and wall_dy != 0 and b > a:
        for q in range(1, 8 - b):
            for p in range(0, q + 1):
                cell = (wall_dx + sx * p, wall_dy + sy * q)
                if in_window(*cell):
                    hidden.add(cell)
    elif a == b:
        clear_run(hidden, wall_dx + sx, wall_dy + sy, sx, sy)
        start = (wall_dx + 2 * sx, wall_dy + sy)
        while in_window(*start):
            clear_run(hidden, start[0], start[1], sx, sy)
            start = (start[0] + 3 * sx, start[1] + 2 * sy)
        start = (wall_dx + sx, wall_dy + 2 * sy)
        while in_window(*start):
            clear_run(hidden, start[0], start[1], sx, sy)
            start = (start[0] + 2 * sx, start[1] + 3 * sy)
    elif wall_dx == 0:
        for column in (0, 1, -1):
            clear_run(hidden, column, wall_dy + sy, 0, sy)
        for side in (1, -1):
            column, row = 2 * side, wall_dy + 3 * sy
            while in_window(column, row):
                clear_run(hidden, column, row, 0, sy)
                column += side
                row += sy
    else:
        for row in (0, 1, -1):
            clear_run(hidden, wall_dx + sx, row, sx, 0)
        for side in (1, -1):
            column, row = wall_dx + 3 * sx, 2 * side
            while in_window(column, row):
                clear_run(hidden, column, row, sx, 0)
                column += sx
                row += side
    return hidden


RING_SCAN = tuple(
    (dx, dy, ring, window_index(dx, dy), offset_of(dx, dy))
    for dx, dy, ring in ring_scan_offsets()
)

SHADOWS = {}
for _dx, _dy, _ring in ring_scan_offsets():
    SHADOWS[window_index(_dx, _dy)] = tuple(
        window_index(hx, hy) for hx, hy in sorted(cast_shadow(_dx, _dy))
    )


def directions_toward(dx, dy):
    """Neighbour directions within 45 degrees of (dx, dy), bounds included."""
    sx = (dx > 0) - (dx < 0)
    sy = (dy > 0) - (dy < 0)
    if dy == 0:
        return [(sx, -1), (sx, 0), (sx, 1)]
    if dx == 0:
        return [(-1, sy), (0, sy), (1, sy)]
    if abs(dx) == abs(dy):
        return [(sx, 0), (sx, sy), (0, sy)]
    if abs(dx) > abs(dy):
        return [(sx, 0), (sx, sy)]
    return [(0, sy), (sx, sy)]


MARKED_DIRECTIONS = {}
for _dx in range(-7, 8):
    for _dy in range(-7, 8):
        if (_dx, _dy) != (0, 0):
            MARKED_DIRECTIONS[(_dx, _dy)] = tuple(
                mark_index(ex, ey) for ex, ey in directions_toward(_dx, _dy)
            )


def mark_directions(ant, dx, dy, value):
    marks = ant.marks
    for n in MARKED_DIRECTIONS[(dx, dy)]:
        if marks[n] == 0 or marks[n] > value:
            marks[n] = value


def fade_fear(ant):
    ant.fear = 0 if ant.fear <= 15 else ant.fear - 15


def is_mate_candidate(ant, other, ring):
    return (
        other.female == 1
        and ant.female == 0
        and abs(20 - ant.age) < 17
        and abs(20 - other.age) < 17
        and other.energy > ring
    )


def evaluate_cell(world, ant, dx, dy, ring, code, pos):
    raw = 0
    if code == FOOD:
        raw = 35 - min(35, ant.energy)
    elif code == CORPSE:
        ant.fear += 10
        raw = 35 - min(35, ant.energy)
    elif code == WALL:
        if ring == 1:
            ant.marks[mark_index(dx, dy)] = MARK_BLOCKED
    elif code == ANT:
        other = world.ants[pos]
        if other.species == ant.species:
            if is_mate_candidate(ant, other, ring):
                raw = 35 - abs(20 - other.age) + other.energy // 10
            elif ring < 3 and ant.fear < 30 and ant.female != 1:
                mark_directions(ant, dx, dy, MARK_KIN)
            elif ring == 7 or ant.female == 1:
                mark_directions(ant, -dx, -dy, MARK_KIN)
        else:
            raw = other.energy // 10 + 28 - min(28, abs(20 - other.age))
            ant.fear += raw
            mark_directions(ant, dx, dy, MARK_ENEMY)
        if ring == 1:
            ant.marks[mark_index(dx, dy)] = MARK_BLOCKED
    d = abs(20 - ant.age) // 5
    net = raw - ring - d if raw > ring + d else 0
    if net > ant.will:
        ant.targetX = ant.x + dx
        ant.targetY = ant.y + dy
        ant.will = net
        ant.targetDistance = ring
    if ant.fear > 200:
        ant.fear = 180
    assert ant.fear <= 255 and raw <= 255


def perceive(world, ant):
    flags = bytearray(b"\x01" * 225)
    ant.marks = [0] * 9
    ant.will = 0
    ant.targetX = 0
    ant.targetY = 0
    cells = world.cells
    base = ant.pos
    # Shadow pass: outward ring by ring, so a wall's own flag is final
    # before the scan reaches it.
    for _dx, _dy, _ring, w, off in RING_SCAN:
        if cells[base + off] == WALL and flags[w]:
            for h in SHADOWS[w]:
                flags[h] = 0
    fade_fear(ant)
    for dx, dy, ring, w, off in RING_SCAN:
        if flags[w]:
            code = cells[base + off]
            # An empty cell scores 0 and changes nothing; an off-grid cell
            # is never evaluated.
            if code != EMPTY and code != OFF_GRID:
                evaluate_cell(world, ant, dx, dy, ring, code, base + off)


# --------------------------------------------------------------------------
# Per-turn action.

NEIGHBOUR_ORDER = ((-1, -1), (0, -1), (1, -1), (-1, 1), (0, 1), (1, 1), (1, 0), (-1, 0))
NEIGHBOURS = tuple((mark_index(dx, dy), offset_of(dx, dy), dx, dy) for dx, dy in NEIGHBOUR_ORDER)

# Flight: per direction in order, its mark index, and the distance-2 cells it
# adds, each with the direction number (1-based) whose openness excludes it.
FLIGHT_TABLE = (
    ((-1, -1), (((-2, -2), None), ((-2, -1), None), ((-1, -2), None))),
    ((0, -1), (((1, -2), None), ((0, -2), None), ((-1, -2), 1))),
    ((1, -1), (((2, -2), None), ((2, -1), None), ((1, -2), 2))),
    ((-1, 1), (((-2, 2), None), ((-2, 1), None), ((-1, 2), None))),
    ((0, 1), (((1, 2), None), ((0, 2), None), ((-1, 2), 4))),
    ((1, 1), (((2, 2), None), ((2, 1), None), ((1, 2), 5))),
    ((1, 0), (((2, -1), 3), ((2, 0), None), ((2, 1), 6))),
    ((-1, 0), (((-2, -1), 1), ((-2, 0), None), ((-2, 1), 4))),
)


def ant_act(world, ant):
    rules = world.rules
    ant.age += 1
    if ant.age > rules["max_age"] or ant.energy <= rules["upkeep"]:
        ant.energy = 0
        return
    ant.energy -= rules["upkeep"]
    if ant.female == 2:
        give_birth(world, ant)
        return
    if ant.female > 1:
        ant.female -= 1
    if ant.will == 0:
        wander(world, ant)
    elif ant.fear > rules["fear_limit"]:
        flee(world, ant)
    else:
        go_for_target(world, ant)


def give_birth(world, ant):
    cells = world.cells
    candidates = [
        (dx, dy) for mi, off, dx, dy in NEIGHBOURS
        if ant.marks[mi] != MARK_BLOCKED and cells[ant.pos + off] != OFF_GRID
    ]
    ant.female = 1
    cost = world.rules["birth_cost"]
    ant.energy = 0 if ant.energy <= cost else ant.energy - cost
    if candidates:
        dx, dy = candidates[candidate_draw(world.rng, len(candidates)) - 1]
        spawn_ant(world, ant.x + dx, ant.y + dy, ant.species)


def move_ant(world, ant, x, y):
    destination = cell_index(x, y)
    move_cell(world, ant.pos, destination, ANT)
    ant.x, ant.y, ant.pos = x, y, destination


def wander(world, ant):
    cells = world.cells
    candidates = [
        (dx, dy) for mi, off, dx, dy in NEIGHBOURS
        if ant.marks[mi] == MARK_NONE and cells[ant.pos + off] != OFF_GRID
    ]
    if candidates:
        dx, dy = candidates[candidate_draw(world.rng, len(candidates)) - 1]
        ant.energy = max(0, ant.energy - world.rules["wander_cost"])
        move_ant(world, ant, ant.x + dx, ant.y + dy)


def flight_is_open(ant, direction):
    return ant.marks[mark_index(*direction)] in (MARK_NONE, MARK_KIN)


def flee(world, ant):
    cells = world.cells
    is_open = [flight_is_open(ant, direction) for direction, _ in FLIGHT_TABLE]
    candidates = []
    for number, (direction, cells_added) in enumerate(FLIGHT_TABLE):
        if not is_open[number]:
            continue
        for (dx, dy), excluded_by in cells_added:
            if excluded_by is not None and is_open[excluded_by - 1]:
                continue
            code = cells[ant.pos + offset_of(dx, dy)]
            if code not in (ANT, WALL, OFF_GRID):
                candidates.append((dx, dy))
    if candidates:
        dx, dy = candidates[candidate_draw(world.rng, len(candidates)) - 1]
        step_toward(world, ant, ant.x + dx, ant.y + dy, ant.fear)


def go_for_target(world, ant):
    if ant.targetDistance > 1:
        step_toward(world, ant, ant.targetX, ant.targetY, ant.will)
        return
    target = cell_index(ant.targetX, ant.targetY)
    code = world.cells[target]
    if code == ANT:
        if same_species(world, ant, target):
            mate(world, ant, target)
        else:
            fight(world, ant, target)
    elif code in (CORPSE, FOOD):
        eat(world, ant, target)


# --------------------------------------------------------------------------
# Stepping toward a target.


def step_count(ant, urgency):
    if ant.targetDistance > 2 and ant.energy > 10 and abs(20 - ant.age) < 10 and urgency > 24:
        return 2
    return 1


def preferred_steps(dx, dy):
    """(P, A): the preferred and the alternative step toward offset (dx, dy)."""
    a, b = abs(dx), abs(dy)
    sx = 1 if dx >= 0 else -1
    sy = 1 if dy >= 0 else -1
    if a >= b and a >= 2 * b:
        return (sx, 0), (sx, sy)
    if a >= b:
        return (sx, sy), (sx, 0)
    if 2 * a > b:
        return (sx, sy), (0, sy)
    return (0, sy), (sx, sy)


def is_step_open(world, ant, step):
    code = world.cells[ant.pos + offset_of(*step)]
    return code not in (ANT, WALL, OFF_GRID)


def step_toward(world, ant, goal_x, goal_y, urgency):
    steps = step_count(ant, urgency)
    for _ in range(steps):
        preferred, alternative = preferred_steps(goal_x - ant.x, goal_y - ant.y)
        if is_step_open(world, ant, preferred):
            step = preferred
        elif is_step_open(world, ant, alternative):
            step = alternative
        else:
            continue
        ant.energy -= steps
        assert ant.energy >= 0
        move_ant(world, ant, ant.x + step[0], ant.y + step[1])


# --------------------------------------------------------------------------
# Encounters.


def eat(world, ant, pos):
    if ant.energy >= 240:
        return
    code = world.cells[pos]
    if code == FOOD:
        move_cell(world, pos, pos, EMPTY)
        ant.energy = min(254, ant.energy + world.rules["food_energy"])
    elif code == CORPSE:
        move_cell(world, pos, pos, EMPTY)
        ant.energy = min(254, ant.energy + world.rules["corpse_energy"])


def mate(world, ant, pos):
    partner = world.ants[pos]
    if ant.energy > 8 and partner.energy > 6 and ant.female == 0 and partner.female == 1:
        ant.energy -= 4
        partner.energy -= 2
        partner.female = world.rules["pregnancy"] + 1


def strength(ant):
    return ant.energy + 2 * (20 - abs(20 - ant.age))


def fight(world, ant, pos):
    defender = world.ants[pos]
    damage = strength(ant) - strength(defender) + world.rules["fight_bonus"]
    if damage <= 0:
        return
    if defender.energy > damage:
        defender.energy -= damage
    else:
        defender.energy = 0


# --------------------------------------------------------------------------
# Turn cycle and log.


def log_ant(world, ant):
    m = ant.marks
    marks = "%d%d%d%d%d%d%d%d" % (m[0], m[3], m[6], m[1], m[7], m[2], m[5], m[8])
    world.log.append(
        "%sdruh: %dpoloha: %d:%d cil:%d:%d vule:%d vzdalenost:%d samicka: %d vek:%d energie%d odstup:%s\r\n"
        % ("NOVOROZENY-" if ant.age == 1 else "", ant.species, ant.x, ant.y,
           ant.targetX, ant.targetY, ant.will, ant.targetDistance, ant.female,
           ant.age, ant.energy, marks)
    )


def log_turn_end(world):
    world.log.append(TURN_SEPARATOR)


def drop_food(world):
    if not world.population:
        return
    rng = world.rng
    to_place = world.rules["food_per_turn"]
    fails = 0
    while to_place > 0:
        x = rng.below(79) + 1
        y = rng.below(49) + 1
        pos = cell_index(x, y)
        if world.cells[pos] == EMPTY:
            move_cell(world, pos, pos, FOOD)
            to_place -= 1
        else:
            fails += 1
            if fails == world.rules["food_tries"]:
                to_place -= 1
                fails = 0


def run_turn(world):
    """One walk from the head; newborns join the head and act next turn."""
    kept = []
    for ant in world.population:
        if ant.energy == 0:
            ant_done(world, ant)
            continue
        perceive(world, ant)
        log_ant(world, ant)
        ant_act(world, ant)
        kept.append(ant)
    world.population = kept
    push_newborns(world)
    log_turn_end(world)
    drop_food(world)


def run_simulation(seed, turns, map_bytes=None, rules=None):
    """Start-up and `turns` turns; returns (log bytes, map file bytes).

    With map_bytes None the map is generated and the second value is what
    the program saves as "mapa.txt"; otherwise it is map_bytes unchanged.
    """
    world = World(Random(seed), rules)
    if map_bytes is None:
        generate_map(world)
        saved = map_file_bytes(world)
    else:
        read_map(world, map_bytes)
        saved = map_bytes
    populate_from_map(world)
    for _ in range(turns):
        run_turn(world)
    return "".join(world.log).encode("ascii"), saved


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--turns", type=int, required=True)
    parser.add_argument("--map", help="map file to read instead of generating one")
    parser.add_argument("--out", required=True, help="turn log to write")
    parser.add_argument("--map-out", help="where to save the generated map")
    parser.add_argument("--set", action="append", default=[], metavar="NAME=VALUE",
                        help="a rule off its default")
    args = parser.parse_args(argv)
    map_bytes = None
    if args.map:
        with open(args.map, "rb") as f:
            map_bytes = f.read()
    rules = {}
    for setting in args.set:
        name, value = setting.split("=", 1)
        rules[name] = int(value)
    log, saved = run_simulation(args.seed & 0xFFFFFFFF, args.turns, map_bytes, rules)
    with open(args.out, "wb") as f:
        f.write(log)
    if args.map_out and map_bytes is None:
        with open(args.map_out, "wb") as f:
            f.write(saved)
    return 0


if __name__ == "__main__":
    sys.exit(main())
