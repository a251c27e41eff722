"""The page's start-up in the real app (WebKitGTK): first start, a restart
with local notes, and a restore from the Downloads backup (see tests/drivers/hostdriver.py)."""

import json
import unittest

from hostdriver import CATEGORIES_KEY, NOTES_KEY, AppTestCase, wait_for


def note(note_id, title, content, updated):
    return {"id": note_id, "name": "", "title": title, "content": content, "updated": updated,
            "category": "", "trashed": False}


class PageStart(AppTestCase):
    def run_app_until(self, condition, what):
        self.app = self.launch()
        self.app.wait_window()
        value = wait_for(condition, timeout=30, what=what)
        self.close_cleanly(self.app)
        return value


    def test_first_start_makes_one_note_and_writes_both_backup_files(self):
        backup = self.run_app_until(lambda: self.home.read_download("notepad_categories.json") is not None
                                    and self.home.read_download("notepad_data.json"), "the first backup")
        self.assertEqual(json.loads(backup), self.home.stored_notes(), "the backup holds exactly the stored list")
        (first,) = json.loads(backup)
        self.assertEqual(first["name"], "新记事")
        self.assertEqual(first["title"], "")
        self.assertEqual(first["content"], "")
        self.assertRegex(first["id"], r"^f_\d+_[0-9a-z]{1,5}$")
        self.assertEqual(list(first), ["id", "name", "title", "content", "updated"])
        self.assertEqual(self.home.read_download("notepad_categories.json"), "[]")

    def test_a_restart_keeps_the_local_notes_and_writes_them_out_as_the_backup(self):
        notes = [note("f_1_local", "本地记事", "<div>正文</div>", 1_700_000_000_000)]
        self.home.write_local_storage({NOTES_KEY: json.dumps(notes),
                                       CATEGORIES_KEY: json.dumps(["工作"], ensure_ascii=False)})
        backup = self.run_app_until(lambda: self.home.read_download("notepad_data.json"), "the backup")
        self.assertEqual(json.loads(backup), notes)
        self.assertEqual(self.home.read_download("notepad_categories.json"), '["工作"]')
        self.assertEqual(self.home.stored_notes(), notes)

    def test_an_empty_profile_restores_the_notes_and_categories_from_downloads(self):
        notes = [note("f_2_backup", "备份记事", '<div onclick="x()">保留<b>格式</b></div>', 1_700_000_000_000)]
        self.home.seed_download("notepad_data.json", json.dumps(notes, ensure_ascii=False))
        self.home.seed_download("notepad_categories.json", '["生活"]')
        restored = self.run_app_until(self.home.stored_notes, "the restored notes stored")
        self.assertEqual([n["id"] for n in restored], ["f_2_backup"])
        self.assertEqual(restored[0]["content"], "<div>保留<b>格式</b></div>")
        self.assertEqual(self.home.read_local_storage()[CATEGORIES_KEY], '["生活"]')


if __name__ == "__main__":
    unittest.main()
