"""A 12 MB collection, past what local storage takes: the first save moves
the list into IndexedDB, and every later start must give every note back.
Each start is checked with the backup removed first, so only the database
can have given the notes back, and adds a line of its own."""

from hostdriver import NOTES_KEY, AppHome, wait_for
from soak_support import BACKUP, Problems, backup_notes, end_app, expect_clean_exit, start_app, texts

NOTE_COUNT = 24
CHARACTERS = 170_000  # three bytes each in UTF-8: 24 notes make about 12 MB
# The small note is first, so it is the one opened and typed into.
SMALL = {"id": "f_0_small", "name": "", "title": "", "content": "", "updated": 1_700_000_000_001}


def collection():
    big = [{"id": f"f_{i}_big", "name": "", "title": f"大{i}", "content": "<div>" + chr(0x4E00 + i) * CHARACTERS + "</div>",
            "updated": 1_700_000_000_000, "category": "", "trashed": False} for i in range(1, NOTE_COUNT + 1)]
    return [SMALL, *big]


def start_and_add_line(home, line, problems, run):
    """Starts, checks the notes the start wrote out, types a line and closes; returns the notes."""
    app = start_app(home)
    try:
        notes = wait_for(lambda: home.read_download(BACKUP) and backup_notes(home), timeout=120,
                         what="the notes written out at start")
        app.edit_open_note()
        app.type_text(line)
        wait_for(lambda: line in texts(backup_notes(home)).get(SMALL["id"], ""), timeout=120,
                 what="the typed line in the backup")
        app.close()
        expect_clean_exit(app, problems, run, timeout=60)
    finally:
        end_app(app)
    return notes


def compare(expected, lines, notes):
    """What differs between the notes that came back and those expected."""
    found = texts(notes)
    wanted = texts(expected)
    faults = [f"{i} missing" for i in wanted if i not in found]
    faults += [f"{i} changed" for i in wanted if i in found and i != SMALL["id"] and found[i] != wanted[i]]
    small = found.get(SMALL["id"], "")
    faults += [f"line {line!r} missing (the note holds {small!r})" for line in lines if line not in small]
    return faults


def soak(runs):
    problems = Problems("12 MB past the quota")
    home = AppHome()
    expected = collection()
    lines, whole = [], 0
    try:
        home.seed_notes(expected)
        megabytes = len(home.read_local_storage()[NOTES_KEY].encode()) / 1e6
        for run in range(0, runs + 1):  # run 0 moves the list into the database
            line = f" start {run} 5{run:03d}"
            home.remove_download(BACKUP)
            notes = problems.guard(run, start_and_add_line, home, line, problems, run)
            if notes is None:
                continue
            if run > 0:
                faults = compare(expected, lines, notes)
                if faults:
                    problems.add(run, "; ".join(faults))
                else:
                    whole += 1
            lines.append(line)
        where = home.read_local_storage().get("notepad_files_home", "local storage")
    finally:
        home.remove()
    return problems.verdict(f"{NOTE_COUNT + 1} notes, {megabytes:.1f} MB, list kept in {where}; "
                            f"{runs} restarts, every note and line back in {whole}/{runs}")
