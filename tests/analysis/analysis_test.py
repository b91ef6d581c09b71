#!/usr/bin/env python3
"""docs/analysis.md as an analyst uses it: its sh block run with the built programs on PATH,
then its Python block with Debian's pandas and matplotlib, in an empty folder.

Usage: analysis_test.py pandas ANALYSIS_MD PROGRAM_FOLDER... --python PYTHON (its one case)
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness import Cases, fail  # noqa: E402

CASES = Cases()


@CASES.case()
def test_pandas(command_line):
    parser = argparse.ArgumentParser()
    parser.add_argument("document")
    parser.add_argument("programs", nargs="+")
    parser.add_argument("--python", required=True)
    arguments = parser.parse_args(command_line)
    with open(arguments.document) as text:
        document = text.read()
    shell = re.findall(r"^```sh\n(.*?)^```$", document, re.MULTILINE | re.DOTALL)
    python = re.findall(r"^```python\n(.*?)^```$", document, re.MULTILINE | re.DOTALL)
    if len(shell) != 1 or len(python) != 1:
        fail("expected one sh and one python block, found %d and %d" % (len(shell), len(python)))
    path = ":".join([os.path.abspath(folder) for folder in arguments.programs] + ["/usr/bin", "/bin"])
    with tempfile.TemporaryDirectory(prefix="tarvolin-analysis-") as folder:
        made = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", shell[0]], cwd=folder,
                              env=dict(os.environ, PATH=path), capture_output=True, timeout=300)
        if made.returncode != 0:
            fail("the sh block: exit code %d, %r" % (made.returncode, made.stderr.decode()))
        environment = dict(os.environ, MPLCONFIGDIR=os.path.join(folder, "matplotlib"))
        done = subprocess.run([arguments.python, "-c", python[0]], cwd=folder, env=environment,
                              capture_output=True, timeout=300)
        if done.returncode != 0:
            fail("the python block: exit code %d, %s" % (done.returncode, done.stderr.decode()))
        with open(os.path.join(folder, "populations.png"), "rb") as picture:
            if picture.read(8) != b"\x89PNG\r\n\x1a\n":
                fail("populations.png is not a PNG picture")
        with open(os.path.join(folder, "summary.csv")) as summary:
            lines = summary.read().splitlines()
        header, rows = lines[0].split(","), lines[1:]
        counts = {outcome: sum(1 for row in rows if row.split(",")[-1] == outcome)
                  for outcome in ("1", "2", "both", "none")}
        printed = done.stdout.decode().splitlines()
        if not printed or printed[0].split() != ["runs", "share"]:
            fail("the outcomes table: %r" % printed)
        for outcome, count in counts.items():
            line = [line for line in printed if line.split()[:1] == [outcome]]
            if len(line) != 1 or int(line[0].split()[1]) != count:
                fail("outcome %s: %d runs in summary.csv, the table says %r" % (outcome, count, line))
        quartiles = {line.split()[0]: line.split()[1:] for line in printed[7:]}
        if sorted(quartiles) != ["25%", "50%", "75%", "max", "min"]:
            fail("the last turns' quartiles: %r" % printed[6:])
        for species, column in ((1, header.index("last_turn_1")), (2, header.index("last_turn_2"))):
            last = [float(row.split(",")[column] or row.split(",")[header.index("turns")])
                    for row in rows]
            if float(quartiles["50%"][species - 1]) != statistics.median(last):
                fail("species %d: median last turn %s, summary.csv gives %s"
                     % (species, quartiles["50%"][species - 1], statistics.median(last)))
        print(done.stdout.decode())


if __name__ == "__main__":
    CASES.main(lambda case, arguments: case(arguments))
