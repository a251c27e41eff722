"""kill -9 at a random moment of steady typing, through bench/typing-loss.py:
after each kill the backup must be valid JSON, the app must start again, and
the worst loss window must stay under the goal."""

import statistics

from soak_support import Problems, backup_notes, expect_clean_exit, start_app, typing_loss

LOSS_GOAL_S = 1.5


def check_after_kill(home, problems, run, tally):
    """The profile a kill left: a readable backup, and an app that starts on it and closes cleanly."""
    if problems.guard(run, backup_notes, home) is not None:
        tally["valid"] += 1
    app = problems.guard(run, start_app, home)
    if app:
        app.close()
        expect_clean_exit(app, problems, run)
        tally["restarted"] += 1


def soak(runs, tree):
    problems = Problems("kill -9 " + ("process tree" if tree else "host"))
    tally = {"valid": 0, "restarted": 0}
    windows = []
    for run in range(1, runs + 1):
        result = problems.guard(run, typing_loss.one_run, tree, lambda home: check_after_kill(home, problems, run, tally))
        if result:
            typed, stored, window = result
            windows.append(window)
            print(f"  {problems.scenario} run {run}: typed {typed}, stored {stored}, "
                  f"loss window {window * 1000:.0f} ms", flush=True)
            if window >= LOSS_GOAL_S:
                problems.add(run, f"loss window {window * 1000:.0f} ms, over the goal")
    worst = max(windows, default=0.0)
    median = statistics.median(windows) if windows else 0.0
    return problems.verdict(
        f"{runs} kills, loss window median {median * 1000:.0f} ms, worst {worst * 1000:.0f} ms "
        f"(goal < {LOSS_GOAL_S * 1000:.0f} ms), backup valid JSON {tally['valid']}/{runs}, "
        f"restarted {tally['restarted']}/{runs}")
