"""Export in the real app (WebKitGTK): Ctrl+Shift+E runs the
page's export, whose download lands in Downloads and never overwrites
(see tests/drivers/hostdriver.py)."""

import datetime
import json
import os
import unittest

from hostdriver import NOTES_KEY, AppTestCase, wait_for


def note(note_id, title, content, **fields):
    return {"id": note_id, "name": "", "title": title, "content": content, "updated": 1_700_000_000_000,
            "category": "", "trashed": False, **fields}


class HostExport(AppTestCase):
    def start(self, notes):
        self.home.write_local_storage({NOTES_KEY: json.dumps(notes, ensure_ascii=False)})
        self.app = self.launch()
        self.app.wait_window()
        self.app.wait_painted()
        # The backup written at start-up shows that the page is running.
        wait_for(lambda: self.home.read_download("notepad_data.json"), timeout=30, what="the page's backup")

    def exported(self):
        return sorted(n for n in os.listdir(self.home.downloads) if not n.startswith("notepad_"))

    def test_the_shortcut_exports_every_note_outside_the_trash_and_never_overwrites(self):
        trashed_at = int(datetime.datetime.now().timestamp() * 1000)
        self.start([note("a", "甲: 1/2", "<div>一</div>"), note("b", "乙", "<b>二</b>"),
                    note("t", "丙", "", trashed=True, trashedAt=trashed_at)])
        self.app.press("ctrl+shift+e")
        (first,) = wait_for(self.exported, timeout=20, what="the exported file")
        day = datetime.datetime.now(datetime.timezone.utc).strftime("%Y%m%d")
        self.assertEqual(first, f"记事本备份_{day}_2条.json")
        text = wait_for(lambda: self.home.read_download(first), what="the file's text")
        payload = json.loads(text)
        self.assertEqual(text, json.dumps(payload, ensure_ascii=False, indent=2))
        self.assertEqual([(f["name"], f["content"]) for f in payload["files"]], [("甲: 1/2", "<div>一</div>"), ("乙", "<b>二</b>")])
        self.app.press("ctrl+shift+e")
        names = wait_for(lambda: len(self.exported()) == 2 and self.exported(), timeout=20, what="the second export")
        self.assertEqual(set(names), {first, f"记事本备份_{day}_2条 (1).json"})
        self.assertEqual(self.home.read_download(first), text, "the first export stays as it was")
        self.close_cleanly(self.app)


if __name__ == "__main__":
    unittest.main()
