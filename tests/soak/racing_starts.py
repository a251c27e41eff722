"""Two starts racing on one profile: one must give way to the other, leaving
one window, and the notes already there must come through whole. Runs
alternate between a session bus (the application's own single instance) and
none (the lock file)."""

import time

from hostdriver import App, AppHome, visible_windows, wait_for
from soak_support import HOST, Problems, backup_notes, end_app, expect_clean_exit, texts

NOTES = [{"id": f"f_{i}_race", "name": "", "title": f"第{i}篇", "content": f"<div>race note {i} 原文</div>",
          "updated": 1_700_000_000_000 + i} for i in range(1, 4)]
# Long enough for a second window of a loser that did not give way to show.
SETTLE_S = 3


def overwritten(seeded, notes):
    """Seeded notes that are gone or no longer hold their text."""
    found = texts(notes)
    return [i for i, text in texts(seeded).items() if text not in found.get(i, "")]


def race(home, bus, marker, problems, run):
    """Starts two at once; returns the running winner after checking the loser and the windows."""
    apps = [App(HOST, home, bus=bus), App(HOST, home, bus=bus)]
    try:
        ended = wait_for(lambda: [a for a in apps if a.process.poll() is not None], timeout=60,
                         what="one of the two starts to give way")
        for loser in ended:
            expect_clean_exit(loser, problems, run)
        if len(ended) != 1:
            raise RuntimeError(f"{len(ended)} of the two starts ended")
        winner = next(a for a in apps if a not in ended)
        winner.wait_window(timeout=60)
        winner.wait_painted(timeout=60)
        time.sleep(SETTLE_S)
        windows = visible_windows()
        if windows != [winner.window]:
            problems.add(run, f"{len(windows)} windows: {windows}")
        winner.edit_open_note()
        winner.type_text(marker)
        winner.close()
        expect_clean_exit(winner, problems, run)
    finally:
        for app in apps:
            end_app(app)


def one_run(run, problems):
    home = AppHome()
    try:
        home.seed_notes(NOTES)
        marker = f" raced {run} 9{run:03d}"
        race(home, run % 2 == 1, marker, problems, run)
        for where, notes in (("local storage", home.stored_notes()), ("the backup", backup_notes(home))):
            gone = overwritten(NOTES, notes)
            if gone:
                problems.add(run, f"overwritten in {where}: {gone}")
            if marker not in " ".join(texts(notes).values()):
                problems.add(run, f"the text typed after the race is missing from {where}")
    finally:
        home.remove()


def soak(runs):
    problems = Problems("two starts racing")
    for run in range(1, runs + 1):
        problems.guard(run, one_run, run, problems)
    return problems.verdict(f"{runs} races ({(runs + 1) // 2} with a session bus, {runs // 2} with the lock file), "
                            f"runs with a fault: {len({run for run, _ in problems.found})}")
