// bench.mjs -- the page's budgets, measured in headless Chromium on the shipped content: the time
// from navigation to the intro's first frame, the download's size compressed with gzip, and the
// frame period over 600 frames of the intro. Prints one line a figure; run by scripts/bench_web.sh.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { serve } from '../../web/serve.mjs';
import { openPage, sleep, startBrowser } from './game_page.mjs';

const PAGE_DIR = process.argv[2];
const FRAMES = 600;
const START_UP_FRAMES = 30;  // the first frames load pictures and sounds; not part of the period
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

const server = await serve(PAGE_DIR);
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

  const { page, problems } = await openPage(browser, server.url, { beforeLoad: watchFrames });
  const end = Date.now() + 60000;
  let frames = [];
  while (frames.length < START_UP_FRAMES + FRAMES + 1 && Date.now() < end) {
    await sleep(500);
    frames = await page.evaluate(() => window.tavrinFrames);
  }
  const firstDraw = await page.evaluate(() => window.tavrinFirstDraw);
  console.log(`first intro frame: ${firstDraw === null ? 'none' : firstDraw.toFixed(0) + ' ms'} after navigation (budget 3000 ms)`);
  if (frames.length < START_UP_FRAMES + FRAMES + 1)
    throw new Error(`only ${frames.length} frames in a minute`);
  const periods = [];
  for (let i = START_UP_FRAMES + 1; i <= START_UP_FRAMES + FRAMES; i++)
    periods.push(frames[i] - frames[i - 1]);
  const longest = Math.max(...periods);
  console.log(`frame period over ${FRAMES} frames of the intro: median ${median(periods).toFixed(2)} ms, ` +
    `longest ${longest.toFixed(1)} ms, ${periods.filter((p) => p > 50).length} over 50 ms ` +
    '(budget: median 16 to 17 ms, none over 50 ms)');
  if (problems.length)
    console.log(`problems on the page:\n  ${problems.join('\n  ')}`);
} finally {
  await browser.close();
  await server.close();
}
