"""The backup folder of the user's choice in the real app: the backup goes
there and a fresh profile finds it, and a backup file another writer (a
file-syncing tool) replaces there is told to the page, the host's own saves
never (see tests/drivers/hostdriver.py)."""

import json
import os
import shutil
import time
import unittest

from hostdriver import APP_ID, HOST, AppTestCase, load_json, wait_for

PROBE = os.environ.get("NP_PROBE_EXE", "")
HUNG_FOLDER_SHIM = os.environ.get("NP_HUNG_FOLDER_SHIM", "build/desktop/tests/libhung_folder_shim.so")


class BackupFolder(AppTestCase):
    def setUp(self):
        super().setUp()
        # A folder a syncing tool or a network share carries, chosen before
        # the start as the folder chooser would keep it.
        self.shared = os.path.join(self.home.root, "同步", "记事")
        os.makedirs(self.shared)
        self.config_file = os.path.join(self.home.config, APP_ID, "config.json")
        os.makedirs(os.path.dirname(self.config_file))
        with open(self.config_file, "w", encoding="utf-8") as f:
            json.dump({"backupFolder": self.shared}, f, ensure_ascii=False)

    def start(self, executable=HOST, env=None):
        app = self.launch(executable, env=env)
        app.wait_window()
        return app

    def shared_text(self, name):
        try:
            with open(os.path.join(self.shared, name), encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def replace_shared(self, name, text):
        """As a syncing tool lands another machine's copy: a new file renamed over the old."""
        incoming = os.path.join(self.shared, "." + name + ".incoming")
        with open(incoming, "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(incoming, os.path.join(self.shared, name))

    def test_a_chosen_folder_that_stops_answering_holds_up_neither_the_window_nor_the_typing_nor_the_close(self):
        # Asking the file system about the folder, or watching it, never
        # returns (tests/e2e/hung_folder_shim.cpp), as on a hard-mounted share
        # whose server is gone.
        self.home.seed_notes([{"id": "f_1_seed", "name": "", "title": "", "content": "", "updated": 1_700_000_000_000}])
        app = self.start(env={"LD_PRELOAD": HUNG_FOLDER_SHIM, "NP_TEST_HUNG_FOLDER": self.shared})
        app.wait_painted()
        app.edit_open_note()
        text = "typed beside a share that does not answer"
        app.type_text(text)
        self.close_cleanly(app)
        self.assertIn(text, " ".join(note["content"] for note in self.home.stored_notes()))

    def test_the_backup_goes_to_the_chosen_folder_and_a_fresh_profile_finds_it_there(self):
        notes = [{"id": "f_1_first", "name": "", "title": "第一台", "content": "<div>正文</div>",
                  "updated": 1_700_000_000_000}]
        self.home.seed_notes(notes)
        app = self.start()
        backup = wait_for(lambda: self.shared_text("notepad_data.json"), timeout=30, what="the backup")
        self.close_cleanly(app)
        self.assertEqual([n["id"] for n in json.loads(backup)], ["f_1_first"])
        self.assertIsNone(self.home.read_download("notepad_data.json"), "nothing goes to Downloads")

        shutil.rmtree(self.home.data_dir)
        app = self.start()
        restored = wait_for(self.home.stored_notes, timeout=30,
                            what="the notes restored from the chosen folder")
        self.close_cleanly(app)
        self.assertEqual([n["id"] for n in restored], ["f_1_first"])

    def test_a_backup_replaced_under_the_running_app_is_told_to_the_page_and_its_own_saves_never(self):
        app = self.start(PROBE)
        results = load_json(wait_for(lambda: self.shared_text("probe-results.json"), timeout=30,
                                     what="probe results in the chosen folder"))
        self.assertEqual(load_json(results["backupFolder"]["ok"]), {"folder": self.shared, "isDefault": False})
        self.assertIsNone(self.shared_text("backup-changed.txt"), "the probe's own saves were told as another's")

        self.replace_shared("notepad_data.json", '[{"id":"f_2_other"}]')
        wait_for(lambda: self.shared_text("backup-changed.txt") == "1", timeout=30, what="the page told")
        self.replace_shared("notepad_deleted.json", '{"f_3_gone":1700000000000}')
        wait_for(lambda: self.shared_text("backup-changed.txt") == "2", timeout=30, what="the page told again")
        # Each time, the probe wrote notepad_data.json itself: that save must
        # not come back as another writer's, well past the settling time.
        time.sleep(2)
        self.assertEqual(self.shared_text("backup-changed.txt"), "2")
        # Then the probe set the folder back to Downloads and saved once it
        # was answered: the save went there.
        reset = load_json(wait_for(lambda: self.home.read_download("after-reset.txt"), timeout=30,
                                   what="the save after the reset, in Downloads"))
        self.assertEqual(load_json(reset["ok"]), {"folder": self.home.downloads, "isDefault": True})
        self.assertIsNone(self.shared_text("after-reset.txt"))
        with open(self.config_file, encoding="utf-8") as f:
            self.assertNotIn("backupFolder", json.load(f))
        self.close_cleanly(app)


if __name__ == "__main__":
    unittest.main()
