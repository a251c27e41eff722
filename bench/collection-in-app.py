#!/usr/bin/env python3
"""The real app with the photo collection of bench/many-pictures.js: what it
stores where, and its start and memory beside an empty profile.

    bash tests/drivers/with-xvfb.sh dbus-run-session -- python3 bench/collection-in-app.py [RUNS]

20 notes holding 100 photos (about 40 MB of JSON) are put in Downloads as
the backup of a fresh profile; its first start restores them and, past the
local-storage quota, stores them in IndexedDB. Then, on that profile and on
an empty one (each after one start):
- sizes: the list's JSON, the profile's IndexedDB and local storage on disk,
  the backup file;
- gui-startup with the kept profile (medians of RUNS, default 3): start to
  first paint, start until the list's first row shows, and the process
  tree's RSS after start.
Goals: a start under 2x the empty profile's; memory under 2x the empty
profile's plus the size of the data.
"""

import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "drivers"))
from hostdriver import App, AppHome, wait_for  # noqa: E402

HOST = os.environ.get("NP_HOST_EXE", os.path.join(ROOT, "build", "notepad-desktop"))
GUI_STARTUP = os.environ.get("GUI_STARTUP", os.path.join(ROOT, "..", "shared", "tools", "gui-startup"))
SUMMARY = re.compile(r"^SUMMARY .*paint_ms=(\S+) rss_mib=(\S+)", re.M)
MIB = 1024 * 1024


def make_collection(path):
    env = {**os.environ, "NP_BENCH_COLLECTION_OUT": path}
    subprocess.run(["node", os.path.join(ROOT, "bench", "many-pictures.js")], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    with open(path, encoding="utf-8") as f:
        return f.read()


def folder_bytes(path):
    total = 0
    for folder, _, names in os.walk(path):
        total += sum(os.path.getsize(os.path.join(folder, n)) for n in names)
    return total


def first_start(home, stored):
    """Starts once and closes once `stored()` holds, so later starts read the profile."""
    app = App(HOST, home)
    try:
        app.wait_window(timeout=60)
        wait_for(stored, timeout=180, interval=0.5, what="the notes stored")
        app.close()
        if app.wait_exit(timeout=60) != 0:
            raise RuntimeError("the first start did not end with 0: " + app.stderr)
    finally:
        app.kill()


def database_dir(home):
    return os.path.join(home.data_dir, "databases", "indexeddb")


def database_settled(home, at_least):
    """True once the profile's IndexedDB folder holds `at_least` bytes and stopped growing."""
    sizes = []

    def check():
        sizes.append(folder_bytes(database_dir(home)))
        return len(sizes) >= 3 and sizes[-1] >= at_least and sizes[-1] == sizes[-3]
    return check


# The list's first row in the window at its configured size (1100x740): it
# shows text, so more than a few colours, only once the list is drawn.
FIRST_ROW = ["--region", "0,106,300,40", "--min-colors", "8"]


def measure(label, home, runs, paint_of=()):
    out = subprocess.run(["python3", GUI_STARTUP, "--xvfb", "--runs", str(runs), "--home", home.home,
                          "--label", label, "--name", "^青禾记事$", "--paint-timeout", "120", *paint_of,
                          "--", HOST],
                         capture_output=True, text=True, check=True).stdout
    found = SUMMARY.search(out)
    if not found:
        raise RuntimeError(f"no summary from gui-startup for {label}:\n{out}")
    return float(found.group(1)), float(found.group(2))


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    work = tempfile.mkdtemp(prefix="np-collection-")
    text = make_collection(os.path.join(work, "collection.json"))
    data_mib = len(text.encode("utf-8")) / MIB

    empty, photos = AppHome(), AppHome()
    try:
        first_start(empty, lambda: empty.read_download("notepad_data.json"))
        photos.seed_download("notepad_data.json", text)
        first_start(photos, database_settled(photos, len(text)))

        print(f"the list's JSON: {data_mib:.1f} MiB (20 notes, 100 photos of 1600x1200)")
        print(f"stored: IndexedDB {folder_bytes(database_dir(photos)) / MIB:.1f} MiB, "
              f"local storage {folder_bytes(os.path.join(photos.data_dir, 'localstorage')) / MIB:.2f} MiB, "
              f"backup {os.path.getsize(photos.download_path('notepad_data.json')) / MIB:.1f} MiB; "
              f"empty profile: IndexedDB {folder_bytes(database_dir(empty)) / MIB:.2f} MiB, "
              f"local storage {folder_bytes(os.path.join(empty.data_dir, 'localstorage')) / MIB:.2f} MiB")

        empty_paint, empty_rss = measure("empty", empty, runs)
        paint, rss = measure("photos", photos, runs)
        print(f"start to first paint: {paint:.0f} ms, empty profile {empty_paint:.0f} ms, "
              f"{paint / empty_paint:.2f}x  [goal < 2x]")
        empty_list, _ = measure("empty", empty, runs, FIRST_ROW)
        photos_list, _ = measure("photos", photos, runs, FIRST_ROW)
        print(f"start until the list's first row shows: {photos_list:.0f} ms, empty profile {empty_list:.0f} ms, "
              f"{photos_list / empty_list:.2f}x  [goal < 2x]")
        limit = 2 * empty_rss + data_mib
        print(f"process tree RSS after start: {rss:.1f} MiB, empty profile {empty_rss:.1f} MiB  "
              f"[goal < {limit:.0f} MiB: 2x empty + data]")
    finally:
        empty.remove()
        photos.remove()
        subprocess.run(["rm", "-rf", work], check=False)


if __name__ == "__main__":
    started = time.monotonic()
    main()
    print(f"({time.monotonic() - started:.0f} s)")
