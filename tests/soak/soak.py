#!/usr/bin/env python3
"""Soak runs of the real app (build/notepad-desktop), by hand, not by ctest:

    bash tests/drivers/with-xvfb.sh dbus-run-session -- python3 tests/soak/soak.py [--runs N] [SCENARIO ...]

Every scenario runs at its own count unless --runs N sets them all (a quick
try); with no names, all of them run in the order below. Each prints one PASS
or FAIL line with its figures, after a line for each problem it found; the
exit status is 1 when any failed. NP_HOST_EXE chooses another executable.
"""

import argparse
import sys

import crash_kills
import past_quota
import quick_close
import racing_starts
import unwritable_downloads

# name: (default count, the scenario given a count)
SCENARIOS = {
    "kill-host": (100, lambda runs: crash_kills.soak(runs, tree=False)),
    "kill-tree": (100, lambda runs: crash_kills.soak(runs, tree=True)),
    "close": (20, lambda runs: quick_close.soak(runs, "close")),
    "sigterm": (20, lambda runs: quick_close.soak(runs, "sigterm")),
    "race": (20, racing_starts.soak),
    "past-quota": (10, past_quota.soak),
    "downloads": (3, unwritable_downloads.soak),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, help="the count of every scenario (default: each its own)")
    parser.add_argument("scenarios", nargs="*", metavar="SCENARIO", help="any of " + ", ".join(SCENARIOS))
    args = parser.parse_args()
    unknown = [name for name in args.scenarios if name not in SCENARIOS]
    if unknown:
        parser.error("unknown scenario " + ", ".join(unknown))
    passed = True
    for name in args.scenarios or SCENARIOS:
        default, soak = SCENARIOS[name]
        passed = soak(args.runs or default) and passed
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
