"""The sidebar's width in the real app (WebKitGTK): dragged by the mouse on
the handle, held to 25–50 % of the window, and kept across a restart. The
sidebar's edge is read from the window's pixels (see tests/drivers/hostdriver.py)."""

import json
import time
import unittest

from hostdriver import NOTES_KEY, SETTINGS_KEY, X11, AppTestCase, wait_for, window_geometry, xdotool


EDGE = (0xE0, 0xE0, 0xE0)  # the sidebar's right border in the light theme
PROBE_Y = 600  # below the note rows and the arrow, above the footer
AWAY_Y = 700
SETTINGS = json.dumps({"theme": "light", "mode": "standard", "trashEnabled": True, "autoSelectFirst": False,
                       "bulkDeleteWarn": True, "editEnter": "dblclick"})


class SidebarWidth(AppTestCase):
    def setUp(self):
        super().setUp()
        # Rows of text down the list, which the check for a painted page looks for.
        notes = [{"id": f"n{i}", "name": "", "title": f"记事 {i}", "content": "", "updated": 1_700_000_000_000 + i,
                  "category": "", "trashed": False} for i in range(12)]
        self.home.write_local_storage({NOTES_KEY: json.dumps(notes, ensure_ascii=False),
                                       SETTINGS_KEY: SETTINGS})
        self.x11 = X11()
        self.addCleanup(self.x11.close)

    def start(self):
        self.app = self.launch()
        self.window = self.app.wait_window()
        self.app.wait_painted()
        wait_for(lambda: self.home.read_download("notepad_data.json"), what="the page's start")
        self.width = window_geometry(self.window)[2]

    def colour(self, x, y):
        return self.x11.colour(self.window, x, y)

    def edge(self):
        """The x of the sidebar's border line, or None while none is drawn."""
        for x in range(self.width // 5, self.width * 3 // 5):
            if self.colour(x, PROBE_Y) == EDGE:
                return x
        return None

    def wait_edge(self, expected, what):
        # The border line lies in the last pixel column of the sidebar.
        wait_for(lambda: self.edge() is not None and abs(self.edge() + 1 - expected) <= 1, timeout=10, what=what)

    def move(self, x, y):
        xdotool("mousemove", "--window", str(self.window), str(int(x)), str(int(y)))

    def drag_edge(self, to_x):
        start = self.edge() + 1
        self.move(start, PROBE_Y)
        xdotool("mousedown", "1")
        for k in range(1, 9):
            self.move(start + (to_x - start) * k // 8, PROBE_Y)
            time.sleep(0.03)
        xdotool("mouseup", "1")
        self.move(self.width - 40, AWAY_Y)  # off the handle, whose line shows on hover

    def test_dragging_the_handle_is_held_to_its_limits_and_kept_across_a_restart(self):
        self.start()
        self.wait_edge(round(self.width * 0.33), "the default width, a third of the window")
        for to_x, expected in ((self.width * 0.42, self.width * 0.42), (self.width * 0.9, self.width * 0.5),
                               (self.width * 0.05, self.width * 0.25), (self.width * 0.4, self.width * 0.4)):
            self.drag_edge(round(to_x))
            self.wait_edge(round(expected), f"the edge after a drag to {round(to_x)}")
        self.close_cleanly(self.app)

        self.start()
        self.wait_edge(round(self.width * 0.4), "the stored width after the restart")


if __name__ == "__main__":
    unittest.main()
