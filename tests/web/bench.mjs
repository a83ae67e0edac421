// bench.mjs -- the page's budgets, measured in headless Chromium on the shipped content: the time
// from navigation to the intro's first frame, the download's size compressed with gzip, and the
// frame period of every screen (intro, level selection, a shipped level played) beside an empty
// WebGL page paced like the game (probe.html), measured before and after the game in the same run
// so that a loaded machine shows as a slow probe. Prints one line a figure; run by
// scripts/bench_web.sh (`bench.mjs PAGE_DIR [--runs N]`; `bench.mjs PAGE_DIR --starts N` measures
// only the start, N times, each in a fresh browser).
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { serve } from '../../web/serve.mjs';
import { openPage, sleep, startBrowser, tap } from './game_page.mjs';

const PAGE_DIR = process.argv[2];
const RUNS = process.argv[3] === '--runs' ? Number(process.argv[4]) : 1;
const STARTS = process.argv[3] === '--starts' ? Number(process.argv[4]) : 0;
const HERE = dirname(fileURLToPath(import.meta.url));
const FRAMES = 300;          // frames measured a screen
const START_UP_FRAMES = 30;  // a screen's first frames load pictures and build levels: not measured
const DOWNLOAD = ['index.html', 'page.js', 'page.css', 'tavrin.js', 'tavrin.wasm', 'tavrin.data.js', 'tavrin.data'];

// A frame runs in one task of the page, from the frame loop's wake-up to its next sleep, and
// begins with a clear: the first clear of a task is a frame's start. The first draw call is the
// intro's first frame.
function watchFrames() {
  window.tavrinFrames = [];
  window.tavrinFirstDraw = null;
  let inFrame = false;
  const proto = WebGLRenderingContext.prototype;
  const clear = proto.clear;
  proto.clear = function (...args) {
    if (!inFrame) {
      window.tavrinFrames.push(performance.now());
      inFrame = true;
      Promise.resolve().then(() => { inFrame = false; });  // once the task's code has run
    }
    return clear.apply(this, args);
  };
  for (const name of ['drawArrays', 'drawElements']) {
    const draw = proto[name];
    proto[name] = function (...args) {
      if (window.tavrinFirstDraw === null)
        window.tavrinFirstDraw = performance.now();
      return draw.apply(this, args);
    };
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Waits until the page has drawn count frames in all; the frames' start times.
async function framesUpTo(page, count) {
  const end = Date.now() + 90000;
  for (;;) {
    const frames = await page.evaluate(() => window.tavrinFrames);
    if (frames.length >= count)
      return frames;
    if (Date.now() > end)
      throw new Error(`only ${frames.length} of ${count} frames in 90 s`);
    await sleep(200);
  }
}

// The periods of FRAMES frames from index first on (after START_UP_FRAMES of settling).
async function measure(page, first) {
  const from = first + START_UP_FRAMES;
  const frames = await framesUpTo(page, from + FRAMES + 1);
  const periods = [];
  for (let i = from + 1; i <= from + FRAMES; i++)
    periods.push(frames[i] - frames[i - 1]);
  return periods;
}

function describe(what, periods) {
  const longest = Math.max(...periods);
  return `frame period, ${what}: median ${median(periods).toFixed(2)} ms, longest ${longest.toFixed(1)} ms, ` +
    `${periods.filter((p) => p > 50).length} over 50 ms`;
}

async function frameCount(page) {
  return page.evaluate(() => window.tavrinFrames.length);
}

async function probe(browser, url) {
  const { page } = await openPage(browser, url, { beforeLoad: watchFrames });
  const periods = await measure(page, 0);
  await page.close();
  return periods;
}

const server = await serve(PAGE_DIR);
const probeServer = await serve(HERE);
const browser = await startBrowser();
try {
  let raw = 0, packed = 0;
  for (const name of DOWNLOAD) {
    const bytes = readFileSync(join(PAGE_DIR, name));
    raw += bytes.length;
    packed += gzipSync(bytes, { level: 9 }).length;
    console.log(`size ${name}: ${bytes.length} bytes, ${gzipSync(bytes, { level: 9 }).length} gzip`);
  }
  console.log(`download: ${(raw / 1e6).toFixed(2)} MB, ${(packed / 1e6).toFixed(2)} MB gzip (budget 3 MB)`);

  if (STARTS) {
    const starts = [];
    // Each in a browser of its own: its first WebGL context is the one that takes long.
    for (let run = 0; run < STARTS; run++) {
      const fresh = await startBrowser();
      const { page } = await openPage(fresh, server.url, { beforeLoad: watchFrames });
      await framesUpTo(page, 1);
      starts.push(await page.evaluate(() => window.tavrinFirstDraw));
      await fresh.close();
    }
    console.log(`first intro frame after navigation over ${STARTS} starts: median ${median(starts).toFixed(0)} ms ` +
      `(${starts.map((t) => t.toFixed(0)).join(', ')})`);
  }
  for (let run = 1; run <= (STARTS ? 0 : RUNS); run++) {
    if (RUNS > 1)
      console.log(`run ${run} of ${RUNS}`);
    const probeUrl = probeServer.url + 'probe.html';
    console.log(describe('empty WebGL page, before', await probe(browser, probeUrl)));

    const { page, problems } = await openPage(browser, server.url, { beforeLoad: watchFrames });
    await framesUpTo(page, 1);
    const firstDraw = await page.evaluate(() => window.tavrinFirstDraw);
    console.log(`first intro frame: ${firstDraw.toFixed(0)} ms after navigation (budget 3000 ms)`);
    console.log(describe('intro', await measure(page, 0)));
    await tap(page, ' ');  // the level selection
    console.log(describe('level selection', await measure(page, await frameCount(page))));
    await tap(page, ' ');  // the quest's first level
    console.log(describe('playing the first shipped level', await measure(page, await frameCount(page))));
    if (problems.length)
      console.log(`problems on the page:\n  ${problems.join('\n  ')}`);
    await page.close();

    console.log(describe('empty WebGL page, after', await probe(browser, probeUrl)));
  }
  if (!STARTS)
    console.log('budget: median 16 to 17 ms on every screen, none over 50 ms');
} finally {
  await browser.close();
  await server.close();
  await probeServer.close();
}
