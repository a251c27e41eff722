"""A long-time user's collection in the real app (see tests/drivers/hostdriver.py):
10,000 notes seeded, then start, search, type into the open note, close and
restart, by keys and clicks as a user would, with nothing lost on the way."""

import json
import unittest

from hostdriver import SETTINGS, SETTINGS_KEY, NOTES_KEY, AppTestCase, wait_for

COUNT = 10_000
# The first note, opened at start (SETTINGS); the search finds it among the rest.
TARGET = 0
WORD = "ZQXW"
TYPED = " typed into a note among ten thousand"


def collection():
    body = "<div>第{0}条 会议记录 release notes {0}</div><div>" + "计划与总结 draft review " * 40 + "</div>"
    notes = [{"id": f"f_{i}_many", "name": "", "title": f"记事 {i}", "content": body.format(i),
              "updated": 1_700_000_000_000 + i, "category": ["", "工作", "生活"][i % 3], "trashed": False}
             for i in range(COUNT)]
    notes[TARGET]["title"] = f"目标 {WORD}{TARGET}"
    return notes


class ManyNotes(AppTestCase):
    def test_start_search_type_close_restart_keep_every_note(self):
        seeded = collection()
        self.home.write_local_storage({NOTES_KEY: json.dumps(seeded, ensure_ascii=False),
                                       SETTINGS_KEY: json.dumps(SETTINGS)})
        app = self.launch()
        app.wait_window()
        app.wait_painted()
        # A first start without a backup writes every note out once read.
        wait_for(lambda: len(json.loads(self.home.read_download("notepad_data.json") or "[]")) == COUNT,
                 timeout=120, what="the collection written out")

        app.press("ctrl+shift+f")
        app.type_text(f"{WORD}{TARGET}")
        app.edit_open_note()
        app.type_text(TYPED)
        target_id = seeded[TARGET]["id"]
        wait_for(lambda: TYPED in self.stored(target_id)["content"], timeout=60, what="the typed text stored")
        self.close_cleanly(app)

        expected = [dict(n) for n in seeded]
        stored = {n["id"]: n for n in self.home.stored_notes()}
        self.assertEqual(len(stored), COUNT)
        self.assertIn(TYPED, stored[target_id]["content"])
        expected[TARGET] = stored[target_id]
        self.assertEqual([stored[n["id"]] for n in expected], expected, "every other note as it was")
        backup = {n["id"]: n for n in json.loads(self.home.read_download("notepad_data.json"))}
        self.assertEqual(backup, stored, "the backup holds the stored notes")

        app = self.launch()
        app.wait_window()
        app.wait_painted()
        self.close_cleanly(app)
        self.assertEqual({n["id"]: n for n in self.home.stored_notes()}, stored, "nothing lost across a restart")

    def stored(self, note_id):
        return next(n for n in self.home.stored_notes() if n["id"] == note_id)


if __name__ == "__main__":
    unittest.main()
