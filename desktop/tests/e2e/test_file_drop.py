"""Files dropped onto the real app from another program. WebKitGTK gives
the page neither their contents nor their addresses; the shell reads them
for it (see tests/drivers/hostdriver.py).

Environment (set by ctest): NP_DRAG_SOURCE, a program whose window drags
the files it is given, as a file manager does.
"""

import os
import subprocess
import time
import unittest

from hostdriver import AppTestCase, load_json, visible_windows, wait_for, window_geometry, xdotool

DRAG_SOURCE = os.environ.get("NP_DRAG_SOURCE", "")


@unittest.skipUnless(DRAG_SOURCE, "NP_DRAG_SOURCE not set")
class FileDrop(AppTestCase):
    def drag_onto_list(self, app, paths):
        """Drags `paths` from the drag source onto the app's note list, step by step as a hand does."""
        source = subprocess.Popen([DRAG_SOURCE, *paths], env=self.home.env(), stderr=subprocess.DEVNULL)
        self.addCleanup(source.wait)
        self.addCleanup(source.terminate)
        (window,) = wait_for(lambda: visible_windows("drag source"), what="the drag source")
        x, y, width, height = window_geometry(window)
        start = (x + width // 2, y + height // 2)
        app_x, app_y, _, _ = window_geometry(app.window)
        end = (app_x + 150, app_y + 300)
        # Each step waits a little: GTK starts the drag, and the view hears of
        # it, only as the pointer's motion reaches them.
        xdotool("mousemove", *map(str, start))
        time.sleep(0.3)
        xdotool("mousedown", "1")
        time.sleep(0.1)
        for step in range(1, 31):
            xdotool("mousemove", *(str(a + (b - a) * step // 30) for a, b in zip(start, end)))
            time.sleep(0.03)
        time.sleep(0.5)
        xdotool("mouseup", "1")

    def test_text_and_html_files_become_notes_and_a_picture_is_left_out(self):
        folder = os.path.join(self.home.home, "拖放")
        os.makedirs(folder)
        files = {"购物清单.txt": "牛奶\n面包\n", "page.html": "<title>网页</title><p>段落</p>", "photo.png": ""}
        for name, text in files.items():
            with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
                f.write(text)
        app = self.launch()
        app.wait_window()
        app.wait_painted()
        wait_for(lambda: self.home.read_download("notepad_data.json"), timeout=30, what="the page running")
        self.drag_onto_list(app, [os.path.join(folder, name) for name in files])
        backed_up = lambda: {n["name"]: n["content"] for n in load_json(self.home.read_download("notepad_data.json"))}
        made = wait_for(lambda: len(backed_up()) == 3 and backed_up(), timeout=20, what="the dropped files' notes")
        self.assertEqual({name: made[name] for name in ("购物清单", "网页")},
                         {"购物清单": "牛奶<br>面包<br>", "网页": "<p>段落</p>"})
        self.close_cleanly(app)

if __name__ == "__main__":
    unittest.main()
