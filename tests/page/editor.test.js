'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useApp } = require('../drivers/harness');
const {
  note, openEditor, pauseClock, storedNotes, storedNote, openNote, enterEdit, isEditing, editorHtml,
} = require('./editor-fixture');
const { storedText } = require('./fixture');

const A = note('a', { content: 'alpha' });
const B = note('b', { content: 'beta', category: '工作' });

test.describe('a pending edit stays with the note it was typed in', () => {
  const app = useApp(test);

  // Each way of leaving note A within the 400 ms of the body save.
  const switches = [
    ['opening another note', (page) => openNote(page, 'b')],
    ['creating a note', (page) => page.click('#newFileBtn')],
    ['changing the category filter', async (page) => {
      await page.click('#categorySelectBtn');
      await page.click('.dropdown-item:has-text("工作")');
    }],
    ['entering selection mode', (page) => page.click('.file-item[data-id="b"]', { button: 'right' })],
    ['hiding the page', (page) => page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    })],
  ];

  for (const [name, leave] of switches) {
    test(name, async () => {
      const { page, context, errors } = await openEditor(app, { notes: [A, B], categories: ['工作'] });
      await openNote(page, 'a');
      // A right click right after a tap counts as that tap's own menu.
      await page.clock.runFor(700);
      await enterEdit(page);
      await page.keyboard.type('XYZ');
      await leave(page);
      assert.strictEqual((await storedNote(page, 'a')).content, 'alphaXYZ');
      assert.strictEqual((await storedNote(page, 'b')).content, 'beta');
      // The abandoned timer must not write anything anywhere later either.
      await page.clock.runFor(1000);
      const notes = await storedNotes(page);
      assert.strictEqual(notes.find((f) => f.id === 'a').content, 'alphaXYZ');
      assert.ok(notes.every((f) => f.id === 'a' || !f.content.includes('XYZ')));
      assert.deepStrictEqual(errors, []);
      await context.close();
    });
  }

  test('closing the window', async () => {
    const { page, context } = await openEditor(app, { notes: [A, B] });
    await openNote(page, 'a');
    await enterEdit(page);
    await page.keyboard.type('XYZ');
    await page.close({ runBeforeUnload: true });
    const after = await context.newPage();
    await after.goto(app.origin + '/blank');
    assert.strictEqual((await storedNote(after, 'a')).content, 'alphaXYZ');
    await context.close();
  });

  test('the body is written once per pause in typing', async () => {
    const { page, context } = await openEditor(app, { notes: [A] });
    await openNote(page, 'a');
    await enterEdit(page);
    await pauseClock(page);
    await page.keyboard.type('12');
    await page.clock.runFor(399);
    assert.strictEqual((await storedNote(page, 'a')).content, 'alpha');
    await page.clock.runFor(1);
    assert.strictEqual((await storedNote(page, 'a')).content, 'alpha12');
    await context.close();
  });

  test('steady typing is stored at least every 600 ms', async () => {
    const { page, context } = await openEditor(app, { notes: [A] });
    await openNote(page, 'a');
    await enterEdit(page);
    await pauseClock(page);
    // A key every 100 ms never leaves the 400 ms pause the debounce waits for.
    const stored = [];
    for (let i = 0; i < 20; i += 1) {
      await page.keyboard.type(String(i % 10));
      await page.clock.runFor(100);
      stored.push((await storedNote(page, 'a')).content.length - 'alpha'.length);
    }
    assert.deepStrictEqual(stored.filter((n, i) => n !== stored[i - 1] && n > 0), [6, 12, 18], String(stored));
    await context.close();
  });

  test('no timed save runs while an IME composition is open', async () => {
    const { page, context } = await openEditor(app, { notes: [A] });
    await openNote(page, 'a');
    await enterEdit(page);
    await pauseClock(page);
    const compose = (type, text) => page.evaluate(([t, x]) => {
      const editor = document.getElementById('contentEditor');
      if (t === 'compositionupdate') editor.lastChild.textContent = 'alpha' + x;
      editor.dispatchEvent(new CompositionEvent(t, { data: x }));
      if (t === 'compositionupdate') editor.dispatchEvent(new InputEvent('input', { isComposing: true }));
    }, [type, text]);
    await compose('compositionstart', '');
    await compose('compositionupdate', 'zhong');
    await page.clock.runFor(3000);
    assert.strictEqual((await storedNote(page, 'a')).content, 'alpha');
    await compose('compositionupdate', '中');
    await compose('compositionend', '中');
    await page.clock.runFor(0);
    assert.strictEqual((await storedNote(page, 'a')).content, 'alpha中');
    await context.close();
  });
});

test.describe('note lifecycle', () => {
  const app = useApp(test);

  test('a new note opens empty in view mode at the top, in the filtered category', async () => {
    for (const [filter, category] of [[null, ''], ['工作', '工作']]) {
      const { page, context } = await openEditor(app, { notes: [A, B], categories: ['工作'] });
      if (filter) {
        await page.click('#categorySelectBtn');
        await page.click(`.dropdown-item:has-text("${filter}")`);
      }
      await page.click('#newFileBtn');
      const [made] = await storedNotes(page);
      assert.strictEqual(made.title, '新记事');
      assert.strictEqual(made.name, '');
      assert.strictEqual(made.content, '');
      assert.strictEqual(made.category, category);
      assert.strictEqual(await page.inputValue('#titleInput'), '新记事');
      assert.strictEqual(await page.getAttribute('#contentEditor', 'contenteditable'), 'false');
      assert.strictEqual(await isEditing(page), false);
      assert.strictEqual(await page.getAttribute('.file-item >> nth=0', 'data-id'), made.id);
      await context.close();
    }
  });

  test('a note created from selection mode starts empty', async () => {
    const { page, context } = await openEditor(app, { notes: [A, B] });
    await openNote(page, 'a');
    await page.clock.runFor(700);
    await page.click('.file-item[data-id="b"]', { button: 'right' });
    assert.ok(await page.evaluate(() => document.getElementById('app').classList.contains('selecting')));
    // The button ignores the pointer while selecting, but can still be pressed by keyboard.
    await page.$eval('#newFileBtn', (b) => b.click());
    const [made] = await storedNotes(page);
    assert.strictEqual(made.content, '');
    assert.strictEqual(await editorHtml(page), '');
    assert.strictEqual((await storedNote(page, 'a')).content, 'alpha');
    assert.ok(!(await page.evaluate(() => document.getElementById('app').classList.contains('selecting'))));
    await context.close();
  });

  test('the title placeholder comes from the first body line, else "未命名"', async () => {
    const notes = [
      note('p', { title: '', content: '<div> </div><div>第一行</div>second' }),
      note('q', { title: '', content: '' }),
    ];
    const { page, context } = await openEditor(app, { notes });
    await openNote(page, 'p');
    assert.strictEqual(await page.getAttribute('#titleInput', 'placeholder'), '第一行');
    await openNote(page, 'q');
    assert.strictEqual(await page.getAttribute('#titleInput', 'placeholder'), '未命名');
    await context.close();
  });

  test('every title keystroke is stored and an empty title falls back in the list', async () => {
    const { page, context } = await openEditor(app, { notes: [note('a', { title: 'T', content: '<div>正文首行</div>' })] });
    await openNote(page, 'a');
    await enterEdit(page);
    await page.click('#titleInput');
    await page.keyboard.press('End');
    await page.keyboard.type(' 2');
    assert.strictEqual((await storedNote(page, 'a')).title, 'T 2');
    await page.fill('#titleInput', '');
    assert.strictEqual((await storedNote(page, 'a')).title, '');
    assert.strictEqual(await page.textContent('.file-item[data-id="a"] .file-name'), '正文首行');

    await page.click('#newFileBtn');
    await enterEdit(page);
    await page.fill('#titleInput', '');
    const id = (await storedNotes(page))[0].id;
    assert.strictEqual(await page.textContent(`.file-item[data-id="${id}"] .file-name`), '未命名');
    await context.close();
  });

  test('an untitled note is listed under its first body line once the body is stored', async () => {
    const { page, context } = await openEditor(app, { notes: [note('a', { title: '', name: '新记事' })] });
    await openNote(page, 'a');
    await enterEdit(page);
    await page.keyboard.type('第一行');
    assert.strictEqual(await page.textContent('.file-item[data-id="a"] .file-name'), '新记事');
    await page.clock.runFor(400);
    assert.strictEqual(await page.textContent('.file-item[data-id="a"] .file-name'), '第一行');
    await context.close();
  });

  test('the body is stored without search marks', async () => {
    const { page, context } = await openEditor(app, { notes: [note('a', { content: 'one two one' })] });
    await openNote(page, 'a');
    await enterEdit(page);
    await page.evaluate(() => {
      const ed = document.getElementById('contentEditor');
      ed.innerHTML = '<mark class="search-hit">one</mark> two <mark class="search-hit search-hit-current">one</mark>';
    });
    await page.keyboard.type('!');
    await page.clock.runFor(400);
    const stored = (await storedNote(page, 'a')).content;
    assert.ok(!/<mark/i.test(stored), stored);
    assert.strictEqual(stored.replace('!', ''), 'one two one');
    assert.match(await editorHtml(page), /<mark class="search-hit/);
    await context.close();
  });

  test('opening a note ends edit mode; the done button stores and leaves it', async () => {
    const { page, context } = await openEditor(app, { notes: [A, B] });
    await openNote(page, 'a');
    await enterEdit(page);
    assert.strictEqual(await page.getAttribute('#titleInput', 'readonly'), null);
    await page.keyboard.type('1');
    await page.click('#editDoneBtn');
    assert.strictEqual(await isEditing(page), false);
    assert.strictEqual((await storedNote(page, 'a')).content, 'alpha1');
    assert.strictEqual(await page.getAttribute('#titleInput', 'readonly'), '');
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), '');
    await context.close();
  });

  test('only a real change moves a note\'s time: opening, or editing without changing, stores nothing', async () => {
    const { page, context } = await openEditor(app, { notes: [A, B] });
    const before = await storedText(page);
    await openNote(page, 'b');
    await openNote(page, 'a');
    await enterEdit(page);
    await page.click('#editDoneBtn');
    assert.strictEqual(await storedText(page), before);
    await enterEdit(page);
    await page.keyboard.type('1');
    await page.click('#editDoneBtn');
    const a = await storedNote(page, 'a');
    assert.deepStrictEqual([a.content, a.updated > A.updated], ['alpha1', true]);
    await context.close();
  });

  test('the no-note pane comes back when the open note goes away', async () => {
    const { page, context } = await openEditor(app, { notes: [A, B], categories: ['工作'] });
    assert.ok(await page.evaluate(() => document.getElementById('app').classList.contains('no-note')));
    await openNote(page, 'a');
    assert.strictEqual(await page.getAttribute('#emptyState', 'hidden'), '');
    await page.click('#categorySelectBtn');
    await page.click('.dropdown-item:has-text("工作")');
    assert.ok(await page.evaluate(() => document.getElementById('app').classList.contains('no-note')));
    assert.strictEqual(await page.getAttribute('#emptyState', 'hidden'), null);
    assert.strictEqual(await editorHtml(page), '');
    assert.strictEqual(await page.getAttribute('#titleInput', 'placeholder'), '标题');
    await context.close();
  });
});

test.describe('entering edit mode', () => {
  const app = useApp(test);

  async function longPress(page, selector) {
    const box = await page.locator(selector).boundingBox();
    await page.mouse.move(box.x + 20, box.y + 10);
    await page.mouse.down();
    await page.clock.runFor(600);
    await page.mouse.up();
  }

  const gestures = {
    click: { body: (page) => page.click('#contentEditor'), title: (page) => page.click('#titleInput') },
    dblclick: { body: (page) => page.dblclick('#contentEditor'), title: (page) => page.dblclick('#titleInput') },
    longpress: { body: (page) => longPress(page, '#contentEditor'), title: (page) => longPress(page, '#titleInput') },
    editbtn: { body: (page) => page.$eval('#editEnterBtn', (b) => b.click()) },
  };

  test('each setting enters by its own gesture only; the title gestures focus the title', async () => {
    for (const [setting, own] of Object.entries(gestures)) {
      const { page, context } = await openEditor(app, { notes: [A], settings: { editEnter: setting } });
      await openNote(page, 'a');
      // Every pointer gesture includes a click, so under "click" there is nothing to try.
      for (const [other, g] of Object.entries(gestures)) {
        if (setting === 'click' || other === setting || other === 'editbtn') continue;
        await g.body(page);
        assert.strictEqual(await isEditing(page), false, `${other} under ${setting}`);
      }
      await own.body(page);
      assert.strictEqual(await isEditing(page), true, setting);
      if (own.title) {
        await page.click('#editDoneBtn');
        await own.title(page);
        assert.strictEqual(await isEditing(page), true);
        assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'titleInput');
        assert.ok(await page.$eval('#titleInput', (t) => t.selectionStart === t.selectionEnd), 'no word selection');
      }
      await context.close();
    }
  });

  test('the edit button shows only under its setting, with a note open, outside the trash', async () => {
    const { page, context } = await openEditor(app, { notes: [A], settings: { editEnter: 'editbtn' } });
    assert.strictEqual(await page.isVisible('#editEnterBtn'), false);
    await openNote(page, 'a');
    assert.strictEqual(await page.isVisible('#editEnterBtn'), true);
    await page.click('#editEnterBtn');
    assert.strictEqual(await page.isVisible('#editEnterBtn'), false);
    assert.strictEqual(await page.isVisible('#editDoneBtn'), true);
    await context.close();
  });

  test('a double click puts the caret where it was', async () => {
    const { page, context } = await openEditor(app, { notes: [note('a', { content: 'left right' })] });
    await openNote(page, 'a');
    // The middle of the first letter.
    const at = await page.evaluate(() => {
      const r = document.createRange();
      r.setStart(document.getElementById('contentEditor').firstChild, 0);
      r.setEnd(document.getElementById('contentEditor').firstChild, 1);
      const rect = r.getBoundingClientRect();
      return { x: rect.left + rect.width * 0.75, y: rect.top + rect.height / 2 };
    });
    await page.mouse.dblclick(at.x, at.y);
    await page.keyboard.type('^');
    assert.strictEqual(await editorHtml(page), 'l^eft right');
    await context.close();
  });

  test('no gesture enters edit mode in the trash view', async () => {
    const trashed = note('t', { trashed: true, trashedAt: Date.now(), content: 'gone' });
    for (const [setting, g] of Object.entries(gestures)) {
      const { page, context } = await openEditor(app, { notes: [A, trashed], settings: { editEnter: setting } });
      await page.click('#categorySelectBtn');
      await page.click('.dropdown-item:has-text("废纸篓")');
      await openNote(page, 't');
      assert.strictEqual(await page.isVisible('#editEnterBtn'), false);
      for (const gesture of Object.values(g)) await gesture(page);
      assert.strictEqual(await isEditing(page), false, setting);
      assert.strictEqual(await page.getAttribute('#contentEditor', 'contenteditable'), 'false');
      await context.close();
    }
  });
});
