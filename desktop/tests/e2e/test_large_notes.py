"""Notes past WebKit's local-storage quota in the real app (see tests/drivers/hostdriver.py):
the list moves to IndexedDB and is read from there at the next start."""

import json
import os
import unittest

from hostdriver import NOTES_KEY, SETTINGS_KEY, AppTestCase, wait_for, window_geometry

# WebKit refuses a local-storage value of about 5 MiB; this list is larger.
# Its pictures, one of them twice, are stored as Blobs of their own.
DOT = ('<img src="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAAEUlEQVR42mNk'
       '+M9QzwAEjDAGACCDAv8cI7IoAAAAAElFTkSuQmCC">')
BIG_BODY = "<div>" + "图" * 3_000_000 + "</div>" + DOT + '<div>"说明"</div>' + DOT


class NotesPastTheQuota(AppTestCase):
    def start(self):
        app = self.launch()
        app.wait_window()
        app.wait_painted()
        return app

    def backup_text(self):
        return self.home.read_download("notepad_data.json") or ""

    def test_a_list_past_the_quota_moves_to_the_database_and_is_found_at_the_next_start(self):
        # Written straight into WebKit's database, which checks the quota only when the page writes.
        notes = [{"id": "f_1_small", "name": "", "title": "", "content": "", "updated": 1_700_000_000_000},
                 {"id": "f_2_big", "name": "", "title": "大", "content": BIG_BODY, "updated": 1_700_000_000_000}]
        self.home.write_local_storage({
            NOTES_KEY: json.dumps(notes, ensure_ascii=False),
            SETTINGS_KEY: json.dumps({
                "theme": "light", "mode": "standard", "trashEnabled": True, "autoSelectFirst": True,
                "bulkDeleteWarn": True, "editEnter": "click"})})
        # The first start moves the list; the second start's saves write its notes to the database anew.
        texts = ["typed past the quota 2718", "typed after the move 3141"]
        for text in texts:
            app = self.start()
            # Typing waits for the list: a start without a backup writes it out once read.
            wait_for(self.backup_text, timeout=90, what="the list read and written out")
            self.type_into_open_note(app, text)
            wait_for(lambda: text in self.backup_text(), timeout=60, what="the typed text in the backup")
            self.close_cleanly(app)

            stored = self.home.read_local_storage()
            self.assertEqual(stored.get("notepad_files_home"), "records")
            self.assertFalse(NOTES_KEY in stored, "no older copy may win later")
            # Without the backup, only the database can give the notes back.
            os.remove(self.home.download_path("notepad_data.json"))

        app = self.start()
        backup = wait_for(lambda: texts[-1] in self.backup_text() and self.backup_text(), timeout=90,
                          what="the notes written out from the database")
        self.close_cleanly(app)
        small, big = json.loads(backup)
        self.assertEqual([small["id"], big["id"]], ["f_1_small", "f_2_big"])
        for text in texts:
            self.assertIn(text, small["content"])
        self.assertTrue(big["content"] == BIG_BODY, "the large note came back whole")

    def type_into_open_note(self, app, text):
        _, _, width, height = window_geometry(app.window)
        app.click(width * 2 // 3, height // 2)
        app.press("ctrl+End")
        app.type_text(text)


if __name__ == "__main__":
    unittest.main()
