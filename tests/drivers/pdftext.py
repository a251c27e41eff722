"""The text a PDF shows, page by page, from the simple files the app's
print makes (cairo): each font's ToUnicode map applied to the strings its
Tj and TJ operators draw. Standard library only, no layout: the pieces in
the order they are drawn."""

import re
import zlib

_OBJECT = re.compile(rb"(\d+) 0 obj(.*?)endobj", re.S)
_STREAM = re.compile(rb"stream\r?\n(.*?)endstream", re.S)


def _stream(body):
    found = _STREAM.search(body)
    if not found:
        return b""
    data = found.group(1)
    return zlib.decompress(data) if b"/FlateDecode" in body else data


def _unicode_map(cmap):
    codes = {}
    for block in re.findall(rb"beginbfchar(.*?)endbfchar", cmap, re.S):
        for src, dst in re.findall(rb"<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>", block):
            codes[int(src, 16)] = bytes.fromhex(dst.decode()).decode("utf-16-be")
    for block in re.findall(rb"beginbfrange(.*?)endbfrange", cmap, re.S):
        for first, last, dst in re.findall(rb"<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>", block):
            start = int(dst, 16)
            for i, code in enumerate(range(int(first, 16), int(last, 16) + 1)):
                codes[code] = chr(start + i)
    return codes


def pdf_text(path):
    """The text of each page of the PDF at `path`, a list of strings."""
    with open(path, "rb") as f:
        objects = {int(n): body for n, body in _OBJECT.findall(f.read())}
    fonts = {}
    for number, body in objects.items():
        to_unicode = re.search(rb"/ToUnicode (\d+) 0 R", body)
        if to_unicode:
            fonts[number] = _unicode_map(_stream(objects[int(to_unicode.group(1))]))
    pages = []
    for body in objects.values():
        if not re.search(rb"/Type /Page\b", body):
            continue
        names = {name: fonts.get(int(n), {}) for name, n in re.findall(rb"/(\w+) (\d+) 0 R", body)}
        contents = [int(n) for n in re.findall(rb"/Contents (\d+) 0 R", body)]
        text, font = [], {}
        for number in contents:
            for token in re.finditer(rb"/(\w+) [\d.]+ Tf|<([0-9A-Fa-f]*)>", _stream(objects[number])):
                if token.group(1):
                    font = names.get(token.group(1), {})
                else:
                    hexa = token.group(2).decode()
                    text.extend(font.get(int(hexa[i:i + 4], 16), "") for i in range(0, len(hexa), 4))
        pages.append("".join(text))
    return pages
