#!/usr/bin/env python3
"""The programs as installed: `cmake --install` into a scratch prefix, and what a user meets there.

Cases:
  install          installs into PREFIX (emptied first) and checks every file it puts there
  install_unbuilt  installing before the programs are built copies nothing and says what to build
  man_pages        man renders both pages without a warning, with every option of --help
  completions      bash completes both programs' options and values from their completions
  readme_examples  the README's sh examples, run as written with only PREFIX/bin added to PATH
  linkage          both programs link alike; a build that has the run-time libraries linked in
                   loads none and is position-independent, and cpack refuses it, naming the
                   package preset
  debian_package   the package preset's build, and a .deb that cpack makes of it, holding the
                   same files, whose programs run and load the system's C++ run-time
  lintian          lintian finds nothing in that .deb
  agreement        --help, the manual page and the README name the same options and exit codes
  licence          the MIT licence, with its copyright line, wherever a user looks for it
  apt_install      apt-get installs that .deb, man finds its page, the programs run; it goes
                   again whole with apt-get purge
  test_packages    cmake/install-test-packages.sh installs what is missing, and nothing else

`install_test.py --list` names the cases, each with the programs it needs.
Usage: install_test.py CASE --source DIR --build DIR --prefix DIR --cmake PATH --cpack PATH
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness import SKIPPED, Cases, check  # noqa: E402

CASES = Cases()
PROGRAMS = ["tarvolin", "tarvolin-stats"]
INSTALLED = (["bin/" + program for program in PROGRAMS]
             + ["share/man/man1/%s.1.gz" % program for program in PROGRAMS]
             + ["share/bash-completion/completions/" + program for program in PROGRAMS]
             + ["share/doc/tarvolin/copyright", "share/doc/tarvolin/changelog.gz"])
SEPARATOR = b"-----------------NOVY TAH-----------------\r\n"
RUN_TIMEOUT = 600


def run(command, **options):
    options.setdefault("capture_output", True)
    options.setdefault("timeout", RUN_TIMEOUT)
    return subprocess.run(command, **options)


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def options_of(help_text):
    """The options a --help text lists: the lines that begin, after two blanks, with options."""
    options = []
    for line in help_text.splitlines():
        listed = re.match(r"  (-{1,2}[A-Za-z][\w-]*(?:, -{1,2}[A-Za-z][\w-]*)*)", line)
        if listed:
            options += listed.group(1).split(", ")
    return options


def help_of(arguments, program):
    done = run([os.path.join(arguments.prefix, "bin", program), "--help"])
    check(done.returncode == 0, "%s --help: exit code %d" % (program, done.returncode))
    return done.stdout.decode()


@CASES.case()
def test_install(arguments):
    shutil.rmtree(arguments.prefix, ignore_errors=True)
    done = run([arguments.cmake, "--install", arguments.build, "--prefix", arguments.prefix])
    check(done.returncode == 0, "cmake --install: %s" % done.stderr.decode())
    found = files_under(arguments.prefix)
    check(found == set(INSTALLED), "installed %s, expected %s" % (sorted(found), INSTALLED))
    for program in PROGRAMS:
        check(os.access(os.path.join(arguments.prefix, "bin", program), os.X_OK),
              program + " is not executable")


@CASES.case()
def test_install_unbuilt(arguments):
    """Installing from a build folder whose programs were never built copies nothing, and says
    what to build."""
    with tempfile.TemporaryDirectory(prefix="tarvolin-unbuilt-") as folder:
        build, prefix = os.path.join(folder, "build"), os.path.join(folder, "prefix")
        configured = run([arguments.cmake, "-S", arguments.source, "-B", build,
                          "-DCMAKE_BUILD_TYPE=RelWithDebInfo"])
        check(configured.returncode == 0, "configuring: %s" % configured.stderr.decode())
        done = run([arguments.cmake, "--install", build, "--prefix", prefix])
        message = " ".join(done.stderr.decode().split())
        check(done.returncode != 0 and "is not built, and nothing was installed" in message
              and "--target tarvolin tarvolin-stats" in message,
              "cmake --install of an unbuilt folder: exit code %d, %r" % (done.returncode, message))
        check(not os.path.exists(prefix), "installed %s" % sorted(files_under(prefix)))


# Sections every page has, and those of one page only.
SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "EXIT STATUS", "ENVIRONMENT",
            "EXAMPLES", "COPYRIGHT", "SEE ALSO"]
OWN_SECTIONS = {"tarvolin": ["RULES", "KEYS"], "tarvolin-stats": []}
# What the keys section of tarvolin's page names, as man shows it.
KEYS = ["Enter", "any key", "w, a, d, x", "i ", "q, Q", "any other key", "Ctrl-C"]


@CASES.case(needs=("man",))
def test_man_pages(arguments):
    environment = dict(os.environ, MANWIDTH="80", MANPAGER="cat", LC_ALL="C.UTF-8")
    version = run([os.path.join(arguments.prefix, "bin", "tarvolin"), "--version"])
    version = version.stdout.decode().splitlines()[0]
    shown = {}
    for program in PROGRAMS:
        page = os.path.join(arguments.prefix, "share/man/man1", program + ".1.gz")
        done = run(["man", "--warnings", "-l", page], env=environment)
        shown[program] = done.stdout.decode()
        check(done.returncode == 0 and done.stderr == b"",
              "man %s: exit code %d, %r" % (page, done.returncode, done.stderr.decode()))
        headings = re.findall(r"^([A-Z][A-Z ]+)$", shown[program], re.MULTILINE)
        check(set(headings) == set(SECTIONS + OWN_SECTIONS[program]),
              "%s: the sections are %s" % (program, headings))
        footer = shown[program].rstrip().splitlines()[-1]
        check(footer.startswith(version) and re.search(r"\b\d{4}-\d\d-\d\d\b", footer),
              "%s: the page is not of %r, or has no date: %r" % (program, version, footer))
        options_section = section(shown[program], "OPTIONS")
        for option in options_of(help_of(arguments, program)):
            check(re.search(r"^ {7}(?:.*, )?%s(?=[ ,]|$)" % re.escape(option), options_section,
                            re.MULTILINE),
                  "the manual page of %s does not describe %s" % (program, option))
    keys = section(shown["tarvolin"], "KEYS")
    for key in KEYS:
        check(re.search(r"^ {7}%s" % re.escape(key), keys, re.MULTILINE),
              "the keys section does not name %r" % key)


def section(page, heading):
    """A section of a page as man shows it: from its heading to the next one."""
    start = page.index("\n%s\n" % heading) + len(heading) + 2
    following = re.search(r"^[A-Z]", page[start:], re.MULTILINE)
    return page[start:start + following.start()] if following else page[start:]


def rendered_page(arguments, program):
    page = os.path.join(arguments.prefix, "share/man/man1", program + ".1.gz")
    environment = dict(os.environ, MANWIDTH="80", MANPAGER="cat", LC_ALL="C.UTF-8")
    return run(["man", "-l", page], env=environment).stdout.decode()


def readme_section(readme, heading):
    """A section of the README from its heading to the next heading of its level or above."""
    level = heading.split(" ")[0]
    start = readme.index("\n" + heading + "\n")
    following = re.search(r"^#{1,%d} " % len(level), readme[start + len(heading) + 2:],
                          re.MULTILINE)
    end = start + len(heading) + 2 + following.start() if following else len(readme)
    return readme[start:end]


def exit_codes_of(text):
    """The exit codes a text names: whole numbers of up to three digits, not a part of a
    report's location (0003:0002) or of another number."""
    return {int(number) for number in re.findall(r"(?<![\d:.])\b(\d{1,3})\b(?![\d:.])", text)}


# Where the README describes each program's options and exit codes.
README_OPTIONS = {"tarvolin": ["## Command line", "## Experiments"],
                  "tarvolin-stats": ["### Options"]}
README_EXIT_CODES = {"tarvolin": ["## Exit codes and run-time errors", "## Command line"],
                     "tarvolin-stats": ["## Population statistics: `tarvolin-stats`"]}


@CASES.case(needs=("man",))
def test_agreement(arguments):
    """--help, the manual page and the README name the same options, and every exit code that
    --help names is in the manual page's EXIT STATUS, and every one of those in the README."""
    with open(os.path.join(arguments.source, "README.md")) as text:
        readme = text.read()
    for program in PROGRAMS:
        helped = help_of(arguments, program)
        in_help = set(options_of(helped))
        page = rendered_page(arguments, program)
        in_page = set(options_of(section(page, "OPTIONS").replace(" " * 7, "  ")))
        described = "".join(readme_section(readme, heading) for heading in README_OPTIONS[program])
        # The README's tables and lists name the options; its prose may name other programs'.
        entries = "\n".join(re.findall(r"^(?:\|.*|- .*(?:\n  .*)*)$", described, re.MULTILINE))
        in_readme = set(re.findall(r"`(-{1,2}[A-Za-z][\w-]*)", entries))
        check(in_help == in_page, "%s: --help has %s, the manual page %s"
              % (program, sorted(in_help), sorted(in_page)))
        check(in_help == in_readme, "%s: --help has %s, the README %s"
              % (program, sorted(in_help), sorted(in_readme)))
        helped_codes = exit_codes_of(helped[helped.index("Exit codes:"):])
        page_codes = exit_codes_of(section(page, "EXIT STATUS"))
        readme_codes = exit_codes_of("".join(
            readme_section(readme, heading) for heading in README_EXIT_CODES[program]))
        check(helped_codes <= page_codes, "%s: --help names exit codes %s, the manual page %s"
              % (program, sorted(helped_codes), sorted(page_codes)))
        check(page_codes <= readme_codes, "%s: the manual page names exit codes %s, the README %s"
              % (program, sorted(page_codes), sorted(readme_codes)))
        environment = section(page, "ENVIRONMENT")
        if program == "tarvolin":
            for variable in ("TERM", "LC_ALL", "LC_CTYPE", "LANG", "NO_COLOR"):
                check(re.search(r"\b%s\b" % variable, environment),
                      "the manual page's ENVIRONMENT does not name " + variable)


@CASES.case(needs=("man",))
def test_licence(arguments):
    """The MIT licence of LICENSE is named where a user looks: --version, the manual pages, the
    README and the copyright file, each with the copyright line of LICENSE."""
    with open(os.path.join(arguments.source, "LICENSE")) as text:
        licence = text.read().splitlines()
    check(licence[0] == "MIT License", "LICENSE is not the MIT licence: %r" % licence[0])
    holder = licence[2].replace("Copyright (c) ", "")
    with open(os.path.join(arguments.source, "README.md")) as text:
        readme = text.read()
    licence_section = readme_section(readme, "## Licence")
    check("MIT" in licence_section and "LICENSE" in licence_section and holder in licence_section,
          "the README's Licence section: %r" % licence_section)
    for program in PROGRAMS:
        version = run([os.path.join(arguments.prefix, "bin", program), "--version"])
        lines = version.stdout.decode().splitlines()
        check(lines[1:] == [licence[2], "MIT licence: free to use, change and share, with no "
                            "warranty."], "%s --version: %r" % (program, lines))
        copyright_section = " ".join(re.sub(r"\u2010\n\s*", "", section(
            rendered_page(arguments, program), "COPYRIGHT")).split())
        check(holder in copyright_section and "MIT licence" in copyright_section,
              "the manual page of %s: %r" % (program, copyright_section))
    with open(os.path.join(arguments.prefix, "share/doc/tarvolin/copyright")) as text:
        copyright_file = text.read()
    body = " ".join(line for line in licence[4:] if line)
    check("License: Expat" in copyright_file and "Copyright: " + holder in copyright_file
          and " ".join(copyright_file.replace("\n .\n", "\n").split()).endswith(" ".join(body.split())),
          "the copyright file does not hold LICENSE: %r" % copyright_file)


def complete(completion, words, folder):
    """What bash offers for the last of `words`, split as readline splits them (at "=" too),
    through the function that the completion file registers for words[0]."""
    script = r'''
source "$1"; shift
registration=$(complete -p "$1") || exit 3
function=${registration##*-F }; function=${function%% *}
COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
"$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
'''
    done = run(["bash", "--norc", "--noprofile", "-c", script, "bash", completion] + words,
               cwd=folder)
    check(done.returncode == 0, "%s: exit code %d, %r" % (words, done.returncode, done.stderr))
    return set(done.stdout.decode().split("\n")) - {""}


def rules_of(arguments):
    """The rules' names, as the installed program shows them."""
    shown = subprocess.run([os.path.join(arguments.prefix, "bin", "tarvolin"), "--show-rules"],
                           capture_output=True, text=True, check=True).stdout
    return {line.split(" = ")[0] for line in shown.splitlines() if " = " in line
            and not line.startswith("#")}


@CASES.case()
def test_completions(arguments):
    tarvolin_options = set(options_of(help_of(arguments, "tarvolin")))
    stats_options = set(options_of(help_of(arguments, "tarvolin-stats")))
    files = {"zazn.txt", "chart.svg", "runs"}
    cases = [
        (["tarvolin", "-"], tarvolin_options),
        (["tarvolin", "--se"], {"--seed", "--seeds", "--set"}),
        (["tarvolin", "--headless", "--t"], {"--turns"}),
        (["tarvolin", "--seed", ""], set()),
        (["tarvolin", "--seed", "=", ""], set()),
        (["tarvolin", "--seed", "=", "4", "--d"], {"--delay"}),
        (["tarvolin", "--", "--s"], set()),
        (["tarvolin", "--stop-when", ""], {"extinct", "decided"}),
        (["tarvolin", "--files", "s"], {"summary"}),
        (["tarvolin", "--out", ""], {"runs"}),
        (["tarvolin", "--map", "z"], {"zazn.txt"}),
        (["tarvolin", "--seeds", ""], set()),
        (["tarvolin", "--set", ""], {name + "=" for name in rules_of(arguments)}),
        (["tarvolin", "--set", "food_"], {"food_per_turn=", "food_tries=", "food_energy="}),
        (["tarvolin", "--set", "max_age=6"], set()),
        (["tarvolin", "--rules", "z"], {"zazn.txt"}),
        (["tarvolin", ""], set()),
        (["tarvolin-stats", "-"], stats_options),
        (["tarvolin-stats", "--s"], {"--svg", "--summary", "--sweep"}),
        (["tarvolin-stats", "--sweep", ""], {"runs"}),
        (["tarvolin-stats", "--from", ""], set()),
        (["tarvolin-stats", ""], files),
        (["tarvolin-stats", "z"], {"zazn.txt"}),
        (["tarvolin-stats", "--svg", ""], files),
        (["tarvolin-stats", "--svg", "c"], {"chart.svg"}),
        (["tarvolin-stats", "--svg", "=", "c"], {"chart.svg"}),
    ]
    with tempfile.TemporaryDirectory(prefix="tarvolin-completion-") as folder:
        for name in files - {"runs"}:
            open(os.path.join(folder, name), "w").close()
        os.mkdir(os.path.join(folder, "runs"))
        for words, expected in cases:
            completion = os.path.join(arguments.prefix, "share/bash-completion/completions",
                                      words[0])
            offered = complete(completion, words, folder)
            check(offered == expected, "%s: offered %s, expected %s"
                  % (" ".join(words), sorted(offered), sorted(expected)))


def readme_examples(readme):
    """The fenced sh blocks of the README: the examples that call the installed programs."""
    with open(readme) as text:
        return re.findall(r"^```sh\n(.*?)^```$", text.read(), re.MULTILINE | re.DOTALL)


def turns_logged(path):
    with open(path, "rb") as log:
        return log.read().count(SEPARATOR)


def check_batch(folder):
    logs = []
    for seed in (1, 2, 3):
        run_folder = os.path.join(folder, "exp%d" % seed)
        check(os.path.isfile(os.path.join(run_folder, "survivors.txt")),
              "exp%d has no survivors.txt" % seed)
        check(turns_logged(os.path.join(run_folder, "zazn.txt")) == 5000,
              "exp%d did not log 5000 turns" % seed)
        with open(os.path.join(run_folder, "zazn.txt"), "rb") as log:
            logs.append(log.read())
    check(len(set(logs)) == 3, "the three seeds gave the same log")


def check_chart(folder):
    run_folder = os.path.join(folder, "my-run")
    with open(os.path.join(run_folder, "table.csv")) as table:
        rows = table.read().splitlines()
    check(rows[0].startswith("run,turn,living_1,living_2") and len(rows) == 301,
          "table.csv: %d lines, header %r" % (len(rows), rows[0]))
    with open(os.path.join(run_folder, "chart.svg"), "rb") as chart:
        check(b"<svg" in chart.read(200), "chart.svg is not an SVG picture")
    with open(os.path.join(run_folder, "chart.png"), "rb") as picture:
        check(picture.read(8) == b"\x89PNG\r\n\x1a\n", "chart.png is not a PNG picture")


def check_ensemble(folder):
    with open(os.path.join(folder, "summary.csv")) as summary:
        rows = summary.read().splitlines()
    check(rows[0].startswith("run,seed,turns,") and len(rows) == 51,
          "summary.csv: %d lines, header %r" % (len(rows), rows[0]))
    with open(os.path.join(folder, "table.csv")) as table:
        check(len(table.read().splitlines()) == 1 + 50 * 600, "table.csv is not 50 runs of 600")
    with open(os.path.join(folder, "ensemble.svg"), "rb") as chart:
        check(b"<svg" in chart.read(200), "ensemble.svg is not an SVG picture")


def outcome_shares(summary_path):
    """{outcome: share} of an experiment's summary.csv."""
    with open(summary_path) as summary:
        rows = summary.read().splitlines()
    outcomes = [row.split(",")[-1] for row in rows[1:]]
    return {outcome: outcomes.count(outcome) / len(outcomes) for outcome in set(outcomes)}


def check_rules_example(folder):
    scarce = outcome_shares(os.path.join(folder, "scarce", "summary.csv"))
    plenty = outcome_shares(os.path.join(folder, "plenty", "summary.csv"))
    # The README's figures, from the same seeds.
    check(abs(scarce["none"] - 0.997) < 1e-9 and abs(plenty["none"] - 0.679) < 1e-9,
          "the shares of runs with no survivor are %r and %r" % (scarce, plenty))
    with open(os.path.join(folder, "plenty.txt")) as report:
        check("none 67.9 % (64.9-70.7 %)" in report.read(), "the report of the plentiful runs")


# Each example, known by its first line, and what it leaves in the folder it ran in.
EXAMPLE_CHECKS = {
    "tarvolin --headless --seeds 1-1000 --turns 300 --out scarce": check_rules_example,
    "for seed in 1 2 3;": check_batch,
    "mkdir -p my-run && cd my-run": check_chart,
    "tarvolin --headless --seeds 1-50": check_ensemble,
}


@CASES.case(needs=("rsvg-convert",))
def test_readme_examples(arguments):
    examples = readme_examples(os.path.join(arguments.source, "README.md"))
    check(len(examples) == len(EXAMPLE_CHECKS),
          "the README has %d sh examples, the test knows %d" % (len(examples), len(EXAMPLE_CHECKS)))
    environment = dict(os.environ, PATH=os.path.join(arguments.prefix, "bin") + ":/usr/bin:/bin")
    for example in examples:
        first = example.splitlines()[0]
        checks = [check for start, check in EXAMPLE_CHECKS.items() if first.startswith(start)]
        check(len(checks) == 1, "no check for the README example %r" % first)
        with tempfile.TemporaryDirectory(prefix="tarvolin-readme-") as folder:
            done = run(["bash", "-e", "-o", "pipefail", "-c", example], cwd=folder,
                       env=environment, stdin=subprocess.DEVNULL)
            messages = done.stderr.decode().splitlines()
            check(done.returncode == 0, "%r: exit code %d, %s" % (first, done.returncode, messages))
            check(all(re.fullmatch(r"tarvolin: seed \d+", line) for line in messages),
                  "%r: %s" % (first, messages))
            checks[0](folder)
        print("passed: " + first)


def package_folder(arguments):
    return os.path.join(arguments.prefix, os.pardir, "package")


def the_package(arguments):
    """The .deb that the case debian_package made."""
    folder = package_folder(arguments)
    packages = [name for name in os.listdir(folder) if name.endswith(".deb")]
    check(len(packages) == 1, "cpack made %s" % packages)
    return os.path.abspath(os.path.join(folder, packages[0]))


def needed_libraries(program):
    shown = run(["readelf", "-d", program]).stdout.decode()
    return re.findall(r"\(NEEDED\).*\[(.*)\]", shown)


def loads_cxx_runtime(program):
    return "libstdc++.so.6" in needed_libraries(program)


def position_independent(program):
    return re.search(r"Type:\s+DYN ", run(["readelf", "-h", program]).stdout.decode()) is not None


@CASES.case()
def test_linkage(arguments):
    programs = [os.path.join(arguments.build, "driver", "tarvolin"),
                os.path.join(arguments.build, "stats", "tarvolin-stats")]
    loaded = [loads_cxx_runtime(program) for program in programs]
    check(loaded[0] == loaded[1], "one program loads the C++ run-time and the other not: %s"
          % dict(zip(PROGRAMS, loaded)))
    if loaded[0]:
        print("passed: this build loads the system's C++ run-time (no package refusal to check)")
        return
    for program in programs:
        check(needed_libraries(program) == [] and position_independent(program),
              "%s, linked whole, loads %s or is not position-independent"
              % (program, needed_libraries(program)))
    folder = package_folder(arguments) + "-refused"
    shutil.rmtree(folder, ignore_errors=True)
    done = run([arguments.cpack, "-G", "DEB", "--config",
                os.path.join(arguments.build, "CPackConfig.cmake"), "-B", folder])
    said = done.stdout.decode() + done.stderr.decode()
    check(done.returncode != 0 and "cmake --preset package" in " ".join(said.split()),
          "cpack packed a build with the run-time libraries linked in: %s" % said)
    made = [name for _, _, names in os.walk(folder) for name in names if name.endswith(".deb")]
    check(made == [], "cpack refused, yet made %s" % made)


def package_build(arguments):
    """The package preset's build of both programs, in a folder of this build's tests."""
    folder = os.path.join(package_folder(arguments) + "-build")
    for command in ([arguments.cmake, "-S", arguments.source, "--preset", "package", "-B", folder],
                    [arguments.cmake, "--build", folder, "-j", str(os.cpu_count() or 1),
                     "--target", "tarvolin", "tarvolin-stats"]):
        done = run(command)
        check(done.returncode == 0, "%s: %s" % (" ".join(command),
                                                (done.stdout + done.stderr).decode()[-3000:]))
    return folder


@CASES.case(needs=("dpkg-deb",))
def test_debian_package(arguments):
    build = package_build(arguments)
    version = run([os.path.join(build, "driver", "tarvolin"), "--version"])
    version = version.stdout.decode().splitlines()[0].split()[-1]
    folder = package_folder(arguments)
    shutil.rmtree(folder, ignore_errors=True)
    done = run([arguments.cpack, "-G", "DEB", "--config",
                os.path.join(build, "CPackConfig.cmake"), "-B", folder])
    check(done.returncode == 0, "cpack: %s" % done.stdout.decode() + done.stderr.decode())
    package = the_package(arguments)
    with tempfile.TemporaryDirectory(prefix="tarvolin-deb-") as folder:
        listing = run(["dpkg-deb", "-c", package]).stdout.decode()
        listed = {line.split()[-1] for line in listing.splitlines() if not line.startswith("d")}
        expected = {"./usr/" + path for path in INSTALLED}
        check(listed == expected, "the package holds %s, expected %s"
              % (sorted(listed), sorted(expected)))
        fields = run(["dpkg-deb", "-f", package, "Package", "Version", "Depends"]).stdout.decode()
        check(("Package: tarvolin\nVersion: %s\n" % version) in fields, fields)
        if shutil.which("dpkg-shlibdeps"):
            check(re.search(r"Depends: .*libc6.*libstdc\+\+6", fields), fields)
        unpacked = os.path.join(folder, "root")
        check(run(["dpkg-deb", "-x", package, unpacked]).returncode == 0, "dpkg-deb -x failed")
        for program in PROGRAMS:
            shown = run([os.path.join(unpacked, "usr/bin", program), "--help"])
            check(shown.returncode == 0 and shown.stdout.startswith(b"Usage: " + program.encode()),
                  "the packaged %s --help: %r" % (program, shown))
            packaged = os.path.join(unpacked, "usr/bin", program)
            check(loads_cxx_runtime(packaged),
                  "the packaged %s does not load the system's C++ run-time: %s"
                  % (program, needed_libraries(packaged)))


@CASES.case(needs=("lintian",))
def test_lintian(arguments):
    """Debian's checks find nothing at the levels given: in a hardened build the informational
    and pedantic ones too, which include the hardening's."""
    levels = arguments.lintian_fail_on.split(",")
    shown = ["--display-info"] * ("info" in levels) + ["--pedantic"] * ("pedantic" in levels)
    done = run(["lintian", "--fail-on", arguments.lintian_fail_on] + shown
               + [the_package(arguments)])
    check(done.returncode == 0 and done.stdout == b"",
          "lintian: exit code %d\n%s" % (done.returncode, done.stdout.decode()))


def installed_package_files():
    done = run(["dpkg-query", "-W", "-f=${Status}", "tarvolin"])
    return done.returncode == 0 and b"install ok installed" in done.stdout


@CASES.case(needs=("man",))
def test_apt_install(arguments):
    """The package as a user installs it with apt-get, uses it and removes it."""
    if os.geteuid() != 0:
        print("skipped: installing a package system-wide needs root")
        sys.exit(SKIPPED)
    check(not installed_package_files(),
          "a tarvolin package is already installed here; remove it first, as this test removes it")
    # Another apt-get on the machine holds dpkg's lock for a while: wait for it to let go.
    apt = ["apt-get", "-y", "-q", "--no-install-recommends", "-o", "DPkg::Lock::Timeout=300"]
    environment = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    done = run(apt + ["install", the_package(arguments)], env=environment)
    check(done.returncode == 0, "apt-get install: %s" % done.stderr.decode())
    try:
        check(installed_package_files(), "apt-get did not install the package")
        found = run(["man", "-w", "tarvolin"]).stdout.decode().strip()
        check(found == "/usr/share/man/man1/tarvolin.1.gz", "man -w tarvolin: %r" % found)
        page = run(["man", "tarvolin"], env=dict(os.environ, MANPAGER="cat", MANWIDTH="80"))
        check(page.returncode == 0 and b"EXIT STATUS" in page.stdout, "man tarvolin: %r" % page)
        check(os.path.isfile("/usr/share/doc/tarvolin/copyright"), "no copyright file")
        with tempfile.TemporaryDirectory(prefix="tarvolin-apt-") as folder:
            ran = run(["tarvolin", "--headless", "--seed", "3", "--turns", "20"], cwd=folder,
                      env=dict(os.environ, PATH="/usr/bin:/bin"))
            check(ran.returncode == 0 and ran.stderr.endswith(b"tarvolin: seed 3\n"),
                  "the installed tarvolin: %r" % ran)
            table = run(["tarvolin-stats", "zazn.txt"], cwd=folder,
                        env=dict(os.environ, PATH="/usr/bin:/bin"))
            check(table.returncode == 0 and len(table.stdout.splitlines()) == 21,
                  "the installed tarvolin-stats: %r" % table)
    finally:
        removed = run(apt + ["purge", "tarvolin"], env=environment)
    check(removed.returncode == 0, "apt-get purge: %s" % removed.stderr.decode())
    check(not installed_package_files(), "the package is still installed")
    left = [path for path in ("/usr/bin/tarvolin", "/usr/bin/tarvolin-stats",
                              "/usr/share/doc/tarvolin", "/usr/share/man/man1/tarvolin.1.gz")
            if os.path.exists(path)]
    check(not left, "left behind after removal: %s" % left)


# Stand-ins for the commands the package script calls: each logs its arguments and answers as
# the case says. dpkg-query knows a package as installed when it is named in INSTALLED.
STAND_INS = {
    "dpkg-query": 'for p in $INSTALLED; do [ "$p" = "$3" ] && printf "install ok installed" '
                  '&& exit 0; done; exit 1',
    "id": 'echo "$USER_ID"',
    "sudo": 'echo "sudo $*" >> "$LOG"; exec "$@"',
    "apt-get": 'echo "apt-get $*" >> "$LOG"',
}


@CASES.case()
def test_test_packages(arguments):
    script = os.path.join(arguments.source, "cmake", "install-test-packages.sh")
    with open(script) as text:
        wanted = re.search(r'packages="([^"]*)"', text.read()).group(1).split()
    some = wanted[:3]
    everything_but = " ".join(wanted[3:])
    install = "install -y -qq --no-install-recommends "
    # (user id, sudo at hand, the packages installed, the commands expected, exit code).
    cases = [
        ("0", True, " ".join(wanted), [], 0),
        ("0", True, everything_but,
         ["apt-get update -qq", "apt-get " + install + " ".join(some)], 0),
        ("1000", True, everything_but,
         ["sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq", "apt-get update -qq",
          "sudo env DEBIAN_FRONTEND=noninteractive apt-get " + install + " ".join(some),
          "apt-get " + install + " ".join(some)], 0),
        ("1000", False, everything_but, [], 1),
    ]
    for user_id, with_sudo, installed, expected, code in cases:
        with tempfile.TemporaryDirectory(prefix="tarvolin-packages-") as folder:
            bin_folder = os.path.join(folder, "bin")
            os.mkdir(bin_folder)
            for name, body in STAND_INS.items():
                if name == "sudo" and not with_sudo:
                    continue
                with open(os.path.join(bin_folder, name), "w") as stand_in:
                    stand_in.write("#!/bin/sh\n" + body + "\n")
                os.chmod(os.path.join(bin_folder, name), 0o755)
            log = os.path.join(folder, "log")
            open(log, "w").close()
            tools = os.path.join(folder, "tools")
            os.mkdir(tools)
            for tool in ("sh", "grep", "env", "cat"):
                os.symlink(shutil.which(tool), os.path.join(tools, tool))
            environment = {"PATH": bin_folder + ":" + tools, "INSTALLED": installed,
                           "USER_ID": user_id, "LOG": log}
            done = run([shutil.which("sh"), script], env=environment)
            with open(log) as calls:
                called = calls.read().splitlines()
            what = "user %s, sudo %s, missing %s" % (user_id, with_sudo,
                                                     set(wanted) - set(installed.split()))
            check(done.returncode == code, "%s: exit code %d, %r"
                  % (what, done.returncode, done.stderr))
            check(called == expected, "%s: ran %s, expected %s" % (what, called, expected))
            if code != 0:
                check(b" ".join(s.encode() for s in some) in done.stderr,
                      "%s: the message does not name the missing packages: %r"
                      % (what, done.stderr))


def run_case(case, arguments):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--lintian-fail-on", default="error,warning")
    case(parser.parse_args(arguments))


if __name__ == "__main__":
    CASES.main(run_case)
