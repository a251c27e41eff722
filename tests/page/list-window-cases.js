'use strict';
// The windowed note list, written once and run in Chromium
// (tests/page/list-window.test.js) and WebKitGTK
// (tests/webkit/list-window.test.js): at random sizes and after random
// searches, scrolls and edits the list shows what a full render would, row
// for row where it draws rows; keys, drags and select-all reach the rows
// it has not drawn.

const assert = require('node:assert');
const { note, storage, storedNotes, seededRandom } = require('./fixture');

const ROW_HEIGHT = 40;
const TITLE_HEIGHT = 28;
const WORDS = ['apple', 'banana', '记事', 'cherry', '会议', 'date', 'elder'];
const KEYWORDS = ['', 'a', 'ap', 'app', 'apple 1', 'e', '记', '记事', 'line 2', 'zz', '  '];
const NEW_NOTE_TITLE = '新记事';
// How long a poll waits for the list to settle (a search of a large list
// runs in slices).
const SETTLE_MS = 8000;

function pick(random, list) {
  return list[Math.floor(random() * list.length)];
}

// Note i: every fifth untitled (named by its body's first line), every
// ninth pinned; the body holds a word of its own for simple mode.
function makeNotes(count) {
  return Array.from({ length: count }, (_, i) => {
    const word = WORDS[i % WORDS.length];
    const body = `<div>${WORDS[(i + 3) % WORDS.length]} line ${i}</div><div>body ${word}</div>`;
    return note('n' + i, { title: i % 5 === 0 ? '' : `${word} ${i}`, content: body, pinned: i % 9 === 4 });
  });
}

// The model of the page: the notes and what the user did to the list.
function freshModel(notes, mode) {
  return { notes: notes.map((f) => ({ ...f })), mode, keyword: '', open: null, selecting: false, selected: [] };
}

function displayName(f) {
  return f.title.trim() || f.content.replace(/^<div>([^<]*)<\/div>.*$/, '$1').trim();
}

function bodyText(f) {
  return f.content.replace(/<\/div><div>/g, '\n').replace(/<\/?div>/g, '');
}

// What a full render lists: { items, line }, items as { id } and { group }.
function expectedList(model) {
  const kw = model.keyword.trim().toLowerCase();
  const passes = (f) => !kw || displayName(f).toLowerCase().includes(kw) ||
    (model.mode === 'simple' && bodyText(f).toLowerCase().includes(kw));
  const kept = model.notes.filter(passes);
  const ordered = kept.filter((f) => f.pinned).concat(kept.filter((f) => !f.pinned)).map((f) => ({ id: f.id }));
  if (!model.selecting) return { items: ordered, line: kw && !ordered.length ? '未找到匹配的记事' : null };
  const keptIds = new Set(kept.map((f) => f.id));
  const extra = model.selected.filter((id) => !keptIds.has(id)).map((id) => ({ id }));
  let items = kept.length && kw ? [{ group: '搜索结果' }].concat(ordered) : ordered;
  if (extra.length) items = items.concat([{ group: '已选择记事' }], extra);
  return { items, line: items.length ? null : (kw ? '未找到匹配的记事' : '没有记事') };
}

function escapeHtml(s) {
  return s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

function markedName(name, kw) {
  if (!kw) return escapeHtml(name);
  let out = '';
  let last = 0;
  const lower = name.toLowerCase();
  for (let hit = lower.indexOf(kw); hit !== -1; hit = lower.indexOf(kw, hit + kw.length)) {
    out += escapeHtml(name.slice(last, hit)) + '<span class="name-hit">' + escapeHtml(name.slice(hit, hit + kw.length)) + '</span>';
    last = hit + kw.length;
  }
  return out + escapeHtml(name.slice(last));
}

// What the drawn rows must be: per item, its look as a full render draws it.
function expectedDrawing(model) {
  const { items, line } = expectedList(model);
  const kw = model.keyword.trim().toLowerCase();
  const byId = new Map(model.notes.map((f) => [f.id, f]));
  const rows = items.filter((item) => item.id).length;
  let pos = 0;
  const drawn = items.map((item) => {
    if (item.group) return item;
    pos += 1;
    const name = displayName(byId.get(item.id));
    const classes = [item.id === model.open && 'active', model.selecting && 'selectable',
      model.selected.includes(item.id) && 'selected'].filter(Boolean).sort().join(' ');
    return { id: item.id, name, html: markedName(name, kw), classes, pos, size: rows };
  });
  return { items: drawn, line };
}

// In the page: how the list departs from `want` (expectedDrawing): rows
// and titles not at their item's place or not as drawn there, items in view
// not drawn, a scroll height other than the items', more rows than a window.
function drawingProblems([want, rowHeight, titleHeight]) {
  const list = document.getElementById('fileList');
  const style = getComputedStyle(list);
  const pad = parseFloat(style.paddingTop);
  const problems = [];
  const children = Array.from(list.children);
  if (want.line !== null || !want.items.length) {
    const shown = children.map((el) => el.className + ':' + el.textContent);
    const line = want.line === null ? [] : ['file-list-empty:' + want.line];
    return JSON.stringify(shown) === JSON.stringify(line) ? [] : ['shows ' + JSON.stringify(shown)];
  }
  const tops = [];
  let y = 0;
  want.items.forEach((item) => {
    tops.push(y);
    y += item.group ? titleHeight : rowHeight;
  });
  const total = y;
  const listTop = list.getBoundingClientRect().top;
  const drawn = new Set();
  const at = new Map(tops.map((t, i) => [t, i]));
  for (const el of children) {
    if (el.className === 'file-list-space') continue;
    const top = Math.round(el.getBoundingClientRect().top - listTop + list.scrollTop - pad);
    const i = at.get(top);
    const item = want.items[i];
    if (i === undefined) {
      problems.push(`${el.dataset.id || el.textContent} at ${top}, no item's place`);
      continue;
    }
    drawn.add(i);
    if (item.group) {
      if (el.className !== 'file-group-title' || el.textContent !== item.group) problems.push(`item ${i}: ${el.outerHTML}, not ${item.group}`);
      continue;
    }
    const name = el.querySelector('.file-name');
    const got = {
      id: el.dataset.id, name: name && name.textContent, html: name && name.innerHTML,
      classes: Array.from(el.classList).filter((c) => c !== 'file-item').sort().join(' '),
      pos: Number(el.getAttribute('aria-posinset')), size: Number(el.getAttribute('aria-setsize')),
    };
    if (name && name.title !== item.name) got.title = name.title;
    if (JSON.stringify(got) !== JSON.stringify(item)) problems.push(`item ${i}: ${JSON.stringify(got)} not ${JSON.stringify(item)}`);
  }
  const viewTop = list.scrollTop - pad;
  tops.forEach((t, i) => {
    const bottom = t + (want.items[i].group ? titleHeight : rowHeight);
    if (bottom > viewTop && t < viewTop + list.clientHeight && !drawn.has(i)) problems.push(`item ${i} in view, not drawn`);
  });
  const height = list.scrollHeight - pad - parseFloat(style.paddingBottom);
  if (total + pad > list.clientHeight && height !== total) problems.push(`scroll height ${height}, items ${total}`);
  const limit = Math.ceil(3 * Math.max(list.clientHeight, 400) / rowHeight) + 8;
  if (drawn.size > limit) problems.push(`${drawn.size} items drawn, over ${limit}`);
  return problems.slice(0, 5);
}

// Waits for the list to show what `model` says; fails with what it showed.
async function assertDrawn(d, model, what) {
  const want = expectedDrawing(model);
  const end = Date.now() + SETTLE_MS;
  let problems;
  do {
    problems = await d.evaluate(drawingProblems, [want, ROW_HEIGHT, TITLE_HEIGHT]);
    if (!problems.length) return;
    await d.wait(50);
  } while (Date.now() < end);
  assert.deepStrictEqual(problems, [], what);
}

function setField(d, id, value) {
  return d.evaluate(([fieldId, text]) => {
    const field = document.getElementById(fieldId);
    field.value = text;
    field.dispatchEvent(new Event('input', { bubbles: true }));
    return null;
  }, [id, value]);
}

// The ids of the rows wholly in view.
function rowsInView(d) {
  return d.evaluate(() => {
    const box = document.getElementById('fileList').getBoundingClientRect();
    const bar = document.getElementById('batchBar').getBoundingClientRect().top;
    return Array.from(document.querySelectorAll('#fileList .file-item')).filter((el) => {
      const r = el.getBoundingClientRect();
      return r.top >= box.top && r.bottom <= Math.min(box.bottom, bar);
    }).map((el) => el.dataset.id);
  });
}

function openedId(d) {
  return d.evaluate(() => {
    const row = document.querySelector('#fileList .file-item.active');
    return row ? row.dataset.id : null;
  });
}

// Each step acts on the page and on the model alike; `done` names it.
const STEPS = {
  async search(d, model, random) {
    model.keyword = pick(random, KEYWORDS);
    await setField(d, 'searchInput', model.keyword);
    return 'search ' + JSON.stringify(model.keyword);
  },
  async scroll(d, model, random) {
    const share = random();
    await d.evaluate((s) => {
      const list = document.getElementById('fileList');
      list.scrollTop = s * list.scrollHeight;
      return null;
    }, share);
    return 'scroll to ' + share.toFixed(2);
  },
  async tap(d, model, random) {
    const shown = await rowsInView(d);
    if (!shown.length) return null;
    const id = pick(random, shown);
    await d.click(`#fileList .file-item[data-id="${id}"]`);
    if (!model.selecting) model.open = id;
    else if (model.selected.includes(id)) model.selected = model.selected.filter((s) => s !== id);
    else model.selected.push(id);
    if (model.selecting && !model.selected.length) model.selecting = false;
    return 'tap ' + id;
  },
  async rename(d, model, random) {
    if (!model.open || model.selecting) return null;
    const title = pick(random, WORDS) + ' renamed';
    await setField(d, 'titleInput', title);
    model.notes.find((f) => f.id === model.open).title = title;
    return `rename ${model.open} ${title}`;
  },
  async select(d, model) {
    const shown = await rowsInView(d);
    if (model.selecting || !shown.length) return null;
    await d.evaluate((id) => {
      document.querySelector(`#fileList .file-item[data-id="${id}"]`).focus();
      return null;
    }, shown[0]);
    await d.press('Shift+F10');
    model.selecting = true;
    model.selected = [shown[0]];
    return 'select ' + shown[0];
  },
  // A complete selection of the listed notes is cleared; otherwise they become the selection.
  async selectAll(d, model) {
    if (!model.selecting) return null;
    const listed = expectedList({ ...model, selecting: false }).items.map((item) => item.id);
    const complete = listed.length > 0 && listed.every((id) => model.selected.includes(id));
    await d.click('#selectAllBtn');
    model.selected = complete ? [] : listed;
    if (!model.selected.length) model.selecting = false;
    return 'select all';
  },
  async pin(d, model) {
    if (!model.selecting) return null;
    await d.click('#batchPinBtn');
    const chosen = model.notes.filter((f) => model.selected.includes(f.id));
    const pin = !chosen.every((f) => f.pinned);
    chosen.forEach((f) => { f.pinned = pin; });
    return 'pin ' + pin;
  },
  async create(d, model) {
    if (model.selecting) {
      await d.press('Escape');
      model.selecting = false;
      model.selected = [];
    }
    const first = (await storedNotes(d))[0].id;
    await d.press('Control+n');
    let id = first;
    for (let i = 0; i < 100 && id === first; i++) {
      id = (await storedNotes(d))[0].id;
      if (id === first) await d.wait(50);
    }
    assert.notStrictEqual(id, first, 'a new note stored');
    model.notes.unshift(note(id, { title: NEW_NOTE_TITLE, content: '' }));
    model.open = id;
    return 'new note';
  },
};

function randomCases() {
  return [1, 2, 3, 4].map((seed) => ({
    name: `seed ${seed}: the rows drawn are those of a full render, where it would draw them`,
    run: async (open) => {
      const random = seededRandom(seed);
      const size = [3, 180, 1500, 4000][seed - 1];
      const mode = seed % 2 ? 'standard' : 'simple';
      const notes = makeNotes(size);
      const d = await open(storage({ notes, settings: { mode, editEnter: 'editbtn' } }));
      const model = freshModel(notes, mode);
      const done = [];
      try {
        await assertDrawn(d, model, `seed ${seed}, ${size} notes at the start`);
        for (let i = 0; i < 14; i++) {
          const step = await STEPS[pick(random, Object.keys(STEPS))](d, model, random);
          if (!step) continue;
          done.push(step);
          await assertDrawn(d, model, `seed ${seed}, ${size} notes, after ${done.join(', ')}`);
        }
      } finally {
        await d.close();
      }
    },
  }));
}

// Page Up and Page Down as the driver names them.
const WEBDRIVER_PAGE_KEYS = { PageUp: '\uE00E', PageDown: '\uE00F' };

function keyFor(d, key) {
  return d.engine === 'webkitgtk' && WEBDRIVER_PAGE_KEYS[key] ? WEBDRIVER_PAGE_KEYS[key] : key;
}

function focusState(d) {
  return d.evaluate(() => {
    const list = document.getElementById('fileList');
    const el = document.activeElement;
    const box = list.getBoundingClientRect();
    const r = el.getBoundingClientRect();
    return {
      focus: el.dataset.id || el.id,
      inView: r.top >= box.top - 0.5 && r.bottom <= box.bottom + 0.5,
      stops: Array.from(list.querySelectorAll('[tabindex="0"]')).map((s) => s.dataset.id),
    };
  });
}

// Runs `steps(d)` on a page over `count` notes titled "note i"; closes it whatever happens.
async function withMany(open, count, steps) {
  const notes = Array.from({ length: count }, (_, i) => note('n' + i, { title: 'note ' + i }));
  const d = await open(storage({ notes, settings: { editEnter: 'editbtn' } }));
  try {
    await steps(d);
  } finally {
    await d.close();
  }
}

function keyCases() {
  return [{
    name: 'keys walk the whole list, scrolling the row walked to into view; the focus stays on its row while the list scrolls',
    run: (open) => withMany(open, 600, async (d) => {
      await d.evaluate(() => document.getElementById('categorySelectBtn').focus());
      await d.press('Tab');
      const pageRows = await d.evaluate(() => Math.floor(document.getElementById('fileList').clientHeight / 40) - 1);
      for (const [key, at] of [['End', 599], ['ArrowUp', 598], ['PageUp', 598 - pageRows], ['Home', 0],
        ['PageDown', pageRows], ['ArrowDown', pageRows + 1]]) {
        await d.press(keyFor(d, key));
        assert.deepStrictEqual(await focusState(d), { focus: 'n' + at, inView: true, stops: ['n' + at] }, key);
      }
      const walkedFrom = pageRows + 1;
      await d.evaluate(() => {
        document.getElementById('fileList').scrollTop = 15000;
        return null;
      });
      await d.wait(300);
      assert.deepStrictEqual(await focusState(d), { focus: 'n' + walkedFrom, inView: false, stops: ['n' + walkedFrom] });
      await d.press('ArrowDown');
      assert.deepStrictEqual(await focusState(d), { focus: 'n' + (walkedFrom + 1), inView: true, stops: ['n' + (walkedFrom + 1)] });
      await d.press('Enter');
      await d.wait(100);
      assert.strictEqual(await openedId(d), 'n' + (walkedFrom + 1));
    }),
  }, {
    name: 'a note opened elsewhere than in the list is scrolled into view: a new note, one found by a search',
    run: (open) => withMany(open, 600, async (d) => {
      await d.evaluate(() => {
        document.getElementById('fileList').scrollTop = 12000;
        return null;
      });
      await d.wait(200);
      await setField(d, 'searchInput', 'note 587');
      await d.click('#fileList .file-item[data-id="n587"]');
      await setField(d, 'searchInput', '');
      await d.wait(200);
      assert.ok((await rowsInView(d)).includes('n587'), 'the note found, in view in the whole list');
      await d.press('Control+n');
      await d.wait(200);
      const opened = await openedId(d);
      assert.ok(opened && opened !== 'n587' && (await rowsInView(d)).includes(opened), 'the new note in view');
    }),
  }];
}

// A long press on the row of `id`, dragged into the bottom edge band and
// held there while the list scrolls, then up a little and dropped; one
// gesture. Returns, as the page saw it at the release, the row below the
// gap, with the rows drawn and the rows in view before the drag.
async function dragIntoTheEdge(d, id, holdMs) {
  const drawnBefore = await d.evaluate(() => Array.from(document.querySelectorAll('#fileList .file-item'), (el) => el.dataset.id));
  const inViewBefore = await rowsInView(d);
  await d.evaluate(() => {
    window.__dropSeen = null;
    const seen = () => {
      const gap = document.querySelector('.drag-placeholder');
      if (window.__dropSeen || !gap) return;
      const next = gap.nextElementSibling;
      window.__dropSeen = { before: next && next.dataset.id ? next.dataset.id : null };
    };
    window.addEventListener('pointerup', seen, true);
    window.addEventListener('mouseup', seen, true);
    return null;
  });
  const p = await d.evaluate((rowId) => {
    const r = document.querySelector(`#fileList .file-item[data-id="${rowId}"]`).getBoundingClientRect();
    const box = document.getElementById('fileList').getBoundingClientRect();
    return { x: r.left + 60, y: r.top + r.height / 2, edge: box.bottom - 10 };
  }, id);
  await d.pointer([
    { move: [p.x, p.y] }, { down: 0 }, { pause: 700 }, { move: [p.x, p.y + 20] }, { pause: 50 },
    { move: [p.x, (p.y + p.edge) / 2] }, { pause: 50 }, { move: [p.x, p.edge] }, { pause: holdMs },
    { move: [p.x, p.edge - 150] }, { pause: 300 }, { up: 0 },
  ]);
  return { ...await d.evaluate(() => window.__dropSeen), drawnBefore, inViewBefore };
}

function dragCases() {
  return [{
    name: 'a row dragged into the edge band lands among rows drawn only as the list scrolled',
    run: (open) => withMany(open, 400, async (d) => {
      // The band scrolls a step a frame, and WebKitGTK's automation window
      // draws few: there the drop need only land below the rows in view
      // before the drag.
      const webkit = d.engine === 'webkitgtk';
      const seen = await dragIntoTheEdge(d, 'n2', webkit ? 9000 : 3000);
      assert.ok(seen.before, 'a row below the gap at the drop');
      const passed = webkit ? seen.inViewBefore : seen.drawnBefore;
      assert.ok(!passed.includes(seen.before), `dropped before ${seen.before}, among the rows ${webkit ? 'in view' : 'drawn'} before the drag`);
      const expected = Array.from({ length: 400 }, (_, i) => 'n' + i).filter((id) => id !== 'n2');
      expected.splice(expected.indexOf(seen.before), 0, 'n2');
      let stored = [];
      for (let i = 0; i < 50; i++) {
        stored = (await storedNotes(d)).map((f) => f.id);
        if (stored.join() === expected.join()) break;
        await d.wait(100);
      }
      assert.deepStrictEqual(stored, expected);
      assert.deepStrictEqual(await d.evaluate(() => document.querySelectorAll('.drag-placeholder, .drag-floating').length), 0);
    }),
  }];
}

function selectAllCases() {
  return [{
    name: 'select-all takes every listed note, drawn or not; the batch pin reaches them all; the rows drawn later show them selected',
    run: (open) => withMany(open, 2000, async (d) => {
      const count = 2000;
      const model = freshModel(Array.from({ length: count }, (_, i) => note('n' + i, { title: 'note ' + i })), 'standard');
      await d.evaluate(() => {
        document.querySelector('#fileList .file-item[data-id="n1"]').focus();
        return null;
      });
      await d.press('Shift+F10');
      await d.click('#selectAllBtn');
      Object.assign(model, { selecting: true, selected: model.notes.map((f) => f.id) });
      assert.strictEqual(await d.evaluate(() => document.getElementById('batchCount').textContent), `已选 ${count} 项`);
      await d.evaluate(() => {
        document.getElementById('fileList').scrollTop = 50000;
        return null;
      });
      await assertDrawn(d, model, 'the last rows, selected');
      await d.click('#batchPinBtn');
      let pinned = 0;
      for (let i = 0; i < 50 && pinned < count; i++) {
        pinned = (await storedNotes(d)).filter((f) => f.pinned).length;
        if (pinned < count) await d.wait(100);
      }
      assert.strictEqual(pinned, count);
      model.notes.forEach((f) => { f.pinned = true; });
      await setField(d, 'searchInput', 'note 19');
      model.keyword = 'note 19';
      await assertDrawn(d, model, 'the found notes, then the other selected ones under their title');
      // Every found note is selected: select-all clears the selection.
      await d.click('#selectAllBtn');
      Object.assign(model, { selecting: false, selected: [] });
      await assertDrawn(d, model, 'the selection cleared');
      await d.evaluate((id) => {
        document.querySelector(`#fileList .file-item[data-id="${id}"]`).focus();
        return null;
      }, (await rowsInView(d))[0]);
      await d.press('Shift+F10');
      await d.click('#selectAllBtn');
      model.selecting = true;
      model.selected = expectedList({ ...model, selecting: false }).items.map((item) => item.id);
      await assertDrawn(d, model, 'select-all over a search takes the found notes');
      assert.strictEqual(await d.evaluate(() => document.getElementById('batchCount').textContent), '已选 111 项');
    }),
  }];
}

function defineListWindowTests(test, open) {
  const groups = {
    'windowed list against a full render': randomCases(),
    'keys over undrawn rows': keyCases(),
    'dragging past the drawn rows': dragCases(),
    'select-all with undrawn rows': selectAllCases(),
  };
  for (const [group, cases] of Object.entries(groups)) {
    test.describe(group, () => {
      for (const c of cases) test(c.name, () => c.run(open));
    });
  }
}

module.exports = { defineListWindowTests };
