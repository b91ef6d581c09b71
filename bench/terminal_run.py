#!/usr/bin/env python3
"""The interactive program in a pseudo terminal of 80 x 50: what reaches the terminal per turn,
and how much processor time it takes while it keeps the default pace.

  terminal_run.py output TARVOLIN MAP TURNS    --delay 0 --turns TURNS under strace: the write
                                               calls and bytes sent to the terminal per turn,
                                               and how often the whole screen was cleared
  terminal_run.py idle TARVOLIN MAP SECONDS    the default delay: the share of one core used
                                               over SECONDS, after a few seconds of warming up
  terminal_run.py compare OLD NEW MAP TURNS    --delay 0 --turns TURNS in both programs: whether
                                               NEW sends OLD's bytes once the window title's
                                               sequences are taken out of what both send

--columns N, anywhere, makes the terminal N columns wide (104 or more shows the side panel).
MAP is copied into a scratch folder as mapa.txt; "generate" lets the program make one. The seed
is fixed, so a run can be repeated.
"""
import fcntl
import os
import pty
import re
import select
import shutil
import statistics
import struct
import sys
import tempfile
import termios
import time

SEED = "5"
WARM_UP_SECONDS = 5.0
CLEAR_SCREEN = b"\x1b[2J"
# The window title: saved on the terminal's stack, set, and put back.
TITLE_SEQUENCES = re.compile(rb"\x1b\[2[23];2t|\x1b\]2;[ -~]*\x07")
columns = 80


class Program:
    """The program on the slave side of a fresh pseudo terminal; its output is drained and kept."""

    def __init__(self, command, folder):
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            os.execvp(command[0], command)
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", 50, columns, 0, 0))
        self.output = bytearray()
        self.status = None

    def drain(self, seconds):
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    chunk = os.read(self.master, 65536)
                except OSError:
                    return
                if not chunk:
                    return
                self.output += chunk

    def drain_until(self, condition, what, seconds=120.0):
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > deadline:
                raise SystemExit("timed out waiting for " + what)
            self.drain(0.05)

    def type(self, keys):
        os.write(self.master, keys)

    def finish(self, seconds=30.0):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.drain(0.05)
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.status = status
                self.drain(0.2)
                return
        raise SystemExit("the program did not end")


def scratch_folder(map_path):
    folder = tempfile.mkdtemp(prefix="tarvolin-terminal-")
    if map_path != "generate":
        shutil.copy(map_path, os.path.join(folder, "mapa.txt"))
    return folder


def separators(folder):
    try:
        with open(os.path.join(folder, "zazn.txt"), "rb") as log:
            return log.read().count(b"NOVY TAH")
    except FileNotFoundError:
        return 0


def start_past_title(program):
    program.drain_until(lambda: b"Tarvolin" in program.output, "the title")
    program.type(b"\r")


def traced_writes(trace_path, log_name="zazn.txt"):
    """(written to the turn log, written to the terminal, bytes) for every write call, in order."""
    writes, log_descriptor = [], None
    with open(trace_path) as trace:
        for line in trace:
            line = re.sub(r"^\d+\s+", "", line)
            opened = re.match(r'open(?:at)?\(.*"%s".*\) = (\d+)' % re.escape(log_name), line)
            if opened:
                log_descriptor = int(opened.group(1))
            written = re.match(r"write\((\d+),.*\) = (\d+)", line)
            if written:
                descriptor = int(written.group(1))
                writes.append((descriptor == log_descriptor, descriptor == 1, int(written.group(2))))
    return writes


def output_run(tarvolin, map_path, turns):
    folder = scratch_folder(map_path)
    trace = os.path.join(folder, "trace.txt")
    command = ["strace", "-f", "-qq", "-e", "trace=openat,write", "-e", "signal=none", "-o",
               trace, tarvolin, "--seed", SEED, "--delay", "0", "--turns", str(turns)]
    program = Program(command, folder)
    start_past_title(program)
    program.drain_until(lambda: separators(folder) >= turns, "the last turn")
    program.drain(1.0)
    program.type(b"\r")
    program.finish()
    # Every turn ends by flushing the log and then the screen, so the terminal writes that
    # follow the log write of turn k, up to the next one, are turn k's.
    per_turn, current = [], None
    for to_log, to_terminal, size in traced_writes(trace):
        if to_log:
            if current is not None:
                per_turn.append(current)
            current = [0, 0]
        elif to_terminal and current is not None:
            current[0] += 1
            current[1] += size
    # The last turn's writes run on into the survivors' listing; it is left out.
    first_frame = per_turn[0]
    later = per_turn[1:]
    clears = program.output.count(CLEAR_SCREEN)
    print("turns run: %d, turns measured: %d (the first, which draws the whole map, apart)"
          % (turns, len(later)))
    print("first turn: %d write(s), %d bytes" % (first_frame[0], first_frame[1]))
    print("later turns: write calls per turn min %d max %d; bytes per turn mean %.0f, median %.0f,"
          " max %d" % (min(w for w, _ in later), max(w for w, _ in later),
                       statistics.mean(b for _, b in later),
                       statistics.median(b for _, b in later), max(b for _, b in later)))
    changed = [b for w, b in later if w > 0]
    print("later turns that changed the screen: %d, bytes per such turn mean %.0f"
          % (len(changed), statistics.mean(changed) if changed else 0))
    print("screen clears in the whole run: %d" % clears)
    shutil.rmtree(folder)


def sent_bytes(tarvolin, map_path, turns):
    """Everything the program sends to the terminal in a run of TURNS turns at --delay 0, from
    its title to the end of the survivors' listing."""
    folder = scratch_folder(map_path)
    program = Program([tarvolin, "--seed", SEED, "--delay", "0", "--turns", str(turns)], folder)
    start_past_title(program)
    program.drain_until(lambda: separators(folder) >= turns, "the last turn")
    program.drain(1.0)
    program.type(b"\r")
    program.finish()
    shutil.rmtree(folder)
    return bytes(program.output)


def compare_run(old, new, map_path, turns):
    """Title sequences are taken out of both, so that OLD may be a program that sets the title
    or one from before it did."""
    old_bytes = TITLE_SEQUENCES.sub(b"", sent_bytes(old, map_path, turns))
    new_bytes = sent_bytes(new, map_path, turns)
    titles = TITLE_SEQUENCES.findall(new_bytes)
    without_titles = TITLE_SEQUENCES.sub(b"", new_bytes)
    print("old: %d bytes without titles; new: %d bytes, of which %d in %d title sequences"
          % (len(old_bytes), len(new_bytes), len(new_bytes) - len(without_titles), len(titles)))
    if without_titles == old_bytes:
        print("the same bytes but for the title sequences")
    else:
        at = next((index for index, (a, b) in enumerate(zip(old_bytes, without_titles)) if a != b),
                  min(len(old_bytes), len(without_titles)))
        raise SystemExit("they differ from byte %d on: %r and %r" % (
            at, old_bytes[at:at + 40], without_titles[at:at + 40]))


def peak_memory_mib(pid):
    """The program's peak resident memory since its exec (the fork's copy of Python not counted)."""
    with open("/proc/%d/status" % pid) as status:
        kib = re.search(r"VmHWM:\s+(\d+) kB", status.read()).group(1)
    return int(kib) / 1024


def cpu_seconds(pid):
    with open("/proc/%d/schedstat" % pid) as stat:
        return int(stat.read().split()[0]) / 1e9


def idle_run(tarvolin, map_path, seconds):
    folder = scratch_folder(map_path)
    program = Program([tarvolin, "--seed", SEED], folder)
    start_past_title(program)
    program.drain(WARM_UP_SECONDS)
    turns_before, used_before, started = separators(folder), cpu_seconds(program.pid), time.monotonic()
    program.drain(seconds)
    used, elapsed = cpu_seconds(program.pid) - used_before, time.monotonic() - started
    turns = separators(folder) - turns_before
    program.type(b" ")
    program.drain(1.0)
    program.type(b"q")
    program.drain(1.0)
    peak = peak_memory_mib(program.pid)
    program.type(b"\r")
    program.finish()
    print("%.1f s at the default pace, %d turns: %.3f s of processor time, %.3f %% of one core,"
          " %.2f ms per turn" % (elapsed, turns, used, 100 * used / elapsed,
                                 1000 * used / max(turns, 1)))
    print("peak resident memory: %.1f MiB" % peak)
    shutil.rmtree(folder)


def main():
    global columns
    arguments = sys.argv[1:]
    if "--columns" in arguments:
        at = arguments.index("--columns")
        columns = int(arguments[at + 1])
        del arguments[at:at + 2]
    if arguments[:1] == ["compare"] and len(arguments) == 5:
        old, new, map_path, turns = arguments[1:]
        map_path = map_path if map_path == "generate" else os.path.realpath(map_path)
        compare_run(os.path.realpath(old), os.path.realpath(new), map_path, int(turns))
        return
    if len(arguments) != 4 or arguments[0] not in ("output", "idle"):
        raise SystemExit(__doc__)
    mode, tarvolin, map_path, amount = arguments
    tarvolin = os.path.realpath(tarvolin)
    map_path = map_path if map_path == "generate" else os.path.realpath(map_path)
    if mode == "output":
        output_run(tarvolin, map_path, int(amount))
    else:
        idle_run(tarvolin, map_path, float(amount))


if __name__ == "__main__":
    main()
