#!/usr/bin/env python3
"""Programs measured by gui-startup in alternating rounds on one X server, so
that each sees the same load, then their medians side by side with the
ratio of each to the first (the floor).

    python3 bench/startup_side_by_side.py ROUNDS LABEL=COMMAND... [-- GUI-STARTUP OPTIONS FOR ALL]

Each LABEL=COMMAND is one program: COMMAND is a JSON list of gui-startup's
arguments for it (its --name, --region, --env, then -- and the command).
Needs DISPLAY (tests/drivers/with-xvfb.sh): one warm-up start first, then
every round starts each program once, in turn, with a fresh HOME.
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile

GUI_STARTUP = os.environ.get("GUI_STARTUP", os.path.join(os.path.dirname(__file__), "..", "..", "shared",
                                                         "tools", "gui-startup"))
# figure, unit, format
FIGURES = [
    ("map_ms", "ms", "%.0f"),
    ("paint_ms", "ms", "%.0f"),
    ("close_ms", "ms", "%.0f"),
    ("rss_mib", "MiB", "%.1f"),
    ("pss_mib", "MiB", "%.1f"),
    ("procs", "", "%.0f"),
    ("cpu_ms", "ms", "%.0f"),
    ("lingering", "", "%.0f"),
]


def one_start(args, common, label, warmup, out):
    command = [sys.executable, GUI_STARTUP, "--runs", "0" if warmup else "1", "--warmup", "1" if warmup else "0",
               "--label", label, "--json", out] + common + args
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if warmup:
        return None
    with open(out) as f:
        runs = json.load(f)["runs"]
    if done.returncode != 0 or not runs or not runs[0]["ok"]:
        print("%s: start failed: %s" % (label, runs[0]["err"] if runs else done.stdout[-400:]), flush=True)
        return None
    return runs[0]


def load_average():
    return os.getloadavg()[0]


def main(argv):
    if "--" in argv:
        cut = argv.index("--")
        argv, common = argv[:cut], argv[cut + 1:]
    else:
        common = []
    rounds = int(argv[0])
    programs = [(spec.split("=", 1)[0], json.loads(spec.split("=", 1)[1])) for spec in argv[1:]]
    runs = {label: [] for label, _ in programs}
    with tempfile.TemporaryDirectory(prefix="startup-side-by-side.") as tmp:
        out = os.path.join(tmp, "run.json")
        one_start(programs[0][1], common, programs[0][0], True, out)
        for n in range(1, rounds + 1):
            line = []
            for label, args in programs:
                run = one_start(args, common, label, False, out)
                if run:
                    runs[label].append(run)
                    line.append("%s paint %.0f close %.0f" % (label, run["paint_ms"] or -1, run["close_ms"] or -1))
            print("round %d/%d (load %.2f): %s" % (n, rounds, load_average(), ", ".join(line)), flush=True)
    print_table(programs, runs)
    return 0 if all(len(r) == rounds for r in runs.values()) else 1


def median(runs, key):
    values = [r[key] for r in runs if r.get(key) is not None]
    return statistics.median(values) if values else None


def print_table(programs, runs):
    floor = programs[0][0]
    labels = [label for label, _ in programs]
    print("\nmedians of %s starts each (ratio to %s)" % ("/".join(str(len(runs[l])) for l in labels), floor))
    print("%-10s" % "figure" + "".join("%28s" % label for label in labels))
    for key, unit, form in FIGURES:
        base = median(runs[floor], key)
        cells = []
        for label in labels:
            value = median(runs[label], key)
            text = "-" if value is None else (form % value) + (" " + unit if unit else "")
            if label != floor and value is not None and base:
                text += " (%.2fx)" % (value / base)
            cells.append("%28s" % text)
        print("%-10s" % key + "".join(cells))
    for label in labels:
        print("SUMMARY %s map_ms=%s paint_ms=%s rss_mib=%s pss_mib=%s close_ms=%s (medians)" % (
            label, *(fmt(median(runs[label], k)) for k in ("map_ms", "paint_ms", "rss_mib", "pss_mib", "close_ms"))),
            flush=True)


def fmt(value):
    return "-" if value is None else "%.1f" % value


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
