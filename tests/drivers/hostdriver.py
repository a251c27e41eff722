"""Drives the real host executable from outside, for end-to-end tests.

The app has no options or environment variables of its own, so everything
goes through what a user's session offers: a temporary HOME with its XDG
folders, X11 (xdotool and Xlib) for windows, keys and polite closing, the
backup files in Downloads, and WebKit's local-storage and IndexedDB
databases in the app's data folder. Standard library only; run under tests/drivers/with-xvfb.sh and
dbus-run-session.
"""

import ctypes
import json
import os
import shutil
import sqlite3
import subprocess
import tempfile
import unittest
import time

import webkit_idb

APP_ID = "com.quorin.notepad"
# The page's local-storage keys.
NOTES_KEY = "notepad_files_v4"
SETTINGS_KEY = "notepad_settings_v1"
CATEGORIES_KEY = "notepad_categories_v1"
# Where the notes live: one record each in the page's database, once moved.
NOTES_HOME_KEY = "notepad_files_home"
NOTES_HOME_RECORDS = "records"
NOTES_DB = "notepad"
NOTES_ORDER_KEY = "notepad_notes_order"
TITLE = "青禾记事"
# The page's settings with the first note opened at start; a click enters edit mode.
SETTINGS = {"theme": "light", "mode": "standard", "trashEnabled": True, "autoSelectFirst": True,
            "bulkDeleteWarn": True, "editEnter": "click"}


def wait_for(condition, timeout=20.0, interval=0.05, what="condition"):
    """Polls `condition` until it returns something truthy; returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class AppHome:
    """A temporary HOME with Downloads and the XDG folders the app uses."""

    def __init__(self, user_dirs=True):
        self.root = tempfile.mkdtemp(prefix="np-e2e-")
        self.home = os.path.join(self.root, "home")
        self.downloads = os.path.join(self.home, "Downloads")
        os.makedirs(self.downloads)
        self.config = os.path.join(self.home, ".config")
        os.makedirs(self.config)
        if user_dirs:
            with open(os.path.join(self.config, "user-dirs.dirs"), "w") as f:
                f.write('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
        self.data_dir = os.path.join(self.home, ".local", "share", APP_ID)
        self.cache_dir = os.path.join(self.home, ".cache", APP_ID)

    def env(self, bus=True):
        env = dict(os.environ)
        env.update(HOME=self.home, XDG_CONFIG_HOME=self.config,
                   XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                   XDG_STATE_HOME=os.path.join(self.home, ".local", "state"), NO_AT_BRIDGE="1")
        if not bus:
            env.pop("DBUS_SESSION_BUS_ADDRESS", None)
            env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.root, "no-bus")
        return env

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)

    # --- Downloads ---------------------------------------------------------

    def download_path(self, name):
        return os.path.join(self.downloads, name)

    def read_download(self, name):
        """The file's text, or None when it does not exist."""
        try:
            with open(self.download_path(name), encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def remove_download(self, name):
        try:
            os.remove(self.download_path(name))
        except FileNotFoundError:
            pass

    def seed_download(self, name, text):
        with open(self.download_path(name), "w", encoding="utf-8") as f:
            f.write(text)

    # --- the host's configuration --------------------------------------------

    def config_path(self):
        return os.path.join(self.config, APP_ID, "config.json")

    def read_config(self):
        """The host's configuration as a dict, or None when there is no file."""
        try:
            with open(self.config_path(), encoding="utf-8") as f:
                return json.load(f)
        except FileNotFoundError:
            return None

    def write_config(self, config):
        os.makedirs(os.path.dirname(self.config_path()), exist_ok=True)
        with open(self.config_path(), "w", encoding="utf-8") as f:
            json.dump(config, f, ensure_ascii=False)

    # --- local storage -----------------------------------------------------

    def local_storage_path(self):
        return os.path.join(self.data_dir, "localstorage", "app_localhost_0.localstorage")

    def read_local_storage(self):
        """The page's local storage as a dict (empty when none was written)."""
        path = self.local_storage_path()
        if not os.path.exists(path):
            return {}
        db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
        try:
            rows = db.execute("SELECT key, value FROM ItemTable").fetchall()
        except sqlite3.OperationalError:
            return {}
        finally:
            db.close()
        return {key: bytes(value).decode("utf-16-le") for key, value in rows}

    def write_local_storage(self, items):
        """Sets keys in the page's local storage, also before the first start;
        only while the app is not running."""
        os.makedirs(os.path.dirname(self.local_storage_path()), exist_ok=True)
        db = sqlite3.connect(self.local_storage_path())
        try:
            # The table exactly as WebKit makes it; it drops a table of another shape.
            db.execute("CREATE TABLE IF NOT EXISTS ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, "
                       "value BLOB NOT NULL ON CONFLICT FAIL)")
            for key, value in items.items():
                db.execute("INSERT OR REPLACE INTO ItemTable VALUES (?, ?)", (key, value.encode("utf-16-le")))
            db.commit()
        finally:
            db.close()

    def host_config_path(self):
        return os.path.join(self.config, APP_ID, "config.json")

    def write_host_config(self, config):
        """The host's own configuration file; only while the app is not running."""
        os.makedirs(os.path.dirname(self.host_config_path()), exist_ok=True)
        with open(self.host_config_path(), "w", encoding="utf-8") as f:
            json.dump(config, f)

    def read_host_config(self):
        with open(self.host_config_path(), encoding="utf-8") as f:
            return json.load(f)

    def seed_notes(self, notes):
        """A profile holding these notes, the first opened at start; only while the app is not running."""
        self.write_local_storage({NOTES_KEY: json.dumps(notes, ensure_ascii=False),
                                  SETTINGS_KEY: json.dumps(SETTINGS)})

    def stored_notes(self):
        """The stored notes in their order: the page's database records once
        it has moved them there, else the list in local storage."""
        if self.read_local_storage().get(NOTES_HOME_KEY) != NOTES_HOME_RECORDS:
            return json.loads(self.read_local_storage().get(NOTES_KEY, "[]"))
        notes, order = {}, []
        for path in webkit_idb.database_files(self.data_dir, NOTES_DB):
            for key, text in webkit_idb.store_texts(path, "notes").items():
                notes[key] = json.loads(text)
            order = json.loads(webkit_idb.store_texts(path, "texts").get(NOTES_ORDER_KEY) or "[]")
        ordered = [notes.pop(i) for i in order if i in notes]
        return list(notes.values()) + ordered


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


class X11:
    """Just enough Xlib for a polite close (WM_DELETE_WINDOW) and pixel checks."""

    def __init__(self):
        self.lib = ctypes.CDLL("libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                        ctypes.POINTER(_Event)]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.lib.XGetImage.restype = ctypes.c_void_p
        self.lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.lib.XGetPixel.restype = ctypes.c_ulong
        self.lib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.lib.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.display = self.lib.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display")

    def close(self):
        self.lib.XCloseDisplay(self.display)

    def send_delete(self, window):
        event = _Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = self.lib.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = self.lib.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        self.lib.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.lib.XFlush(self.display)

    def row(self, window, x, y, width, step=1):
        """Pixels (0xRRGGBB) along one horizontal line of the window; empty when it cannot be read."""
        image = self.lib.XGetImage(self.display, window, x, y, width, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return []
        try:
            return [self.lib.XGetPixel(image, i, 0) for i in range(0, width, step)]
        finally:
            self.lib.XDestroyImage(image)

    def colour(self, window, x, y):
        """One pixel of the window as (red, green, blue)."""
        pixel = self.row(window, x, y, 1)[0]
        return (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF

    def colours(self, window, width, height):
        """Distinct colours along a few horizontal lines of the window."""
        seen = set()
        for row in range(1, 8):
            seen.update(self.row(window, 0, height * row // 8, width, step=4))
        return len(seen)


def xdotool(*args, check=True):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    if check and result.returncode != 0:
        raise RuntimeError(f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
    return result.stdout


def visible_windows(title=TITLE):
    out = xdotool("search", "--onlyvisible", "--name", f"^{title}$", check=False)
    return [int(w) for w in out.split()]


def window_geometry(window):
    """(x, y, width, height) of the window as the X server sees it."""
    out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True, check=True).stdout
    fields = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
    return tuple(int(fields[k].strip()) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def window_property(window, name):
    """One property of the window as xprop prints it (after the "=" or ":")."""
    out = subprocess.run(["xprop", "-id", str(window), name], capture_output=True, text=True, check=True).stdout
    return out.split("=", 1)[1].strip() if "=" in out.splitlines()[0] else out.split(":", 1)[1].strip()


class App:
    """One run of the executable in an AppHome."""

    def __init__(self, executable, home, bus=True, env=None):
        self.home = home
        self.process = subprocess.Popen([executable], env={**home.env(bus=bus), **(env or {})}, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        self.window = None
        self.stderr = ""

    def wait_window(self, timeout=30):
        def found():
            if self.process.poll() is not None:
                raise RuntimeError(f"the app exited with {self.process.returncode}: {self.process.stderr.read()}")
            own = [w for w in visible_windows() if self._belongs(w)]
            return own[0] if own else None

        self.window = wait_for(found, timeout, what="the window")
        return self.window

    def _belongs(self, window):
        out = xdotool("getwindowpid", str(window), check=False).strip()
        return not out or int(out) == self.process.pid

    def wait_painted(self, timeout=30, min_colours=6):
        """Waits until the window shows more than a blank surface."""
        x11 = X11()
        try:
            _, _, width, height = window_geometry(self.window)
            wait_for(lambda: x11.colours(self.window, width, height) >= min_colours, timeout, 0.1, "a painted page")
        finally:
            x11.close()

    def close(self):
        """Asks the window to close, as a window manager's close button does."""
        x11 = X11()
        try:
            x11.send_delete(self.window)
        finally:
            x11.close()

    def wait_exit(self, timeout=30):
        try:
            _, self.stderr = self.process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise
        return self.process.returncode

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.communicate()

    def wait_dialog(self, timeout=10):
        """Waits for a page dialog (alert, confirm, prompt): another window of ours with the app's title."""
        def found():
            return [w for w in visible_windows() if w != self.window and self._belongs(w)]

        return wait_for(found, timeout, what="a page dialog")[0]

    def edit_open_note(self):
        """Clicks into the open note's body (edit mode with SETTINGS) and puts the caret at its end."""
        _, _, width, height = window_geometry(self.window)
        self.click(width * 2 // 3, height // 2)
        self.press("ctrl+End")

    def type_text(self, text):
        # Through XTEST into the focused window: GTK ignores keys sent to a window directly.
        xdotool("windowfocus", "--sync", str(self.window))
        xdotool("type", "--delay", "1", text)

    def press(self, *keys, window=None, delay_ms=12):
        """Key combinations such as "ctrl+a", into the main window or the given one."""
        xdotool("windowfocus", "--sync", str(window or self.window))
        xdotool("key", "--delay", str(delay_ms), *keys)

    def click(self, x, y, repeat=1):
        xdotool("mousemove", "--window", str(self.window), str(x), str(y), "click", "--repeat", str(repeat), "1")


def load_json(text):
    return None if text is None else json.loads(text)


HOST = os.environ.get("NP_HOST_EXE", "build/notepad-desktop")


class AppTestCase(unittest.TestCase):
    """A test of the real app with a home of its own, `self.home`; every app
    it starts through launch() is ended with the test."""

    def setUp(self):
        self.home = AppHome()
        self.addCleanup(self.home.remove)
        self._apps = []
        self.addCleanup(lambda: [app.kill() for app in self._apps])

    def launch(self, executable=HOST, home=None, **kwargs):
        app = App(executable, home or self.home, **kwargs)
        self._apps.append(app)
        return app

    def close_cleanly(self, app):
        """Asks the window to close, as its close button does; the app must end with 0."""
        app.close()
        self.assertEqual(app.wait_exit(), 0, app.stderr)
