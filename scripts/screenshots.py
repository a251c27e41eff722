"""Screenshots of the real app (WebKitGTK under Xvfb) at phone, tablet and
wide window sizes in the light and the dark theme: no note open, a note in
view mode, edit mode with each toolbar panel open, multi-selection with the
batch bar, and on the phone the open drawer. Written to docs/screenshots/.

Run through scripts/screenshots.sh, which provides the X server and the
D-Bus session. The app is driven from outside only (xdotool), in a private
HOME seeded with a few notes; positions follow the page's fixed geometry.
"""

import ctypes
import json
import os
import struct
import sys
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "drivers"))

from hostdriver import (  # noqa: E402
    NOTES_KEY, SETTINGS_KEY, X11, App, AppHome,
    wait_for, window_geometry, xdotool,
)

HOST = os.environ.get("NP_HOST_EXE", os.path.join(ROOT, "build", "notepad-desktop"))
OUT = os.path.join(ROOT, "docs", "screenshots")

SIZES = {"phone": (400, 800), "tablet": (800, 1000), "wide": (1400, 900)}
PHONE_MAX = 600
ROW_TOP = 106  # the first note row, below the search field and the category bar
ROW_HEIGHT = 40
TOOL_INDEX = {"font": 0, "paragraph": 1, "insert": 2, "find": 4}
SETTLE_S = 0.8  # slides and panels take 0.25 s; a busy machine paints late

NOTES = [
    ("周末计划", "<div><b>周六</b></div><ul><li>上午去菜市场买菜</li><li>下午整理书架，把旧杂志捐出去</li></ul>"
     "<div><b>周日</b></div><div>和朋友去公园散步，晚上看一部电影。</div>"),
    ("读书笔记", "<div>《城南旧事》读后感：文字平实，却把童年的光影写得很细。</div>"),
    ("购物清单", "<div>牛奶、鸡蛋、面包、苹果、洗衣液</div>"),
    ("会议记录", "<div>下周一十点项目例会，准备进度汇报。</div>"),
    ("旅行准备", "<div>身份证、充电器、雨伞、常用药。</div>"),
]


def seeded_notes():
    now = 1_765_000_000_000
    return [{"id": f"n{i}", "name": "", "title": title, "content": body, "updated": now - i * 60_000,
             "category": "", "trashed": False} for i, (title, body) in enumerate(NOTES)]


def settings(theme):
    return {"theme": theme, "mode": "standard", "trashEnabled": True, "autoSelectFirst": False,
            "bulkDeleteWarn": True, "editEnter": "dblclick"}


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def png_bytes(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def capture(x11, window, width, height, path):
    """Writes the window's pixels as an RGB PNG (the server's 32-bit BGRX layout)."""
    address = x11.lib.XGetImage(x11.display, window, 0, 0, width, height, 0xFFFFFFFF, 2)
    if not address:
        raise RuntimeError("XGetImage failed")
    try:
        image = ctypes.cast(address, ctypes.POINTER(_XImage)).contents
        if image.bits_per_pixel != 32:
            raise RuntimeError(f"unexpected {image.bits_per_pixel} bits per pixel")
        data = ctypes.string_at(image.data, image.bytes_per_line * height)
        rows = []
        for y in range(height):
            line = data[y * image.bytes_per_line:y * image.bytes_per_line + width * 4]
            rgb = bytearray(width * 3)
            rgb[0::3] = line[2::4]
            rgb[1::3] = line[1::4]
            rgb[2::3] = line[0::4]
            rows.append(bytes(rgb))
    finally:
        x11.lib.XDestroyImage(address)
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, rows))


class Session:
    """One start of the app at one size in one theme."""

    def __init__(self, size_name, theme):
        self.size_name, self.theme = size_name, theme
        self.width, self.height = SIZES[size_name]
        self.phone = self.width <= PHONE_MAX
        self.home = AppHome()
        self.home.write_local_storage({NOTES_KEY: json.dumps(seeded_notes(), ensure_ascii=False),
                                       SETTINGS_KEY: json.dumps(settings(theme))})
        self.app = App(HOST, self.home)
        self.window = self.app.wait_window()
        self.app.wait_painted()
        wait_for(lambda: self.home.read_download("notepad_data.json"), what="the page's start")
        xdotool("windowsize", str(self.window), str(self.width), str(self.height))
        self.x11 = X11()
        wait_for(self.has_size, what=f"the window at {self.width}x{self.height}")
        time.sleep(SETTLE_S)

    def has_size(self):
        return window_geometry(self.window)[2:] == (self.width, self.height)

    def close(self):
        self.x11.close()
        self.app.kill()
        self.home.remove()

    # --- input --------------------------------------------------------------

    def click(self, x, y, button="1", repeat=1):
        xdotool("mousemove", "--window", str(self.window), str(int(x)), str(int(y)))
        xdotool("click", "--repeat", str(repeat), "--delay", "80", button)
        time.sleep(SETTLE_S)

    def sidebar_width(self):
        return round(self.width * (0.8 if self.phone else 0.3 if self.width <= 1024 else 0.33))

    def row(self, index, button="1"):
        self.click(min(100, self.sidebar_width() // 2), ROW_TOP + index * ROW_HEIGHT + ROW_HEIGHT // 2, button)

    def toggle_drawer(self):
        self.click(8, self.height // 2)

    def editor_left(self):
        return 0 if self.phone else self.sidebar_width()

    def tool(self, name):
        """The toolbar button's middle: five equal buttons left of the word count."""
        side = 28 if self.width >= 1024 else 6
        left = self.editor_left() + side
        span = self.width - side - 60 - left
        self.click(left + span * (TOOL_INDEX[name] + 0.5) / 5, self.height - 22)

    # --- pictures -------------------------------------------------------------

    def shot(self, state):
        path = os.path.join(OUT, f"{self.size_name}-{self.theme}-{state}.png")
        capture(self.x11, self.window, self.width, self.height, path)
        print(path)

    def run(self):
        self.shot("empty")
        if self.phone:
            self.toggle_drawer()
            self.shot("drawer")
            self.row(0)
            self.click(self.width - 30, self.height // 2)  # beside the drawer: closes it
        else:
            self.row(0)
        self.shot("view")
        self.click(self.editor_left() + 90, 150, repeat=2)
        for panel in ("font", "paragraph", "insert", "find"):
            self.tool(panel)
            self.shot(f"edit-{panel}")
            self.tool(panel)
        if self.phone:
            self.toggle_drawer()
        self.row(1, button="3")
        self.row(3)
        self.shot("selecting")


def main():
    os.makedirs(OUT, exist_ok=True)
    for size_name in SIZES:
        for theme in ("light", "dark"):
            session = Session(size_name, theme)
            try:
                session.run()
            finally:
                session.close()


if __name__ == "__main__":
    main()
