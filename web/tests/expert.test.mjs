// expert in the page: objects entered, the worked query with its
// explanation on w, and expert.dat kept across a reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as h from './harness.mjs';

const browser = h.browser_fixture();
let page;

const menu = '(E)nter, (Q)uery, (S)save, (L)oad, e(X)it';

async function enter_object(name, attributes) {
  await h.press(page, 'e');
  for (const line of [name, ...attributes, '', '']) await h.type_line(page, line);
}

// The menu keys and answers are single keys; names and attributes are lines.
test('the worked query explains itself on w', async () => {
  page = await h.open_program(browser.context, browser.server, 'expert');
  await h.shows(page, `${menu}\nchoose one:`);
  await enter_object('cat', ['meows', 'has fur']);
  await enter_object('dog', ['barks', 'has fur']);
  await h.press(page, 'q', 'n', 'w', 'y', 'y', 'n');
  const rows = await h.screen_lines(page);
  assert.deepEqual(rows.slice(rows.lastIndexOf('choose one: q')), [
    'choose one: q',
    'is/does/has it meows? n',
    'is/does/has it barks? w',
    'Trying dog',
    'it is/has/does not:',
    'meows',
    'cat rejected because meows is not an attribute.',
    'is/does/has it barks? y',
    'is/does/has it has fur? y',
    'dog fits current description',
    'continue? (Y/N): n',
    menu,
    'choose one:',
  ]);
  await h.screenshot(page, 'expert');
});

test('expert.dat saved with s loads with l after a reload', async () => {
  page = await h.open_program(browser.context, browser.server, 'expert');
  await enter_object('owl', ['flies', 'hoots']);
  await h.press(page, 's');
  await h.shows(page, 'saving knowledgebase');
  await page.reload();
  await h.waiting(page);
  await h.press(page, 'l');
  await h.shows(page, 'loading knowledgebase');
  await h.press(page, 'q', 'y', 'y');
  await h.shows(page, 'is/does/has it flies? y\nis/does/has it hoots? y\nowl fits current description');
  await page.locator('#files summary').click();
  await page.locator('#file-list li', { hasText: 'expert.dat' }).waitFor();
});

test('x ends expert and returns to the chooser', async () => {
  page = await h.open_program(browser.context, browser.server, 'expert');
  await page.keyboard.press('x');
  await page.waitForFunction(() => document.documentElement.dataset.state === 'chooser');
  assert.deepEqual(page.script_errors, []);
});
