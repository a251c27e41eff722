'use strict';
// Pictures, written once and run in Chromium (tests/page/media.test.js) and
// WebKitGTK (tests/webkit/media.test.js): insertion at the caret, the
// compression rules on image files the test draws or writes, transparent
// pictures, files that are no picture, resizing, moving and the picture menu.

const assert = require('node:assert');
const { withNote, storedContent, editorHtml, toastText, eventually } = require('./case-fixture');
const pictureFiles = require('./picture-files');

const ZWSP = '\u200B';
const NOT_A_PICTURE = '无法识别的图片，未插入';
// A 2x1 PNG: the picture of notes that already hold one.
const DOT = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAAEUlEQVR42mNk+M9QzwAEjDAGACCDAv8cI7IoAAAAAElFTkSuQmCC';
const PICTURE = (style) => `<span class="media-block" contenteditable="false" draggable="false"${style ? ` style="${style}"` : ''}>` +
  `<img class="media-resizable" draggable="false" src="${DOT}" alt="p"></span>`;
const LINES = '<div>line one</div><div>line two</div><div>line three</div>';
const TABLE = '<table class="media-block" style="width:100%;"><tbody><tr><td>cell</td></tr></tbody></table>';

// In the page: the next file chooser is answered with a file the test
// draws, set on the input as a DataTransfer-built file list.
function armChooser(spec) {
  async function drawn(type, w, h) {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const g = c.getContext('2d');
    g.fillStyle = '#3a7';
    g.fillRect(0, 0, w, h);
    g.fillStyle = '#e53';
    g.fillRect(0, 0, w / 2, h / 2);
    return new Promise((r) => c.toBlob(r, type, 0.9));
  }
  const svg = (inner) => `<svg xmlns="http://www.w3.org/2000/svg" width="300" height="150">${inner}<rect width="300" height="150" fill="#39f"/></svg>`;
  const makers = {
    jpeg: async () => [await drawn('image/jpeg', spec.w, spec.h), 'image/jpeg'],
    png: async () => [await drawn('image/png', spec.w, spec.h), 'image/png'],
    truncated: async () => {
      const whole = await drawn('image/jpeg', spec.w, spec.h);
      return [whole.slice(0, Math.floor(whole.size * 0.6)), 'image/jpeg'];
    },
    text: async () => [new Blob(['just some words, not a picture']), 'image/jpeg'],
    empty: async () => [new Blob([]), 'image/png'],
    svg: async () => [new Blob([svg('')]), 'image/svg+xml'],
    svgScript: async () => [new Blob([svg('<script>parent.__ran = 1</script>')]), 'image/svg+xml'],
    // A file written by tests/page/picture-files.js.
    bytes: async () => [new Blob([Uint8Array.from(atob(spec.b64), (ch) => ch.charCodeAt(0))]), spec.type],
    // Fine detail at a low quality: re-encoding at a higher one grows it.
    noisyJpeg: async () => {
      const c = document.createElement('canvas');
      c.width = spec.w;
      c.height = spec.h;
      const g = c.getContext('2d');
      let seed = 7;
      for (let y = 0; y < spec.h; y += 5) {
        for (let x = 0; x < spec.w; x += 5) {
          seed = (seed * 1103515245 + 12345) % 2147483648;
          g.fillStyle = `hsl(${seed % 360}, 60%, ${30 + (seed % 40)}%)`;
          g.fillRect(x, y, 5, 5);
        }
      }
      return [await new Promise((r) => c.toBlob(r, 'image/jpeg', spec.quality)), 'image/jpeg'];
    },
  };
  return makers[spec.kind]().then(([blob, type]) => {
    const file = new File([blob], spec.name, { type });
    const reader = new FileReader();
    reader.onload = () => { window.__chosenUrl = reader.result; };
    reader.readAsDataURL(file);
    const click = HTMLInputElement.prototype.click;
    window.__chooser = null;
    HTMLInputElement.prototype.click = function () {
      if (this.type !== 'file') return click.call(this);
      HTMLInputElement.prototype.click = click;
      window.__chooser = { accept: this.accept, capture: this.getAttribute('capture') };
      const dt = new DataTransfer();
      dt.items.add(file);
      this.files = dt.files;
      this.dispatchEvent(new Event('change', { bubbles: true }));
      return undefined;
    };
  });
}

// In the page: the inserted pictures with their real size and type.
function pictures() {
  return Promise.all(Array.from(document.querySelectorAll('#contentEditor img')).map((img) => new Promise((resolve) => {
    const probe = new Image();
    probe.onload = () => resolve({
      type: img.src.slice(5, img.src.indexOf(';')), w: probe.naturalWidth, h: probe.naturalHeight, alt: img.alt,
    });
    probe.src = img.src;
  })));
}

// Opens the insert menu, answers the chooser with `spec` and chooses `item`.
async function choosePicture(d, spec, item = 'album') {
  await d.evaluate(armChooser, spec);
  await d.click('#insertToolBtn');
  await d.settle();
  await d.click(`.insert-item[data-type="${item}"]`);
}

function insertedOrRefused(d) {
  return eventually(() => d.evaluate((msg) => !!document.querySelector('#contentEditor img') ||
    document.getElementById('toast').textContent === msg, NOT_A_PICTURE), 'the picture or the refusal', 15000);
}

// The body with the inserted picture's data replaced by "…".
async function bodyShape(d) {
  return (await editorHtml(d)).replace(/src="data:[^"]*"/g, 'src="…"');
}

function selectText([from, to]) {
  const walker = document.createTreeWalker(document.getElementById('contentEditor'), NodeFilter.SHOW_TEXT);
  const t = walker.nextNode();
  const r = document.createRange();
  r.setStart(t, from);
  r.setEnd(t, to);
  window.getSelection().removeAllRanges();
  window.getSelection().addRange(r);
}

function frameState() {
  const frame = document.getElementById('mediaResizer');
  const menu = document.getElementById('mediaMenu');
  return {
    frame: frame.classList.contains('active') && frame.style.display !== 'none',
    menu: menu.classList.contains('visible'),
    menuAt: [parseFloat(menu.style.left), parseFloat(menu.style.top)],
  };
}

function centreOf(selector) {
  const r = document.querySelector(selector).getBoundingClientRect();
  return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];
}

async function pressAt(d, [x, y], steps) {
  await d.pointer([{ move: [x, y] }, { down: 0 }, ...steps, { up: 0 }]);
}

const NEW_PICTURE = '<span class="media-block" contenteditable="false" draggable="false">' +
  '<img class="media-resizable" draggable="false" src="…" alt="shot.png"></span>' + ZWSP;

function insertionCases() {
  return [
    {
      name: 'after a panel opened and closed, the picture goes where the caret was; undo and redo are exact',
      content: 'abcd',
      steps: async (d) => {
        await d.evaluate(selectText, [1, 1]);
        await d.press('ArrowRight');
        await d.click('#fontToolBtn');
        await d.settle();
        await d.click('#fontToolBtn');
        await choosePicture(d, { kind: 'png', w: 40, h: 30, name: 'shot.png' });
        await insertedOrRefused(d);
        assert.strictEqual(await bodyShape(d), 'ab' + NEW_PICTURE + 'cd');
        assert.deepStrictEqual(await d.evaluate(() => window.__chooser), { accept: 'image/*', capture: null });
        assert.strictEqual((await d.evaluate(frameState)).frame, true);
        assert.strictEqual(await d.evaluate(() => document.getElementById('wordCount').textContent), '共 4 字');
        const withPicture = await editorHtml(d);
        assert.strictEqual(await storedContent(d), withPicture);
        await d.click('#undoBtn');
        assert.strictEqual(await editorHtml(d), 'abcd');
        await d.click('#redoBtn');
        assert.strictEqual(await editorHtml(d), withPicture);
      },
    },
    {
      name: 'a selection is replaced by the picture; the camera asks for the rear camera',
      content: 'abcd',
      steps: async (d) => {
        await d.evaluate(selectText, [1, 3]);
        await choosePicture(d, { kind: 'png', w: 40, h: 30, name: 'shot.png' }, 'camera');
        await insertedOrRefused(d);
        assert.strictEqual(await bodyShape(d), 'a' + NEW_PICTURE + 'd');
        assert.deepStrictEqual(await d.evaluate(() => window.__chooser), { accept: 'image/*', capture: 'environment' });
      },
    },
    {
      name: 'in simple mode only choosing a picture is offered',
      content: 'x',
      settings: { mode: 'simple' },
      steps: async (d) => {
        const shown = await d.evaluate(() => Array.from(document.querySelectorAll('.insert-item'))
          .filter((el) => getComputedStyle(el).display !== 'none').map((el) => el.textContent));
        assert.deepStrictEqual(shown, ['选择图片']);
      },
    },
  ];
}

// In the page: a paste or a drop carrying `spec.files` (each a drawn picture
// of `type`, or text posing as one) and `spec.html`, at `spec.at` (a
// selector; the drop lands near the right end of its last line). Records
// whether the page took the event over.
function transfer(spec) {
  const drawn = (type) => new Promise((resolve) => {
    const c = document.createElement('canvas');
    c.width = 40;
    c.height = 30;
    c.getContext('2d').fillRect(0, 0, 20, 15);
    c.toBlob(resolve, type, 0.9);
  });
  return Promise.all((spec.files || []).map((f) => (f.type === 'text'
    ? Promise.resolve(new File(['not a picture'], f.name, { type: 'image/png' }))
    : drawn(f.type).then((blob) => new File([blob], f.name, { type: f.type }))))).then((files) => {
    const dt = new DataTransfer();
    files.forEach((file) => dt.items.add(file));
    if (spec.html) dt.setData('text/html', spec.html);
    if (spec.text) dt.setData('text/plain', spec.text);
    let event;
    if (spec.kind === 'paste') {
      event = new Event('paste', { bubbles: true, cancelable: true });
      Object.defineProperty(event, 'clipboardData', { value: dt });
      document.getElementById('contentEditor').dispatchEvent(event);
    } else {
      const box = document.querySelector(spec.at).getBoundingClientRect();
      event = new Event('drop', { bubbles: true, cancelable: true });
      Object.defineProperties(event, {
        dataTransfer: { value: dt }, clientX: { value: box.right - 2 }, clientY: { value: box.bottom - 4 },
      });
      document.querySelector(spec.at).dispatchEvent(event);
    }
    window.__taken = event.defaultPrevented;
  });
}

function pictureCount(d, n) {
  return eventually(() => d.evaluate((k) => document.querySelectorAll('#contentEditor img').length === k, n),
    `${n} pictures`, 15000);
}

function transferCases() {
  return [
    {
      name: 'a pasted screenshot goes in at the caret, once, as one undo step',
      content: 'abcd',
      steps: async (d) => {
        await d.evaluate(selectText, [2, 2]);
        await d.evaluate(transfer, {
          kind: 'paste', files: [{ type: 'image/png', name: 'shot.png' }], html: '<img src="http://example.invalid/x.png">',
        });
        await pictureCount(d, 1);
        assert.strictEqual(await d.evaluate(() => window.__taken), true);
        assert.strictEqual(await bodyShape(d), 'ab' + NEW_PICTURE + 'cd');
        assert.strictEqual(await storedContent(d), await editorHtml(d));
        await d.click('#undoBtn');
        assert.strictEqual(await editorHtml(d), 'abcd');
      },
    },
    {
      name: 'cells copied with a picture of them beside paste as the table',
      content: 'ab',
      steps: async (d) => {
        await d.evaluate(selectText, [2, 2]);
        await d.evaluate(transfer, {
          kind: 'paste', files: [{ type: 'image/png', name: 'cells.png' }],
          html: '<table><tr><td>1</td><td>2</td></tr></table>', text: '1\t2\n',
        });
        assert.strictEqual(await d.evaluate(() => document.querySelectorAll('#contentEditor td').length), 2);
        assert.strictEqual(await d.evaluate(() => document.querySelectorAll('#contentEditor img').length), 0);
      },
    },
    {
      name: 'files dropped go in at the drop point in order; one that is no picture is refused',
      content: '<div>one</div><div>two</div>',
      steps: async (d) => {
        await d.evaluate(transfer, {
          kind: 'drop', at: '#contentEditor div:last-child',
          files: [{ type: 'image/png', name: 'a.png' }, { type: 'text', name: 'b.png' }, { type: 'image/jpeg', name: 'c.jpg' }],
        });
        await pictureCount(d, 2);
        assert.strictEqual(await d.evaluate(() => window.__taken), true);
        assert.deepStrictEqual((await d.evaluate(pictures)).map((p) => [p.type, p.alt]),
          [['image/png', 'a.png'], ['image/jpeg', 'c.jpg']]);
        assert.strictEqual(await d.evaluate(() => document.querySelectorAll('#contentEditor div:last-child img').length), 2);
        assert.match(await bodyShape(d), /^<div>one<\/div><div>two<span class="media-block"/);
      },
    },
    {
      name: 'dropped markup is cleaned like pasted markup',
      content: '<div>one</div><div>two</div>',
      steps: async (d) => {
        await d.evaluate(transfer, {
          kind: 'drop', at: '#contentEditor div:last-child',
          html: '<img src="x" onerror="window.__ran = 1"><b id="files">bold</b><meta http-equiv="refresh" content="0;url=data:text/plain,x">',
          text: 'bold',
        });
        assert.strictEqual(await d.evaluate(() => window.__taken), true);
        const body = await editorHtml(d);
        assert.match(body, /<b>bold<\/b>/);
        assert.doesNotMatch(body, /<img|onerror|<meta|id=/);
        assert.strictEqual(await d.evaluate(() => !!window.__ran), false);
      },
    },
  ];
}

// [file, what is stored: type and size, or null for a refusal]
const COMPRESSION = [
  [{ kind: 'jpeg', w: 4000, h: 3000 }, { type: 'image/jpeg', w: 1600, h: 1200 }],
  [{ kind: 'jpeg', w: 1000, h: 3000 }, { type: 'image/jpeg', w: 533, h: 1600 }],
  [{ kind: 'png', w: 800, h: 600 }, { type: 'image/png', w: 800, h: 600 }],
  [{ kind: 'png', w: 2000, h: 500 }, { type: 'image/png', w: 1600, h: 400 }],
  [{ kind: 'svg', w: 0, h: 0 }, { type: 'image/png', w: 300, h: 150 }],
  [{ kind: 'text', w: 0, h: 0 }, null],
  [{ kind: 'truncated', w: 800, h: 600 }, null],
  [{ kind: 'empty', w: 0, h: 0 }, null],
  [{ kind: 'svgScript', w: 0, h: 0 }, null],
];

function compressionCases() {
  return COMPRESSION.map(([file, stored]) => ({
    name: `${file.kind} ${file.w}x${file.h} → ${stored ? `${stored.type} ${stored.w}x${stored.h}` : 'nothing, with a toast'}`,
    content: 'before',
    steps: async (d) => {
      await choosePicture(d, { ...file, name: 'pic.' + file.kind });
      await insertedOrRefused(d);
      if (stored) {
        assert.deepStrictEqual(await d.evaluate(pictures), [{ ...stored, alt: 'pic.' + file.kind }]);
        return;
      }
      assert.strictEqual(await toastText(d), NOT_A_PICTURE);
      assert.strictEqual(await editorHtml(d), 'before');
      assert.strictEqual(await storedContent(d), 'before');
      assert.strictEqual(await d.evaluate(() => window.__ran || 0), 0);
    },
  }));
}

// In the page: the size of the inserted picture and the share of its
// pixels that show dark ink, drawn on nothing (what is transparent stays so).
function inkShare() {
  const img = document.querySelector('#contentEditor img');
  return new Promise((resolve) => {
    const probe = new Image();
    probe.onload = () => {
      const c = document.createElement('canvas');
      c.width = probe.naturalWidth;
      c.height = probe.naturalHeight;
      const g = c.getContext('2d');
      g.drawImage(probe, 0, 0);
      const px = g.getImageData(0, 0, c.width, c.height).data;
      let dark = 0;
      for (let i = 0; i < px.length; i += 4) if (px[i + 3] > 128 && px[i] + px[i + 1] + px[i + 2] < 240) dark++;
      resolve({ w: c.width, h: c.height, dark: dark / (px.length / 4) });
    };
    probe.src = img.src;
  });
}

// [format, file size, stored size]: black grid lines on a transparent sheet,
// about a fifth of the pixels; as a JPEG with its transparency left black
// the whole picture is dark.
const TRANSPARENT = [
  ['gif', [300, 150], [300, 150]],
  ['gif', [2000, 1000], [1600, 800]],
  ['webp', [300, 150], [300, 150]],
  ['webp', [2000, 1000], [1600, 800]],
  ['png', [2000, 1000], [1600, 800]],
];

function transparencyCases() {
  const cases = TRANSPARENT.map(([format, [w, h], [sw, sh]]) => ({
    name: `transparent ${format} ${w}x${h} → ${sw}x${sh}, its lines on white or transparent, never black`,
    content: 'before',
    steps: async (d) => {
      const b64 = pictureFiles[format](w, h, pictureFiles.gridLines).toString('base64');
      await choosePicture(d, { kind: 'bytes', b64, type: 'image/' + format, name: 'lines.' + format });
      await insertedOrRefused(d);
      const seen = await d.evaluate(inkShare);
      assert.deepStrictEqual([seen.w, seen.h], [sw, sh]);
      assert.ok(seen.dark > 0.1 && seen.dark < 0.3, `share of dark pixels ${seen.dark}`);
    },
  }));
  cases.push({
    name: 'a 1000x750 JPEG of low quality keeps its own data rather than grow by re-encoding',
    content: 'before',
    steps: async (d) => {
      await choosePicture(d, { kind: 'noisyJpeg', w: 1000, h: 750, quality: 0.3, name: 'low.jpg' });
      await insertedOrRefused(d);
      const [stored, chosen] = await d.evaluate(() => [document.querySelector('#contentEditor img').src, window.__chosenUrl]);
      assert.ok(stored === chosen, `stored ${stored.length} characters, the file ${chosen.length}`);
    },
  });
  return cases;
}

// [handle, where the pointer goes (from the handle's centre, or to the
// window's edge), the picture's stored width, height and translate]
const RESIZES = [
  ['se', [50, 0], (g) => [250, 125, 0, 0]],
  ['se', [0, 50], (g) => [200, 100, 0, 0]],
  ['se', [-300, 0], (g) => [24, 20, 0, 0]],
  ['nw', [-50, 0], (g) => [200, 100, 0, 0]],
  ['nw', [50, 0], (g) => [150, 75, 50, 25]],
  ['e', 'right edge', (g) => [g.contentRight - g.left, 100, 0, 0]],
  ['e', 'left edge', (g) => [24, 100, 0, 0]],
  ['w', [50, 0], (g) => [150, 100, 50, 0]],
  ['s', 'top edge', (g) => [200, 20, 0, 0]],
  ['n', [0, -40], (g) => [200, 140, 0, -40]],
];

function geometry() {
  const pic = document.querySelector('#contentEditor .media-block').getBoundingClientRect();
  return {
    left: pic.left,
    contentRight: document.getElementById('contentEditor').getBoundingClientRect().right,
    width: window.innerWidth,
  };
}

function storedStyle() {
  const el = document.querySelector('#contentEditor .media-block');
  const t = /translate\(([-\d.]+)px, ([-\d.]+)px\)/.exec(el.style.transform) || [0, 0, 0];
  return [parseFloat(el.style.width), parseFloat(el.style.height), parseFloat(t[1]), parseFloat(t[2]),
    el.style.marginLeft, el.style.marginTop];
}

function resetPicture() {
  const el = document.querySelector('#contentEditor .media-block');
  el.setAttribute('style', 'width: 200px; height: 100px;');
}

function round2(values) {
  return values.map((v) => (typeof v === 'number' ? Math.round(v * 100) / 100 : v));
}

async function dragHandle(d, dir, by) {
  const [x, y] = await d.evaluate(centreOf, `.rz-handle.h-${dir}`);
  const g = await d.evaluate(geometry);
  let to;
  if (by === 'right edge') to = [g.width - 2, y];
  else if (by === 'left edge') to = [2, y];
  else if (by === 'top edge') to = [x, 2];
  else to = [x + by[0], y + by[1]];
  await pressAt(d, [x, y], [{ move: [(x + to[0]) / 2, (y + to[1]) / 2] }, { move: to }]);
}

// The caret at `offset` in the body's text node holding `text`.
function caretInText([text, offset]) {
  const walker = document.createTreeWalker(document.getElementById('contentEditor'), NodeFilter.SHOW_TEXT);
  let t = walker.nextNode();
  while (t && t.data.indexOf(text) < 0) t = walker.nextNode();
  const r = document.createRange();
  r.setStart(t, offset);
  window.getSelection().removeAllRanges();
  window.getSelection().addRange(r);
}

function manipulationCases() {
  return [
    {
      name: 'Alt+Shift+Right and Left grow and shrink the picture beside the caret a tenth, aspect kept, within the body',
      content: LINES + PICTURE('width: 200px; height: 100px;') + ZWSP + 'after',
      steps: async (d) => {
        const size = async () => round2((await d.evaluate(storedStyle)).slice(0, 2));
        await d.evaluate(caretInText, ['line two', 4]);
        await d.press('Alt+Shift+ArrowRight');
        assert.deepStrictEqual(await size(), [200, 100], 'no picture beside the caret');
        await d.evaluate(caretInText, ['after', 1]);
        await d.press('Alt+Shift+ArrowRight');
        assert.deepStrictEqual(await size(), [220, 110]);
        assert.strictEqual((await d.evaluate(frameState)).frame, true, 'the frame shows which picture');
        await d.press('Alt+Shift+ArrowLeft');
        assert.deepStrictEqual(await size(), [200, 100]);
        await d.press('Alt+Shift+ArrowLeft');
        assert.match(await storedContent(d), /width: 181.82px; height: 90.91px;/);
        await d.click('#undoBtn');
        assert.deepStrictEqual(await size(), [200, 100], 'each step is one undo step');
        await d.evaluate(() => {
          const r = document.createRange();
          r.selectNode(document.querySelector('#contentEditor .media-block'));
          window.getSelection().removeAllRanges();
          window.getSelection().addRange(r);
        });
        await d.press('Alt+Shift+ArrowRight');
        assert.deepStrictEqual(await size(), [220, 110], 'the picture the selection holds');
        for (let i = 0; i < 20; i += 1) await d.press('Alt+Shift+ArrowRight');
        const [width, height] = await size();
        assert.strictEqual(width, round2([(await d.evaluate(geometry)).contentRight - (await d.evaluate(geometry)).left])[0],
          'never wider than the body');
        assert.ok(Math.abs(height - width / 2) < 0.05, `aspect kept: ${width} x ${height}`);
      },
    },
    {
      name: 'resizing by each kind of handle, with the content edges and the minimum sizes',
      content: LINES + PICTURE('width: 200px; height: 100px;') + ZWSP + 'after',
      steps: async (d) => {
        for (const [dir, by, expected] of RESIZES) {
          await d.evaluate(resetPicture);
          const g = await d.evaluate(geometry);
          await pressAt(d, await d.evaluate(centreOf, '#contentEditor .media-block'), []);
          await dragHandle(d, dir, by);
          const want = expected(g);
          assert.deepStrictEqual(round2(await d.evaluate(storedStyle)), round2([...want, '0px', '0px']), `${dir} ${by}`);
        }
        const stored = await storedContent(d);
        assert.match(stored, /style="[^"]*width: 200px; height: 140px;[^"]*"/);
        assert.doesNotMatch(stored, /dragging|transform-origin|scale/);
      },
    },
    {
      name: 'a press without movement selects; a move is stored, survives reopening and stops at the visible edge',
      content: LINES + PICTURE('width: 200px; height: 100px;') + ZWSP + 'after',
      steps: async (d) => {
        const centre = await d.evaluate(centreOf, '#contentEditor .media-block');
        await pressAt(d, centre, []);
        assert.strictEqual((await d.evaluate(frameState)).frame, true);
        await pressAt(d, centre, [{ move: [centre[0] + 20, centre[1] + 15] }, { move: [centre[0] + 40, centre[1] + 30] }]);
        assert.deepStrictEqual((await d.evaluate(storedStyle)).slice(2, 4), [40, 30]);
        await d.click('.file-item[data-id="b"]');
        await d.click('.file-item[data-id="a"]');
        assert.deepStrictEqual((await d.evaluate(storedStyle)).slice(2, 4), [40, 30]);
        assert.match(await storedContent(d), /transform: translate\(40px, 30px\)/);

        await d.click('#editEnterBtn');
        const now = await d.evaluate(centreOf, '#contentEditor .media-block');
        const width = await d.evaluate(() => window.innerWidth);
        await pressAt(d, now, [{ move: [now[0] + 10, now[1]] }, { move: [width - 2, now[1]] }]);
        const flush = await d.evaluate(() => {
          const pic = document.querySelector('#contentEditor .media-block').getBoundingClientRect();
          return Math.round(document.querySelector('.editor-area').getBoundingClientRect().right - pic.right);
        });
        assert.strictEqual(flush, 0);
      },
    },
    {
      name: 'a long press opens the menu on a picture and on a table, which gets no frame',
      content: PICTURE('width: 200px; height: 100px;') + ZWSP + TABLE + ZWSP,
      steps: async (d) => {
        for (const target of ['#contentEditor span.media-block', '#contentEditor table']) {
          const at = await d.evaluate(centreOf, target);
          await pressAt(d, at, [{ pause: 500 }]);
          const s = await d.evaluate(frameState);
          assert.deepStrictEqual([s.frame, s.menu], [false, true], target);
          await d.pointer([{ move: [5, 5] }, { down: 0 }, { up: 0 }]);
          assert.strictEqual((await d.evaluate(frameState)).menu, false, 'an outside press closes it');
        }
        await pressAt(d, await d.evaluate(centreOf, '#contentEditor table'), []);
        assert.strictEqual((await d.evaluate(frameState)).frame, false);
      },
    },
    {
      name: 'near the window corner the menu keeps 8 px from both edges',
      content: PICTURE('width: 200px; height: 100px;') + ZWSP,
      steps: async (d) => {
        const placed = await d.evaluate(() => {
          const img = document.querySelector('#contentEditor img');
          img.dispatchEvent(new MouseEvent('contextmenu', {
            bubbles: true, cancelable: true, clientX: window.innerWidth - 2, clientY: window.innerHeight - 2,
          }));
          const r = document.getElementById('mediaMenu').getBoundingClientRect();
          return [Math.round(window.innerWidth - r.right), Math.round(window.innerHeight - r.bottom)];
        });
        assert.deepStrictEqual(placed, [8, 8]);
      },
    },
    {
      name: 'in view mode a picture takes no frame, no menu and no move',
      content: PICTURE('width: 200px; height: 100px;') + ZWSP,
      steps: async (d) => {
        await d.click('#editDoneBtn');
        const at = await d.evaluate(centreOf, '#contentEditor .media-block');
        await pressAt(d, at, [{ move: [at[0] + 30, at[1] + 30] }]);
        const prevented = await d.evaluate(() => {
          const img = document.querySelector('#contentEditor img');
          return !img.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 50, clientY: 50 }));
        });
        assert.strictEqual(prevented, false);
        assert.deepStrictEqual([(await d.evaluate(frameState)).frame, (await d.evaluate(frameState)).menu], [false, false]);
        assert.strictEqual((await d.evaluate(storedStyle))[2], 0);
      },
    },
    {
      // Last: WebKitWebDriver reports the right button's release as the
      // left one's, and its session then treats later presses as moves.
      name: 'a right click opens the menu at the pointer; delete takes the picture and its zero-width space',
      // As stored and opened again: the anchor has merged with the text after it.
      content: 'a' + PICTURE('width: 200px; height: 100px;') + ZWSP + 'b',
      steps: async (d) => {
        const [x, y] = await d.evaluate(centreOf, '#contentEditor .media-block');
        await d.pointer([{ move: [x, y] }, { down: 2 }, { up: 2 }]);
        assert.deepStrictEqual(await d.evaluate(frameState), { frame: false, menu: true, menuAt: [x, y] });
        await d.click('#mediaDeleteBtn');
        assert.strictEqual(await editorHtml(d), 'ab');
        assert.strictEqual(await storedContent(d), 'ab');
        assert.strictEqual((await d.evaluate(frameState)).menu, false);
      },
    },
  ];
}

function defineMediaTests(test, open) {
  const groups = {
    insertion: insertionCases(),
    compression: compressionCases(),
    'transparency and size': transparencyCases(),
    'frame, moving and menu': manipulationCases(),
    'pasted and dropped': transferCases(),
  };
  for (const [group, cases] of Object.entries(groups)) {
    test.describe(group, () => {
      for (const c of cases) test(c.name, () => withNote(open, c.content, c.steps, c.settings));
    });
  }
}

module.exports = { defineMediaTests };
