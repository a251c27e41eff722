"""Counts the page's toasts from the window's pixels: the toast is a dark
rounded box centred 90 px above the window's bottom edge, shown for a few
seconds. A thread samples a short line inside its lower padding, which holds
no text, and counts each time the line turns dark."""

import threading

from hostdriver import X11, window_geometry

BOTTOM_OFFSET = 94  # px above the window's bottom edge, inside the toast's padding
HALF_WIDTH = 40
DARK = 110  # no channel brighter than this: the toast's background on the light theme
PERIOD_S = 0.1


def is_dark(pixel):
    return max((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF) < DARK


class ToastWatch:
    def __init__(self, window):
        self.window = window
        self.shown = 0
        self._stop = threading.Event()
        self._error = None
        self._thread = threading.Thread(target=self._watch, daemon=True)
        self._thread.start()

    def _watch(self):
        try:
            x11 = X11()  # a display connection of the thread's own: Xlib's are not shared between threads
            try:
                _, _, width, height = window_geometry(self.window)
                was_dark = False
                while not self._stop.wait(PERIOD_S):
                    row = x11.row(self.window, width // 2 - HALF_WIDTH, height - BOTTOM_OFFSET, 2 * HALF_WIDTH)
                    dark = bool(row) and all(is_dark(pixel) for pixel in row)
                    self.shown += dark and not was_dark
                    was_dark = dark
            finally:
                x11.close()
        except Exception as e:  # handed to the caller by stop()
            self._error = e

    def stop(self):
        """Stops watching; returns how many times a toast appeared."""
        self._stop.set()
        self._thread.join()
        if self._error:
            raise self._error
        return self.shown
