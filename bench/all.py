#!/usr/bin/env python3
"""Runs every benchmark and prints one table: each figure beside its goal or floor.

    python3 bench/all.py [--quick] [NAME ...]      (after a build; default: all)

Each benchmark's output and errors are kept in a log folder (printed at the end);
the table takes from it the lines that state a goal ("[goal …]" or
"[target …]"), a floor ("floor N ms", with the ratio beside it), the
start-up summaries, where the floor is MiniBrowser with compositing off, and
the backup write through the queue beside the same write on the loop's thread.
Benchmarks that need a display run under `tests/drivers/with-xvfb.sh`, the real app under
`dbus-run-session` too. --quick gives the benchmarks that take a count a smaller one.
A benchmark that fails shows as a FAILED row naming its log; the exit status
is then 1.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
XVFB = ["bash", "tests/drivers/with-xvfb.sh"]
BUS = ["dbus-run-session", "--"]

# name: (command, its arguments, its arguments with --quick)
BENCHMARKS = {
    "host-startup": (["bash", "bench/host-startup.sh"], [], ["2"]),
    "backup-write": (["bash", "bench/backup-write.sh"], [], ["10", "1"]),
    "backup-notes": (["bash", "bench/backup-notes.sh"], [], ["1000", "10000"]),
    "list-scale": ([*XVFB, "node", "bench/list-scale.js"], [], ["100", "10000"]),
    "list-drag": (["node", "bench/list-drag.js"], [], []),
    "backup-merge": (["node", "bench/backup-merge.js"], [], []),
    "typing": (["node", "bench/typing.js"], [], []),
    "import-many": (["node", "bench/import-many.js"], [], []),
    "formatting": ([*XVFB, "node", "bench/formatting.js"], [], []),
    "find-pictures": ([*XVFB, "node", "bench/find-pictures.js"], [], []),
    "many-pictures": ([*XVFB, "node", "bench/many-pictures.js"], [], []),
    "note-history": ([*XVFB, "node", "bench/note-history.js"], [], []),
    "clean-html": ([*XVFB, "node", "bench/clean-html.js"], [], []),
    "collection-in-app": ([*XVFB, *BUS, "python3", "bench/collection-in-app.py"], [], ["1"]),
    "typing-loss host": ([*XVFB, *BUS, "python3", "bench/typing-loss.py"], ["10"], ["3"]),
    "typing-loss tree": ([*XVFB, *BUS, "python3", "bench/typing-loss.py"], ["10", "--tree"], ["3", "--tree"]),
}

# Figures whose benchmark sets them beside another of its lines, the way it
# was done before: benchmark: (the figure's line start, the other's).
BESIDE = {"backup-write": ("through the queue:", "on the loop's thread:")}
GOAL = re.compile(r"\s*\[(?:goal|target)[:\s]*([^\]]*)\]")
FLOOR = re.compile(r"\s+floor\s+(\d[\d.]*\s*\w+)(?:\s+(\d[\d.]*x))?(.*)$")
STARTUP = re.compile(r"^SUMMARY (\S+) .*paint_ms=(\S+) rss_mib=(\S+)")
STARTUP_FLOOR = "minibrowser-no-compositing"


def run(name, quick, logs):
    """Runs one benchmark into its logs; returns (exit status, output, log path)."""
    command, full_args, quick_args = BENCHMARKS[name]
    command = command + (quick_args if quick else full_args)
    log = os.path.join(logs, name.replace(" ", "-"))
    print(f"running {name}: {' '.join(command)}", flush=True)
    # The figures are on standard output; what the display and the bus say goes to the error log only.
    with open(log + ".log", "w") as out, open(log + ".err", "w") as err:
        status = subprocess.run(command, cwd=ROOT, stdout=out, stderr=err).returncode
    with open(log + ".log") as f:
        return status, f.read(), log + ".log"


def compact(text):
    return re.sub(r"\s{2,}", " ", text).strip(" :,")


def startup_rows(lines):
    """The host's start-up summaries beside the compositing-off MiniBrowser."""
    found = {m.group(1): m for m in map(STARTUP.match, lines) if m}
    floor = found.get(STARTUP_FLOOR)
    if not floor:
        return []
    paint, rss = float(floor.group(2)), float(floor.group(3))
    beside = f"floor {paint:.0f} ms, {rss:.1f} MiB"
    return [(label, f"paint {m.group(2)} ms ({float(m.group(2)) / paint:.2f}x), "
                    f"RSS {m.group(3)} MiB ({float(m.group(3)) - rss:+.1f})", beside)
            for label, m in found.items() if label.startswith("host-")]


def beside_rows(name, lines):
    """Each figure line of BESIDE's with the reference line printed before it."""
    if name not in BESIDE:
        return []
    figure, reference = BESIDE[name]
    table, last = [], ""
    for line in lines:
        if line.startswith(reference):
            last = compact(line.split(" (")[0])
        elif line.startswith(figure):
            table.append(("", compact(line.split(" (")[0]), last))
    return table


def rows(name, output):
    """(section, figure, goal or floor) for each line that states one."""
    lines = output.splitlines()
    table, section = startup_rows(lines) + beside_rows(name, lines), ""
    for line in lines:
        goal, floor = GOAL.search(line), FLOOR.search(line)
        if goal:
            figure = compact(GOAL.sub("", line).removeprefix("SUMMARY "))
            table.append((section, figure, "goal " + goal.group(1).strip()))
        elif floor:
            beside = " ".join(filter(None, ["floor " + floor.group(1), floor.group(2), compact(floor.group(3))]))
            table.append((section, compact(line[:floor.start()]), beside))
        elif line.strip() and not line.startswith((" ", "SUMMARY", "run ")):
            section = re.split(r"[,(;:]", line.strip())[0][:28].strip()
    return table


def print_table(results):
    body = [("benchmark", "figure", "goal / floor")]
    for name, table in results:
        body += [(name if i == 0 else "", f"{s}: {fig}" if s else fig, goal) for i, (s, fig, goal) in enumerate(table)]
    widths = [max(len(row[i]) for row in body) for i in range(2)]
    for i, row in enumerate(body):
        print(f"{row[0]:<{widths[0]}} | {row[1]:<{widths[1]}} | {row[2]}")
        if i == 0:
            print("-" * (widths[0] + 1) + "+" + "-" * (widths[1] + 2) + "+" + "-" * 14)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--quick", action="store_true", help="fewer runs where a benchmark takes a count")
    parser.add_argument("names", nargs="*", metavar="NAME", help="any of " + ", ".join(BENCHMARKS))
    args = parser.parse_args()
    unknown = [n for n in args.names if n not in BENCHMARKS]
    if unknown:
        parser.error("unknown benchmark " + ", ".join(unknown))
    logs = tempfile.mkdtemp(prefix="np-bench-")
    results, failed = [], False
    for name in args.names or BENCHMARKS:
        status, output, log = run(name, args.quick, logs)
        table = rows(name, output)
        if status != 0 or not table:
            failed = True
            table.append(("", f"FAILED (exit {status})" if status else "no figures found", log))
        results.append((name, table))
    print()
    print_table(results)
    print(f"\noutputs and errors: {logs}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
