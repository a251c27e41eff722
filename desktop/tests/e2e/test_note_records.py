"""The notes' move from the list a profile kept before to one database record per
note, in the real app (see tests/drivers/hostdriver.py): the app killed at points
through its first starts loses nothing, and later saves keep every note."""

import json
import time
import unittest

from hostdriver import AppTestCase, wait_for

COUNT = 3000
# Kills this long after the window shows: before, during and after the move.
KILL_AFTER_S = (0.0, 0.3, 0.8, 1.5)


def notes():
    body = "<div>第{}条 " + "记事正文 text " * 60 + "</div>"
    return [{"id": f"f_{i}_move", "name": "", "title": f"记事 {i}", "content": body.format(i),
             "updated": 1_700_000_000_000 + i, "category": "", "trashed": False} for i in range(COUNT)]


class MoveToRecords(AppTestCase):
    def test_a_move_killed_at_any_point_loses_no_note(self):
        seeded = notes()
        self.home.seed_notes(seeded)
        for delay in KILL_AFTER_S:
            app = self.launch()
            app.wait_window()
            time.sleep(delay)
            app.kill()
            stored = self.home.stored_notes()
            self.assertEqual(stored, seeded, f"killed {delay} s after the window showed")

        app = self.launch()
        app.wait_window()
        backup = wait_for(lambda: self.home.read_download("notepad_data.json"), timeout=90, what="the backup")
        self.close_cleanly(app)
        self.assertEqual(json.loads(backup), seeded)
        self.assertEqual(self.home.read_local_storage().get("notepad_files_home"), "records")
        self.assertEqual(self.home.stored_notes(), seeded)


if __name__ == "__main__":
    unittest.main()
