"""Note-list gestures in the real app (WebKitGTK): taps, long presses, the
context menu, selecting, and drag reordering with the mouse, driven through
X11 (see tests/drivers/hostdriver.py). What the list shows is read from the
window's pixels; the stored order from the backup the page writes to
Downloads after each change."""

import json
import time
import unittest

from hostdriver import NOTES_KEY, SETTINGS_KEY, X11, AppTestCase, wait_for, xdotool


# The page's fixed geometry at the window's 1100 x 740: rows 40 px high from
# y = 106 in a list that ends at y = 668.
ROW_TOP = 106
ROW_HEIGHT = 40
ROW_X = 150
LIST_BOTTOM = 668
AWAY = (800, 300)  # over the editor column, off every row

PLAIN = (0xFF, 0xFF, 0xFF)
ACTIVE = (0xFF, 0xF8, 0xE1)
SELECTED = (0xE8, 0xF4, 0xFD)

LONG_PRESS_S = 0.7  # well past the page's 450 ms
SETTINGS = json.dumps({"theme": "light", "mode": "standard", "trashEnabled": True, "autoSelectFirst": False,
                       "bulkDeleteWarn": True, "editEnter": "dblclick"})


def note(i):
    return {"id": f"n{i}", "name": "", "title": f"记事 {i}", "content": "", "updated": 1_700_000_000_000 + i,
            "category": "", "trashed": False}


def row_y(index):
    return ROW_TOP + index * ROW_HEIGHT + ROW_HEIGHT // 2


class ListGestures(AppTestCase):
    def setUp(self):
        super().setUp()
        self.notes = [note(i) for i in range(30)]
        self.home.write_local_storage({NOTES_KEY: json.dumps(self.notes, ensure_ascii=False),
                                       SETTINGS_KEY: SETTINGS})
        self.app = self.launch()
        self.window = self.app.wait_window()
        self.app.wait_painted()
        self.x11 = X11()
        self.addCleanup(self.x11.close)
        # The first backup is written once the page has started.
        wait_for(lambda: self.home.read_download("notepad_data.json"), what="the first backup")

    # --- input --------------------------------------------------------------

    def move(self, x, y):
        xdotool("mousemove", "--window", str(self.window), str(x), str(y))

    def tap(self, index, button="1"):
        self.move(ROW_X, row_y(index))
        xdotool("click", button)

    def right_click(self, index):
        time.sleep(0.8)  # past the guard that follows a handled release
        self.tap(index, button="3")

    def press(self, index):
        self.move(ROW_X, row_y(index))
        xdotool("mousedown", "1")

    def glide(self, x, y_from, y_to, steps=8):
        for k in range(1, steps + 1):
            self.move(x, y_from + (y_to - y_from) * k // steps)
            time.sleep(0.03)

    def drag(self, index, to_y, before_release=None):
        """Long-presses row `index`, drags it to `to_y` and releases it there."""
        self.press(index)
        time.sleep(LONG_PRESS_S)
        self.glide(ROW_X, row_y(index), to_y)
        time.sleep(0.1)
        if before_release:
            before_release()
        xdotool("mouseup", "1")

    # --- what shows -----------------------------------------------------------

    def colour(self, x, y):
        return self.x11.colour(self.window, x, y)

    def row_colours(self, count=8):
        """The background of the first rows, read beside their names with the pointer away."""
        self.move(*AWAY)
        time.sleep(0.3)  # the hover background fades out
        return [self.colour(330, row_y(i)) for i in range(count)]

    def wait_rows(self, expected, what):
        wait_for(lambda: self.row_colours(len(expected)) == expected, timeout=15, what=what)

    def stored_order(self):
        text = self.home.read_download("notepad_data.json")
        return [f["id"] for f in json.loads(text)] if text else None

    def wait_order(self, expected, what):
        wait_for(lambda: self.stored_order() == expected, timeout=20, what=what)

    # --- tests ----------------------------------------------------------------

    def test_dragging_reorders_the_stored_notes_and_escape_calls_a_drag_off(self):
        ids = [n["id"] for n in self.notes]
        self.drag(5, ROW_TOP + 3)
        order = ["n5"] + ids[:5] + ids[6:]
        self.wait_order(order, "n5 first")

        # A drag called off with Escape stores nothing: the next drop stores
        # the order with its own move alone (row 8 dropped above row 3).
        self.drag(8, ROW_TOP + 3, before_release=lambda: self.app.press("Escape"))
        self.drag(8, ROW_TOP + 3 * ROW_HEIGHT + 3)
        order = order[:3] + [order[8]] + order[3:8] + order[9:]
        self.wait_order(order, "row 8 above row 3, and nothing of the drag called off")
        self.assertEqual(len(set(self.stored_order())), 30)

        # Held in the bottom edge band, the list keeps scrolling. Dropped
        # there without that, the note would land 14th, where the band lay at
        # first; a busy machine draws few frames, so two rows more will do.
        self.drag(1, LIST_BOTTOM - 10, before_release=lambda: time.sleep(5))
        wait_for(lambda: self.stored_order() != order, timeout=10, what="the drop in the edge band")
        self.assertGreaterEqual(self.stored_order().index("n0"), 16)

    def test_taps_long_presses_and_the_context_menu(self):
        self.tap(1)
        self.wait_rows([PLAIN, ACTIVE] + [PLAIN] * 6, "row 1 open")

        # A long press released without moving is no tap, and the click that
        # WebKit sends after it is not taken for one.
        self.press(3)
        time.sleep(LONG_PRESS_S)
        xdotool("mouseup", "1")
        # The hover background fades slowly on a busy machine: wait for it to
        # go; a tap taken from the release would have made row 3 the open one
        # by then, for good.
        self.wait_rows([PLAIN, ACTIVE] + [PLAIN] * 6, "row 1 still the only open one")

        self.right_click(4)
        self.wait_rows([PLAIN, ACTIVE, PLAIN, PLAIN, SELECTED, PLAIN, PLAIN, PLAIN], "row 4 selected")
        self.tap(6)
        self.press(2)
        time.sleep(LONG_PRESS_S)
        xdotool("mouseup", "1")
        self.right_click(7)
        self.wait_rows([PLAIN, ACTIVE, PLAIN, PLAIN, SELECTED, PLAIN, SELECTED, PLAIN], "rows 4 and 6 selected")

        self.tap(4)
        self.app.press("Escape")
        self.wait_rows([PLAIN, ACTIVE] + [PLAIN] * 6, "selection ended")


if __name__ == "__main__":
    unittest.main()
