#!/usr/bin/env python3
"""Experiments under faults: every fault gives exactly one report, however many jobs meet it at
once; every signal ends an experiment as SIGTERM does, with its summary written; the rows read
back on a resume are taken only when the program could have written them; and every name the
programs print reaches the terminal as text, never as a control sequence.
Usage: experiment_faults_test.py PATH_TO_TARVOLIN PATH_TO_TARVOLIN_STATS [--sanitized]
                                 [unittest options]
"""
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from tarvolin_formats import REPORT, experiment_files  # noqa: E402

PROGRAM = None
STATS = None
SANITIZED = False
TURNS = "300"
SEEDS = "1-60"
JOBS = (1, 2, 15, 64)
TRIES = 20


def run(arguments, cwd=None, limits=(), **options):
    def set_limits():
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        for limit, value in limits:
            resource.setrlimit(limit, (value, value))
    return subprocess.run(arguments, cwd=cwd, capture_output=True, timeout=600,
                          preexec_fn=set_limits, **options)


def experiment(out, *extra, seeds=SEEDS, jobs=2, turns=TURNS, **options):
    return run([PROGRAM, "--headless", "--seeds", seeds, "--turns", turns, "--out", out,
                "--jobs", str(jobs), *extra], **options)


def same_tree(left, right):
    """Whether both folders hold the same experiment: the same names with the same bytes below
    them, the records aside from when and by what command line they were made."""
    return experiment_files(left) == experiment_files(right)


def in_progress(name):
    """Whether a name in an experiment's folder is that of runs in progress: a worker's folder
    of them, or a run's own as older starts made it."""
    return name.startswith(".worker-") or name.endswith(".partial")


def one_report(case, done, reason):
    """Exactly one run-time error report, the process's exit code its number."""
    lines = done.stderr.decode(errors="replace").splitlines()
    case.assertEqual(len(lines), 2, lines)
    found = REPORT.fullmatch(lines[0])
    case.assertIsNotNone(found, lines)
    case.assertEqual(done.returncode, int(found.group(1)), lines)
    case.assertTrue(lines[1].endswith(": " + reason), lines)


class Scratch(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="tarvolin-experiment-faults-")

    def tearDown(self):
        subprocess.run(["umount", "-q", os.path.join(self.scratch, "disk")],
                       capture_output=True)
        shutil.rmtree(self.scratch)

    def reference(self, seeds=SEEDS):
        out = os.path.join(self.scratch, "reference")
        if not os.path.exists(out):
            done = experiment(out, seeds=seeds)
            self.assertEqual(done.returncode, 0, done.stderr)
        return out


class FaultsInExperiments(Scratch):
    """A fault in any worker is the fatal stop of the whole process with the first fault's
    report: on a full disk, with too few descriptors, past the file-size limit, without memory
    for the threads."""

    def each_jobs_and_try(self, limits_of_jobs, out, reason, jobs_tried=JOBS,
                          may_end_whole=lambda jobs: False):
        """Every try with each number of jobs ends with the one report, but where
        `may_end_whole(jobs)` says that the fault is met only by chance: a try may then end
        whole, with every run in the summary, and at least one try must meet it."""
        for jobs in jobs_tried:
            reports = 0
            for attempt in range(TRIES):
                with self.subTest(jobs=jobs, attempt=attempt):
                    shutil.rmtree(out, ignore_errors=True)
                    done = experiment(out, seeds="1-200", turns="600", jobs=jobs,
                                      limits=limits_of_jobs(jobs))
                    if done.returncode == 0 and may_end_whole(jobs):
                        with open(os.path.join(out, "summary.csv")) as summary:
                            self.assertEqual(len(summary.read().splitlines()), 1 + 200)
                        continue
                    one_report(self, done, reason)
                    reports += 1
            with self.subTest(jobs=jobs):
                self.assertGreater(reports, 0, "no try met the fault")

    def test_a_full_disk(self):
        disk = os.path.join(self.scratch, "disk")
        os.mkdir(disk)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", disk],
                                 capture_output=True)
        if mounted.returncode != 0:
            self.skipTest("a small file system cannot be mounted: %r" % mounted.stderr)
        self.each_jobs_and_try(lambda jobs: (), os.path.join(disk, "e"),
                               "No space left on device")

    def test_too_few_descriptors(self):
        # Beside standard input, output and error: the folder's lock and the journal, then one
        # file open at a time per run; one job meets the limit at the summary it reads back.
        # Many jobs meet it only while more runs than the descriptors left are under way at once,
        # which a run shorter than the start of all the threads leaves to chance: few are left,
        # and on a busy machine a try may still start its threads too late to meet the limit.
        descriptors = {1: 5, 2: 6, 15: 9, 64: 9}
        # The sanitizers test whether memory can be read through a pipe of their own, at a
        # thread's start and in the checks of a virtual call: with the descriptors all taken,
        # they report faults that are not there. The build without them runs every case.
        if SANITIZED:
            self.skipTest("the sanitizers' own checks need descriptors the limit takes away")
        self.each_jobs_and_try(lambda jobs: ((resource.RLIMIT_NOFILE, descriptors[jobs]),),
                               os.path.join(self.scratch, "e"), "Too many open files", JOBS,
                               may_end_whole=lambda jobs: jobs > 1)

    def test_past_the_file_size_limit(self):
        # SIGXFSZ does not end the process: the write fails, and that is the report.
        done = experiment(os.path.join(self.scratch, "e"), seeds="1-200", turns="600", jobs=15,
                          limits=((resource.RLIMIT_FSIZE, 200 * 1024),))
        one_report(self, done, "File too large")

    def test_no_memory_for_the_threads(self):
        if SANITIZED:
            self.skipTest("a sanitizer reserves more address space than the limit")
        done = experiment(os.path.join(self.scratch, "e"), seeds="1-200", jobs=15,
                          limits=((resource.RLIMIT_AS, 100_000 * 1024),))
        self.assertEqual(done.returncode, 203, done.stderr)
        one_report(self, done, "Resource temporarily unavailable")

    def test_a_huge_map_is_read_no_further_than_its_cells(self):
        """The map's 49 lines, then 300 MB that no row reaches: read in pieces, never held."""
        given = os.path.join(self.scratch, "huge-map.txt")
        with open(given, "wb") as out:
            out.write(("z" * 79 + "\r\n").encode() * 49)
            out.truncate(300 * 1024 * 1024)
        with subprocess.Popen([PROGRAM, "--headless", "--seeds", "1-4", "--turns", "20",
                               "--out", os.path.join(self.scratch, "e"), "--map", given,
                               "--files", "summary"], stderr=subprocess.PIPE) as started:
            errors = started.stderr.read()
            _, status, usage = os.wait4(started.pid, 0)
            started.returncode = os.waitstatus_to_exitcode(status)
        self.assertEqual(started.returncode, 0, errors)
        if not SANITIZED:
            self.assertLess(usage.ru_maxrss, 64 * 1024, "kilobytes at the peak")

    def test_each_run_holds_the_map_as_given(self):
        given = os.path.join(self.scratch, "long-map.txt")
        with open(given, "wb") as out:
            out.write(("zmj" * 26 + "z\n").encode() * 49 + b"after the map" * 1000)
        out = os.path.join(self.scratch, "e")
        done = experiment(out, "--map", given, seeds="1-3")
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(given, "rb") as original:
            bytes_given = original.read()
        for seed in (1, 2, 3):
            with open(os.path.join(out, "seed-%d" % seed, "mapa.txt"), "rb") as copy:
                self.assertEqual(copy.read(), bytes_given)

    def test_bad_out_and_repeated_seeds_are_refused_with_one_line(self):
        dangling = os.path.join(self.scratch, "dangling")
        os.symlink(os.path.join(self.scratch, "nowhere"), dangling)
        loop = os.path.join(self.scratch, "loop")
        os.symlink(loop, loop)
        cases = [
            ("a dangling link", [dangling], "leads nowhere"),
            ("a folder under a dangling link", [os.path.join(dangling, "e")], "leads nowhere"),
            ("a loop of links", [loop], "symbolic links"),
            ("a name over NAME_MAX", [os.path.join(self.scratch, "n" * 256)], "too long"),
            ("a seed four times", [os.path.join(self.scratch, "e"), "--seeds", "5,5,5,5",
                                   "--jobs", "8"], "seed 5 more than once"),
            ("a range twice", [os.path.join(self.scratch, "e"), "--seeds", "1-30,1-30"],
             "seed 1 more than once"),
        ]
        for what, (out, *extra), named in cases:
            with self.subTest(what):
                arguments = [PROGRAM, "--headless", "--turns", "5", "--out", out]
                if "--seeds" not in extra:
                    arguments += ["--seeds", "1-3"]
                done = run(arguments + extra, cwd=self.scratch)
                lines = done.stderr.decode().splitlines()
                self.assertEqual(done.returncode, 2, lines)
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(named, lines[0])
                self.assertFalse(os.path.exists(os.path.join(self.scratch, "e")))
                self.assertFalse(os.path.exists(os.path.join(self.scratch, "nowhere")))


ENDING_SIGNALS = [
    signal.SIGHUP, signal.SIGTERM, signal.SIGINT, signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2,
    signal.SIGPIPE, signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF, signal.SIGXCPU,
    signal.SIGIO, signal.SIGPWR, signal.SIGSYS, signal.SIGTRAP, signal.SIGSEGV, signal.SIGBUS,
    signal.SIGFPE, signal.SIGILL, signal.SIGABRT, signal.SIGRTMIN, signal.SIGRTMAX]


class SignalsInExperiments(Scratch):
    """Any signal that would end the process stops the runs in progress at the end of a turn,
    removes them, writes the summary and ends the process by that signal; the same command then
    resumes to the folder of an uninterrupted experiment."""

    def interrupted(self, signal_number, ignored=()):
        out = os.path.join(self.scratch, "interrupted-%d" % signal_number)

        def prepare():
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            for number in ignored:
                signal.signal(number, signal.SIG_IGN)
        started = subprocess.Popen([PROGRAM, "--headless", "--seeds", "1-600", "--turns", TURNS,
                                    "--out", out, "--jobs", "2"], stderr=subprocess.PIPE,
                                   preexec_fn=prepare, start_new_session=True)
        while not os.path.exists(os.path.join(out, "seed-20")) and started.poll() is None:
            time.sleep(0.005)
        started.send_signal(signal_number)
        _, errors = started.communicate(timeout=600)
        return out, started.returncode, errors

    def test_every_ending_signal_stops_as_sigterm_does(self):
        whole = os.path.join(self.scratch, "whole")
        self.assertEqual(experiment(whole, seeds="1-600").returncode, 0)
        for signal_number in ENDING_SIGNALS:
            with self.subTest(signal.Signals(signal_number).name):
                out, returncode, errors = self.interrupted(signal_number)
                self.assertEqual(returncode, -signal_number, errors)
                self.assertEqual(errors, b"")
                names = os.listdir(out)
                self.assertFalse([name for name in names if in_progress(name)], names)
                with open(os.path.join(out, "summary.csv")) as summary:
                    rows = summary.read().splitlines()[1:]
                runs = sorted(int(name[5:]) for name in names if name.startswith("seed-"))
                self.assertEqual([int(row.split(",")[0]) for row in rows], runs)
                self.assertLess(len(runs), 600)
                done = experiment(out, seeds="1-600", jobs=3)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertTrue(same_tree(whole, out), "the resumed experiment differs")

    def test_sigxfsz_and_signals_ignored_at_the_start_leave_it_running(self):
        for signal_number, ignored in [(signal.SIGXFSZ, ()), (signal.SIGHUP, (signal.SIGHUP,)),
                                       (signal.SIGTERM, (signal.SIGTERM,))]:
            with self.subTest(signal.Signals(signal_number).name, ignored=bool(ignored)):
                out, returncode, errors = self.interrupted(signal_number, ignored)
                self.assertEqual(returncode, 0, errors)
                self.assertTrue(errors.startswith(b"tarvolin: 600 runs in "), errors)


class JournalRows(Scratch):
    """A resume takes back a row of summary.csv or of its journal only when the program could
    have written it; the seed of any other row is run again, and the row never reaches the
    summary. What a killed start left behind goes."""

    BAD_ROWS = [
        ("a seed past every integer", "99999999999999999999,1"),
        ("letters", "3abc,GARBAGE"),
        ("no columns", "1,"),
        ("a seed past 32 bits, 1 modulo 2^32", "4294967297,x"),
        ("an outcome the counts do not give", "1,300,0,0,1,1,0,0,5,5,both"),
        ("a leading zero", "01,300,0,0,1,1,0,0,5,5,none"),
        ("a column too many", "1,300,0,0,1,1,0,0,5,5,none,1"),
    ]

    def resumed(self, where, bad_row):
        reference = self.reference()
        out = os.path.join(self.scratch, "resumed")
        shutil.rmtree(out, ignore_errors=True)
        shutil.copytree(reference, out)
        with open(os.path.join(out, "summary.csv")) as summary:
            lines = summary.read().splitlines(keepends=True)
        header, rows = lines[0], lines[1:]
        # Seed 1 was not finished: its folder and row are gone, and the bad row stands in.
        shutil.rmtree(os.path.join(out, "seed-1"))
        kept = [row for row in rows if not row.startswith("1,")]
        os.remove(os.path.join(out, "summary.csv"))
        files = {"summary.csv": header + "".join(kept[:20]),
                 "summary.journal": "".join(kept[20:])}
        files[where] += bad_row + "\n"
        for name, text in files.items():
            with open(os.path.join(out, name), "w") as written:
                written.write(text)
        done = experiment(out, jobs=3)
        self.assertEqual(done.returncode, 0, done.stderr)
        return reference, out

    def test_bad_rows_are_run_again_never_copied(self):
        for where in ("summary.csv", "summary.journal"):
            for what, bad_row in self.BAD_ROWS:
                with self.subTest(what, file=where):
                    reference, out = self.resumed(where, bad_row)
                    self.assertTrue(same_tree(reference, out), "the resumed experiment differs")

    def test_what_a_killed_start_left_goes(self):
        reference = self.reference()
        out = os.path.join(self.scratch, "left")
        shutil.copytree(reference, out)
        shutil.rmtree(os.path.join(out, "seed-7"))
        os.rename(os.path.join(out, "summary.csv"), os.path.join(out, "summary.csv.4242-0.tmp"))
        os.makedirs(os.path.join(out, ".seed-7.partial"))
        os.makedirs(os.path.join(out, ".seed-999.partial"))
        os.makedirs(os.path.join(out, ".worker-2", ".seed-8.partial"))
        done = experiment(out, jobs=3)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(same_tree(reference, out), sorted(os.listdir(out)))
        self.assertEqual(sorted(os.listdir(out)), sorted(os.listdir(reference)))


def shown_safely(case, text):
    """Text a terminal shows as it is: UTF-8, with no control character but the line end."""
    decoded = text.decode("utf-8")
    case.assertFalse(re.search("[\x00-\x09\x0b-\x1f\x7f-\x9f]", decoded), decoded)
    return decoded


class Names(Scratch):
    """Every name a program prints, in every message, is shown as text: a control character or
    a byte that is no UTF-8 in the $'...' quoting of the shell."""

    def test_names_in_messages(self):
        a_file = os.path.join(self.scratch, "file\x1b]2;PWNED\x07")
        with open(a_file, "w") as out:
            out.write("x")
        out = os.path.join(self.scratch, "e")
        cases = [
            ("--map with a line end", [PROGRAM, "--headless", "--turns", "5", "--seeds", "1",
                                       "--out", out, "--map", "a\nb"], 1, 2, "$'a\\nb'"),
            ("--out a file whose name sets the title",
             [PROGRAM, "--headless", "--turns", "5", "--seeds", "1", "--out", a_file], 1, 2,
             "file\\x1b]2;PWNED\\a'"),
            ("a seed list that clears the screen", [PROGRAM, "--headless", "--turns", "5",
                                                    "--seeds", "1\x1b[2J", "--out", out],
             2, 2, "$'1\\x1b[2J'"),
            ("an unknown option", [PROGRAM, "--x\x1b]2;PWNED\x07"], 2, 2,
             "$'--x\\x1b]2;PWNED\\a'"),
            ("a value that is no UTF-8", [PROGRAM, "--headless", "--turns", b"\xff"], 2, 2,
             "$'\\xff'"),
            ("a log that sets the title", [STATS, "x\x1b]2;PWNED\x07"], 1, 1,
             "$'x\\x1b]2;PWNED\\a': cannot open"),
            ("an option of the statistics", [STATS, "--jobs", b"\xff", "zazn.txt"], 2, 2,
             "$'\\xff'"),
            ("a chart over a folder with a line end",
             [STATS, "--svg", self.scratch + "/c\nd", "zazn.txt"], 1, 2, "/c\\nd': is a folder"),
        ]
        os.mkdir(os.path.join(self.scratch, "c\nd"))
        for what, arguments, lines, returncode, shown in cases:
            with self.subTest(what):
                done = run(arguments, cwd=self.scratch)
                text = shown_safely(self, done.stderr)
                self.assertEqual(done.returncode, returncode, text)
                self.assertEqual(len(text.splitlines()), lines, text)
                self.assertIn(shown, text)

    def test_names_in_a_run_time_error_report(self):
        out = os.path.join(self.scratch, "e\x1b]2;PWNED\x07")
        done = experiment(out, seeds="1-20", limits=((resource.RLIMIT_FSIZE, 4096),))
        text = shown_safely(self, done.stderr)
        self.assertEqual(done.returncode, 101, text)
        self.assertIn("e\\x1b]2;PWNED\\a/", text)
        self.assertIn("File too large", text)

    def test_names_in_the_chart(self):
        log = os.fsencode(os.path.join(self.scratch, "log")) + b"\xff\x1b[2J.txt"
        done = run([PROGRAM, "--headless", "--seed", "3", "--turns", "40"], cwd=self.scratch)
        self.assertEqual(done.returncode, 0, done.stderr)
        os.rename(os.path.join(self.scratch, "zazn.txt"), log)
        chart = os.path.join(self.scratch, "chart.svg")
        done = run([STATS, "--svg", chart, log], cwd=self.scratch)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(chart, "rb") as written:
            picture = written.read()
        shown_safely(self, picture)
        text = "".join(ElementTree.fromstring(picture).itertext())
        self.assertIn("log\\xff\\x1b[2J.txt'", text)

    def test_a_chart_under_the_longest_name(self):
        done = run([PROGRAM, "--headless", "--seed", "3", "--turns", "40"], cwd=self.scratch)
        self.assertEqual(done.returncode, 0, done.stderr)
        for length in (247, 251, 255):
            with self.subTest(length=length):
                chart = "c" * (length - 4) + ".svg"
                done = run([STATS, "--svg", chart, "zazn.txt"], cwd=self.scratch)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertTrue(os.path.isfile(os.path.join(self.scratch, chart)))


def main():
    global PROGRAM, STATS, SANITIZED
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROGRAM, STATS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    SANITIZED = "--sanitized" in sys.argv[3:]
    unittest.main(argv=[sys.argv[0]] + [a for a in sys.argv[3:] if a != "--sanitized"])


if __name__ == "__main__":
    main()
