"""The window in the page's theme from its first frame (see tests/drivers/hostdriver.py)."""

import json
import time
import unittest

from hostdriver import SETTINGS_KEY, X11, AppTestCase, wait_for, window_geometry

# Darker than any light surface of the page, lighter than none of the dark theme's.
DARK_LIMIT = 0x40


def channels(pixel):
    return (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF


class ThemeWindow(AppTestCase):
    def frames_until_painted(self, min_colours=4):
        """Rows of pixels across the window, read from the moment it shows until the page has drawn."""
        x11 = X11()
        self.addCleanup(x11.close)
        _, _, width, height = window_geometry(self.app.window)
        frames = []
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            rows = [x11.row(self.app.window, 0, height * part // 8, width, step=4) for part in range(1, 8)]
            frames.append([pixel for row in rows for pixel in row])
            if len(set(frames[-1])) >= min_colours:
                return frames
        self.fail("the page did not draw within 30 s")

    def test_a_dark_theme_shows_no_light_frame_before_the_page(self):
        self.home.write_host_config({"theme": "dark"})
        self.home.write_local_storage({SETTINGS_KEY: json.dumps({"theme": "dark"})})
        self.app = self.launch()
        self.app.wait_window()
        frames = self.frames_until_painted()
        before_page = frames[:-1]
        light = [frame for frame in before_page if any(max(channels(p)) >= DARK_LIMIT for p in frame)]
        self.assertEqual(len(light), 0, f"{len(light)} of {len(before_page)} frames before the page drew had "
                         f"light pixels, first {['%06x' % p for p in sorted(set(light[0]))][:4] if light else ''}")
        self.close_cleanly(self.app)

    def test_the_page_leaves_its_theme_in_the_host_configuration(self):
        self.home.write_host_config({"theme": "light", "window": {"width": 1200, "height": 800, "maximized": False}})
        self.home.write_local_storage({SETTINGS_KEY: json.dumps({"theme": "dark"})})
        self.app = self.launch()
        self.app.wait_window()
        wait_for(lambda: self.home.read_host_config().get("theme") == "dark", what="the dark theme kept")
        self.assertEqual(self.home.read_host_config()["window"]["width"], 1200)
        self.close_cleanly(self.app)


if __name__ == "__main__":
    unittest.main()
