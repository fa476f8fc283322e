// The chooser: the three programs, each opened by a click or by its
// address, and the way back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as h from './harness.mjs';

const browser = h.browser_fixture();

const first_screens = {
  factwell: 'FACTWELL COMMAND SUMMARY',
  glyphron: 'S Y N A P T R I X',
  expert: '(E)nter, (Q)uery, (S)save, (L)oad, e(X)it',
};

test('the chooser offers the three programs and a click opens each', async () => {
  const page = await h.the_page(browser.context);
  for (const [name, first] of Object.entries(first_screens)) {
    await page.goto(browser.server.url);
    await page.waitForFunction(() => document.documentElement.dataset.state === 'chooser');
    assert.deepEqual(await page.locator('#chooser a').allTextContents(), ['factwell', 'glyphron', 'expert']);
    await page.locator('#chooser a', { hasText: name }).click();
    await h.waiting(page);
    assert.equal(new URL(page.url()).hash, `#${name}`);
    await h.shows(page, first);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'keyboard', 'the program has the keyboard');
  }
  assert.deepEqual(page.script_errors, []);
});

test('the way back to the chooser stops the program', async () => {
  const page = await h.open_program(browser.context, browser.server, 'glyphron');
  await h.press(page, 'x');
  await h.shows(page, 'THIS IS THE RELATIONSHIP');
  await page.keyboard.press('x');
  await h.shows(page, /training cycle ■ [1-9]/);
  await page.locator('#leave').click();
  await page.waitForFunction(() => document.documentElement.dataset.state === 'chooser');
  assert.equal(await page.locator('#program').isHidden(), true);
  // Another program starts on a clean screen.
  await page.locator('#chooser a', { hasText: 'expert' }).click();
  await h.waiting(page);
  assert.equal((await h.screen_lines(page))[0], first_screens.expert);
});

test('a program that cannot load says so, and a key returns to the chooser', async () => {
  const page = await h.the_page(browser.context);
  await page.route('**/expert.wasm', (route) => route.fulfill({ status: 404, body: '' }));
  await page.goto('about:blank');
  await page.goto(`${browser.server.url}#expert`);
  await page.waitForFunction(() => document.documentElement.dataset.state === 'stopped');
  assert.match(await page.locator('#notice').textContent(), /Press a key to return to the programs\./);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.documentElement.dataset.state === 'chooser');
  await page.unroute('**/expert.wasm');
});
