#!/usr/bin/env python3
"""Memory over long runs, at exit and when it runs out. A headless run of 100 000 turns must peak
no higher than one of 10 000 turns, and must log every turn; a run that ends normally must leave
no leak, checked by LeakSanitizer when the program was built with the sanitizers and by valgrind
when it loads the system's C library; a run that runs out of memory, wherever that happens, stops with the run-time error
report 203. Usage: memory_test.py PATH_TO_TARVOLIN [--sanitized]
"""
import os
import resource
import shutil
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import fault_run  # noqa: E402
from fault_run import LOG_NAME, MAP_NAME  # noqa: E402

SEED = 32
SHORT_RUN = 10000
LONG_RUN = 100000
# More than a stray page or two of the allocator; a leak of one list node a turn, or a log that
# were never flushed, grows far more than this over the extra 90 000 turns.
ALLOWED_GROWTH_KB = 1024
LEAK_REPORT = b"LeakSanitizer"
GNU_TIME = "/usr/bin/time"


def peak_memory_kb(folder, turns):
    """Runs the program under GNU time and returns its exit code and its own peak resident
    memory. The kernel's figure for a child of this interpreter would include the interpreter's
    memory, copied into the child before the program replaced it."""
    measure = os.path.join(folder, "peak")
    done = subprocess.run([GNU_TIME, "-f", "%M", "-o", measure] + fault_run.arguments(turns, SEED),
                          cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          timeout=fault_run.RUN_TIMEOUT)
    with open(measure) as figure:
        return done.returncode, int(figure.read().split()[-1])


class LongRunMemory(unittest.TestCase):
    def test_peak_memory_does_not_grow_with_turns(self):
        self.assertTrue(os.access(GNU_TIME, os.X_OK), "needs GNU time (Debian package time)")
        # The crowded map starts with over a thousand ants, so the run allocates and releases
        # ants and nodes in bulk before the population dies out.
        given_map = fault_run.crowded_map(4)
        peaks = {}
        for turns in (SHORT_RUN, LONG_RUN):
            with fault_run.scratch() as folder:
                fault_run.write(folder, MAP_NAME, given_map)
                code, peaks[turns] = peak_memory_kb(folder, turns)
                self.assertEqual(code, 0)
                log = fault_run.read(folder, LOG_NAME)
                self.assertEqual(fault_run.count_turns(log), turns)
                self.assertTrue(log.endswith(fault_run.SEPARATOR))
        print("peak resident memory: %d KB after %d turns, %d KB after %d turns"
              % (peaks[SHORT_RUN], SHORT_RUN, peaks[LONG_RUN], LONG_RUN), file=sys.stderr)
        self.assertLessEqual(peaks[LONG_RUN], peaks[SHORT_RUN] + ALLOWED_GROWTH_KB, peaks)


def leak_check_command(turns):
    """The command that runs the program with a leak checker, or None when none is at hand."""
    if fault_run.sanitized:
        return fault_run.arguments(turns, SEED)
    valgrind = shutil.which("valgrind")
    if valgrind is None:
        return None
    kinds = "definite,indirect,possible"
    return [valgrind, "--quiet", "--leak-check=full", "--show-leak-kinds=" + kinds,
            "--errors-for-leak-kinds=" + kinds, "--error-exitcode=99"] \
        + fault_run.arguments(turns, SEED)


class LeakAtExit(unittest.TestCase):
    def test_normal_end_leaves_no_leak(self):
        # Ants still alive at the end, which the shutdown releases; and ants that died during the
        # run, which the turn cycle removed.
        runs = [("alive at the end", fault_run.crowded_map(6), 10),
                ("died during the run", fault_run.crowded_map(6), 60),
                ("generated map", None, 400)]
        environment = dict(os.environ)
        environment["ASAN_OPTIONS"] = "detect_leaks=1:" + environment.get("ASAN_OPTIONS", "")
        for name, given_map, turns in runs:
            command = leak_check_command(turns)
            if command is None:
                self.skipTest("neither a sanitizer build nor valgrind")
            with self.subTest(name), fault_run.scratch() as folder:
                if given_map is not None:
                    fault_run.write(folder, MAP_NAME, given_map)
                done = subprocess.run(command, cwd=folder, capture_output=True, env=environment,
                                      timeout=fault_run.RUN_TIMEOUT)
                self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))
                self.assertNotIn(LEAK_REPORT, done.stderr)
                self.assertEqual(fault_run.count_turns(fault_run.read(folder, LOG_NAME)), turns)


# Address-space limits from where the program no longer loads (a program linked whole loads under
# 3 MB) to where the whole run fits, so that memory runs out at every point of the start-up and
# of the first turns.
ADDRESS_SPACE_LIMITS = range(3000000, 12000000, 50000)
LOADER_FAILED = 127


class OutOfMemory(unittest.TestCase):
    def test_running_out_of_memory_anywhere_is_the_report_203(self):
        if fault_run.sanitized:
            self.skipTest("the sanitizers reserve more address space than any limit here allows")
        turns = 3
        all_ants = (b"m" * fault_run.COLUMNS + b"\r\n") * fault_run.ROWS
        outcomes = {}
        for limit in ADDRESS_SPACE_LIMITS:
            with self.subTest(limit=limit), fault_run.scratch() as folder:
                fault_run.write(folder, MAP_NAME, all_ants)
                done = fault_run.run(folder, turns, SEED, preexec_fn=address_space_limit(limit))
                outcomes.setdefault(done.returncode, []).append(limit)
                if done.returncode == LOADER_FAILED:
                    # The system's loader gave up before the program started.
                    self.assertNotIn(b"Runtime error", done.stderr)
                    continue
                log_path = os.path.join(folder, LOG_NAME)
                log = fault_run.read(folder, LOG_NAME) if os.path.exists(log_path) else b""
                self.assertRegex(log, fault_run.WHOLE_TURNS)
                if done.returncode == 0:
                    self.assertEqual(fault_run.count_turns(log), turns)
                    continue
                self.assertEqual(done.returncode, 203, done.stderr)
                # The seed line comes when memory ran out after the seed was drawn.
                self.assertRegex(done.stderr, rb"\ARuntime error 203 at 0007:0000\.\n"
                                 rb"memory: Out of memory\n(tarvolin: seed %d\n)?\Z" % SEED)
        print("exit codes by address-space limit: %r" % {code: (min(limits), max(limits))
                                                        for code, limits in outcomes.items()},
              file=sys.stderr)
        self.assertIn(203, outcomes, "memory never ran out between the loader and the run")
        self.assertIn(0, outcomes, "no limit let the run end")


def address_space_limit(size):
    def apply():
        resource.setrlimit(resource.RLIMIT_AS, (size, size))
    return apply


if __name__ == "__main__":
    unittest.main(argv=fault_run.take_arguments())
