#!/usr/bin/env python3
"""The layers of the program, as the build must keep them:
- a source of a layer includes only from its own layer and those below it, never from above;
- the simulation's libraries hold no writable data of their own (no namespace-scope or static
  mutable variable): all its state lives in objects, so several simulations can run at once.
Usage: layers_test.py layers SOURCE_FOLDER LIBRARY... (its one case)
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness import Cases, check  # noqa: E402

CASES = Cases()

# Each layer with the layers it may include from, its own among them.
LAYERS = {
    "console": {"console"},
    "world": {"console", "world"},
    "ants": {"console", "world", "ants"},
    "perception": {"console", "world", "ants", "perception"},
    "simulation": {"console", "world", "ants", "perception", "simulation"},
    "watch": {"console", "world", "ants", "perception", "simulation", "watch"},
    "experiment": {"console", "world", "ants", "perception", "simulation", "experiment"},
    "driver": {"console", "world", "ants", "perception", "simulation", "watch", "experiment",
               "driver"},
    # tarvolin-stats shows names as the program does, with console/shown_name.h alone.
    "stats": {"console", "stats"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^/"]+)/', re.M)
# Writable data (nm's B, D, b, d) of the simulation's namespaces.
WRITABLE = re.compile(r"^[0-9a-f]* [BbDd] ((?:world|ants|perception|driver)::.*)$", re.M)


def include_problems(source):
    problems = []
    for layer, allowed in LAYERS.items():
        folder = os.path.join(source, layer)
        for name in sorted(os.listdir(folder)):
            # Tests may reach for the shared test support; the layers apply to the product.
            if not name.endswith((".h", ".cpp")) or name.endswith("_test.cpp"):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as text:
                for included in INCLUDE.findall(text.read()):
                    if included not in allowed:
                        problems.append("%s/%s includes from %s/" % (layer, name, included))
    return problems


def writable_data(library):
    listing = subprocess.run(["nm", "-C", library], capture_output=True, text=True, check=True)
    return ["%s: %s" % (os.path.basename(library), symbol)
            for symbol in WRITABLE.findall(listing.stdout)]


@CASES.case()
def test_layers(source, *libraries):
    problems = include_problems(source)
    for library in libraries:
        problems += writable_data(library)
    check(not problems, "\n".join(problems))


if __name__ == "__main__":
    CASES.main(lambda case, arguments: case(*arguments))
