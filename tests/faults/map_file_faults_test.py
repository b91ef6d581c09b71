#!/usr/bin/env python3
"""A "mapa.txt" that exists but cannot be read as a file: the program stops with the run-time
error report of the open and its number as the exit code, before it writes any file; it never
crashes, never generates a map over it, and whatever stood under that name is left as it was.
Only a name with nothing under it gets a generated map. Usage:
map_file_faults_test.py PATH_TO_TARVOLIN [--sanitized]
"""
import os
import resource
import stat
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import fault_run  # noqa: E402
from fault_run import LOG_NAME, MAP_NAME, READING  # noqa: E402

SEED = 7
TURNS = 20


def map_is_a_folder(folder):
    os.mkdir(os.path.join(folder, MAP_NAME))


def map_links_to_a_missing_file(folder):
    os.symlink("lost.txt", os.path.join(folder, MAP_NAME))


def map_links_into_a_missing_folder(folder):
    os.symlink("missing/" + MAP_NAME, os.path.join(folder, MAP_NAME))


def map_links_to_itself(folder):
    os.symlink(MAP_NAME, os.path.join(folder, MAP_NAME))


def map_is_a_pipe_without_a_writer(folder):
    os.mkfifo(os.path.join(folder, MAP_NAME))


def map_links_to_an_endless_device(folder):
    os.symlink("/dev/zero", os.path.join(folder, MAP_NAME))


# What stands under the map's name, and the report the run ends with. A link that leads nowhere
# still stands under the name: it is not replaced by a generated map.
CASES = [
    ("a folder named mapa.txt", map_is_a_folder, (5, READING)),
    ("a link to a missing file", map_links_to_a_missing_file, (2, READING)),
    ("a link into a missing folder", map_links_into_a_missing_folder, (2, READING)),
    ("a link to itself", map_links_to_itself, (100, READING)),
    # Reading may not wait for a writer that never comes, nor read a device that never ends.
    ("a pipe with no writer", map_is_a_pipe_without_a_writer, (5, READING)),
    ("a link to an endless device", map_links_to_an_endless_device, (5, READING)),
]


def entries(folder):
    """Each name in the folder with what it is: a link's target, a folder's listing, a file's
    bytes."""
    found = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.islink(path):
            found[name] = ("link", os.readlink(path))
        elif os.path.isdir(path):
            found[name] = ("folder", sorted(os.listdir(path)))
        elif stat.S_ISFIFO(os.stat(path).st_mode):
            found[name] = ("pipe",)
        else:
            found[name] = ("file", fault_run.read(folder, name))
    return found


class MapFileFaults(unittest.TestCase):
    def assertRanToTheEnd(self, done, folder):
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIsNone(fault_run.report_of(done))
        log = fault_run.read(folder, LOG_NAME)
        self.assertEqual(fault_run.count_turns(log), TURNS)
        self.assertRegex(log, fault_run.WHOLE_TURNS)

    def test_map_name_that_is_no_readable_file(self):
        for name, make_fault, report in CASES:
            with self.subTest(name), fault_run.scratch() as folder:
                make_fault(folder)
                before = entries(folder)
                done = fault_run.run(folder, TURNS, SEED)
                self.assertEqual(done.returncode, report[0], done.stderr)
                self.assertEqual(fault_run.report_of(done), report, done.stderr)
                self.assertEqual(entries(folder), before)

    def test_missing_map_is_generated_and_saved_whole(self):
        with fault_run.scratch() as folder:
            done = fault_run.run(folder, TURNS, SEED)
            self.assertRanToTheEnd(done, folder)
            self.assertEqual(fault_run.read(folder, MAP_NAME), fault_run.generated_map(SEED))
            self.assertEqual(sorted(os.listdir(folder)), [MAP_NAME, LOG_NAME])

    def test_generated_map_past_the_file_size_limit_leaves_no_map(self):
        # The map is written to a temporary file and renamed: a save cut short by ulimit -f
        # leaves neither a short mapa.txt, which the next run would read as another world, nor
        # the temporary file.
        def limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (2048, 2048))
        with fault_run.scratch() as folder:
            done = fault_run.run(folder, TURNS, SEED, preexec_fn=limit)
            self.assertEqual(done.returncode, 101, done.stderr)
            self.assertIn(b"File too large", done.stderr)
            self.assertEqual(os.listdir(folder), [])
            done = fault_run.run(folder, TURNS, SEED)
            self.assertRanToTheEnd(done, folder)
            self.assertEqual(fault_run.read(folder, MAP_NAME), fault_run.generated_map(SEED))

    def test_map_file_that_may_not_be_read(self):
        given_map = fault_run.crowded_map(3)
        with fault_run.scratch() as folder:
            fault_run.write(folder, MAP_NAME, given_map)
            os.chmod(os.path.join(folder, MAP_NAME), 0)
            options, why_not = fault_run.as_nobody(folder)
            if why_not:
                self.skipTest(why_not)
            done = fault_run.run(folder, TURNS, SEED, **options)
            # Unreadable: the run stops at the open, and the map is never written over.
            self.assertEqual(done.returncode, 5, done.stderr)
            self.assertEqual(fault_run.report_of(done), (5, READING), done.stderr)
            self.assertFalse(os.path.exists(os.path.join(folder, LOG_NAME)))
            os.chmod(os.path.join(folder, MAP_NAME), 0o644)
            self.assertEqual(fault_run.read(folder, MAP_NAME), given_map)


if __name__ == "__main__":
    unittest.main(argv=fault_run.take_arguments())
