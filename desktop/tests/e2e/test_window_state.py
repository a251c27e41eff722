"""The window's size, position and maximised state kept across a restart,
in the host's configuration file. Xvfb has no window manager: the tests
move and resize the window themselves, and read the maximised state a start
asks for from the window's _NET_WM_STATE, where a window manager reads it.
Without a window manager nothing can maximise a mapped window, so the
maximised state is seeded in the configuration."""

import unittest

from hostdriver import AppTestCase, wait_for, window_geometry, window_property, xdotool

MAXIMIZED = ("_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ")


class WindowState(AppTestCase):
    def start(self):
        app = self.launch()
        app.wait_window()
        return app

    def maximized(self, window):
        state = window_property(window, "_NET_WM_STATE")
        return all(s in state for s in MAXIMIZED)

    def test_size_and_position_come_back(self):
        app = self.start()
        xdotool("windowsize", str(app.window), "900", "700")
        xdotool("windowmove", str(app.window), "150", "120")
        wait_for(lambda: window_geometry(app.window) == (150, 120, 900, 700), what="the window moved and resized")
        self.close_cleanly(app)
        self.assertEqual(self.home.read_config()["window"],
                         {"width": 900, "height": 700, "x": 150, "y": 120, "maximized": False})

        app = self.start()
        self.assertEqual(window_geometry(app.window), (150, 120, 900, 700))
        self.assertFalse(self.maximized(app.window))
        self.close_cleanly(app)

    def test_a_maximised_window_starts_maximised_keeping_its_unmaximised_size(self):
        kept = {"width": 900, "height": 700, "x": 150, "y": 120, "maximized": True}
        self.home.write_config({"window": kept})
        app = self.start()
        self.assertTrue(self.maximized(app.window))
        # What a window manager does to a maximised window: it fills the screen.
        xdotool("windowsize", str(app.window), "1600", "1000")
        xdotool("windowmove", str(app.window), "0", "0")
        wait_for(lambda: window_geometry(app.window) == (0, 0, 1600, 1000), what="the window filling the screen")
        self.close_cleanly(app)
        self.assertEqual(self.home.read_config()["window"], kept)

    def test_a_position_off_every_monitor_is_left_to_the_system(self):
        self.home.write_config({"theme": "dark", "window": {"width": 800, "height": 660, "x": 5000, "y": 3000,
                                                            "maximized": False}})
        app = self.start()
        x, y, width, height = window_geometry(app.window)
        self.assertEqual((width, height), (800, 660))
        self.assertLess(x, 1600)
        self.assertLess(y, 1000)
        self.close_cleanly(app)
        self.assertEqual(self.home.read_config()["theme"], "dark", "the other keys are kept")
