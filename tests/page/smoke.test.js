'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useApp, createFakeHost } = require('./harness');

test.describe('page smoke', () => {
  const app = useApp(test);

  test('loads without script errors and sees the host bridge', async () => {
    const host = createFakeHost();
    const { page, context, errors } = await app.open({ host });
    assert.strictEqual(await page.title(), '记事本');
    assert.strictEqual(await page.evaluate(() => typeof window.__notepadHost.invoke), 'function');
    assert.deepStrictEqual(errors, []);
    await context.close();
  });
});
