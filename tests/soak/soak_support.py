"""What every soak scenario shares: the app's executable, starting and
stopping it, its whole process tree, the backup's notes, and the tally of
problems behind each scenario's PASS or FAIL line."""

import html
import importlib.util
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "drivers"))
from hostdriver import App  # noqa: E402

HOST = os.environ.get("NP_HOST_EXE", os.path.join(ROOT, "build", "notepad-desktop"))
BACKUP = "notepad_data.json"


def _load_typing_loss():
    """bench/typing-loss.py as a module: its file name is a command's, not an identifier."""
    spec = importlib.util.spec_from_file_location("typing_loss", os.path.join(ROOT, "bench", "typing-loss.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


typing_loss = _load_typing_loss()
descendants = typing_loss.descendants
kill_all = typing_loss.kill_all


def start_app(home, bus=True):
    """Starts the app and waits for its painted window."""
    app = App(HOST, home, bus=bus)
    try:
        app.wait_window(timeout=60)
        app.wait_painted(timeout=60)
    except Exception:
        end_app(app)
        raise
    return app


def end_app(app):
    """Kills what is left of a run that went wrong: the app and everything it started."""
    if app.process.poll() is None:
        kill_all(descendants(app.process.pid))
    app.process.communicate()


def expect_clean_exit(app, problems, run, timeout=30):
    code = app.wait_exit(timeout)
    if code != 0:
        problems.add(run, f"exit {code}: {app.stderr.strip()[-300:]}")


def backup_notes(home):
    """The notes in the Downloads backup; raises ValueError when it is missing or not a list of notes."""
    text = home.read_download(BACKUP)
    if text is None:
        raise ValueError(f"no {BACKUP} in Downloads")
    try:
        notes = json.loads(text)
    except json.JSONDecodeError as e:
        raise ValueError(f"{BACKUP} is not valid JSON ({e}; {len(text)} characters)") from e
    if not isinstance(notes, list):
        raise ValueError(f"{BACKUP} holds a {type(notes).__name__}, not a list")
    return notes


def texts(notes):
    """Each note's body as text, by id: no markup, entities read, no-break spaces as spaces."""
    return {note.get("id"): html.unescape(re.sub(r"<[^>]*>", "", note.get("content", ""))).replace("\xa0", " ")
            for note in notes}


class Problems:
    """The problems of one scenario, each printed as it is found."""

    def __init__(self, scenario):
        self.scenario = scenario
        self.found = []

    def add(self, run, what):
        self.found.append((run, str(what)))
        print(f"  {self.scenario} run {run}: {what}", flush=True)

    def guard(self, run, step, *args):
        """Runs one run's step; a step that fails is that run's problem, and the soak goes on."""
        try:
            return step(*args)
        except Exception as e:  # every failure of a run is reported and counted, then the next run starts
            self.add(run, f"{type(e).__name__}: {e}")
            return None

    def verdict(self, figures):
        """Prints the scenario's one line; True when it passed."""
        state = "PASS" if not self.found else f"FAIL ({len(self.found)} problems)"
        load = os.getloadavg()[0]
        print(f"{state} {self.scenario}: {figures} (load average {load:.1f} on {os.cpu_count()} cores)", flush=True)
        return not self.found
