// The web edition's page, served from 127.0.0.1 and opened in headless
// Chromium with an empty cache: how long until each program is ready for
// keys (its first screen that waits for a key is drawn), and how many bytes
// the page transfers for it. Runs interleave the programs; min and median.
//   node bench/web_page_bench.mjs [RUNS]     (after tools/build-web)
import * as h from '../web/tests/harness.mjs';

const runs = Number(process.argv[2] || 10);
const programs = ['factwell', 'glyphron', 'expert'];
const server = await h.serve();
const context = await h.launch();
const page = await h.the_page(context);
const cdp = await context.newCDPSession(page);
await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });

const ready = Object.fromEntries(programs.map((p) => [p, []]));
const bytes = Object.fromEntries(programs.map((p) => [p, []]));
for (let run = 0; run < runs; ++run) {
  for (const name of programs) {
    await page.goto('about:blank');
    const before = server.transferred;
    await page.goto(`${server.url}#${name}`);
    await page.waitForFunction(() => document.documentElement.dataset.readyMs);
    ready[name].push(Number(await page.evaluate(() => document.documentElement.dataset.readyMs)));
    bytes[name].push(server.transferred - before);
  }
}
await context.close_all();
server.close();

const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => {
  const s = sorted(values);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
console.log(`${runs} runs each, ready for keys in ms (limit 1000), bytes transferred (limit 2000000)`);
for (const name of programs) {
  console.log(`${name.padEnd(9)} ready min ${Math.min(...ready[name]).toFixed(0).padStart(5)}  median ${median(ready[name]).toFixed(0).padStart(5)}` +
    `   bytes min ${String(Math.min(...bytes[name])).padStart(8)}  median ${String(median(bytes[name])).padStart(8)}`);
}
