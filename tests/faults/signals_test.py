#!/usr/bin/env python3
"""SIGINT, SIGTERM and SIGHUP in the middle of a headless run. The turn log must hold every
turn that was separated before the signal, whole: it ends exactly with the separator, has no
partial record, and is byte for byte what an undisturbed run of as many turns writes. SIGINT is
the keyboard break (exit code 255); SIGTERM and SIGHUP end the program the default way (killed
by the signal: exit status 143 and 129). Usage: signals_test.py PATH_TO_TARVOLIN [--sanitized]
"""
import signal
import subprocess
import time
import unittest

import fault_run
from fault_run import LOG_NAME, MAP_NAME

SEED = 32
# A hang-up (the terminal closed) ends the program as SIGTERM does.
EXPECTED_EXIT = {signal.SIGINT: 255, signal.SIGTERM: -signal.SIGTERM,
                 signal.SIGHUP: -signal.SIGHUP}


class SignalMidRun(unittest.TestCase):
    def interrupted_log(self, given_map, signal_number, turns_before, lag):
        with fault_run.scratch() as folder:
            fault_run.write(folder, MAP_NAME, given_map)
            process = subprocess.Popen(fault_run.arguments(10 ** 9, SEED, delay=5), cwd=folder,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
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
            self.assertEqual(process.returncode, EXPECTED_EXIT[signal_number], errors)
            self.assertEqual(fault_run.read(folder, MAP_NAME), given_map)
            return fault_run.read(folder, LOG_NAME)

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
                for signal_number in EXPECTED_EXIT
                for map_name, given_map, waits in maps
                for turns_before, lag in waits]
        for signal_number, map_name, given_map, turns_before, lag in runs:
            with self.subTest(signal_number.name, map=map_name, turns_before=turns_before,
                              lag=lag):
                log = self.interrupted_log(given_map, signal_number, turns_before, lag)
                self.assertTrue(log.endswith(fault_run.SEPARATOR), log[-200:])
                self.assertRegex(log, fault_run.WHOLE_TURNS)
                turns = fault_run.count_turns(log)
                self.assertGreaterEqual(turns, turns_before)
                self.assertEqual(log, fault_run.reference_log(given_map, SEED, turns))

if __name__ == "__main__":
    unittest.main(argv=fault_run.take_arguments())
