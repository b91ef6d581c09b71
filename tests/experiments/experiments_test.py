#!/usr/bin/env python3
"""Experiments: many seeded headless runs in one command. Each run's folder is byte for byte the
single run of its seed; the whole folder, summary included, is the same whatever the number of
jobs, and after an interruption and a resume; bad input is refused before anything is written.
Usage: experiments_test.py CASE PATH_TO_TARVOLIN (--list names the cases)
"""
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tarvolin_formats import experiment_files  # noqa: E402
from harness import Cases, check  # noqa: E402

CASES = Cases()

TURNS = "300"


def run(program, *arguments, cwd=None, **options):
    return subprocess.run([program, *arguments], cwd=cwd, capture_output=True, timeout=600,
                          **options)



def same_tree(left, right):
    """Whether both folders hold the same experiment: the same names with the same bytes below
    them, the records aside from when and by what command line they were made."""
    return experiment_files(left) == experiment_files(right)


def crowded_map(path):
    rows = []
    for row in range(49):
        cells = "".join("zmj..m.x."[(row * 7 + column * 3) % 9] for column in range(79))
        rows.append(cells)
    with open(path, "wb") as out:
        out.write("".join(row + "\r\n" for row in rows).encode())


def single_run(program, folder, seed, extra, map_path):
    os.makedirs(folder)
    if map_path:
        shutil.copy(map_path, os.path.join(folder, "mapa.txt"))
    with open(os.path.join(folder, "survivors.txt"), "wb") as listing:
        done = subprocess.run([program, "--headless", "--seed", str(seed), "--turns", TURNS,
                               *extra], cwd=folder, stdout=listing, stderr=subprocess.DEVNULL)
    check(done.returncode == 0, "single run of seed %d failed" % seed)


@CASES.case(name="single_runs")
def test_runs_are_single_runs(program, scratch):
    map_path = os.path.join(scratch, "crowded.txt")
    crowded_map(map_path)
    rules_path = os.path.join(scratch, "my.rules")
    with open(rules_path, "w") as rules:
        rules.write("# fewer, older ants\nmap_ants = 300\nmax_age = 80\nfood_energy = 30\n")
    rules_set = ["--set", "food_per_turn=30", "--set=fear_limit=60"]
    # Each variant: its name, the experiment's options, its map, and the options of the single
    # run that must make the same folder.
    variants = [("generated", [], None, []), ("map", ["--map", map_path], map_path, []),
                ("extinct", ["--stop-when", "extinct"], None, ["--stop-when", "extinct"]),
                ("decided", ["--stop-when", "decided", "--map", map_path], map_path,
                 ["--stop-when", "decided"]),
                ("rules", rules_set, None, rules_set),
                ("rules-file", ["--rules", rules_path, "--set", "max_age=70"], None,
                 ["--rules", rules_path, "--set", "max_age=70"]),
                ("rules-map", rules_set + ["--map", map_path], map_path, rules_set)]
    for name, extra, given_map, single_extra in variants:
        out = os.path.join(scratch, name)
        done = run(program, "--headless", "--seeds", "3,7-9", "--turns", TURNS, "--out", out,
                   *extra)
        check(done.returncode == 0, "%s: %r" % (name, done.stderr))
        check(done.stderr.count(b"\r") == 0, "%s: a progress line though stderr is no terminal"
              % name)
        stop = [option for option in extra if option in ("extinct", "decided")]
        for seed in (3, 7, 8, 9):
            alone = os.path.join(scratch, "%s-single-%d" % (name, seed))
            single_run(program, alone, seed, single_extra, given_map)
            check(same_tree(alone, os.path.join(out, "seed-%d" % seed)),
                  "%s: seed %d differs from its single run" % (name, seed))
        with open(os.path.join(out, "summary.csv")) as summary:
            rows = summary.read().splitlines()
        check(rows[0] == "seed,turns,living_1,living_2,peak_1,peak_2,births_1,births_2,"
                         "last_turn_1,last_turn_2,outcome", rows[0])
        check([row.split(",")[0] for row in rows[1:]] == ["3", "7", "8", "9"], repr(rows))
        if stop:
            check(all(int(row.split(",")[1]) < int(TURNS) for row in rows[1:]),
                  "%s: a run did not stop early: %r" % (name, rows))


@CASES.case(name="jobs_and_resume")
def test_jobs_and_resume(program, scratch):
    seeds = "1-400"
    folders = {}
    for jobs in ("1", "4", "16"):
        folders[jobs] = os.path.join(scratch, "jobs-" + jobs)
        done = run(program, "--headless", "--seeds", seeds, "--turns", TURNS, "--out",
                   folders[jobs], "--jobs", jobs)
        check(done.returncode == 0, repr(done.stderr))
    check(same_tree(folders["1"], folders["4"]), "4 jobs give another folder than 1")
    check(same_tree(folders["1"], folders["16"]), "16 jobs give another folder than 1")

    for stop in (signal.SIGTERM, signal.SIGINT):
        out = os.path.join(scratch, "interrupted-%d" % stop)
        started = subprocess.Popen([program, "--headless", "--seeds", seeds, "--turns", TURNS,
                                    "--out", out, "--jobs", "2"], stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        while not os.path.exists(os.path.join(out, "seed-20")) and started.poll() is None:
            time.sleep(0.01)
        started.send_signal(stop)
        check(started.wait(timeout=600) == -stop, "not ended by its signal: %r" % started.returncode)
        names = os.listdir(out)
        check(not any(name.startswith(".worker-") or name.endswith(".partial") for name in names),
              "a run in progress stayed")
        check(len(names) < 401, "the experiment ran to its end: %d" % len(names))
        done = run(program, "--headless", "--seeds", seeds, "--turns", TURNS, "--out", out,
                   "--jobs", "3")
        check(done.returncode == 0, repr(done.stderr))
        check(same_tree(folders["1"], out), "the resumed experiment differs")


@CASES.case(name="shards")
def test_shards_join_into_the_whole(program, scratch):
    whole = os.path.join(scratch, "whole")
    run(program, "--headless", "--seeds", "1-30", "--turns", TURNS, "--out", whole,
        "--files", "summary")
    check(sorted(os.listdir(whole)) == ["experiment.json", "summary.csv"], repr(os.listdir(whole)))
    for shard in range(3):
        done = run(program, "--headless", "--seeds", "1-30", "--turns", TURNS, "--out",
                   os.path.join(scratch, "shard-%d" % shard), "--shard", "%d/3" % shard,
                   "--files", "summary")
        check(done.returncode == 0, repr(done.stderr))
    # The join the README gives.
    joined = subprocess.run(
        "(head -n 1 shard-0/summary.csv; tail -q -n +2 shard-*/summary.csv | sort -t, -k1,1n)",
        shell=True, cwd=scratch, capture_output=True, check=True).stdout
    with open(os.path.join(whole, "summary.csv"), "rb") as summary:
        check(joined == summary.read(), "the joined shards differ from the whole")


@CASES.case(name="bad_input")
def test_bad_input_is_refused(program, scratch):
    a_file = os.path.join(scratch, "a-file")
    with open(a_file, "w") as out:
        out.write("x")
    read_only = os.path.join(scratch, "read-only")
    os.mkdir(read_only, 0o555)
    out = os.path.join(scratch, "never")
    base = ["--headless", "--turns", "5"]
    cases = [
        (["--seeds", "5-3", "--out", out], "--seeds"),
        (["--seeds", "1,,2", "--out", out], "--seeds"),
        (["--seeds", "1-3", "--out", out, "--jobs", "0"], "--jobs"),
        (["--seeds", "1-3", "--out", out, "--shard", "3/3"], "--shard"),
        (["--seeds", "1-3", "--out", out, "--shard", "1"], "--shard"),
        (["--seeds", "1-3", "--out", a_file], "not a folder"),
        (["--seeds", "1-3", "--out", out, "--map", os.path.join(scratch, "missing")], "--map"),
        (["--seeds", "1-3", "--out", out, "--map", scratch], "--map"),
        (["--seeds", "1-3"], "--out"),
        (["--out", out, "--jobs", "2"], "--seeds"),
        (["--seeds", "1-3", "--out", out, "--stop-when", "later"], "--stop-when"),
        (["--seeds", "1-3", "--out", out, "--files", "some"], "--files"),
    ]
    if os.geteuid() != 0:
        cases.append((["--seeds", "1-3", "--out", os.path.join(read_only, "x")],
                      "cannot be written"))
    for arguments, named in cases:
        done = run(program, *base, *arguments, cwd=scratch)
        lines = done.stderr.decode().splitlines()
        # A fault of the command line points to --help on a second line; one of its files does not.
        hint = lines[1:] in ([], ["Try 'tarvolin --help'."])
        check(done.returncode == 2 and hint and named in lines[0],
              "%r: exit %d, %r" % (arguments, done.returncode, lines))
        check(not os.path.exists(out), "%r wrote %s" % (arguments, out))
    done = run(program, "--seeds", "1-3", "--turns", "5", "--out", out, cwd=scratch)
    check(done.returncode == 2 and b"--headless" in done.stderr, repr(done.stderr))


@CASES.case(needs=("tmux",), name="progress")
def test_progress_line_in_a_terminal(program, scratch):
    """In a real terminal the progress line is redrawn in place and left at its last state."""
    if shutil.which("tmux") is None:
        print("tmux is missing (Debian package tmux)")
        sys.exit(77)
    session = "tarvolin-progress-%d" % os.getpid()
    out = os.path.join(scratch, "progress")
    command = "%s --headless --seeds 1-200 --turns 300 --out %s --files summary --jobs 1; " \
              "echo done; sleep 30" % (program, out)
    subprocess.run(["tmux", "-L", session, "new-session", "-d", "-s", session, "-x", "120",
                    "-y", "20", command], check=True)
    try:
        screen = ""
        deadline = time.time() + 400
        while "done" not in screen and time.time() < deadline:
            time.sleep(0.2)
            screen = subprocess.run(["tmux", "-L", session, "capture-pane", "-p", "-t", session],
                                    capture_output=True, text=True, check=True).stdout
        lines = screen.splitlines()
        check(any(line.startswith("200 of 200 runs, ") and line.endswith(" s left")
                  for line in lines), "no progress line: %r" % lines)
        check(any(line.startswith("tarvolin: 200 runs in ") for line in lines), repr(lines))
    finally:
        subprocess.run(["tmux", "-L", session, "kill-server"], capture_output=True)


SWEEP = ["--vary", "food_per_turn=0-20/20", "--vary=max_age=45,90"]
SWEEP_POINTS = [(food, age) for food in (0, 20) for age in (45, 90)]


@CASES.case(name="sweeps")
def test_sweeps(program, scratch):
    """A sweep over two rules: each run's folder is the single run with those rules set, the
    summary has the rules' columns before the seed, sorted by point and seed, the report a line
    per point, and the folder is the same whatever the jobs and after an interruption."""
    seeds = "3,1,2"
    folders = {}
    for jobs in ("1", "4", "16"):
        folders[jobs] = os.path.join(scratch, "sweep-" + jobs)
        done = run(program, "--headless", "--seeds", seeds, "--turns", TURNS, "--out",
                   folders[jobs], "--jobs", jobs, *SWEEP)
        check(done.returncode == 0, repr(done.stderr))
    check(same_tree(folders["1"], folders["4"]), "4 jobs give another sweep than 1")
    check(same_tree(folders["1"], folders["16"]), "16 jobs give another sweep than 1")
    report = done.stderr.decode().splitlines()
    check(len(report) == 1 + len(SWEEP_POINTS), "the report: %r" % report)
    for line, (food, age) in zip(report[1:], SWEEP_POINTS):
        check(line.startswith("tarvolin: food_per_turn=%d max_age=%d: 3 runs, 1 " % (food, age)),
              "the report's line %r" % line)
    for food, age in SWEEP_POINTS:
        for seed in (1, 2, 3):
            alone = os.path.join(scratch, "single-%d-%d-%d" % (food, age, seed))
            single_run(program, alone, seed, ["--set", "food_per_turn=%d" % food,
                                              "--set=max_age=%d" % age], None)
            run_folder = os.path.join(folders["1"], "food_per_turn=%d" % food, "max_age=%d" % age,
                                      "seed-%d" % seed)
            check(same_tree(alone, run_folder), "%s is not its single run" % run_folder)
    with open(os.path.join(folders["1"], "summary.csv")) as summary:
        rows = summary.read().splitlines()
    check(rows[0] == "food_per_turn,max_age,seed,turns,living_1,living_2,peak_1,peak_2,"
                     "births_1,births_2,last_turn_1,last_turn_2,outcome", rows[0])
    check([tuple(row.split(",")[:3]) for row in rows[1:]] ==
          [(str(food), str(age), str(seed)) for food, age in SWEEP_POINTS for seed in (1, 2, 3)],
          "the rows are not sorted by point and seed: %r" % rows)
    check(len(set(row.split(",", 3)[3] for row in rows[1:])) > 1, "every point ran the same")

    out = os.path.join(scratch, "sweep-interrupted")
    started = subprocess.Popen([program, "--headless", "--seeds", "1-40", "--turns", TURNS,
                                "--out", out, "--jobs", "2", *SWEEP], stderr=subprocess.DEVNULL,
                               start_new_session=True)
    first = os.path.join(out, "food_per_turn=0", "max_age=90", "seed-5")
    while not os.path.exists(first) and started.poll() is None:
        time.sleep(0.01)
    started.send_signal(signal.SIGTERM)
    check(started.wait(timeout=600) == -signal.SIGTERM, "not ended by SIGTERM")
    done = run(program, "--headless", "--seeds", "1-40", "--turns", TURNS, "--out", out,
               "--jobs", "3", *SWEEP)
    check(done.returncode == 0, repr(done.stderr))
    whole = os.path.join(scratch, "sweep-whole")
    done = run(program, "--headless", "--seeds", "1-40", "--turns", TURNS, "--out", whole, *SWEEP)
    check(done.returncode == 0, repr(done.stderr))
    check(same_tree(whole, out), "the resumed sweep differs from the uninterrupted one")


def folder_state(top):
    """Every name below the folder with its bytes and its time of change."""
    state = {}
    for folder, names, files in os.walk(top):
        for name in names + files:
            path = os.path.join(folder, name)
            state[os.path.relpath(path, top)] = (
                os.stat(path).st_mtime_ns,
                open(path, "rb").read() if os.path.isfile(path) else None)
    return state


@CASES.case(name="record")
def test_record(program, scratch):
    """The record of an experiment is written before its runs; the same command resumes, and any
    other experiment in the folder is refused with the first difference, nothing touched."""
    map_path = os.path.join(scratch, "crowded.txt")
    crowded_map(map_path)
    other_map = os.path.join(scratch, "other.txt")
    with open(other_map, "wb") as other:
        other.write(open(map_path, "rb").read().replace(b"m", b".", 3))
    out = os.path.join(scratch, "exp")
    made = ["--headless", "--seeds", "1-5", "--turns", "60", "--out", out, "--map", map_path,
            "--vary", "food_per_turn=2,4", "--set", "max_age=60", "--stop-when", "extinct"]
    done = run(program, *made, "--jobs", "2")
    check(done.returncode == 0, repr(done.stderr))
    record = json.load(open(os.path.join(out, "experiment.json")))
    check(record["seeds"] == "1-5" and record["turns"] == 60 and record["stop_when"] == "extinct"
          and record["files"] == "all" and record["shard"] == "0/1"
          and record["map"]["path"] == map_path
          and record["map"]["sha256"] == hashlib.sha256(open(map_path, "rb").read()).hexdigest()
          and record["rules"]["max_age"] == 60 and record["rules"]["food_per_turn"] == 2
          and record["varied"] == [{"name": "food_per_turn", "values": [2, 4]}]
          and record["program"] == "tarvolin" and "--jobs" not in record["command_line"]
          and re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", record["started"]),
          "the record: %r" % record)
    again = run(program, *made, "--jobs", "3")
    check(again.returncode == 0 and b"10 runs" in again.stderr, repr(again.stderr))

    def changed(option, value):
        arguments = list(made)
        if option in arguments:
            arguments[arguments.index(option) + 1] = value
        else:
            arguments += [option, value]
        return arguments
    shown = out + "/"
    cases = [
        (changed("--turns", "600"), "with --turns 60, not 600"),
        (changed("--seeds", "3-8"), "with --seeds 1-5, not 3-8"),
        (changed("--seeds", "1-3"), "with --seeds 1-5, not 1-3"),
        (changed("--set", "max_age=61"), "with max_age 60, not 61"),
        (changed("--vary", "food_per_turn=2,5"),
         "with --vary food_per_turn=2,4, not --vary food_per_turn=2,5"),
        (made + ["--vary", "upkeep=1,2"],
         "with --vary food_per_turn=2,4, not --vary food_per_turn=2,4 --vary upkeep=1,2"),
        # The same rules, given by an empty rules file besides: the same experiment.
        (made + ["--rules", os.devnull], None),
        (changed("--map", other_map), "with the map of SHA-256 "),
        (changed("--stop-when", "decided"), "with --stop-when extinct, not --stop-when decided"),
        (made + ["--files", "summary"], "with --files all, not summary"),
        (made + ["--shard", "1/2"], "with --shard 0/1, not 1/2"),
    ]
    for arguments, difference in cases:
        before = folder_state(out)
        done = run(program, *arguments)
        if difference is None:
            check(done.returncode == 0, "%r: %r" % (arguments, done.stderr))
            continue
        lines = done.stderr.decode().splitlines()
        check(done.returncode == 2 and len(lines) == 1 and
              lines[0].startswith("tarvolin: %s was made %s" % (shown, difference)),
              "%s: %d %r" % (difference, done.returncode, lines))
        check(folder_state(out) == before, "%s: the folder changed" % difference)

    unrecorded = os.path.join(scratch, "unrecorded")
    os.makedirs(os.path.join(unrecorded, "seed-1"))
    before = folder_state(unrecorded)
    done = run(program, "--headless", "--seeds", "1-2", "--turns", "5", "--out", unrecorded)
    check(done.returncode == 2 and b"no record" in done.stderr, repr(done.stderr))
    check(folder_state(unrecorded) == before, "the folder without a record changed")


@CASES.case(name="join")
def test_join(program, scratch):
    """--join makes of an experiment's shards the summary and record of the whole; anything that
    is not one experiment's every shard once is refused, naming the shard and the problem."""
    base = ["--headless", "--seeds", "1-20", "--turns", "120", "--files", "summary",
            "--vary", "food_per_turn=2,8"]
    whole = os.path.join(scratch, "whole")
    check(run(program, *base, "--out", whole).returncode == 0, "the whole experiment failed")
    shards = []
    for index in range(3):
        shards.append(os.path.join(scratch, "shard-%d" % index))
        done = run(program, *base, "--out", shards[-1], "--shard", "%d/3" % index, "--jobs", "2")
        check(done.returncode == 0, repr(done.stderr))
    other = os.path.join(scratch, "other")
    run(program, *base, "--out", other, "--shard", "1/3", "--set", "max_age=50")
    cut = os.path.join(scratch, "cut")
    shutil.copytree(shards[2], cut)
    with open(os.path.join(cut, "summary.csv")) as summary:
        rows = summary.read().splitlines()
    with open(os.path.join(cut, "summary.csv"), "w") as summary:
        summary.write("\n".join(rows[:-1]) + "\n")
    # A shard whose last run is one of shard 0's instead.
    doubled = os.path.join(scratch, "doubled")
    shutil.copytree(shards[2], doubled)
    with open(os.path.join(doubled, "summary.csv"), "w") as summary:
        summary.write("\n".join(rows[:-1]) + "\n")
        summary.write(open(os.path.join(shards[0], "summary.csv")).read().splitlines()[1] + "\n")
    joined = os.path.join(scratch, "joined")
    for order in (shards, shards[::-1]):
        done = run(program, "--join", joined, *order)
        check(done.returncode == 0 and done.stderr == b"", repr(done.stderr))
        check(open(os.path.join(joined, "summary.csv"), "rb").read() ==
              open(os.path.join(whole, "summary.csv"), "rb").read(),
              "the joined summary is not the whole experiment's")
        check(experiment_files(joined) == experiment_files(whole),
              "the joined record is not the whole experiment's")
    cases = [
        ([shards[0], shards[1]], "shard 2/3 is missing"),
        ([shards[0], shards[1], shards[1], shards[2]], "are both shard 1/3"),
        ([shards[0], other, shards[2]], "is another experiment than"),
        ([shards[0], shards[1], cut], "holds 11 of its 12 runs"),
        ([shards[0], shards[1], doubled], "is in both"),
        ([shards[0], shards[1], whole], "of another number of shards"),
        ([shards[0], shards[1], os.path.join(scratch, "none")], "holds no record"),
    ]
    for folders, problem in cases:
        out = os.path.join(scratch, "refused")
        done = run(program, "--join", out, *folders)
        lines = done.stderr.decode().splitlines()
        check(done.returncode == 2 and len(lines) == 1 and problem in lines[0],
              "%s: %d %r" % (problem, done.returncode, lines))
        check(not os.path.exists(out), "%s: a refused join wrote %s" % (problem, out))
    done = run(program, "--join", joined, *shards, "--jobs", "2")
    check(done.returncode == 2 and b"--join takes only" in done.stderr, repr(done.stderr))




def run_case(case, arguments):
    program, = arguments
    with tempfile.TemporaryDirectory(prefix="tarvolin-experiments-") as scratch:
        case(os.path.abspath(program), scratch)


if __name__ == "__main__":
    CASES.main(run_case)
