"""Reads the page's notes database as WebKitGTK keeps it on disk: one SQLite
file per origin and database under the profile's indexeddb folder, whose
records hold keys and values in WebKit's own serialised forms. The page
stores only text there (each note's JSON, the order's JSON), so only keys
and values that are strings are decoded; anything else reads as None.
Standard library only; read while the app is not writing (or accept a
snapshot of the last transaction that completed).
"""

import glob
import os
import sqlite3
import struct

# A serialised key: a version byte, then the key's type.
_KEY_STRING = 0x60
# A serialised value: a 32-bit version, then the value's tag.
_VALUE_STRING = 16
_VALUE_EMPTY_STRING = 17
_STRING_8BIT = 0x80000000


def _key_text(blob):
    data = bytes(blob)
    if len(data) < 6 or data[1] != _KEY_STRING:
        return None
    (length,) = struct.unpack_from("<I", data, 2)
    return data[6:6 + 2 * length].decode("utf-16-le")


def _value_text(blob):
    data = bytes(blob)
    if len(data) < 5:
        return None
    tag = data[4]
    if tag == _VALUE_EMPTY_STRING:
        return ""
    if tag != _VALUE_STRING or len(data) < 9:
        return None
    (length,) = struct.unpack_from("<I", data, 5)
    if length & _STRING_8BIT:
        length &= ~_STRING_8BIT
        return data[9:9 + length].decode("latin-1")
    return data[9:9 + 2 * length].decode("utf-16-le")


def database_files(data_dir, name):
    """The SQLite files of the database `name` under a profile's data folder."""
    found = []
    for path in glob.glob(os.path.join(data_dir, "**", "IndexedDB.sqlite3"), recursive=True):
        db = _connect(path)
        try:
            row = db.execute("SELECT value FROM IDBDatabaseInfo WHERE key = 'DatabaseName'").fetchone()
            row = row and (row[0].decode(),)
        except sqlite3.DatabaseError:
            row = None
        finally:
            db.close()
        if row and row[0] == name:
            found.append(path)
    return found


def _connect(path):
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
    # Keys are bytes in a TEXT column.
    db.text_factory = bytes
    # WebKit orders keys by a collation of its own; reading needs no order.
    db.create_collation("IDBKEY", lambda a, b: (a > b) - (a < b))
    return db


def store_texts(path, store):
    """{key: text} of the object store `store` in the database file `path`."""
    db = _connect(path)
    try:
        row = db.execute("SELECT id FROM ObjectStoreInfo WHERE name = ?", (store,)).fetchone()
        if not row:
            return {}
        rows = db.execute("SELECT key, value FROM Records WHERE objectStoreID = ?", (row[0],)).fetchall()
    finally:
        db.close()
    return {_key_text(key): _value_text(value) for key, value in rows}
