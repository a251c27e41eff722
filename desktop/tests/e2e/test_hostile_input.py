"""Hostile files in Downloads against the real app (WebKitGTK): a backup whose
notes try to save files of their own, and a FIFO in place of the backup
(see tests/drivers/hostdriver.py; the page-side counterpart, navigations no
user started, is in bridge_probe.html)."""

import json
import os
import unittest

from hostdriver import SETTINGS, SETTINGS_KEY, AppTestCase, wait_for

BACKUPS = ["notepad_categories.json", "notepad_data.json"]

# Markup that reaches the open note's body as a live refresh to a data:
# address: parsed without scripting, as an inert document does, the meta is
# a comment inside noscript; parsed by the editor, it is an element.
SMUGGLED_REFRESH = ('<div>刷新</div><noscript><!--</noscript>'
                    '<meta http-equiv="refresh" content="0;url=data:text/plain,owned-by-refresh">--></noscript>')
PLAIN_REFRESH = '<meta http-equiv="refresh" content="0;url=data:application/octet-stream,owned">'
DATA_LINK = '<a download="owned.txt" href="data:text/plain,owned-by-link">下载</a>'


def note(note_id, title, content):
    return {"id": note_id, "name": "", "title": title, "content": content, "updated": 1_700_000_000_000,
            "category": "", "trashed": False}


class HostileDownloads(AppTestCase):
    def start(self):
        self.app = self.launch()
        self.app.wait_window()
        self.app.wait_painted()

    def downloads(self):
        return sorted(os.listdir(self.home.downloads))

    def test_notes_restored_from_a_backup_save_no_file_of_their_own(self):
        self.home.write_local_storage({SETTINGS_KEY: json.dumps(SETTINGS)})  # opens the first note
        notes = [note("f_1_refresh", "刷新", SMUGGLED_REFRESH + PLAIN_REFRESH + DATA_LINK),
                 note("f_2_link", "链接", DATA_LINK)]
        self.home.seed_download("notepad_data.json", json.dumps(notes, ensure_ascii=False))
        self.home.seed_download("notepad_categories.json", "[]")
        self.start()
        wait_for(lambda: [n["id"] for n in self.home.stored_notes()] == ["f_1_refresh", "f_2_link"], timeout=30,
                 what="the restored notes")
        # The host's export comes after the open note's refresh: once its file
        # is there, any file the refresh made would be too.
        self.app.press("ctrl+shift+e")
        # (Not the backups, nor their temporaries while they are written.)
        exported = wait_for(lambda: [n for n in self.downloads() if not n.startswith("notepad_")], timeout=20,
                            what="the export")
        self.assertEqual(len(exported), 1, exported)
        self.assertTrue(exported[0].endswith(".json"), exported)
        self.close_cleanly(self.app)
        self.assertEqual(self.downloads(), sorted(BACKUPS + exported))

    def test_a_fifo_in_place_of_the_backup_holds_up_neither_the_start_nor_the_close(self):
        path = self.home.download_path("notepad_data.json")
        os.mkfifo(path)
        self.start()
        # The load is refused at once, so the first note's backup, queued
        # behind it, is written (over the FIFO).
        backup = wait_for(lambda: os.path.isfile(path) and self.home.read_download("notepad_data.json"), timeout=30,
                          what="the backup written after the refused load")
        # The backup, not local storage: WebKit writes that to disk later.
        (first,) = json.loads(backup)
        self.assertEqual(first["name"], "新记事")
        self.close_cleanly(self.app)


if __name__ == "__main__":
    unittest.main()
