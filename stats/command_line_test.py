#!/usr/bin/env python3
"""Runs tarvolin-stats as a user would: options, standard input, exit codes, the chart file kept
safe whatever its name points at, memory that does not grow with the logs, and fewer threads
than asked for.

Usage: command_line_test.py command_line TARVOLIN_STATS SCRATCH_FOLDER (its one case)
"""

import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "support"))
from harness import Cases, Tally  # noqa: E402

CASES = Cases(needs=("/usr/bin/time",))

RECORD = (b"druh: 1poloha: 12:7 cil:15:9 vule:40 vzdalenost:3 samicka: 0 vek:5 energie30 "
          b"odstup:00100300\r\n")
TURN_END = b"\r\n-----------------NOVY TAH-----------------\r\n"
LOG = RECORD + RECORD + TURN_END + RECORD + TURN_END
ROWS = [b"1,2,0,0,0,0,0,0,0,30.00,,5.00,\n", b"2,1,0,0,0,0,0,0,0,30.00,,5.00,\n"]
HEADER = (b"run,turn,living_1,living_2,newborn_1,newborn_2,ready_females_1,ready_females_2,"
          b"pregnant_females_1,pregnant_females_2,mean_energy_1,mean_energy_2,mean_age_1,"
          b"mean_age_2\n")
GNU_TIME = "/usr/bin/time"
TALLY = Tally()
check = TALLY.check


def rows_of(run):
    return b"".join(run + b"," + row for row in ROWS)


def stats(program, folder, *arguments, stdin=b"", **options):
    """The finished run, or one with exit code None when it hung (writing into a fifo, say)."""
    command = [program, *arguments]
    try:
        return subprocess.run(command, cwd=folder, input=stdin, capture_output=True, timeout=30,
                              **options)
    except subprocess.TimeoutExpired as hung:
        return subprocess.CompletedProcess(command, None, hung.stdout, hung.stderr)


def check_conventions(program, folder):
    usage = stats(program, folder, "--help")
    check(usage.returncode == 0 and usage.stdout.startswith(b"Usage: tarvolin-stats"),
          "--help prints the usage")
    check(stats(program, folder, "-h").stdout == usage.stdout, "-h is --help")
    version = stats(program, folder, "--version")
    check(version.returncode == 0 and version.stdout.startswith(b"tarvolin-stats ") and
          version.stdout.count(b"\n") == 3, "--version prints the version and the licence")
    check(stats(program, folder, "-V").stdout == version.stdout, "-V is --version")
    bad = stats(program, folder, "--bogus", "zazn.txt")
    check(bad.returncode == 2 and bad.stdout == b"" and
          bad.stderr == b"tarvolin-stats: unknown option '--bogus'\n"
                        b"Try 'tarvolin-stats --help'.\n", "an unknown option: exit 2")
    for arguments in (["--svg"], ["--summary=1"], ["--jobs", "0"], ["-", "-"], ["--from", "5"]):
        result = stats(program, folder, *arguments)
        check(result.returncode == 2 and result.stderr.startswith(b"tarvolin-stats: "),
              f"{' '.join(arguments)}: exit 2")


def check_inputs(program, folder):
    (folder / "zazn.txt").write_bytes(LOG)
    (folder / "-x.txt").write_bytes(LOG)
    piped = stats(program, folder, "-", stdin=LOG)
    check(piped.returncode == 0 and piped.stdout == HEADER + rows_of(b"-"),
          "'-' reads standard input, named '-' in the table")
    both = stats(program, folder, "zazn.txt", "-", stdin=LOG)
    check(both.stdout == HEADER + rows_of(b"zazn.txt") + rows_of(b"-"),
          "a file and standard input in one table")
    ended = stats(program, folder, "--", "-x.txt")
    check(ended.returncode == 0 and ended.stdout == HEADER + rows_of(b"-x.txt"),
          "-- ends the options: -x.txt is a log")
    equals = stats(program, folder, "--svg=eq.svg", "zazn.txt")
    check(equals.returncode == 0 and (folder / "eq.svg").read_bytes().startswith(b"<?xml"),
          "--svg=FILE writes the chart")
    bad = stats(program, folder, "-", stdin=LOG + b"druh: 7\r\n")
    check(bad.returncode == 1 and
          bad.stderr == b"tarvolin-stats: -:8: not a log record: expected species 1 or 2 at "
                        b"column 7\n", "a bad line on standard input names '-' and its line")
    missing = stats(program, folder, "--summary", "zazn.txt", "missing.txt")
    check(missing.returncode == 1 and
          missing.stderr == b"tarvolin-stats: missing.txt: cannot open: No such file or directory\n",
          "a missing log: exit 1")


# Each case makes the chart target in the folder and says what it must still be afterwards.
def device_node(folder):
    if os.geteuid() == 0:
        os.mknod(folder / "target", stat.S_IFCHR | 0o644, os.makedev(1, 7))
        return folder / "target"
    return Path("/dev/null")  # a user cannot make a device, nor remove this one


def symbolic_link(folder):
    (folder / "real.svg").write_bytes(b"real")
    os.symlink("real.svg", folder / "target")
    return folder / "target"


def subfolder(folder):
    (folder / "target").mkdir()
    (folder / "target" / "inside").write_bytes(b"inside")
    return folder / "target"


def fifo(folder):
    os.mkfifo(folder / "target")
    return folder / "target"


def the_log(folder):
    return folder / "zazn.txt"


def state_of(path):
    """What must not change: the kind of file and what it holds or points at."""
    info = os.lstat(path)
    if stat.S_ISLNK(info.st_mode):
        return ("link", os.readlink(path), os.stat(path).st_ino)
    if stat.S_ISDIR(info.st_mode):
        return ("folder", sorted(os.listdir(path)))
    if stat.S_ISREG(info.st_mode):
        return ("file", info.st_ino, path.read_bytes())
    return (stat.S_IFMT(info.st_mode), info.st_rdev, info.st_ino)


def check_refused_targets(program, folder):
    cases = [("a device node", device_node, "is a device"),
             ("a symbolic link", symbolic_link, "is a symbolic link"),
             ("a folder", subfolder, "is a folder"),
             ("a fifo", fifo, "is a pipe"),
             ("the input log itself", the_log, "is the log zazn.txt")]
    for what, make, reason in cases:
        case = folder / "refused" / what.replace(" ", "-")
        case.mkdir(parents=True)
        (case / "zazn.txt").write_bytes(LOG)
        target = make(case)
        before = state_of(target)
        entries = sorted(os.listdir(case))
        result = stats(program, case, "--svg", str(target), "zazn.txt")
        check(result.returncode == 2 and result.stdout == b"" and
              result.stderr.startswith(f"tarvolin-stats: {target}: {reason}".encode()) and
              state_of(target) == before and sorted(os.listdir(case)) == entries and
              (case / "zazn.txt").read_bytes() == LOG,
              f"{what} as the chart: refused with exit 2 and left as it was")
    case = folder / "refused" / "standard-input"
    case.mkdir()
    (case / "chart.svg").write_bytes(LOG)
    with open(case / "chart.svg", "rb") as log:
        result = subprocess.run([program, "--svg", "chart.svg", "-"], cwd=case, stdin=log,
                                capture_output=True, timeout=30)
    check(result.returncode == 2 and (case / "chart.svg").read_bytes() == LOG,
          "the file on standard input as the chart: refused with exit 2")


def as_nobody_when_root():
    if os.geteuid() == 0:
        os.setgid(65534)
        os.setuid(65534)


def check_failed_writes(program, folder):
    # A read-only folder: a user cannot make the temporary file there (root can, so the program
    # runs as nobody, from a copy that nobody may run).
    private = Path(tempfile.mkdtemp(prefix="tarvolin-stats-"))
    try:
        os.chmod(private, 0o755)
        shutil.copy(program, private / "tarvolin-stats")
        (private / "zazn.txt").write_bytes(LOG)
        locked = private / "locked"
        locked.mkdir()
        os.chmod(locked, 0o555)
        result = subprocess.run([private / "tarvolin-stats", "--svg", "locked/chart.svg",
                                 "zazn.txt"], cwd=private, capture_output=True, timeout=30,
                                preexec_fn=as_nobody_when_root)
        check(result.returncode == 1 and b"locked/chart.svg: cannot write the chart: Permission "
              b"denied" in result.stderr and os.listdir(locked) == [],
              "a read-only folder: exit 1, nothing left in it")
    finally:
        os.chmod(private / "locked", 0o755)
        shutil.rmtree(private)

    # A chart that does not fit (a file size limit stands in for a full disk): the old chart
    # stays as it was and the temporary file is removed.
    case = folder / "too-large"
    case.mkdir()
    (case / "zazn.txt").write_bytes(LOG)
    (case / "chart.svg").write_bytes(b"old chart")

    def small_files():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (1000, 1000))

    result = subprocess.run([program, "--svg", "chart.svg", "zazn.txt"], cwd=case,
                            capture_output=True, timeout=30, preexec_fn=small_files)
    check(result.returncode == 1 and b"chart.svg: cannot write the chart: File too large" in
          result.stderr and (case / "chart.svg").read_bytes() == b"old chart" and
          sorted(os.listdir(case)) == ["chart.svg", "zazn.txt"],
          "a chart that cannot be written whole: exit 1, the old chart kept, no temporary file")

    bad = stats(program, case, "--svg", "chart.svg", "zazn.txt", "-", stdin=b"hello\r\n")
    check(bad.returncode == 1 and (case / "chart.svg").read_bytes() == b"old chart",
          "a bad line: exit 1 and the old chart kept")


def peak_memory_kib(program, folder, arguments):
    """The most memory the run held, in KiB, as GNU time gives it: the kernel's figure for a
    child of this interpreter would include the interpreter's memory, copied into the child
    before the program replaced it. No quarantine under AddressSanitizer, which would otherwise
    keep every freed block."""
    environment = dict(os.environ, ASAN_OPTIONS="quarantine_size_mb=0")
    measure = folder / "peak"
    done = subprocess.run([GNU_TIME, "-f", "%M", "-o", measure, program, *arguments], cwd=folder,
                          stdout=subprocess.DEVNULL, env=environment, timeout=120)
    check(done.returncode == 0, f"{' '.join(arguments[:3])} ... ran")
    return int(measure.read_text().split()[-1])


def check_memory(program, folder):
    case = folder / "memory"
    case.mkdir()
    (case / "short.log").write_bytes(LOG * 10_000)
    with open(case / "long.log", "wb") as log:
        for _ in range(50):
            log.write(LOG * 10_000)
    for arguments in (["--jobs=1"], ["--jobs=1", "--summary", "--svg=chart.svg"]):
        short = peak_memory_kib(program, case, [*arguments, "short.log"])
        long = peak_memory_kib(program, case, [*arguments, "long.log"])
        check(long < short + 1024, f"{' '.join(arguments)}: {long} KiB for a log 50 times as long "
              f"as one that takes {short} KiB")
    # Each log named takes some bytes of bookkeeping (more under AddressSanitizer), but never
    # what its chart samples or its table take.
    (case / "tiny.log").write_bytes(LOG)
    few = peak_memory_kib(program, case, ["--jobs=2", "--svg=chart.svg", *["tiny.log"] * 10])
    many = peak_memory_kib(program, case, ["--jobs=2", "--svg=chart.svg", *["tiny.log"] * 2000])
    check(many < few + 2 * 2000, f"{many} KiB for the chart of 2000 logs, {few} KiB for 10")


# Each reader's stack, as the run is given it; the address space a limit leaves is then what
# decides how many readers can be had.
READER_STACK = 8 << 20


def limited_address_space(limit):
    def limit_it():
        resource.setrlimit(resource.RLIMIT_STACK, (READER_STACK, READER_STACK))
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    return limit_it


def sanitized(program):
    """AddressSanitizer's shadow takes terabytes of address space, so no limit of it applies."""
    shown = subprocess.run(["readelf", "-d", str(program)], capture_output=True).stdout
    return b"libasan" in shown or b"libtsan" in shown


def check_threads_short(program, folder):
    """Asked for four readers with room for fewer, a run reads with the ones it has and writes
    the whole table; with room for none it says so in one line and exits 1. It never aborts."""
    if sanitized(program):
        print("the threads' shortage is left to the build without sanitizers")
        return
    logs = []
    for name in ("a.log", "b.log", "c.log", "d.log"):
        (folder / name).write_bytes(LOG)
        logs.append(name)
    whole = stats(program, folder, "--jobs", "4", *logs)
    check(whole.returncode == 0, "unlimited: %r" % (whole,))
    outcomes = set()
    for mib in range(6, 41, 2):
        done = stats(program, folder, "--jobs", "4", *logs,
                     preexec_fn=limited_address_space(mib << 20))
        if done.returncode == 0:
            check(done.stdout == whole.stdout, "%d MiB: a table unlike the whole one" % mib)
            outcomes.add("fewer readers" if (mib << 20) < 4 * READER_STACK else "every reader")
        else:
            check(done.returncode == 1 and done.stderr.startswith(b"tarvolin-stats: ")
                  and done.stderr.count(b"\n") == 1,
                  "%d MiB: exit code %s, %r" % (mib, done.returncode, done.stderr))
            outcomes.add("no reader" if b"thread" in done.stderr else "other")
    check({"fewer readers", "no reader"} <= outcomes, "limits met only %s" % sorted(outcomes))


@CASES.case()
def test_command_line(program, folder):
    program = Path(program).resolve()
    folder = Path(folder)
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    check_conventions(program, folder)
    check_inputs(program, folder)
    check_refused_targets(program, folder)
    check_failed_writes(program, folder)
    check_memory(program, folder)
    check_threads_short(program, folder)
    TALLY.verdict()


if __name__ == "__main__":
    CASES.main(lambda case, arguments: case(*arguments))
