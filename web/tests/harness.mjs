// The browser tests' fixture: the built site served from 127.0.0.1, the
// system's Chromium driven by playwright-core, and the screen read back from
// the page's cells.
import { before, after } from 'node:test';
import { createServer } from 'node:http';
import { readFile, mkdir, mkdtemp, rm } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, extname, resolve, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));
export const site_dir = resolve(process.env.SITE_DIR || join(here, '../../build-web/site'));
export const screenshot_dir = resolve(process.env.SCREENSHOT_DIR || join(site_dir, '../screenshots'));

async function playwright() {
  try {
    return await import('playwright-core');
  } catch {
    throw new Error('playwright-core is missing: run "npm ci" in web/');
  }
}

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.woff': 'font/woff', '.txt': 'text/plain; charset=utf-8',
};

// A static file server for the site; `transferred` counts the bytes sent.
// SITE_URL names a site served elsewhere instead (python3 -m http.server).
export async function serve(dir = site_dir) {
  if (process.env.SITE_URL) return { url: process.env.SITE_URL.replace(/\/?$/, '/'), transferred: 0, close() {} };
  if (!existsSync(join(dir, 'index.html'))) throw new Error(`no site in ${dir}: build it first (tools/build-web)`);
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(dir, path === '/' ? 'index.html' : path);
    try {
      if (!file.startsWith(dir)) throw new Error('outside');
      const body = await readFile(file);
      response.writeHead(200, { 'content-type': types[extname(file)] || 'application/octet-stream' });
      response.end(body);
      server.transferred += body.length;
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  server.transferred = 0;
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  server.url = `http://127.0.0.1:${server.address().port}/`;
  return server;
}

function chromium_path() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      if (dir && existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

// The system's Chromium, headless, with a fresh profile and no calls home.
export async function launch() {
  const { chromium } = await playwright();
  const profile = await mkdtemp(join(tmpdir(), 'synaptrix-browser-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromium_path(), headless: true, args,
    // Chromium's own scratch folders go into the profile, removed with it.
    env: { ...process.env, TMPDIR: profile },
    viewport: { width: 1280, height: 900 }, acceptDownloads: true,
  });
  context.close_all = async () => {
    await context.close();
    await rm(profile, { recursive: true, force: true });
  };
  return context;
}

// One server and one browser for a test file: `fixture.server`, `fixture.context`.
export function browser_fixture() {
  const fixture = {};
  before(async () => {
    fixture.server = await serve();
    fixture.context = await launch();
  });
  after(async () => {
    await fixture.context?.close_all();
    fixture.server?.close();
  });
  return fixture;
}

// The context's page, which collects the errors its scripts throw.
export async function the_page(context) {
  const page = context.pages()[0] || await context.newPage();
  if (!page.script_errors) {
    page.script_errors = [];
    page.on('pageerror', (error) => page.script_errors.push(String(error)));
  }
  return page;
}

// Loads the site afresh at a program's address and waits until the program
// waits for a key.
export async function open_program(context, server, name) {
  const page = await the_page(context);
  await page.goto('about:blank');
  await page.goto(`${server.url}#${name}`);
  await waiting(page);
  return page;
}

// The program waits for a key and the page has drawn its last frame.
export async function waiting(page) {
  await page.waitForFunction(() => document.documentElement.dataset.state === 'waiting');
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

export async function screen_rows(page) {
  return (await page.evaluate(() => window.synaptrix.screen_text())).split('\n');
}

export async function screen_text(page) {
  return (await screen_rows(page)).map((row) => row.trimEnd()).join('\n');
}

// The rows with their trailing blanks cut, up to the last row with text.
export async function screen_lines(page) {
  const rows = (await screen_rows(page)).map((row) => row.trimEnd());
  while (rows.length && rows.at(-1) === '') rows.pop();
  return rows;
}

// Waits until the screen shows `pattern` (a string or a RegExp).
export async function shows(page, pattern, timeout = 10000) {
  const source = pattern instanceof RegExp ? pattern.source : null;
  const flags = pattern instanceof RegExp ? pattern.flags : '';
  const text = pattern instanceof RegExp ? null : pattern;
  try {
    await page.waitForFunction(([source, flags, text]) => {
      const shown = window.synaptrix.screen_text().replace(/ +$/gm, '');
      return source !== null ? new RegExp(source, flags).test(shown) : shown.includes(text);
    }, [source, flags, text], { timeout });
  } catch (error) {
    throw new Error(`the screen never showed ${pattern}:\n${await screen_text(page)}`);
  }
}

// Types a line as keys, Enter at the end, and waits for the next wait.
export async function type_line(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  await waiting(page);
}

export async function press(page, ...keys) {
  for (const k of keys) await page.keyboard.press(k);
  await waiting(page);
}

// The class names of a cell (row and column from 1): "f14 b1", "f7 b0 k".
export async function cell_class(page, row, column) {
  return page.evaluate(([r, c]) =>
    document.querySelectorAll('#screen > div')[r - 1].children[c - 1].className.replace(' cursor', ''), [row, column]);
}

// The program's part of the page: its screen and the tools below it.
export async function screenshot(page, name) {
  await mkdir(screenshot_dir, { recursive: true });
  await page.evaluate(() => window.getSelection().removeAllRanges());
  await page.locator('#program').screenshot({ path: join(screenshot_dir, `${name}.png`), animations: 'disabled' });
}
