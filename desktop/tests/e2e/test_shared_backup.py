"""Two profiles sharing one backup folder, as two machines behind a syncing
tool: edits made on each, each restarted, and each holds every edit; a
copy landing under the running app is merged at once; and the version the
other profile's edit replaced is in the note's history, from where it is
restored (see tests/drivers/hostdriver.py). The second profile's Downloads
is the first's."""

import json
import os
import shutil
import unittest

from hostdriver import SETTINGS, SETTINGS_KEY, X11, AppHome, AppTestCase, wait_for, window_geometry


def contents(home):
    return [(note["id"], note["content"]) for note in home.stored_notes()]


class SharedBackupFolder(AppTestCase):
    def setUp(self):
        super().setUp()
        self.first = self.home
        self.second = AppHome()
        self.addCleanup(self.second.remove)
        self.first.seed_notes([{"id": "n1", "name": "", "title": "", "content": "<div>one</div>",
                                "updated": 1_700_000_000_000},
                               {"id": "n2", "name": "", "title": "", "content": "<div>two</div>",
                                "updated": 1_700_000_000_000}])
        self.second.write_local_storage({SETTINGS_KEY: json.dumps(SETTINGS)})
        self.share(self.second)

    def share(self, home):
        """Points the profile's Downloads (a folder of its own until now) at the first profile's."""
        shutil.rmtree(home.downloads)
        os.symlink(self.first.downloads, home.downloads)

    def offline(self, home):
        """Gives the profile a Downloads of its own again, as a machine away from the share."""
        os.remove(home.downloads)
        os.makedirs(home.downloads)

    def run_and_type(self, home, merged, text):
        """Starts the app in `home`, waits until its notes are `merged` (the
        backup merged in at start), types `text` at the end of the first
        note (opened at start) and closes the app."""
        self.app = self.launch(home=home)
        self.app.wait_window()
        self.app.wait_painted()
        wait_for(lambda: [c for _, c in contents(home)[:len(merged)]] == merged, timeout=30,
                 what=f"the merged notes {merged}, not {contents(home)}")
        self.app.edit_open_note()
        self.app.type_text(text)
        wait_for(lambda: text in contents(home)[0][1], what="the typed text stored")
        self.close_cleanly(self.app)

    def test_each_profile_holds_every_edit_of_both(self):
        # Each edits what the other wrote: plain newer versions.
        self.run_and_type(self.first, ["<div>one</div>"], "A")
        self.run_and_type(self.second, ["<div>oneA</div>"], "B")
        self.run_and_type(self.first, ["<div>oneAB</div>"], "C")
        # Away from the share, the second edits the version before C.
        self.offline(self.second)
        self.run_and_type(self.second, ["<div>oneAB</div>"], "D")
        self.share(self.second)
        # Back at the share both versions are kept, the first's as a conflict copy.
        self.run_and_type(self.second, ["<div>oneABD</div>", "<div>oneABC</div>"], "E")
        self.run_and_type(self.first, ["<div>oneABDE</div>", "<div>oneABC</div>"], "F")
        self.run_and_type(self.second, ["<div>oneABDEF</div>", "<div>oneABC</div>"], "G")
        self.assertEqual([c for _, c in contents(self.second)],
                         ["<div>oneABDEFG</div>", "<div>oneABC</div>", "<div>two</div>"])
        self.assertEqual(contents(self.first)[1:], contents(self.second)[1:])

    def test_a_copy_landing_under_the_running_app_is_merged(self):
        self.app = self.launch()
        self.app.wait_window()
        wait_for(lambda: self.first.read_download("notepad_data.json"), timeout=30, what="the first backup")
        # Another machine's copy, renamed over the file as a syncing tool
        # does: it adds a note and lacks the first profile's.
        other = [{"id": "n3", "name": "", "title": "", "content": "<div>three</div>", "updated": 1_700_000_000_001}]
        incoming = self.first.download_path(".notepad_data.json.incoming")
        with open(incoming, "w", encoding="utf-8") as f:
            json.dump(other, f)
        os.replace(incoming, self.first.download_path("notepad_data.json"))
        merged = ["n3", "n1", "n2"]
        wait_for(lambda: [n for n, _ in contents(self.first)] == merged, what="the copy merged into the notes")
        wait_for(lambda: [n["id"] for n in json.loads(self.first.read_download("notepad_data.json"))] == merged,
                 what="what the copy lacked written back")
        self.close_cleanly(self.app)

    def test_the_version_the_other_profile_replaced_is_in_the_history(self):
        # The first profile writes the backup and edits nothing; the second
        # edits that version; the first's next start merges the edit in.
        self.app = self.launch()
        self.app.wait_window()
        wait_for(lambda: self.first.read_download("notepad_data.json"), timeout=30, what="the first backup")
        self.close_cleanly(self.app)
        self.run_and_type(self.second, ["<div>one</div>"], "B")
        self.app = self.launch()
        self.app.wait_window()
        self.app.wait_painted()
        wait_for(lambda: contents(self.first)[0][1] == "<div>oneB</div>", timeout=30, what="the other edit merged")
        # The history, by its key, with its one version chosen; the focus
        # on it, then Tab to the text shown, to 关闭 and to 恢复此版本.
        self.open_history()
        self.app.press("Tab", "Tab", "Tab", "Return")
        wait_for(lambda: contents(self.first)[0][1] == "<div>one</div>", what="the replaced version restored")
        wait_for(lambda: json.loads(self.first.read_download("notepad_data.json"))[0]["content"] == "<div>one</div>",
                 what="the restored version in the backup")
        self.close_cleanly(self.app)

    def open_history(self):
        """Presses the history's key and waits for its dialog to darken the page behind it."""
        x11 = X11()
        try:
            _, _, width, _ = window_geometry(self.app.window)
            before = sum(x11.colour(self.app.window, width // 2, 4))
            self.app.press("ctrl+shift+h")
            wait_for(lambda: sum(x11.colour(self.app.window, width // 2, 4)) < before - 100, what="the history dialog")
        finally:
            x11.close()


if __name__ == "__main__":
    unittest.main()
