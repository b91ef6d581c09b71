#!/usr/bin/env python3
"""The turn log "zazn.txt" cannot be created or written, the map file cannot be saved, and the
headless survivors listing cannot be written.

Each run must end with the run-time error report on standard error and its number as the exit
code, and must leave "mapa.txt" as it was, or, when it was missing, the whole generated map (no
map at all where none can be created; only what was written up to the failure where the disk
fills up while it is saved). Usage:
log_file_faults_test.py PATH_TO_TARVOLIN [--sanitized]
"""
import os
import resource
import signal
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import fault_run  # noqa: E402
from fault_run import CREATING, LOG_NAME, MAP_NAME, WRITING  # noqa: E402

SEED = 32


def log_is_a_folder(folder):
    os.mkdir(os.path.join(folder, LOG_NAME))


def log_links_into_a_missing_folder(folder):
    os.symlink("missing/" + LOG_NAME, os.path.join(folder, LOG_NAME))


def log_is_on_a_full_file_system(folder):
    os.symlink("/dev/full", os.path.join(folder, LOG_NAME))


# What stands in the log's way, the error number and the operation in the report.
CANNOT_CREATE = [
    ("a folder named zazn.txt", log_is_a_folder, 5, CREATING),
    ("a link into a missing folder", log_links_into_a_missing_folder, 3, CREATING),
    ("a full file system (/dev/full)", log_is_on_a_full_file_system, 101, WRITING),
]


def file_size_limit(size):
    """`ulimit -f`: a write past the size raises SIGXFSZ, whose default ends the process; the
    program ignores it, so the write fails with EFBIG instead, as on a full disk."""
    def apply():
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
    return apply


class OutputFaults(unittest.TestCase):
    def assertStopped(self, done, number, operation):
        self.assertEqual(done.returncode, number, done.stderr)
        self.assertEqual(fault_run.report_of(done), (number, operation), done.stderr)
        self.assertEqual(done.stdout, b"", "no survivors listing after a fatal stop")

    def assertGeneratedMapSaved(self, folder):
        saved = fault_run.read(folder, MAP_NAME)
        self.assertEqual(fault_run.whole_map_problems(saved), [])
        self.assertEqual(saved, fault_run.generated_map(SEED))

    def test_log_that_cannot_be_created_or_written(self):
        given_map = fault_run.crowded_map(1)
        for name, make_fault, number, operation in CANNOT_CREATE:
            for map_present in (True, False):
                with self.subTest(name, map_present=map_present), fault_run.scratch() as folder:
                    if map_present:
                        fault_run.write(folder, MAP_NAME, given_map)
                    make_fault(folder)
                    done = fault_run.run(folder, 5, SEED)
                    self.assertStopped(done, number, operation)
                    if map_present:
                        self.assertEqual(fault_run.read(folder, MAP_NAME), given_map)
                    else:
                        self.assertGeneratedMapSaved(folder)

    def test_read_only_folder(self):
        given_map = fault_run.crowded_map(2)
        earlier_log = b"druh: 1poloha: 2:2 cil:0:0 vule:0 vzdalenost:0 samicka: 0 vek:9 energie9" \
                      b" odstup:00000000\r\n" + fault_run.SEPARATOR
        # The files the folder holds before the run; each must be left as it was.
        for files in ({}, {MAP_NAME: given_map}, {MAP_NAME: given_map, LOG_NAME: earlier_log}):
            with self.subTest(sorted(files)), fault_run.scratch() as folder:
                for name, data in files.items():
                    fault_run.write(folder, name, data)
                options, why_not = fault_run.as_nobody(folder)
                if why_not:
                    self.skipTest(why_not)
                done = fault_run.run(folder, 5, SEED, **options)
                self.assertStopped(done, 5, CREATING)
                self.assertEqual(sorted(os.listdir(folder)), sorted(files))
                for name, data in files.items():
                    self.assertEqual(fault_run.read(folder, name), data, name)

    def test_survivors_listing_cannot_be_written(self):
        # After 5 turns the crowded map still has ants, so the headless listing has lines.
        given_map = fault_run.crowded_map(4)
        with fault_run.scratch() as folder, open("/dev/full", "wb") as full:
            fault_run.write(folder, MAP_NAME, given_map)
            done = subprocess.run(fault_run.arguments(5, SEED), cwd=folder, stdout=full,
                                  stderr=subprocess.PIPE, timeout=fault_run.RUN_TIMEOUT)
            self.assertEqual(done.returncode, 101, done.stderr)
            self.assertEqual(fault_run.report_of(done), (101, "0000"), done.stderr)
            self.assertEqual(fault_run.read(folder, MAP_NAME), given_map)
            # The log was closed before the listing, so it holds every turn.
            log = fault_run.read(folder, LOG_NAME)
        self.assertEqual(fault_run.count_turns(log), 5)
        self.assertRegex(log, fault_run.WHOLE_TURNS)

    def test_disk_fills_up_part_way_through_the_run(self):
        given_map = fault_run.generated_map(SEED)
        limit = 50000
        with fault_run.scratch() as folder:
            fault_run.write(folder, MAP_NAME, given_map)
            done = fault_run.run(folder, 1000, SEED, preexec_fn=file_size_limit(limit))
            self.assertStopped(done, 101, WRITING)
            self.assertEqual(fault_run.read(folder, MAP_NAME), given_map)
            log = fault_run.read(folder, LOG_NAME)
        self.assertLessEqual(len(log), limit)
        self.assertGreater(fault_run.count_turns(log), 1, "turns logged before the disk filled")
        # The turn that did not fit is taken back: the log ends on a whole turn.
        self.assertRegex(log, fault_run.WHOLE_TURNS)
        # What reached the disk is exactly what an undisturbed run writes first.
        reference = fault_run.reference_log(given_map, SEED, fault_run.count_turns(log) + 1)
        self.assertEqual(log, reference[:len(log)])

    def test_disk_fills_up_while_the_map_is_saved(self):
        limit = 1000
        with fault_run.scratch() as folder:
            done = fault_run.run(folder, 5, SEED, preexec_fn=file_size_limit(limit))
            self.assertStopped(done, 101, WRITING)
            # No half map is left for the next run to read as a different world.
            self.assertFalse(os.path.exists(os.path.join(folder, MAP_NAME)))
            self.assertFalse(os.path.exists(os.path.join(folder, LOG_NAME)))
            again = fault_run.run(folder, 5, SEED)
            self.assertEqual(again.returncode, 0, again.stderr)
            self.assertEqual(fault_run.read(folder, MAP_NAME), fault_run.generated_map(SEED))


if __name__ == "__main__":
    unittest.main(argv=fault_run.take_arguments())
