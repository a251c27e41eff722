"""End-to-end tests of the host executable (see tests/drivers/hostdriver.py).

Environment (set by ctest): NP_HOST_EXE, the executable; NP_PROBE_EXE, the same
shell serving bridge_probe.html.
"""

import json
import os
import signal
import subprocess
import time
import unittest

from hostdriver import HOST, App, AppTestCase, load_json, visible_windows, wait_for, window_geometry, window_property

PROBE = os.environ.get("NP_PROBE_EXE", "")
# The ways a user ends the app: SIGTERM comes beside the window's events, the
# close button's request behind the keys.
STOPS = {"close button": App.close, "SIGTERM": lambda app: app.process.send_signal(signal.SIGTERM)}


class HostTestCase(AppTestCase):
    def start(self, executable=HOST, **kwargs):
        app = self.launch(executable, **kwargs)
        return app


class WindowAndInstances(HostTestCase):
    def test_window_opens_at_its_size_and_a_second_start_adds_no_window(self):
        app = self.start()
        window = app.wait_window()
        self.assertEqual(window_geometry(window)[2:], (1100, 740))
        self.assertIn("minimum size: 360 by 640", window_property(window, "WM_NORMAL_HINTS"))
        self.assertEqual(window_property(window, "_GTK_APPLICATION_ID"), '"com.quorin.notepad"')
        self.assertTrue(window_property(window, "WM_CLASS").startswith('"com.quorin.notepad"'))

        second = self.start()
        self.assertEqual(second.wait_exit(timeout=20), 0, second.stderr)
        self.assertEqual(visible_windows(), [window])

        self.close_cleanly(app)
        self.assertEqual(visible_windows(), [])

    @unittest.skipUnless(PROBE, "NP_PROBE_EXE not set")
    def test_a_start_while_the_window_closes_opens_it_again_afterwards(self):
        hold = self.home.download_path("hold-close.txt")
        with open(hold, "w", encoding="utf-8"):
            pass  # the probe page's flush waits while this is there
        app = self.start(PROBE)
        app.wait_window()
        wait_for(lambda: self.home.read_download("probe-results.json"), what="the probe page running")
        app.close()
        second = self.start(PROBE)
        self.assertEqual(second.wait_exit(timeout=20), 0, second.stderr)
        os.remove(hold)
        app.window = wait_for(visible_windows, what="the window again")[0]
        self.assertIsNone(app.process.poll(), "the first process carries on as the new instance")
        self.close_cleanly(app)

    def test_without_a_session_bus_the_lock_file_keeps_one_instance(self):
        app = self.start(bus=False)
        window = app.wait_window()
        second = self.start(bus=False)
        self.assertEqual(second.wait_exit(timeout=20), 0)
        self.assertIn("already running", second.stderr)
        self.assertEqual(visible_windows(), [window])
        self.close_cleanly(app)


class Failures(HostTestCase):
    def test_without_a_display_the_app_fails_with_101(self):
        env = self.home.env()
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        result = subprocess.run([HOST], env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 101)
        self.assertIn("error while running the application", result.stderr)


    def test_without_bubblewrap_the_app_starts_unsandboxed_and_says_so(self):
        app = self.start(env={"PATH": "/nonexistent"})
        app.wait_window()
        app.wait_painted()
        self.close_cleanly(app)
        self.assertIn("sandbox is not available", app.stderr)


@unittest.skipUnless(PROBE, "NP_PROBE_EXE not set")
class Bridge(HostTestCase):
    def test_invoke_resolves_and_rejects_with_the_command_strings(self):
        app = self.start(PROBE)
        app.wait_window()
        results = load_json(wait_for(lambda: self.home.read_download("probe-results.json"), what="probe results"))
        downloads = lambda: sorted(n for n in os.listdir(self.home.downloads) if n.startswith("note"))
        wait_for(lambda: downloads() == ["note (1).txt", "note.txt"], what="two page downloads, none overwritten")
        # The probe's navigations to data: and foreign or stale blob: addresses
        # came before those downloads, and none may have left a file.
        self.assertEqual(sorted(os.listdir(self.home.downloads)),
                         ["note (1).txt", "note.txt", "probe-results.json", "probe.txt"])
        self.close_cleanly(app)

        self.assertEqual(results["location"], "app://localhost/index.html")
        self.assertTrue(results["present"])
        self.assertTrue(results["kept"], "window.__notepadHost must not be writable")
        self.assertEqual(results["save"], {"ok": self.home.download_path("probe.txt")})
        self.assertEqual(results["load"], {"ok": "探针 ✓"})
        self.assertEqual(self.home.read_download("probe.txt"), "探针 ✓")
        expected_errors = {
            "missingFile": "No such file or directory (os error 2)",
            "unknown": "command no_such_command not found",
            "noArgs": "invalid args `data` for command `save_to_downloads`: missing or not a string",
            "numberName": "invalid args `name` for command `save_to_downloads`: missing or not a string",
            "badName": "文件名无效",
            "nulName": "文件名无效",
        }
        for key, text in expected_errors.items():
            self.assertEqual(results[key], {"err": text, "type": "string"}, key)
        self.assertNotEqual(results["functionArg"], "pending", "an uncloneable argument must reject at once")
        self.assertEqual(results["functionArg"]["type"], "string")
        self.assertIsNone(self.home.read_download("f.txt"))
        self.assertEqual(results["absentAsset"], "failed", "a request for an unknown asset ends with an error")
        self.assertEqual(load_json(results["backupFolder"]["ok"]), {"folder": self.home.downloads, "isDefault": True},
                         "a window command answered through the bridge")


class ClosingLosesNothing(HostTestCase):
    # The close deadline, for a page that does not answer its flush, is 10 s.
    QUICK_CLOSE_S = 5

    def seed_one_note(self):
        """A profile with one empty note, which the start opens for editing with a single click."""
        self.home.seed_notes([{"id": "f_1_seed", "name": "", "title": "", "content": "",
                               "updated": 1_700_000_000_000}])

    def start_editing(self):
        """Starts and puts the caret at the end of the open note's body."""
        app = self.start()
        app.wait_window()
        app.wait_painted()
        app.edit_open_note()
        return app

    def ask_to_delete_everything(self, app):
        """Deletes the whole body, about which the page asks first; returns its question."""
        app.press("ctrl+a", "BackSpace")
        return app.wait_dialog()

    def stored_text(self):
        return " ".join(note.get("content", "") for note in self.home.stored_notes())

    def expect_quick_clean_exit(self, app, started):
        self.assertEqual(app.wait_exit(), 0, app.stderr)
        self.assertLess(time.monotonic() - started, self.QUICK_CLOSE_S, "closed at the deadline, not on the flush")
        self.assertNotIn("CRITICAL", app.stderr)

    def restart_and_expect_stored(self, texts):
        app = self.start()
        app.wait_window()
        app.wait_painted()
        self.close_cleanly(app)
        for text in texts:
            self.assertIn(text, self.stored_text())

    def test_a_close_ends_once_the_page_has_flushed(self):
        app = self.start()
        app.wait_window()
        app.wait_painted()
        started = time.monotonic()
        app.close()
        self.expect_quick_clean_exit(app, started)

    def test_text_typed_right_before_closing_is_in_the_note_and_the_backup(self):
        self.seed_one_note()
        texts = []
        for how, stop in STOPS.items():
            with self.subTest(how):
                text = f"typed just before the {how} 4711."
                texts.append(text)
                app = self.start_editing()
                # A hundred keys that change nothing, at once: the view hands
                # keys to the page one at a time, so the text is still
                # queued behind them when the close comes.
                app.press(*["End"] * 100, delay_ms=0)
                app.type_text(text)
                stop(app)  # within a few milliseconds of the last key
                self.assertEqual(app.wait_exit(), 0, app.stderr)
                self.assertIn(text, self.stored_text())
                self.assertIn(text, self.home.read_download("notepad_data.json"))
        self.restart_and_expect_stored(texts)

    def test_typing_in_one_of_many_notes_keeps_every_note_in_the_backup(self):
        notes = [{"id": f"f_{i}_many", "name": "", "title": f"note {i}", "content": f"<div>body {i}</div>",
                  "updated": 1_700_000_000_000 + i, "category": "", "trashed": False} for i in range(300)]
        self.home.seed_notes(notes)
        self.home.seed_download("notepad_data.json", json.dumps(notes, ensure_ascii=False, separators=(",", ":")))
        app = self.start_editing()
        app.type_text("typed while running")
        wait_for(lambda: "typed while running" in self.home.read_download("notepad_data.json"),
                 what="the typed text in the backup before the close")
        app.type_text(" and before closing")
        self.close_cleanly(app)
        backup = json.loads(self.home.read_download("notepad_data.json"))
        self.assertEqual([note["id"] for note in backup], [note["id"] for note in notes])
        self.assertIn("typed while running and before closing", backup[0]["content"])
        self.assertEqual(backup[1:], notes[1:], "the other notes as they were")

    def test_a_close_request_with_a_page_question_open_cancels_it_and_keeps_the_note(self):
        self.seed_one_note()
        texts = []
        for how, stop in STOPS.items():
            with self.subTest(how):
                text = f"typed before a question, then {how} 0815"
                texts.append(text)
                app = self.start_editing()
                app.type_text(text)
                self.ask_to_delete_everything(app)
                started = time.monotonic()
                stop(app)
                self.expect_quick_clean_exit(app, started)
                self.assertIn(text, self.stored_text(), "the question was answered as cancelled")
                self.assertIn(text, self.home.read_download("notepad_data.json"))
        self.restart_and_expect_stored(texts)

    def test_a_page_question_answered_by_the_user_reaches_the_page(self):
        text = "deleted once the question is answered 2024"
        self.seed_one_note()
        app = self.start_editing()
        app.type_text(text)
        wait_for(lambda: text in self.stored_text(), what="the typed text stored")
        app.press("Return", window=self.ask_to_delete_everything(app))  # OK
        wait_for(lambda: text not in self.stored_text(), what="the deletion stored")
        self.close_cleanly(app)


if __name__ == "__main__":
    unittest.main()
