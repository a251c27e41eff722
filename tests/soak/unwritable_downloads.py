"""Typing with a Downloads folder the backup cannot be written to: the text
must keep reaching local storage, and the page must say so exactly once (its
toast "备份位置中的备份无法写入：…（数据仅存本地）"). A writable folder is the
control case: no toast, and the backup holds everything."""

import os
import shutil
import subprocess
import time

from hostdriver import AppHome, wait_for
from soak_support import BACKUP, Problems, backup_notes, end_app, expect_clean_exit, start_app, texts
from toast_watch import ToastWatch

CHUNKS = 5
# Longer than the backup's longest wait (2 s), so each chunk is another write that fails.
PAUSE_S = 2.5
NOTE = {"id": "f_1_soak", "name": "", "title": "", "content": "", "updated": 1_700_000_000_000}


def make_read_only(home):
    # Root writes through a folder's mode bits; the immutable flag stops root too.
    if os.geteuid() == 0:
        subprocess.run(["chattr", "+i", home.downloads], check=True)
    else:
        os.chmod(home.downloads, 0o555)


def make_writable(home):
    if os.geteuid() == 0:
        subprocess.run(["chattr", "-i", home.downloads], check=True)
    else:
        os.chmod(home.downloads, 0o755)


# case: (how the folder is made so, how it is undone, toasts expected, backup expected)
CASES = {
    "writable": (lambda home: None, lambda home: None, 0, True),
    "read-only": (make_read_only, make_writable, 1, False),
    "missing": (lambda home: shutil.rmtree(home.downloads), lambda home: None, 1, False),
}


def type_chunks(app, home):
    """Types each chunk and waits for it in local storage; returns the chunks."""
    chunks = []
    for i in range(CHUNKS):
        chunk = f" chunk {i} 4{i:03d}"
        app.type_text(chunk)
        chunks.append(chunk)
        wait_for(lambda: chunk in texts(home.stored_notes()).get(NOTE["id"], ""), timeout=30,
                 what=f"chunk {i} in local storage")
        time.sleep(PAUSE_S)
    return chunks


def one_run(case, run, problems):
    """Returns how many toasts appeared."""
    prepare, undo, toasts_expected, backup_expected = CASES[case]
    home = AppHome()
    home.seed_notes([NOTE])
    prepare(home)
    try:
        app = start_app(home)
        try:
            watch = ToastWatch(app.window)
            app.edit_open_note()
            chunks = type_chunks(app, home)
            time.sleep(PAUSE_S)
            toasts = watch.stop()
            app.close()
            expect_clean_exit(app, problems, run)
        finally:
            end_app(app)
        stored = texts(home.stored_notes()).get(NOTE["id"], "")
        lost = [chunk for chunk in chunks if chunk not in stored]
        if lost:
            problems.add(run, f"{case}: lost from local storage {lost}")
        if toasts != toasts_expected:
            problems.add(run, f"{case}: {toasts} toasts, expected {toasts_expected}")
        check_downloads(home, case, backup_expected, chunks, problems, run)
        return toasts
    finally:
        undo(home)
        home.remove()


def check_downloads(home, case, backup_expected, chunks, problems, run):
    if backup_expected:
        backup = texts(backup_notes(home)).get(NOTE["id"], "")
        if any(chunk not in backup for chunk in chunks):
            problems.add(run, f"{case}: the backup lacks typed text")
    elif os.path.isdir(home.downloads) and os.listdir(home.downloads):
        problems.add(run, f"{case}: Downloads holds {os.listdir(home.downloads)}")
    elif case == "missing" and os.path.exists(home.downloads):
        problems.add(run, f"{case}: Downloads was created")


def soak(runs):
    problems = Problems("unwritable Downloads")
    seen = {}
    for case in CASES:
        for run in range(1, runs + 1):
            toasts = problems.guard(run, one_run, case, run, problems)
            seen.setdefault(case, []).append("?" if toasts is None else str(toasts))
    figures = ", ".join(f"{case} {'/'.join(counts)} toasts (expected {CASES[case][2]})" for case, counts in seen.items())
    return problems.verdict(f"{runs} runs of each, {CHUNKS} chunks typed in each and found in local storage: {figures}")
