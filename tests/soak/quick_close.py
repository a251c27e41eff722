"""Typing, then a close request within 50 ms of the last key: the window
manager's close or SIGTERM. Every run types into the same profile, so each
close must keep its own text and every earlier run's."""

import signal
import time

from hostdriver import App, AppHome
from soak_support import Problems, backup_notes, end_app, expect_clean_exit, start_app, texts

# A busy machine can delay the request itself; such runs are counted apart.
GAP_LIMIT_S = 0.050
STOPS = {"close": App.close, "sigterm": lambda app: app.process.send_signal(signal.SIGTERM)}
NOTE = {"id": "f_1_soak", "name": "", "title": "", "content": "", "updated": 1_700_000_000_000}


def lost(typed, notes):
    """What of the typed texts the notes lack, and how their text ends, for the report."""
    body = " ".join(texts(notes).values())
    return [text for text in typed if text not in body], body[-60:]


def type_and_stop(home, how, text, problems, run):
    """One run; returns the time from the last key to the close request."""
    app = start_app(home)
    try:
        app.edit_open_note()
        app.type_text(text)
        typed_at = time.monotonic()
        STOPS[how](app)
        gap = time.monotonic() - typed_at
        expect_clean_exit(app, problems, run)
    finally:
        end_app(app)
    return gap


def soak(runs, how):
    problems = Problems(f"type then {how}")
    home = AppHome()
    home.seed_notes([NOTE])
    typed, gaps = [], []
    try:
        for run in range(1, runs + 1):
            text = f" {how} run {run} kept 7{run:03d}"
            gap = problems.guard(run, type_and_stop, home, how, text, problems, run)
            if gap is None:
                continue
            typed.append(text)
            gaps.append(gap)
            for where, notes in (("local storage", home.stored_notes), ("the backup", lambda: backup_notes(home))):
                found = problems.guard(run, lambda: lost(typed, notes()))
                if found and found[0]:
                    problems.add(run, f"lost from {where}: {found[0]}; the note ends {found[1]!r}")
    finally:
        home.remove()
    return problems.verdict(
        f"{runs} runs, {len(typed)} closed after typing, {sum(g <= GAP_LIMIT_S for g in gaps)} of them within "
        f"50 ms of the last key (worst {max(gaps, default=0) * 1000:.0f} ms); every text kept in local storage "
        f"and the backup: {'yes' if not problems.found else 'no'}")
