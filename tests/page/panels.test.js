'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useApp } = require('../drivers/harness');
const {
  note, openEditor, openEditing, storedNote, openNote, enterEdit, editorHtml, selectRange, answerDialogs,
} = require('./editor-fixture');

function toolbarState(page) {
  return page.evaluate(() => ({
    open: Array.from(document.querySelectorAll('.popup-panel.visible')).map((p) => p.id),
    active: Array.from(document.querySelectorAll('.bar-btn.active')).map((b) => b.id),
    editable: document.getElementById('contentEditor').getAttribute('contenteditable'),
  }));
}

function selectedText(page) {
  return page.evaluate(() => window.getSelection().toString());
}

test.describe('toolbar panels', () => {
  const app = useApp(test);

  test('one panel at a time, marked by its button, with the text read-only', async () => {
    const { page, context } = await openEditing(app, 'hello world');
    await page.click('#fontToolBtn');
    assert.deepStrictEqual(await toolbarState(page), { open: ['fontPanel'], active: ['fontToolBtn'], editable: 'false' });
    await page.click('#paragraphToolBtn');
    assert.deepStrictEqual(await toolbarState(page), { open: ['paragraphPanel'], active: ['paragraphToolBtn'], editable: 'false' });
    await page.click('#paragraphToolBtn');
    assert.deepStrictEqual(await toolbarState(page), { open: [], active: [], editable: 'true' });
    await page.click('#insertToolBtn');
    assert.deepStrictEqual((await toolbarState(page)).open, ['insertMenu']);
    await page.keyboard.press('Escape');
    assert.deepStrictEqual(await toolbarState(page), { open: [], active: [], editable: 'true' });
    await context.close();
  });

  test('a tile keeps the panel and the selection; a click on the text closes the panel', async () => {
    const { page, context } = await openEditing(app, 'hello world');
    await selectRange(page, 0, 5);
    await page.click('#fontToolBtn');
    await page.click('.font-item >> nth=1');
    assert.deepStrictEqual((await toolbarState(page)).open, ['fontPanel']);
    assert.strictEqual(await selectedText(page), 'hello');

    const box = await page.locator('#contentEditor').boundingBox();
    await page.mouse.click(box.x + box.width - 5, box.y + 20);
    assert.deepStrictEqual(await toolbarState(page), { open: [], active: [], editable: 'true' });
    await page.keyboard.type('!');
    assert.strictEqual(await editorHtml(page),
      '<span style="font-family: SimSun, &quot;Songti SC&quot;, serif;">hello</span> world!');
    await context.close();
  });

  test('leaving edit mode or switching notes closes the panels', async () => {
    const opened = await openEditor(app, { notes: [note('a', { content: 'x' }), note('b')] });
    const { page, context } = opened;
    await openNote(page, 'a');
    await enterEdit(page);
    await page.click('#fontToolBtn');
    await openNote(page, 'b');
    assert.deepStrictEqual(await toolbarState(page), { open: [], active: [], editable: 'false' });
    await context.close();
  });

  test('Escape with the find panel open removes the find marks', async () => {
    const { page, context } = await openEditing(app, 'hello world');
    await page.evaluate(() => {
      document.getElementById('contentEditor').innerHTML = '<mark class="search-hit">hello</mark> world';
      document.getElementById('searchPanel').classList.add('visible');
      document.getElementById('searchToolBtn').classList.add('active');
    });
    await page.keyboard.press('Escape');
    assert.deepStrictEqual((await toolbarState(page)).open, []);
    assert.strictEqual(await editorHtml(page), 'hello world');
    assert.strictEqual(await page.evaluate(() => document.getElementById('contentEditor').childNodes.length), 1);
    await context.close();
  });

  test('clearing asks first, then empties and stores the note', async () => {
    for (const accept of [false, true]) {
      const { page, context } = await openEditing(app, 'hello world');
      const messages = answerDialogs(page, accept);
      await page.keyboard.type('!');
      await page.evaluate(() => {
        const r = document.getElementById('mediaResizer');
        r.classList.add('active');
        r.style.display = '';
      });
      await page.click('#trashBtn');
      assert.deepStrictEqual(messages, ['确定要清空当前内容吗？']);
      if (!accept) {
        assert.strictEqual(await editorHtml(page), 'hello world!');
        await context.close();
        continue;
      }
      assert.strictEqual((await storedNote(page, 'a')).content, '');
      assert.strictEqual(await page.textContent('#wordCount'), '共 0 字');
      assert.strictEqual(await page.isVisible('#mediaResizer'), false);
      // The typing before the clear must not come back when its timer runs out.
      await page.clock.runFor(1000);
      assert.strictEqual((await storedNote(page, 'a')).content.replace(/\u200B/g, ''), '');
      await context.close();
    }
  });
});
