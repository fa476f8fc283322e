// factwell in the page: a dialogue typed as keys, the line editor's keys,
// fact files that outlive a reload and move in and out of the page, the
// printer.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import * as h from './harness.mjs';

const browser = h.browser_fixture();
let page;

async function fresh_factwell() {
  page = await h.open_program(browser.context, browser.server, 'factwell');
  await h.shows(page, 'FACTWELL COMMAND SUMMARY');
  return page;
}

// The screen's lines from the last one that reads `first`.
async function rows_from(first) {
  const rows = await h.screen_lines(page);
  const at = rows.lastIndexOf(first);
  assert.notEqual(at, -1, `no row "${first}" on the screen:\n${rows.join('\n')}`);
  return rows.slice(at);
}

test('a dialogue typed as keys is answered on the screen', async () => {
  await fresh_factwell();
  for (const line of ['john is tall.', 'MARY OWNS A RED CAR.', 'THE CAT SLEEPS IN THE GARDEN.',
    'WHO IS TALL?', 'WHAT DOES MARY OWN?', 'WHERE DOES THE CAT SLEEP?', 'WHY IS THE SKY BLUE?']) {
    await h.type_line(page, line);
  }
  const rows = await rows_from('>>> john is tall.');
  assert.deepEqual(rows.slice(0, 13), [
    '>>> john is tall.', 'DATA ACCEPTED.',
    '>>> MARY OWNS A RED CAR.', 'DATA ACCEPTED.',
    '>>> THE CAT SLEEPS IN THE GARDEN.', 'DATA ACCEPTED.',
    '>>> WHO IS TALL?', 'JOHN IS TALL',
    '>>> WHAT DOES MARY OWN?', 'MARY OWNS A RED CAR',
    '>>> WHERE DOES THE CAT SLEEP?', 'THE CAT SLEEPS IN THE GARDEN',
    '>>> WHY IS THE SKY BLUE?',
  ]);
  await h.screenshot(page, 'factwell');
});

test('characters beyond ASCII travel as code page 437 and show as typed', async () => {
  await fresh_factwell();
  await h.type_line(page, 'CAFÉ ≥ 3 ½.');
  await h.type_line(page, 'WHAT IS ≥ 3?');
  assert.deepEqual((await h.screen_lines(page)).slice(-5),
    ['>>> CAFÉ ≥ 3 ½.', 'DATA ACCEPTED.', '>>> WHAT IS ≥ 3?', 'CAFÉ ≥ 3 ½', '>>>']);
});

// Each case: keys after the prompt, then the line that was accepted.
const editing = [
  { keys: ['type:IS TALL.', 'Home', 'type:JOHN ', 'End', 'Enter'], line: 'JOHN IS TALL.' },
  { keys: ['type:JOHN IS TALLL.', 'ArrowLeft', 'Backspace', 'Enter'], line: 'JOHN IS TALL.' },
  { keys: ['type:JJOHN IS TALL.', 'Home', 'Delete', 'Enter'], line: 'JOHN IS TALL.' },
  { keys: ['type:WRONG WORDS', 'Control+U', 'type:JOHN IS TALL.', 'Enter'], line: 'JOHN IS TALL.' },
  { keys: ['type:JOHN IS TALL. AND MORE', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft',
    'ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'Control+K', 'Enter'], line: 'JOHN IS TALL.' },
  { keys: ['type:JOHN IS TALL.', 'Enter', 'ArrowUp', 'ArrowUp', 'Backspace', 'type:!', 'Enter'], line: 'JOHN IS TALL!' },
  { keys: ['type:NOT THIS', 'Control+C', 'type:JOHN IS TALL.', 'Enter'], line: 'JOHN IS TALL.', shown: '>>> NOT THIS^C' },
  { keys: ['type:JOHN IS VERY TALL.', 'Control+ArrowLeft', 'Alt+Backspace', 'Enter'], line: 'JOHN IS TALL.' },
  { keys: ['type:JOHN TALL.', 'Alt+B', 'type:IS ', 'Enter'], line: 'JOHN IS TALL.' },
  { keys: ['type:MARY IS TALL.', 'Enter', 'type:JOHN IS SMALL.', 'Enter', 'Control+R', 'type:MARY', 'Enter'], line: 'MARY IS TALL.' },
];

// Each case: a key event and what the program gets, a character's code
// point or 0x110000 + the PC scan code.
const extended = 0x110000;
const key_events = [
  [{ key: 'a', code: 'KeyA' }, 0x61],
  [{ key: 'é', code: 'KeyE' }, 0xe9],
  [{ key: 'Enter', code: 'Enter' }, 13],
  [{ key: 'Backspace', code: 'Backspace' }, 8],
  [{ key: 'Tab', code: 'Tab' }, 9],
  [{ key: 'Escape', code: 'Escape' }, 27],
  [{ key: 'ArrowUp', code: 'ArrowUp' }, extended + 72],
  [{ key: 'ArrowLeft', code: 'ArrowLeft' }, extended + 75],
  [{ key: 'Home', code: 'Home' }, extended + 71],
  [{ key: 'End', code: 'End' }, extended + 79],
  [{ key: 'Delete', code: 'Delete' }, extended + 83],
  [{ key: 'PageDown', code: 'PageDown' }, extended + 81],
  [{ key: 'F1', code: 'F1' }, extended + 59],
  [{ key: 'F10', code: 'F10' }, extended + 68],
  [{ key: 'Tab', code: 'Tab', shiftKey: true }, extended + 15],
  [{ key: 'c', code: 'KeyC', ctrlKey: true }, 3],
  [{ key: 'K', code: 'KeyK', ctrlKey: true, shiftKey: true }, 11],
  [{ key: 'ArrowLeft', code: 'ArrowLeft', ctrlKey: true }, extended + 115],
  [{ key: 'ArrowRight', code: 'ArrowRight', ctrlKey: true }, extended + 116],
  [{ key: '∫', code: 'KeyB', altKey: true }, extended + 48],
  [{ key: 'Backspace', code: 'Backspace', altKey: true }, extended + 14],
  [{ key: 'Delete', code: 'Delete', ctrlKey: true }, extended + 147],
  [{ key: 'ArrowLeft', code: 'ArrowLeft', altKey: true }, extended + 155],
  [{ key: 'Delete', code: 'Delete', altKey: true }, extended + 163],
  [{ key: 'Shift', code: 'ShiftLeft', shiftKey: true }, null],
  [{ key: 'F12', code: 'F12' }, null],
  [{ key: 'c', code: 'KeyC', metaKey: true }, null],
];

test('browser keys map to the console keys', async () => {
  page = await h.the_page(browser.context);
  await page.goto(browser.server.url);
  for (const [event, value] of key_events) {
    const got = await page.evaluate((e) => window.synaptrix.key_of({ ctrlKey: false, altKey: false, shiftKey: false, metaKey: false, ...e }), event);
    assert.equal(got, value, JSON.stringify(event));
  }
});

test('the line editor keys work in the page', async () => {
  for (const { keys, line, shown } of editing) {
    await fresh_factwell();
    for (const k of keys) {
      if (k.startsWith('type:')) await page.keyboard.type(k.slice(5));
      else await page.keyboard.press(k);
    }
    await h.waiting(page);
    const rows = await h.screen_lines(page);
    assert.deepEqual(rows.slice(-3), [`>>> ${line}`, 'DATA ACCEPTED.', '>>>'], `${keys.join(' ')}:\n${rows.join('\n')}`);
    if (shown) assert.ok(rows.includes(shown), `${keys.join(' ')}: no "${shown}"`);
  }
});

test('the screen is text: a selection copies with Ctrl-C, which then leaves the line alone', async () => {
  await fresh_factwell();
  await h.type_line(page, 'JOHN IS TALL.');
  await page.keyboard.type('WHO');
  const selected = await page.evaluate(() => {
    const range = document.createRange();
    range.selectNodeContents(document.getElementById('screen'));
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    return getSelection().toString();
  });
  const lines = selected.split('\n').map((row) => row.trimEnd());
  assert.equal(lines.length, 25);
  assert.ok(lines.includes('>>> JOHN IS TALL.') && lines.includes('DATA ACCEPTED.'), selected);
  await page.keyboard.press('Control+C');
  await page.evaluate(() => getSelection().removeAllRanges());
  await h.type_line(page, ' IS TALL?');
  assert.deepEqual((await h.screen_lines(page)).slice(-3), ['>>> WHO IS TALL?', 'JOHN IS TALL', '>>>']);
});

test('pasted lines arrive as lines, and the cursor stands where typing goes', async () => {
  await fresh_factwell();
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', 'JOHN IS TALL.\r\nMARY IS SMALL.\nWHO IS SMALL?\n');
    document.getElementById('screen').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
  });
  await h.waiting(page);
  assert.deepEqual(await rows_from('>>> JOHN IS TALL.'), ['>>> JOHN IS TALL.', 'DATA ACCEPTED.',
    '>>> MARY IS SMALL.', 'DATA ACCEPTED.', '>>> WHO IS SMALL?', 'MARY IS SMALL', '>>>']);
  await page.keyboard.type('WHO IS');
  await page.keyboard.press('Home');
  await h.waiting(page);
  const row = (await h.screen_lines(page)).length;
  const cursor = await page.evaluate(() => {
    const at = document.querySelector('#screen .cursor');
    return [Array.from(at.parentNode.parentNode.children).indexOf(at.parentNode) + 1,
      Array.from(at.parentNode.children).indexOf(at) + 1];
  });
  assert.deepEqual(cursor, [row, 5]);
});

test('a saved fact file outlives a reload and loads again', async () => {
  await fresh_factwell();
  await h.type_line(page, 'JOHN IS TALL.');
  await h.type_line(page, 'MARY OWNS A RED CAR.');
  await h.type_line(page, 'SAVE PEOPLE');
  await page.reload();
  await h.waiting(page);
  await h.shows(page, 'FACTWELL COMMAND SUMMARY');
  await h.type_line(page, 'LOAD');
  await h.type_line(page, 'PEOPLE');
  await h.type_line(page, 'WHO IS TALL?');
  assert.deepEqual(await rows_from('>>> LOAD'),
    ['>>> LOAD', 'NAME OF FILE ? PEOPLE', 'DATA OBTAINED.', '>>> WHO IS TALL?', 'JOHN IS TALL', '>>>']);
});

test('two pages of the site keep each other\'s saved files', async () => {
  const other = await browser.context.newPage();
  await other.goto(`${browser.server.url}#factwell`);
  await h.waiting(other);
  await fresh_factwell();
  for (const [tab, sentence, name] of [[page, 'JOHN IS TALL.', 'TALLER'], [other, 'MARY IS SMALL.', 'SMALLER']]) {
    await tab.bringToFront();
    await h.type_line(tab, sentence);
    await h.type_line(tab, `SAVE ${name}`);
  }
  await other.close();
  await fresh_factwell();
  const names = await page.evaluate(() => Array.from(document.querySelectorAll('#file-list li'), (li) => li.firstChild.textContent));
  assert.ok(names.includes('TALLER') && names.includes('SMALLER'), names.join(' '));
  assert.deepEqual(names.filter((name) => name.startsWith('.')), [], 'no temporary file was stored');
});

test('file failures are told in the same one line as on Unix', async () => {
  await fresh_factwell();
  await h.type_line(page, 'JOHN IS TALL.');
  for (const [command, name, message] of [
    ['LOAD', 'NOSUCH', 'File not found'],
    ['LOAD', 'NODIR/FACTS', 'Path not found'],
    ['LOAD', '.', 'Path/File access error'],
    ['LOAD', '', 'Bad file name or number'],
    ['SAVE', 'NODIR/FACTS', 'Path not found'],
    ['SAVE', '.', 'Path/File access error'],
  ]) {
    await h.type_line(page, command);
    if (command === 'LOAD') await h.press(page, 'n');  // keep the memory
    await h.type_line(page, name);
    const rows = await h.screen_lines(page);
    assert.equal(rows.at(-2), message, `${command} ${name}:\n${rows.join('\n')}`);
  }
  await h.type_line(page, 'WHO IS TALL?');
  await h.shows(page, 'JOHN IS TALL\n>>>');
});

test('a file uploaded into the page loads, and a saved one downloads with its bytes', async () => {
  await fresh_factwell();
  await page.locator('#files summary').click();
  await page.locator('#upload').setInputFiles({
    name: 'ANIMALS', mimeType: 'text/plain', buffer: Buffer.from('THE CAT MEOWS\r\nTHE DOG BARKS\r\n'),
  });
  await page.locator('#file-list li', { hasText: 'ANIMALS' }).waitFor();
  await page.locator('#screen').click();
  await h.type_line(page, 'LOAD');
  await h.type_line(page, 'ANIMALS');
  await h.type_line(page, 'WHAT DOES THE DOG DO?');
  await h.shows(page, 'THE DOG BARKS\n>>>');

  await h.type_line(page, 'THE COW MOOS.');
  await h.type_line(page, 'SAVE FARM');
  const row = page.locator('#file-list li', { hasText: 'FARM' });
  await row.waitFor();
  const names = await page.evaluate(() => Array.from(document.querySelectorAll('#file-list li'), (li) => li.firstChild.textContent));
  assert.deepEqual(names.filter((name) => name.startsWith('.')), [], 'no temporary file is left');
  const [download] = await Promise.all([page.waitForEvent('download'), row.locator('button').click()]);
  assert.equal(download.suggestedFilename(), 'FARM');
  assert.equal(String(await readFile(await download.path())), 'THE CAT MEOWS\r\nTHE DOG BARKS\r\nTHE COW MOOS\r\n');
});

test('a LIST with a hard copy is one printable page, or a download where pages are blocked', async () => {
  for (const blocked of [false, true]) {
    await fresh_factwell();
    if (blocked) await page.evaluate(() => { window.open = () => null; });
    await h.type_line(page, 'JOHN IS TALL.');
    await h.type_line(page, 'MARY IS SMALL.');
    await h.type_line(page, 'LIST');
    let text;
    if (blocked) {
      const [job] = await Promise.all([page.waitForEvent('download'), h.press(page, 'y')]);
      assert.equal(job.suggestedFilename(), 'factwell-listing-1.txt');
      text = String(await readFile(await job.path()));
    } else {
      const [sheet] = await Promise.all([browser.context.waitForEvent('page'), h.press(page, 'y')]);
      await sheet.locator('pre').waitFor();
      text = await sheet.locator('pre').textContent();
      await sheet.close();
    }
    assert.equal(text, 'JOHN IS TALL\nMARY IS SMALL\n', blocked ? 'download' : 'page');
    await h.shows(page, 'MARY IS SMALL\n>>>');
  }
});

test('Ctrl-C stops a long answer while it is written, and the prompt comes back', async () => {
  await fresh_factwell();
  // 1500 sentences that hold every phrase of the question: some 88,000 lines of answer.
  const sentence = `WALL${' IS'.repeat(340)}`.slice(0, 1000);
  const facts = `${`${sentence}\r\n`.repeat(1499)}THE END IS NEAR\r\n`;
  await page.locator('#upload').setInputFiles({ name: 'WALLS', mimeType: 'text/plain', buffer: Buffer.from(facts) });
  await page.locator('#file-list li', { hasText: 'WALLS' }).waitFor({ state: 'attached' });
  await h.type_line(page, 'LOAD');
  await h.type_line(page, 'WALLS');
  await page.keyboard.type(`IS${' IS'.repeat(60)}?`);
  await page.keyboard.press('Enter');
  await h.shows(page, 'WALL IS IS');
  await page.keyboard.press('Control+C');
  await h.waiting(page);
  const rows = await h.screen_lines(page);
  assert.deepEqual(rows.slice(-2), ['^C', '>>>']);
  await h.type_line(page, 'WHAT IS THE END?');
  await h.shows(page, 'THE END IS NEAR\n>>>');
});

test('EXIT returns to the chooser', async () => {
  await fresh_factwell();
  await page.keyboard.type('EXIT');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.documentElement.dataset.state === 'chooser');
  assert.equal(new URL(page.url()).hash, '');
  assert.deepEqual(page.script_errors, []);
});
