// glyphron's headless training in headless Chromium (the site's own module)
// beside the native run of the same training kernel (the portable one, the
// default clone), the same seed and cycles, interleaved and repeated: the
// connections per second of each phase, min and median, and the ratio of
// the medians (the aim: at least 0.25).
//   node bench/web_glyphron_bench.mjs [RUNS] [CYCLES]
// after tools/build-web and cmake --build --preset release.
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import * as h from '../web/tests/harness.mjs';

const runs = Number(process.argv[2] || 7);
const cycles = Number(process.argv[3] || 20000);
const phases = 4;
const args = ['--headless', '--cycles', String(cycles), '--every', String(cycles / phases), '--seed', '7'];
const native_program = fileURLToPath(new URL('../build-release/bin/glyphron_portable_headless', import.meta.url));

// The rate of each phase from the CSV lines (after the header).
function rates(lines) {
  return lines.slice(1).map((line) => Number(line.split(',')[4]));
}

function native_run() {
  return rates(execFileSync(native_program, args, { encoding: 'utf8' }).trim().split('\n'));
}

async function browser_run(page) {
  return rates(await page.evaluate(async (argv) => {
    if (!window.create_glyphron) {
      await new Promise((loaded, failed) => {
        const script = document.createElement('script');
        script.src = 'glyphron.js';
        script.onload = loaded;
        script.onerror = failed;
        document.head.appendChild(script);
      });
    }
    const lines = [];
    // A headless run is done when the module is: it never waits.
    await window.create_glyphron({ arguments: argv, print: (line) => lines.push(line), browser: {} });
    return lines;
  }, args));
}

const server = await h.serve();
const context = await h.launch();
const page = await h.the_page(context);
await page.goto(server.url);
const native = [], browser = [];
for (let run = 0; run < runs; ++run) {
  native.push(native_run());
  browser.push(await browser_run(page));
}
await context.close_all();
server.close();

const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const g = (v) => (v / 1e9).toFixed(2).padStart(6);
console.log(`${runs} runs each of ${cycles} cycles (seed 7), connections per second in G`);
console.log('phase (cycles)        native min median    browser min median    ratio of medians');
for (let p = 0; p < phases; ++p) {
  const n = native.map((r) => r[p]), b = browser.map((r) => r[p]);
  const span = `${(p * cycles) / phases + 1}-${((p + 1) * cycles) / phases}`.padEnd(14);
  console.log(`${p + 1} (${span})     ${g(Math.min(...n))} ${g(median(n))}        ${g(Math.min(...b))} ${g(median(b))}        ${(median(b) / median(n)).toFixed(2)}`);
}
