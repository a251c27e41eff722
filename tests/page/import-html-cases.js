'use strict';
// Which imported files are HTML, and the note each makes: its title as a
// reader sees it and its visible text. Run in Chromium (tests/page/
// import.test.js) and WebKitGTK (tests/webkit/import.test.js), since
// reading XHTML as XML and HTML as HTML is the engine's own parsing.

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { note, storage, storedNotes, eventually } = require('./fixture');

const KEPT = note('keep', { title: '原有', content: '<div>原有内容</div>' });

// In the page: chooses `files` ({ name, text } or { name, bytes }, an array
// of byte values) in the import chooser, as a
// file list built with DataTransfer.
function chooseImportFiles(files) {
  document.getElementById('toast').textContent = '';
  const dt = new DataTransfer();
  for (const f of files) {
    const content = f.bytes ? new Uint8Array(f.bytes) : f.text;
    dt.items.add(new File([content], f.name, { type: 'application/octet-stream' }));
  }
  const picker = document.getElementById('filePicker');
  picker.files = dt.files;
  picker.dispatchEvent(new Event('change', { bubbles: true }));
}

// Imports `files` on a page holding one note; returns the notes made as
// [name, title, content], first made first.
async function importInto(open, files) {
  const d = await open(storage({ notes: [KEPT] }));
  try {
    await d.evaluate(chooseImportFiles, files);
    await eventually(() => d.evaluate(() => /导入/.test(document.getElementById('toast').textContent)), 'the import toast');
    return (await storedNotes(d)).filter((f) => f.id !== KEPT.id).reverse().map((f) => [f.name, f.title, f.content]);
  } finally {
    await d.close();
  }
}

// [file name, text, the note made: [name, title, content]]
const HTML_FILES = [
  ['only-paragraphs.htm', '<p>只有段落</p>\n<p>第二段</p>', ['only-paragraphs', 'only-paragraphs', '<p>只有段落</p>\n<p>第二段</p>']],
  ['ch2.xhtml', '<?xml version="1.0" encoding="UTF-8"?>\n<html xmlns="http://www.w3.org/1999/xhtml"><head><title>无文档类型</title></head>' +
    '<body><p>第二章<br/>正文</p><div/>后文</body></html>', ['无文档类型', '无文档类型', '<p>第二章<br>正文</p><div></div>后文']],
  ['clip', '<meta charset="utf-8"><p>片段 &amp; 段落</p>', ['clip', 'clip', '<p>片段 &amp; 段落</p>']],
  ['amp.html', '<html><head><title>My &amp; Title</title></head><body>x</body></html>', ['My & Title', 'My & Title', 'x']],
  ['spaced.html', '<!DOCTYPE html><title lang="en">\n  Two\n  lines &lt;b&gt; </title><p>y</p>', ['Two lines <b>', 'Two lines <b>', '<p>y</p>']],
  // XML that is no page stays text.
  ['data.xml', '<?xml version="1.0"?><note>not a page</note>',
    ['data', 'data', '&lt;?xml version=&quot;1.0&quot;?&gt;&lt;note&gt;not a page&lt;/note&gt;']],
];

// The fixture chapter's visible text, block by block, and its structure.
const CHAPTER_TITLE = '第三章　数据类型 & 变量';
const CHAPTER_TEXT = [
  '第三章　数据类型 & 变量', '本章介绍脚本中的基本数据类型，以及如何声明和使用变量。', '3.1 基本类型', '脚本支持以下几种基本类型：',
  '整数：如 42、-7', '浮点数：如 3.14', '字符串：用双引号括起，如 "你好"', '布尔值：真 或 假', '3.2 比较运算',
  '运算符含义示例', '<小于1 < 2', '>=大于或等于3 >= 3', '&&并且a && b',
  '注意：变量名区分大小写，Count 与 count 是两个不同的变量。', '下一章：第四章　流程控制',
];
const CHAPTER_PARTS = ['h1', 'h2', 'ul', 'li', 'li', 'li', 'li', 'h2', 'table', 'th', 'th', 'th',
  'td', 'td', 'td', 'td', 'td', 'td', 'td', 'td', 'td', 'em', 'em', 'br'];

function shownBody(html) {
  const div = document.createElement('div');
  div.innerHTML = html;
  return {
    text: div.textContent.replace(/\s+/g, ''),
    parts: Array.from(div.querySelectorAll('h1, h2, ul, li, table, th, td, br, em'), (el) => el.localName),
    hidden: div.querySelectorAll('script, link, meta').length,
  };
}

function defineHtmlImportTests(test, open) {
  test('files named .html or .htm, XHTML and charset fragments are HTML, titled as a reader sees the title', async () => {
    const made = await importInto(open, HTML_FILES.map(([name, text]) => ({ name, text })));
    assert.deepStrictEqual(made, HTML_FILES.map(([, , note]) => note));
  });

  test('an XHTML file that declares nested entities is read as HTML, not expanded to 2 GB', async () => {
    const entities = Array.from({ length: 9 }, (_, i) => `<!ENTITY l${i + 1} "${`&l${i};`.repeat(10)}">`).join('');
    const text = `<?xml version="1.0"?>\n<!DOCTYPE html [<!ENTITY l0 "ha">${entities}]>\n` +
      '<html xmlns="http://www.w3.org/1999/xhtml"><head><title>笑</title></head><body><p>&l9;</p></body></html>';
    const [[name, title, content]] = await importInto(open, [{ name: 'laughs.xhtml', text }]);
    assert.deepStrictEqual([name, title], ['笑', '笑']);
    assert.match(content, /<p>&amp;l9;<\/p>/);
  });

  test('a chapter of a manual saved as XHTML comes in titled by its title, with all of its visible text', async () => {
    const text = fs.readFileSync(path.join(__dirname, 'fixtures', 'manual-chapter.xhtml'), 'utf8');
    const made = await importInto(open, [{ name: 'ch03.xhtml', text }]);
    assert.deepStrictEqual(made.map(([name, title]) => [name, title]), [[CHAPTER_TITLE, CHAPTER_TITLE]]);
    const d = await open({});
    try {
      assert.deepStrictEqual(await d.evaluate(shownBody, made[0][2]),
        { text: CHAPTER_TEXT.join('').replace(/\s+/g, ''), parts: CHAPTER_PARTS, hidden: 0 });
    } finally {
      await d.close();
    }
  });
}

module.exports = { defineHtmlImportTests, importInto };
