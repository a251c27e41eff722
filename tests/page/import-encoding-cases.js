'use strict';
// Files other programs wrote, in the encodings they write, imported as the
// text they hold. Run in Chromium (tests/page/import.test.js) and WebKitGTK
// (tests/webkit/import.test.js): decoding is the engine's own.
// The fixtures were written with iconv, byte for byte as Windows Notepad
// ("ANSI" on a Chinese system, "Unicode"), Windows PowerShell's Out-File and
// a Big5 web page save them.

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { importInto } = require('./import-html-cases');

const FIXTURES = path.join(__dirname, 'fixtures', 'encodings');

// [file, the note made: [name, title, content]]
const ENCODED_FILES = [
  ['shopping-gbk.txt', ['shopping-gbk', 'shopping-gbk', '购物清单<br>鸡蛋 十个<br>牛奶 两盒<br>']],
  ['notepad-unicode.txt', ['notepad-unicode', 'notepad-unicode', '会议纪要<br>周一 9:00 讨论预算<br>']],
  ['utf16be-bom.txt', ['utf16be-bom', 'utf16be-bom', '待办：买书']],
  ['powershell-export.json', ['周报', '周报', '完成 3 项']],
  ['recipe-big5.html', ['食譜', '食譜', '\n<p>紅燒肉做法</p>\n']],
];

function defineEncodingImportTests(test, open) {
  test('GBK, UTF-16 with either byte order and a declared Big5 page come in as the text they hold', async () => {
    const files = ENCODED_FILES.map(([name]) => ({ name, bytes: Array.from(fs.readFileSync(path.join(FIXTURES, name))) }));
    assert.deepStrictEqual(await importInto(open, files), ENCODED_FILES.map(([, made]) => made));
  });
}

module.exports = { defineEncodingImportTests };
