// glyphron in the page: the title viewer linked in, the demonstration
// skipped, the training screen's cells and colours, pause and quit.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as h from './harness.mjs';

const browser = h.browser_fixture();
let page;

async function cycle_count() {
  const row = (await h.screen_lines(page)).find((r) => r.includes('training cycle'));
  return Number(/training cycle ■ (\d+)/.exec(row)[1]);
}

async function training_screen() {
  page = await h.open_program(browser.context, browser.server, 'glyphron');
  await h.shows(page, 'S Y N A P T R I X');
  await h.press(page, 'x');  // ends the title
  await h.shows(page, 'THIS IS THE RELATIONSHIP BETWEEN THE SCANNER AND THE INPUT NEURONS');
  await page.keyboard.press('x');  // skips the demonstration
  await h.shows(page, /connections\/sec ■ [1-9]/);
}

test('the title viewer runs inside glyphron, in its colours', async () => {
  page = await h.open_program(browser.context, browser.server, 'glyphron');
  const rows = await h.screen_rows(page);
  const title = rows.findIndex((r) => r.includes('S Y N A P T R I X')) + 1;
  const column = rows[title - 1].indexOf('S Y N') + 1;
  assert.equal(await h.cell_class(page, title, column), 'f15 b1');
  const big = rows.findIndex((r) => r.includes('█')) + 1;
  assert.equal(await h.cell_class(page, big, rows[big - 1].indexOf('█') + 1), 'f14 b1');
});

test('the training screen shows its frames, labels and figures in colour', async () => {
  await training_screen();
  const rows = await h.screen_rows(page);
  // Frames and labels are fixed cells; colours are white on blue.
  const fixed = [
    [2, 'SYNAPTRIX GLYPHRON'],
    [13, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'],
    [20, 'connections/sec'],
    [21, 'input neurons ■ 25 + 1 bias'],
  ];
  for (const [row, text] of fixed) {
    const column = rows[row - 1].indexOf(text) + 1;
    assert.ok(column > 0, `row ${row} lacks "${text}": ${rows[row - 1]}`);
    assert.equal(await h.cell_class(page, row, column), 'f15 b1', `colour of "${text}"`);
  }
  assert.match(rows[6], /^ *╔═+╦═+╗ *$/);
  assert.match(rows[14], /^ *╚═+╩═+╝ *$/);
  assert.match(rows[19], /connections\/sec ■ [1-9]\d{5,}/);
  await h.screenshot(page, 'glyphron');
});

test('space pauses and resumes training; another key quits through the information screen', async () => {
  await training_screen();
  await h.press(page, ' ');
  // The paused screen says how to go on, between blinking marks.
  const rows = await h.screen_rows(page);
  assert.match(rows[15], /<< *TOGGLE \[SPACEBAR\] TO PAUSE\. +PRESS ANY OTHER KEY TO QUIT\. *>>/);
  const marks = rows[15].indexOf('<<') + 1;
  assert.equal(await h.cell_class(page, 16, marks), 'f15 b1 k', 'the marks blink');
  assert.equal(await h.cell_class(page, 16, rows[15].indexOf('TOGGLE') + 1), 'f15 b1');
  const paused = await h.screen_text(page);
  await page.waitForTimeout(300);
  await h.waiting(page);
  assert.equal(await h.screen_text(page), paused, 'the paused screen does not change');
  const before_resume = await cycle_count();
  await page.keyboard.press(' ');
  await page.waitForFunction((n) => {
    const m = /training cycle ■ (\d+)/.exec(window.synaptrix.screen_text());
    return m && Number(m[1]) > n + 10;
  }, before_resume);
  await h.press(page, 'q');
  await h.shows(page, 'NO WARRANTY');
  await page.keyboard.press('q');
  await page.waitForFunction(() => document.documentElement.dataset.state === 'chooser');
  assert.deepEqual(page.script_errors, []);
});
