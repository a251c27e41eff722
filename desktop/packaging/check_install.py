"""host.install: installs the build into a temporary prefix and checks what a
desktop needs of it: the files in their places and nothing else, icons of the
size their folder names, a desktop entry and metainfo that pass their
validators and point at the installed executable, icon and entry."""

import configparser
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

APP_ID = os.environ["NP_APP_ID"]
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
EXPECTED_FILES = {
    "bin/notepad-desktop",
    f"share/applications/{APP_ID}.desktop",
    f"share/metainfo/{APP_ID}.metainfo.xml",
} | {f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png" for size in ICON_SIZES}


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(26)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG")
    width, height, depth, colour = struct.unpack(">IIBB", head[16:26])
    return width, height, depth, colour


class InstalledTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="np-install-")
        subprocess.run([os.environ["NP_CMAKE"], "--install", os.environ["NP_BUILD_DIR"], "--prefix", cls.prefix],
                       check=True, stdout=subprocess.DEVNULL)
        cls.entry_path = os.path.join(cls.prefix, "share/applications", f"{APP_ID}.desktop")
        cls.metainfo_path = os.path.join(cls.prefix, "share/metainfo", f"{APP_ID}.metainfo.xml")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix)

    def installed_files(self):
        found = set()
        for folder, _, names in os.walk(self.prefix):
            found |= {os.path.relpath(os.path.join(folder, name), self.prefix) for name in names}
        return found

    def entry(self):
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(self.entry_path, encoding="utf-8")
        return parser["Desktop Entry"]

    def test_installs_the_app_files_and_nothing_else(self):
        self.assertEqual(self.installed_files(), EXPECTED_FILES)

    def test_each_icon_is_an_rgba_png_of_its_folder_size(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                path = os.path.join(self.prefix, f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png")
                self.assertEqual(png_size(path), (size, size, 8, 6))

    def test_desktop_entry_passes_the_validator(self):
        result = subprocess.run([os.environ["NP_DESKTOP_FILE_VALIDATE"], self.entry_path],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_desktop_entry_starts_the_installed_executable_with_its_icon_and_window(self):
        entry = self.entry()
        expected = {
            "Type": "Application",
            "Name": "青禾记事",
            "Icon": APP_ID,
            "StartupWMClass": APP_ID,
            "Categories": "Office;Utility;",
            "Terminal": "false",
            "StartupNotify": "true",
        }
        for key, value in expected.items():
            with self.subTest(key=key):
                self.assertEqual(entry.get(key), value)
        self.assertTrue(entry.get("GenericName"))
        program = entry["Exec"].split()[0]
        self.assertNotIn("/", program, "Exec must go through PATH: the package installs under another prefix")
        self.assertTrue(os.access(os.path.join(self.prefix, "bin", program), os.X_OK))

    def test_metainfo_passes_the_validator(self):
        result = subprocess.run([os.environ["NP_APPSTREAMCLI"], "validate", "--no-net", "--strict", self.metainfo_path],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_metainfo_names_the_app_its_entry_and_the_current_version(self):
        component = ElementTree.parse(self.metainfo_path).getroot()
        self.assertEqual(component.findtext("id"), APP_ID)
        launchable = component.findtext("launchable[@type='desktop-id']")
        self.assertTrue(os.path.exists(os.path.join(self.prefix, "share/applications", launchable)), launchable)
        newest = component.find("releases/release")
        self.assertEqual(newest.get("version"), os.environ["NP_VERSION"],
                         "the newest release in the metainfo must be the project's version")

    def test_installed_executable_carries_its_page(self):
        # Without a display the host stops at GTK's start, after finding its
        # page; a broken install would fail earlier or not load at all.
        env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        result = subprocess.run([os.path.join(self.prefix, "bin/notepad-desktop")], env=env,
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 101, result.stderr)
        self.assertIn("error while running the application", result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
