#!/usr/bin/env python3
"""Signals in the middle of a headless run. The turn log must hold every turn that was separated
before the signal, whole: it ends exactly with the separator, has no partial record, and is byte
for byte what an undisturbed run of as many turns writes. Every signal whose default action ends
a process ends the program by that same signal, after the seed line; Ctrl-C (SIGINT) too, so
that a shell loop of runs stops. A signal ignored when the program starts (nohup) stays ignored.
Usage: signals_test.py PATH_TO_TARVOLIN [--sanitized]
"""
import os
import signal
import subprocess
import time
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import fault_run  # noqa: E402
from fault_run import LOG_NAME, MAP_NAME  # noqa: E402

SEED = 32
# The signals timed against every kind of turn below.
TIMED_SIGNALS = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP]
# Every other signal whose default action ends a process; each lands once, in the middle of a
# turn of the crowded map.
OTHER_ENDING_SIGNALS = [
    signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2, signal.SIGPIPE, signal.SIGALRM,
    signal.SIGVTALRM, signal.SIGPROF, signal.SIGXCPU, signal.SIGIO, signal.SIGPWR, signal.SIGSYS,
    signal.SIGTRAP, signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE, signal.SIGILL, signal.SIGABRT,
    signal.SIGRTMIN, signal.SIGRTMAX]


class SignalMidRun(unittest.TestCase):
    def interrupted_log(self, given_map, signal_number, turns_before, lag):
        with fault_run.scratch() as folder:
            fault_run.write(folder, MAP_NAME, given_map)
            process = subprocess.Popen(fault_run.arguments(10 ** 9, SEED, delay=5), cwd=folder,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                       preexec_fn=fault_run.without_core_file)
            try:
                running = fault_run.wait_for_turns(folder, turns_before, process)
                time.sleep(lag)
                process.send_signal(signal_number)
                _, errors = process.communicate(timeout=120)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.communicate()
            self.assertTrue(running, "the run did not reach %d turns" % turns_before)
            self.assertEqual(process.returncode, -signal_number, errors)
            self.assertEqual(errors, b"tarvolin: seed %d\n" % SEED)
            self.assertEqual(fault_run.read(folder, MAP_NAME), given_map)
            return fault_run.read(folder, LOG_NAME)

    def assertWholeTurns(self, log, given_map, turns_before):
        self.assertTrue(log.endswith(fault_run.SEPARATOR), log[-200:])
        self.assertRegex(log, fault_run.WHOLE_TURNS)
        turns = fault_run.count_turns(log)
        self.assertGreaterEqual(turns, turns_before)
        self.assertEqual(log, fault_run.reference_log(given_map, SEED, turns))

    def test_signal_keeps_every_whole_turn(self):
        # The maps, and when to send the signal: once the log holds so many turns, and then
        # after a lag in seconds. A turn is seen in the log as it ends, so without the lag the
        # signal lands in the pause. Ants on the generated map live for a few hundred turns, so
        # the signals land while there are ants to log. A map full of ants spends most of each
        # turn in the walk, so that there the lagged signals arrive with a turn half logged.
        all_ants = (b"m" * fault_run.COLUMNS + b"\r\n") * fault_run.ROWS
        maps = [("generated", fault_run.generated_map(SEED), [(1, 0), (25, 0.002), (120, 0)]),
                ("crowded", fault_run.crowded_map(5), [(1, 0.0055), (2, 0.006), (5, 0.0058)]),
                ("all ants", all_ants, [(1, 0.008), (3, 0), (4, 0.012), (12, 0.01)])]
        runs = [(signal_number, map_name, given_map, turns_before, lag)
                for signal_number in TIMED_SIGNALS
                for map_name, given_map, waits in maps
                for turns_before, lag in waits]
        for signal_number, map_name, given_map, turns_before, lag in runs:
            with self.subTest(signal_number.name, map=map_name, turns_before=turns_before,
                              lag=lag):
                log = self.interrupted_log(given_map, signal_number, turns_before, lag)
                self.assertWholeTurns(log, given_map, turns_before)

    def test_every_ending_signal_ends_the_run_by_itself(self):
        given_map = fault_run.crowded_map(5)
        for signal_number in OTHER_ENDING_SIGNALS:
            with self.subTest(signal.Signals(signal_number).name):
                log = self.interrupted_log(given_map, signal_number, 2, 0.006)
                self.assertWholeTurns(log, given_map, 2)


def ignoring(signal_numbers):
    def apply():
        for signal_number in signal_numbers:
            signal.signal(signal_number, signal.SIG_IGN)
    return apply


class IgnoredSignals(unittest.TestCase):
    def test_signals_ignored_at_the_start_stay_ignored(self):
        # How the program is started, and the signals sent to it part way through the run: nohup
        # ignores SIGHUP; a shell without job control starts a command with & ignoring SIGINT and
        # SIGQUIT.
        turns = 40
        given_map = fault_run.crowded_map(5)
        starts = [
            ("nohup", ["nohup"], {}, [signal.SIGHUP]),
            ("& in a script", ["sh", "-c", 'exec "$@" & wait', "sh"], {},
             [signal.SIGINT, signal.SIGQUIT]),
            ("every ending signal ignored", [], {"preexec_fn": ignoring(
                [signal.SIGTERM, signal.SIGUSR1, signal.SIGPIPE, signal.SIGALRM])},
             [signal.SIGTERM, signal.SIGUSR1, signal.SIGPIPE, signal.SIGALRM]),
        ]
        for name, prefix, options, sent in starts:
            with self.subTest(name), fault_run.scratch() as folder:
                fault_run.write(folder, MAP_NAME, given_map)
                process = subprocess.Popen(prefix + fault_run.arguments(turns, SEED, delay=10),
                                           cwd=folder, stdin=subprocess.DEVNULL,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                           **options)
                try:
                    running = fault_run.wait_for_turns(folder, 3, process)
                    program = fault_run.program_pid(process.pid)
                    for signal_number in sent:
                        os.kill(program, signal_number)
                    _, errors = process.communicate(timeout=120)
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.communicate()
                self.assertTrue(running)
                self.assertEqual(process.returncode, 0, errors)
                log = fault_run.read(folder, LOG_NAME)
                self.assertEqual(log, fault_run.reference_log(given_map, SEED, turns))

if __name__ == "__main__":
    unittest.main(argv=fault_run.take_arguments())
