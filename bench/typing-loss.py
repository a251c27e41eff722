#!/usr/bin/env python3
"""How much steady typing a crash of the real app loses.

    bash tests/drivers/with-xvfb.sh dbus-run-session -- python3 bench/typing-loss.py [RUNS] [--tree]

Each run starts build/notepad-desktop with a fresh HOME and one note, enters
edit mode, types one key every 20 ms for a random 2 to 5 s and then kills
the app with SIGKILL: the host process alone, or with --tree its whole
process tree (the web and network processes too, as a crash or a power cut
would). It then reads what reached WebKit's local-storage database on disk
and prints, for the run, the keys typed, the keys stored and the loss window:
the time between the first lost key and the kill. The summary gives the
median and worst window. Goal: the worst window under 1.5 s.
"""

import json
import os
import random
import re
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "drivers"))
from hostdriver import (  # noqa: E402
    NOTES_KEY, SETTINGS_KEY, AppHome, visible_windows,
    wait_for, xdotool,
)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HOST = os.environ.get("NP_HOST_EXE", os.path.join(ROOT, "build", "notepad-desktop"))
KEY_INTERVAL_S = 0.020
SETTINGS = json.dumps({"theme": "light", "mode": "standard", "trashEnabled": True, "autoSelectFirst": True,
                       "bulkDeleteWarn": True, "editEnter": "dblclick"})
NOTE = {"id": "f_1_bench", "name": "", "title": "基准", "content": "<div>x</div>", "updated": 1,
        "category": "", "trashed": False}
# Where the note's body is in the 1100x740 window, beside the sidebar.
BODY_POINT = (700, 300)


def start(home):
    home.write_local_storage({NOTES_KEY: json.dumps([NOTE]), SETTINGS_KEY: SETTINGS})
    process = subprocess.Popen([HOST], env=home.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = wait_for(lambda: visible_windows(), timeout=60, what="the window")[0]
        # The page writes its first backup once it has started; on a busy machine that takes seconds.
        wait_for(lambda: home.read_download("notepad_data.json"), timeout=60, what="the page's first backup")
    except TimeoutError:
        kill_all(descendants(process.pid))
        process.wait()
        raise
    xdotool("mousemove", "--window", str(window), *map(str, BODY_POINT), "click", "--repeat", "2", "1")
    time.sleep(0.3)
    xdotool("key", "ctrl+End")
    return process


def type_steadily(seconds):
    """Types digits one at a time on a fixed beat; returns the send times."""
    sent = []
    begin = time.monotonic()
    while time.monotonic() - begin < seconds:
        due = begin + len(sent) * KEY_INTERVAL_S
        time.sleep(max(0.0, due - time.monotonic()))
        xdotool("key", str(len(sent) % 10))
        sent.append(time.monotonic())
    return sent


def stored_keys(home):
    notes = json.loads(home.read_local_storage().get(NOTES_KEY, "[]"))
    body = next((n["content"] for n in notes if n["id"] == NOTE["id"]), "")
    return len(re.sub(r"<[^>]*>", "", body)) - 1  # the seeded "x"


def descendants(pid):
    """The process and everything it started, read from /proc (the web
    processes may sit in sessions of their own inside the sandbox)."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(ppid, []).append(int(entry))
    found, queue = [], [pid]
    while queue:
        current = queue.pop()
        found.append(current)
        queue.extend(children.get(current, []))
    return found


def kill_all(pids):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def one_run(tree, after_kill=None):
    """Types, kills and measures; `after_kill(home)` then sees the profile
    the kill left behind, before it is removed."""
    home = AppHome()
    try:
        process = start(home)
        sent = type_steadily(random.uniform(2.0, 5.0))
        tree_pids = descendants(process.pid)
        killed_at = time.monotonic()
        kill_all(tree_pids if tree else [process.pid])
        process.wait()
        if not tree:
            time.sleep(3)  # the orphaned web processes may still write
            kill_all(tree_pids)
        stored = max(0, stored_keys(home))
        window = killed_at - sent[stored] if stored < len(sent) else 0.0
        if after_kill:
            after_kill(home)
        return len(sent), stored, window
    finally:
        home.remove()


def main():
    args = [a for a in sys.argv[1:] if a != "--tree"]
    runs = int(args[0]) if args else 10
    tree = "--tree" in sys.argv
    windows = []
    for run in range(runs):
        typed, stored, window = one_run(tree)
        windows.append(window)
        print(f"run {run + 1}: typed {typed}, stored {stored}, loss window {window * 1000:.0f} ms", flush=True)
    print(f"SUMMARY kill {'process tree' if tree else 'host only'}: {runs} runs, "
          f"median loss {statistics.median(windows) * 1000:.0f} ms, worst {max(windows) * 1000:.0f} ms  [goal < 1500 ms]")


if __name__ == "__main__":
    main()
