#!/usr/bin/env python3
"""An experiment spread beyond one process, as the README and docs/slurm-experiment.sh spread it,
run for real: the README's GNU parallel example as written, and the Slurm script as a job array
on a cluster of one node that the test starts in a scratch folder and stops after, whatever
happens. Either way the shards' summaries, joined, are byte for byte the summary of the same
experiment run as one process.

Usage: cluster_test.py parallel|slurm PROGRAM_FOLDER SOURCE_FOLDER
"""
import contextlib
import ctypes
import os
import re
import shlex
import signal
import socket
import subprocess
import sys
import tempfile
import time

# The Slurm experiment: shards of 200 seeds of 300 turns.
SLURM_SHARDS = 4
SLURM_RUNS = 800
SLURM_SEEDS = "1-%d" % SLURM_RUNS
SLURM_TURNS = "300"
SLURM_CPUS_PER_TASK = "2"

# How long a daemon may take to come up, and a job array to end.
DAEMON_SECONDS = 60
JOB_SECONDS = 300


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def read(path):
    with open(path, "rb") as source:
        return source.read()


def readme_example(source):
    """The README's "Beyond one machine" example: its GNU parallel command and the join after it."""
    readme = read(os.path.join(source, "README.md")).decode()
    paragraph = readme.split("**Beyond one machine:**", 1)[1]
    block = re.search(r"\n\n((?: {4}.*\n)+)", paragraph).group(1)
    lines = [line[4:] for line in block.splitlines()]
    check(lines[0].startswith("parallel "), "the example starts with %r" % lines[0])
    return lines[0], "\n".join(lines[1:])


def join_shards(folder, join, environment):
    """The summary of the whole experiment from the shards in FOLDER, by the README's join,
    `tarvolin --join whole shard-*`: the one place that joins shards."""
    shell(join, folder, environment)
    return read(os.path.join(folder, "whole", "summary.csv"))


def shell(command, folder, environment):
    done = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", command], cwd=folder,
                          env=environment, capture_output=True, timeout=JOB_SECONDS)
    check(done.returncode == 0, "%r: exit %d, %r" % (command, done.returncode, done.stderr))


def check_joined_is_whole(shards, join, environment, whole_folder):
    """The shards in SHARDS, joined, are byte for byte the summary of the experiment run whole."""
    joined = join_shards(shards, join, environment)
    whole = read(os.path.join(whole_folder, "summary.csv"))
    check(whole.count(b"\n") > 1, "the whole experiment's summary has no rows: %r" % whole)
    if joined != whole:
        pairs = zip(joined.splitlines(), whole.splitlines())
        first = next((pair for pair in pairs if pair[0] != pair[1]), None)
        raise AssertionError("the joined shards (%d lines) differ from the whole (%d lines), "
                             "first %r" % (joined.count(b"\n"), whole.count(b"\n"), first))


def with_programs(program_folder):
    """The environment with the built programs first on PATH, as after installing them."""
    return dict(os.environ, PATH=os.path.abspath(program_folder) + ":" + os.environ["PATH"])


def unsharded(parallel_command):
    """The tarvolin command that PARALLEL_COMMAND shards, without --shard and --out."""
    words = shlex.split(parallel_command)
    words = words[1:words.index(":::")]
    command = []
    while words:
        word = words.pop(0)
        if word in ("--out", "--shard"):
            words.pop(0)
        else:
            command.append(word)
    return command


def test_parallel(program_folder, source, scratch):
    parallel_command, join = readme_example(source)
    environment = with_programs(program_folder)
    # GNU parallel keeps its state here instead of in the user's home.
    environment["PARALLEL_HOME"] = os.path.join(scratch, "parallel-home")
    shards = os.path.join(scratch, "shards")
    os.mkdir(shards)
    shell(parallel_command, shards, environment)
    words = shlex.split(parallel_command)
    values = words[words.index(":::") + 1:]
    check(sorted(os.listdir(shards)) == sorted("shard-" + value for value in values),
          "GNU parallel made %r" % os.listdir(shards))
    whole = os.path.join(scratch, "whole")
    command = unsharded(parallel_command) + ["--out", whole]
    subprocess.run(command, env=environment, capture_output=True, check=True, timeout=JOB_SECONDS)
    check_joined_is_whole(shards, join, environment, whole)


def free_ports(count):
    """Ports nothing listens on now, for daemons that choose their port only from a file."""
    sockets = [socket.socket() for _ in range(count)]
    try:
        for each in sockets:
            each.bind(("127.0.0.1", 0))
        return [each.getsockname()[1] for each in sockets]
    finally:
        for each in sockets:
            each.close()


def die_with_the_test():
    """In a daemon's child before exec: SIGTERM to it when the test ends, even killed."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def adopt_orphans():
    """Makes the test the parent of what its daemons leave behind: slurmd's slurmstepd processes
    and the jobs' own, which leave slurmd as they start."""
    ctypes.CDLL(None, use_errno=True).prctl(36, 1)  # PR_SET_CHILD_SUBREAPER


def children():
    pids = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            status = read(os.path.join("/proc", entry, "stat")).decode()
        except (OSError, ValueError):
            continue
        if int(status.rsplit(")", 1)[1].split()[1]) == os.getpid():
            pids.append(int(entry))
    return pids


def end_children():
    """Kills and reaps every process still a child of the test, adopted ones too."""
    while pids := children():
        for pid in pids:
            with contextlib.suppress(ProcessLookupError):
                os.kill(pid, signal.SIGKILL)
        with contextlib.suppress(ChildProcessError):
            os.waitpid(-1, 0)


class SlurmCluster:
    """A Slurm controller and one node on this machine, authenticated by a munged of their own:
    every file they use is in FOLDER and they listen on ports of their own, so nothing else on
    the machine is touched. Each daemon runs in the foreground as a child of the test, which
    stops every one it started on leaving, whatever happened."""

    def __init__(self, folder):
        self.folder = folder
        self.daemons = []
        self.configuration = os.path.join(folder, "slurm.conf")
        self.environment = {name: value for name, value in os.environ.items()
                            if not name.startswith("SLURM_")}
        self.environment["SLURM_CONF"] = self.configuration
        self.environment["PATH"] = "/usr/sbin:/sbin:" + os.environ["PATH"]

    def __enter__(self):
        adopt_orphans()
        try:
            self._configure()
            self._start()
        except BaseException:
            self._stop()
            raise
        return self

    def __exit__(self, *failure):
        self._stop()

    def path(self, name):
        return os.path.join(self.folder, name)

    def _configure(self):
        for name in ("state", "spool"):
            os.makedirs(self.path(name))
        with open(os.open(self.path("munge.key"), os.O_WRONLY | os.O_CREAT, 0o600), "wb") as key:
            key.write(os.urandom(128))
        node = socket.gethostname().split(".")[0]
        controller_port, node_port = free_ports(2)
        settings = {
            "ClusterName": "tarvolin-test",
            "SlurmctldHost": "%s(127.0.0.1)" % node,
            "SlurmctldPort": controller_port,
            "SlurmdPort": node_port,
            "SlurmUser": "root",
            "SlurmdUser": "root",
            "AuthType": "auth/munge",
            "CredType": "cred/munge",
            "AuthInfo": "socket=" + self.path("munge.socket"),
            "StateSaveLocation": self.path("state"),
            "SlurmdSpoolDir": self.path("spool"),
            "SlurmctldPidFile": self.path("slurmctld.pid"),
            "SlurmdPidFile": self.path("slurmd.pid"),
            "SlurmctldLogFile": self.path("slurmctld.log"),
            "SlurmdLogFile": self.path("slurmd.log"),
            # Without systemd or cgroups: processes tracked by their parents, tasks not bound.
            "ProctrackType": "proctrack/linuxproc",
            "TaskPlugin": "task/none",
            "SelectType": "select/cons_tres",
            "SelectTypeParameters": "CR_Core",
            "AccountingStorageType": "accounting_storage/none",
            "JobCompType": "jobcomp/none",
            "JobAcctGatherType": "jobacct_gather/none",
            "MpiDefault": "none",
            "ReturnToService": 2,
            "NodeName": "%s NodeAddr=127.0.0.1 CPUs=%d State=UNKNOWN"
                        % (node, len(os.sched_getaffinity(0))),
            "PartitionName": "tarvolin Nodes=%s Default=YES MaxTime=INFINITE State=UP" % node,
        }
        with open(self.configuration, "w") as configuration:
            configuration.writelines("%s=%s\n" % setting for setting in settings.items())

    def _start(self):
        self._start_daemon("munged", ["munged", "--foreground", "--force",
                                      "--socket", self.path("munge.socket"),
                                      "--key-file", self.path("munge.key"),
                                      "--log-file", self.path("munged.log"),
                                      "--pid-file", self.path("munged.pid"),
                                      "--seed-file", self.path("munged.seed")])
        self._wait_for("munged's socket", lambda: os.path.exists(self.path("munge.socket")))
        self._start_daemon("slurmctld", ["slurmctld", "-D", "-f", self.configuration])
        self._start_daemon("slurmd", ["slurmd", "-D", "-f", self.configuration])
        self._wait_for("the node idle", lambda: self.query("sinfo", "-h", "-o", "%t") == "idle")

    def _start_daemon(self, name, command):
        with open(self.path(name + ".out"), "wb") as output:
            self.daemons.append((name, subprocess.Popen(
                command, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT,
                env=self.environment, preexec_fn=die_with_the_test)))

    def _wait_for(self, what, condition, seconds=DAEMON_SECONDS):
        deadline = time.monotonic() + seconds
        while not condition():
            for name, daemon in self.daemons:
                if daemon.poll() is not None:
                    raise AssertionError("%s ended with %d before %s: %r" % (
                        name, daemon.returncode, what, read(self.path(name + ".out"))[-2000:]))
            check(time.monotonic() < deadline, "no %s after %d s" % (what, seconds))
            time.sleep(0.1)

    def query(self, *command):
        done = subprocess.run(command, env=self.environment, capture_output=True, timeout=30)
        return done.stdout.decode().strip() if done.returncode == 0 else None

    def run_array(self, script, tasks, arguments, folder, programs):
        """Runs SCRIPT as a job array of TASKS tasks in FOLDER, with the folder PROGRAMS first on
        PATH; returns each task's output."""
        output = self.path("task-%a.txt")
        job = subprocess.run(
            ["sbatch", "--parsable", "--array=0-%d" % (tasks - 1),
             "--cpus-per-task=" + SLURM_CPUS_PER_TASK, "--chdir", folder, "--output", output,
             script, *arguments],
            env=dict(self.environment, PATH=programs + ":" + self.environment["PATH"]),
            capture_output=True, check=True, timeout=30).stdout.decode().strip()
        self._wait_for("the end of job %s" % job,
                       lambda: self.query("squeue", "-h", "-j", job, "-o", "%i") == "",
                       JOB_SECONDS)
        records = self.query("scontrol", "-o", "show", "job", job).splitlines()
        ended = {re.search(r"ArrayTaskId=(\d+)", record).group(1):
                 re.search(r"JobState=(\S+).*ExitCode=(\S+)", record).groups()
                 for record in records}
        outputs = [output.replace("%a", str(task)) for task in range(tasks)]
        reports = [read(path).decode() if os.path.exists(path) else "" for path in outputs]
        check(ended == {str(task): ("COMPLETED", "0:0") for task in range(tasks)},
              "job %s ended as %r, task 0 wrote %r" % (job, ended, reports[0][-2000:]))
        return reports

    def _stop(self):
        if self.daemons:
            self._cancel_jobs()
        for name, daemon in reversed(self.daemons):
            daemon.terminate()
            try:
                daemon.wait(timeout=30)
            except subprocess.TimeoutExpired:
                daemon.kill()
                daemon.wait()
        self.daemons = []
        end_children()

    def _cancel_jobs(self):
        """Ends any job left by a failure while the daemons that run it are still there."""
        jobs = (self.query("squeue", "-h", "-o", "%A") or "").split()
        if not jobs:
            return
        self.query("scancel", *jobs)
        deadline = time.monotonic() + 30
        while self.query("squeue", "-h", "-o", "%A") and time.monotonic() < deadline:
            time.sleep(0.1)


def recording_wrapper(program_folder, folder):
    """A tarvolin first on PATH that records each command line in FOLDER, then runs the real one."""
    os.makedirs(os.path.join(folder, "commands"))
    wrapper = os.path.join(folder, "tarvolin")
    with open(wrapper, "w") as script:
        script.write('#!/bin/sh\nprintf "%%s\\n" "$*" > %s/commands/$$\nexec %s "$@"\n'
                     % (shlex.quote(folder),
                        shlex.quote(os.path.abspath(os.path.join(program_folder, "tarvolin")))))
    os.chmod(wrapper, 0o755)
    return os.path.join(folder, "commands")


def test_slurm(program_folder, source, scratch):
    _, join = readme_example(source)
    environment = with_programs(program_folder)
    wrapper_folder = os.path.join(scratch, "wrapper")
    commands = recording_wrapper(program_folder, wrapper_folder)
    shards = os.path.join(scratch, "shards")
    os.mkdir(shards)
    cluster_folder = os.path.join(scratch, "cluster")
    os.mkdir(cluster_folder)
    with SlurmCluster(cluster_folder) as cluster:
        reports = cluster.run_array(os.path.join(source, "docs", "slurm-experiment.sh"),
                                    SLURM_SHARDS, [SLURM_SEEDS, SLURM_TURNS, shards], shards,
                                    wrapper_folder)
    for task, report in enumerate(reports):
        check(report.startswith("tarvolin: %d runs in " % (SLURM_RUNS // SLURM_SHARDS)),
              "task %d reported %r" % (task, report))
    for name in os.listdir(commands):
        command = read(os.path.join(commands, name)).decode().split()
        check(command[command.index("--jobs") + 1] == SLURM_CPUS_PER_TASK,
              "a task ran %r with %s processors" % (command, SLURM_CPUS_PER_TASK))
    check(len(os.listdir(commands)) == SLURM_SHARDS, "tasks ran %r" % os.listdir(commands))
    whole = os.path.join(scratch, "whole")
    subprocess.run(["tarvolin", "--headless", "--seeds", SLURM_SEEDS, "--turns", SLURM_TURNS,
                    "--stop-when", "decided", "--files", "summary", "--out", whole],
                   env=environment, capture_output=True, check=True, timeout=JOB_SECONDS)
    check_joined_is_whole(shards, join, environment, whole)


CASES = {"parallel": test_parallel, "slurm": test_slurm}


def end_on_sigterm(signal_number, _frame):
    sys.exit(128 + signal_number)


def main():
    # A test stopped from outside still stops the daemons it started.
    signal.signal(signal.SIGTERM, end_on_sigterm)
    case, program_folder, source = sys.argv[1:]
    with tempfile.TemporaryDirectory(prefix="tarvolin-cluster-") as scratch:
        CASES[case](program_folder, source, scratch)
    print("passed")


if __name__ == "__main__":
    main()
