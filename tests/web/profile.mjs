// profile.mjs -- where the page's time goes, through the browser's own profiler (DevTools'
// Profiler domain): the start from navigation to the first intro frame, then a few seconds of each
// screen (intro, level selection, the first shipped level played). Prints, a phase, the functions
// with the most time of their own. `node profile.mjs PAGE_DIR [SECONDS]`; scripts/bench_web.sh
// --profile runs it.
import { serve } from '../../web/serve.mjs';
import { sleep, startBrowser, tap } from './game_page.mjs';

const PAGE_DIR = process.argv[2];
const SECONDS = Number(process.argv[3] || 4);
const TOP = 14;

// Self time by function (name, script and line) from a CPU profile, largest first.
function selfTimes(profile) {
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const ticks = new Map();
  const deltas = profile.timeDeltas;
  for (let i = 0; i < profile.samples.length; i++) {
    const id = profile.samples[i];
    ticks.set(id, (ticks.get(id) || 0) + (deltas[i + 1] || 0));
  }
  const total = [...ticks.values()].reduce((a, b) => a + b, 0);
  const byName = new Map();
  for (const [id, us] of ticks) {
    const frame = byId.get(id).callFrame;
    const script = frame.url.replace(/^.*\//, '') || '-';
    const name = `${frame.functionName || '(anonymous)'} ${script}:${frame.lineNumber + 1}`;
    byName.set(name, (byName.get(name) || 0) + us);
  }
  return { total, rows: [...byName].sort((a, b) => b[1] - a[1]).slice(0, TOP) };
}

function print(what, profile) {
  const { total, rows } = selfTimes(profile);
  console.log(`\n${what}: ${(total / 1000).toFixed(0)} ms sampled`);
  for (const [name, us] of rows)
    console.log(`  ${(us / 1000).toFixed(1).padStart(8)} ms ${(100 * us / total).toFixed(1).padStart(5)} %  ${name}`);
}

const server = await serve(PAGE_DIR);
const browser = await startBrowser();
try {
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', { interval: 200 });
  // The start: from before the navigation until the intro has drawn.
  await session.send('Profiler.start');
  await page.goto('about:blank');
  await page.goto(server.url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && window.Module.calledRun, { timeout: 30000 });
  await sleep(300);
  print('start (navigation to the running intro)', (await session.send('Profiler.stop')).profile);
  const timing = await page.evaluate(() => JSON.stringify(performance.getEntriesByType('measure')
    .map((m) => [m.name, Math.round(m.startTime), Math.round(m.duration)])));
  if (timing !== '[]')
    console.log(`page's own marks [name, start, duration]: ${timing}`);

  const phases = [['intro', null], ['level selection', ' '], ['playing the first shipped level', ' ']];
  for (const [what, key] of phases) {
    if (key)
      await tap(page, key);
    await sleep(1000);
    await session.send('Profiler.start');
    await sleep(SECONDS * 1000);
    print(what, (await session.send('Profiler.stop')).profile);
  }
  await page.close();
} finally {
  await browser.close();
  await server.close();
}
