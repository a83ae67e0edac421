// play.test.mjs -- the page as a web game, in headless Chromium: a level that stops when the page
// loses the keyboard, the notice that says so; phones and tablets played by touch alone at
// 390 x 844 and 844 x 390; a scripted gamepad; the page kept for offline play and installable, a
// new build replacing it; full screen; the page's lines of keys. Run by scripts/test_web.sh.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';

import { serve } from '../../web/serve.mjs';
import {
  SAVE_PATH, gameScreens, heroBox, openPage, readGameFile, readPicture, sleep, startBrowser, tap,
  waitForPicture,
} from './game_page.mjs';

const PAGE_DIR = process.env.TAVRIN_WEB_PAGE;
const DATA_DIR = process.env.TAVRIN_WEB_DATA;
const SHOTS_DIR = process.env.TAVRIN_WEB_SHOTS;
const ROOT = join(dirname(fileURLToPath(import.meta.url)), '../..');
const LEVEL_TIMEOUT_MS = 60000;

const { selection, levelComplete, showsIntro, paused } = gameScreens(DATA_DIR);
const playing = (p) => !selection(0)(p) && heroBox(p) !== null;

async function shoot(page, name) {
  if (SHOTS_DIR)
    await page.screenshot({ path: join(SHOTS_DIR, name + '.png') });
}

// Every test of this file shares the page's origin, and so its stored progress: a test that
// needs the level selection on the first level removes the save file while the intro runs (the
// level selection reads it when it first opens).
async function forgetProgress(page) {
  await page.evaluate((path) => {
    try {
      window.Module.FS.unlink(path);
    } catch (e) { /* no save yet */ }
  }, SAVE_PATH);
}

// From the intro into the flat first level, with the keyboard.
async function intoLevel(page) {
  await waitForPicture(page, 'the intro', showsIntro);
  await forgetProgress(page);
  await tap(page, ' ');
  await waitForPicture(page, 'the level selection', selection(0));
  await tap(page, ' ');
  return waitForPicture(page, 'the hero in the first level', playing);
}

// Where the hero is, once the picture has settled.
async function heroNow(page) {
  return heroBox(await readPicture(page));
}

let server;
let browser;

before(async () => {
  assert.ok(PAGE_DIR && DATA_DIR, 'run through scripts/test_web.sh');
  server = await serve(PAGE_DIR);
  browser = await startBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

describe('a page that loses the keyboard stops the level', () => {
  test('a hidden tab pauses the level; showing it again does not go on', async () => {
    const { page, problems } = await openPage(browser, server.url);
    await intoLevel(page);
    const other = await browser.newPage();
    await other.bringToFront();
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
    await sleep(3000);
    await page.bringToFront();
    await waitForPicture(page, 'the pause screen', paused);
    await sleep(500);
    assert.ok(paused(await readPicture(page)), 'still paused once the tab is back');
    await other.close();
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('a blurred window pauses the level', async () => {
    const { page, problems } = await openPage(browser, server.url);
    await intoLevel(page);
    // Headless Chromium keeps every window focused whatever is in front, so the page is handed
    // the event a browser sends a window that loses the focus (its tab stays visible).
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    await waitForPicture(page, 'the pause screen', paused);
    assert.equal(await page.evaluate(() => document.visibilityState), 'visible');
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('a click beside the game releases the held keys and says so; a click on the notice gives them back', async () => {
    const { page, problems } = await openPage(browser, server.url);
    await page.setViewport({ width: 1280, height: 800 });
    await intoLevel(page);
    const start = await heroNow(page);
    await page.keyboard.down('ArrowRight');
    await sleep(400);
    await page.mouse.click(5, 5);  // the page's margin
    await page.keyboard.up('ArrowRight');  // goes to the page now, not to the game
    await waitForPicture(page, 'the pause screen', paused);
    assert.equal(await page.$eval('#focus-notice', (e) => e.hidden), false, 'the notice shows');
    assert.match(await page.$eval('#focus-notice', (e) => e.textContent), /click to play/);
    await shoot(page, 'focus_notice_1280x800');
    const walked = await heroNow(page);
    assert.ok(walked.left > start.left, 'Right walked the hero before the click');

    await page.click('#focus-notice');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
    assert.equal(await page.$eval('#focus-notice', (e) => e.hidden), true, 'the notice is gone');
    // Focus back does not go on by itself; Return does, and no key is held any more.
    assert.ok(paused(await readPicture(page)));
    await tap(page, 'Enter');
    await waitForPicture(page, 'play going on', (p) => !paused(p));
    await sleep(1000);
    const after = await heroNow(page);
    assert.ok(Math.abs(after.left - walked.left) <= 1, `the hero stands: ${walked.left} then ${after.left}`);
    assert.equal(await readGameFile(page, SAVE_PATH), null, 'no level was finished');
    // The keys work again.
    await page.keyboard.down('ArrowRight');
    await sleep(600);
    await page.keyboard.up('ArrowRight');
    assert.ok((await heroNow(page)).left > after.left + 4, 'Right walks the hero again');
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('Tab and F1 stay with the game', async () => {
    const { page, problems } = await openPage(browser, server.url);
    await waitForPicture(page, 'the intro', showsIntro);
    await page.evaluate(() => {
      window.keysLeftToPage = [];
      window.addEventListener('keydown', (event) => {
        if (!event.defaultPrevented)
          window.keysLeftToPage.push(event.key);
      });
    });
    for (const key of ['Tab', 'F1', 'Tab'])
      await tap(page, key, 40);
    assert.deepEqual(await page.evaluate(() => window.keysLeftToPage), []);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
    assert.deepEqual(problems, []);
    await page.close();
  });
});

// ---- touch ----

// Fingers on the screen through the browser's own touch input: each step lists the fingers down
// (id and CSS point); the browser works out which started, moved and ended.
class Fingers {
  constructor(page) {
    this.page = page;
    this.down = new Map();
  }

  async session() {
    if (!this.cdp)
      this.cdp = await this.page.createCDPSession();
    return this.cdp;
  }

  async set(fingers) {
    const cdp = await this.session();
    const next = new Map(Object.entries(fingers));
    const points = (map) => [...map].map(([id, [x, y]]) => ({ x, y, id: Number(id), radiusX: 4, radiusY: 4 }));
    const lifted = [...this.down.keys()].filter((id) => !next.has(id));
    if (lifted.length) {
      const stay = new Map([...this.down].filter(([id]) => next.has(id)));
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: points(stay) });
      this.down = stay;
    }
    const added = [...next.keys()].filter((id) => !this.down.has(id));
    if (added.length) {
      const withNew = new Map([...this.down, ...added.map((id) => [id, next.get(id)])]);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(withNew) });
      this.down = withNew;
    }
    const moved = [...next].filter(([id, p]) => this.down.has(id) && this.down.get(id) !== p);
    if (moved.length) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(next) });
      this.down = next;
    }
  }

  async tap(point, holdMs = 150) {
    await this.set({ 9: point });
    await sleep(holdMs);
    await this.set({});
    await sleep(100);
  }
}

async function centreOf(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
}

async function rectOf(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  });
}

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

const SCREENS = [
  { name: 'phone upright', width: 390, height: 844 },
  { name: 'phone sideways', width: 844, height: 390 },
];

for (const screen of SCREENS) {
  describe(`touch, ${screen.name} (${screen.width} x ${screen.height})`, () => {
    let page;
    let problems;
    let fingers;

    before(async () => {
      page = await browser.newPage();
      await page.setViewport({ width: screen.width, height: screen.height, hasTouch: true, isMobile: true,
        deviceScaleFactor: 1 });
      ({ page, problems } = await openPage(browser, server.url, { page }));
      fingers = new Fingers(page);
      // A fresh save for each screen: this page's origin is shared by every test.
      await waitForPicture(page, 'the intro', showsIntro);
      await forgetProgress(page);
    });

    after(async () => {
      await page?.close();
    });

    test('the controls are there, large enough for thumbs, and never over the game', async () => {
      const game = await rectOf(page, '#screen');
      for (const selector of ['#pad', '#pad-up', '#pad-left', '#pad-right', '#pad-down', '#actions .key']) {
        const rects = await page.$$eval(selector, (all) => all.map((e) => {
          const r = e.getBoundingClientRect();
          return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
        }));
        assert.ok(rects.length > 0, selector);
        for (const r of rects) {
          assert.ok(r.width >= 44 && r.height >= 44, `${selector} is ${r.width} x ${r.height}`);
          assert.ok(!overlap(r, game), `${selector} covers the game`);
          assert.ok(r.left >= 0 && r.top >= 0 && r.right <= screen.width && r.bottom <= screen.height,
            `${selector} is off the screen`);
        }
      }
      assert.ok(game.right <= screen.width && game.bottom <= screen.height, 'the game is on the screen');
      // A virtual pixel is a CSS pixel at least: the game's smallest letters stay readable.
      assert.ok(game.width >= 337, `the game is ${game.width} wide`);
      assert.match(await page.$eval('#controls', (e) => e.innerText), /Typed words need a keyboard/);
      await shoot(page, `touch_intro_${screen.width}x${screen.height}`);
    });

    test('intro, level selection and the flat level to its level complete screen, by touch alone', async () => {
      const jump = await centreOf(page, '#actions [data-key=" "]');
      const right = await rectOf(page, '#pad-right');
      await fingers.tap(jump);
      await waitForPicture(page, 'the level selection', selection(0));
      await shoot(page, `touch_selection_${screen.width}x${screen.height}`);
      await fingers.tap(jump);
      await waitForPicture(page, 'the hero in the first level', playing);
      await fingers.set({ 1: [right.right - 6, right.top + right.height / 2] });
      await sleep(1500);
      await shoot(page, `touch_playing_${screen.width}x${screen.height}`);
      await waitForPicture(page, 'the level complete screen', levelComplete(), LEVEL_TIMEOUT_MS);
      await fingers.set({});
      await shoot(page, `touch_level_complete_${screen.width}x${screen.height}`);
      assert.ok(await readGameFile(page, SAVE_PATH), 'the finished level was saved');
    });

    test('two fingers at once, right and jump, jump the hero to the right', async () => {
      const jump = await centreOf(page, '#actions [data-key=" "]');
      const right = await rectOf(page, '#pad-right');
      // Jump plays the next level; Esc goes back to the level selection, the pad's left selects
      // the flat first level again and jump plays it.
      await fingers.tap(jump);
      await waitForPicture(page, 'the next level', (p) => !levelComplete()(p));
      await sleep(300);
      await fingers.tap(await centreOf(page, '#actions [data-key="Escape"]'));
      await waitForPicture(page, 'the level selection', selection(1));
      const left = await rectOf(page, '#pad-left');
      await fingers.tap([left.left + 6, left.top + left.height / 2]);
      await waitForPicture(page, 'the first level selected', selection(0));
      await fingers.tap(jump);
      await waitForPicture(page, 'the hero in the first level', playing);
      await sleep(300);
      const start = await heroNow(page);
      await fingers.set({ 1: [right.right - 6, right.top + right.height / 2] });
      await sleep(60);
      await fingers.set({ 1: [right.right - 6, right.top + right.height / 2], 2: jump });
      let highest = start;
      for (let i = 0; i < 6; i++) {
        await sleep(60);
        const now = await heroNow(page);
        if (now && now.top < highest.top)
          highest = now;
      }
      await fingers.set({});
      assert.ok(highest.top < start.top - 3, `the hero rose: top ${start.top} then ${highest.top}`);
      assert.ok(highest.left > start.left, `and went right: left ${start.left} then ${highest.left}`);
    });

    test('no touch scrolls or zooms the page', async () => {
      const margin = [4, screen.height - 4];
      await fingers.set({ 1: margin });
      for (let i = 1; i <= 8; i++)
        await fingers.set({ 1: [margin[0] + 10 * i, margin[1] - 40 * i] });
      await fingers.set({});
      const pad = await centreOf(page, '#pad');
      await fingers.set({ 1: pad, 2: [pad[0] + 5, pad[1] + 5] });
      await fingers.set({ 1: [pad[0] - 40, pad[1] - 40], 2: [pad[0] + 40, pad[1] + 40] });  // a pinch
      await fingers.set({});
      const view = await page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport.scale,
        document.scrollingElement.scrollTop]);
      assert.deepEqual(view, [0, 0, 1, 0]);
      assert.deepEqual(problems, []);
    });
  });
}

test('upright on a screen too narrow to read the game, the page asks to turn the device', async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 320, height: 640, hasTouch: true, isMobile: true });
  const { problems } = await openPage(browser, server.url, { page });
  await page.waitForFunction(() => document.getElementById('loading').hidden, { timeout: 20000 });
  assert.equal(await page.$eval('#turn', (e) => e.hidden), false);
  assert.equal(await page.$eval('#stage', (e) => e.hidden), true);
  await page.setViewport({ width: 640, height: 320, hasTouch: true, isMobile: true });
  await sleep(300);
  assert.equal(await page.$eval('#turn', (e) => e.hidden), true, 'sideways it plays');
  assert.deepEqual(problems, []);
  await page.close();
});

// ---- a controller ----

test('a scripted gamepad walks and jumps the hero with its d-pad and first button, start goes back', async () => {
  // A standard gamepad the test holds: the browser shows no pad until one connects.
  const { page, problems } = await openPage(browser, server.url, {
    beforeLoad: () => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      window.testPad = null;
      window.pressPadButton = (index, down) => {
        buttons[index] = { pressed: down, touched: down, value: down ? 1 : 0 };
        window.testPad.timestamp = performance.now();
      };
      window.connectTestPad = () => {
        window.testPad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
          timestamp: performance.now(), axes: [0, 0, 0, 0], buttons };
        const event = new Event('gamepadconnected');
        event.gamepad = window.testPad;
        window.dispatchEvent(event);
      };
      navigator.getGamepads = () => [window.testPad, null, null, null];
    },
  });
  await intoLevel(page);
  await page.evaluate(() => window.connectTestPad());
  await sleep(300);
  const start = await heroNow(page);
  await page.evaluate(() => window.pressPadButton(15, true));  // d-pad right
  await sleep(700);
  await page.evaluate(() => window.pressPadButton(15, false));
  await sleep(200);
  const walked = await heroNow(page);
  assert.ok(walked.left > start.left + 4, `the d-pad walked the hero: ${start.left} then ${walked.left}`);
  await page.evaluate(() => window.pressPadButton(0, true));  // A: Space
  let highest = walked;
  for (let i = 0; i < 6; i++) {
    await sleep(60);
    const now = await heroNow(page);
    if (now && now.top < highest.top)
      highest = now;
  }
  await page.evaluate(() => window.pressPadButton(0, false));
  assert.ok(highest.top < walked.top - 3, `button 0 jumped the hero: top ${walked.top} then ${highest.top}`);
  await page.evaluate(() => window.pressPadButton(9, true));  // start: the highest button, Escape
  await sleep(150);
  await page.evaluate(() => window.pressPadButton(9, false));
  await waitForPicture(page, 'the level selection after start', selection(0));
  assert.deepEqual(problems, []);
  await page.close();
});

// ---- offline, installable, a new build ----

describe('the page kept for offline play', () => {
  let scratch;
  let own;
  let port;

  before(async () => {
    scratch = mkdtempSync(join(tmpdir(), 'tavrin-offline-'));
    cpSync(PAGE_DIR, join(scratch, 'a'), { recursive: true });
    own = await serve(join(scratch, 'a'));
    port = Number(new URL(own.url).port);
  });

  after(async () => {
    await own?.close();
    rmSync(scratch, { recursive: true, force: true });
  });

  async function keptBuild(page) {
    return page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      const build = document.querySelector('meta[name="tavrin-build"]').content;
      // Every file in the cache of this build, and this build's worker in charge of the page.
      for (let i = 0; i < 100; i++) {
        const names = await caches.keys();
        if (names.length === 1 && names[0] === 'tavrin-' + build && navigator.serviceWorker.controller) {
          const cache = await caches.open('tavrin-' + build);
          const kept = (await cache.keys()).length;
          if (kept >= 11 && registration.active)
            return { build, names, kept };
        }
        await new Promise((done) => setTimeout(done, 100));
      }
      return { build, names: await caches.keys(), kept: 0 };
    });
  }

  test('after one visit the intro draws and a level plays with the network gone', async () => {
    const { page, problems } = await openPage(browser, own.url);
    await waitForPicture(page, 'the intro', showsIntro);
    const kept = await keptBuild(page);
    assert.deepEqual(kept.names, ['tavrin-' + kept.build]);
    await page.setOfflineMode(true);
    await own.close();  // and no server at all
    await page.reload({ waitUntil: 'load' });
    await intoLevel(page);
    const start = await heroNow(page);
    await page.keyboard.down('ArrowRight');
    await sleep(600);
    await page.keyboard.up('ArrowRight');
    assert.ok((await heroNow(page)).left > start.left + 4, 'the hero walks offline');
    await shoot(page, 'offline_playing');
    await page.setOfflineMode(false);
    own = await serve(join(scratch, 'a'), port);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('a new build with one file changed is all that is served after one reload', async () => {
    const { page, problems } = await openPage(browser, own.url);
    await waitForPicture(page, 'the intro', showsIntro);
    const old = await keptBuild(page);
    // The new build: one changed file, stamped as web.sh stamps a build, served at the same place.
    cpSync(join(scratch, 'a'), join(scratch, 'b'), { recursive: true });
    appendFileSync(join(scratch, 'b', 'page.css'), '\n#page { --tavrin-build-mark: "new"; }\n');
    const build = execFileSync('bash', [join(ROOT, 'scripts/web_stamp.sh'), join(scratch, 'b')],
      { encoding: 'utf8' }).trim();
    assert.notEqual(build, old.build);
    await own.close();
    own = await serve(join(scratch, 'b'), port);
    await page.reload({ waitUntil: 'load' });
    await waitForPicture(page, 'the intro of the new build', showsIntro);
    assert.equal(await page.evaluate(() => document.querySelector('meta[name="tavrin-build"]').content), build);
    assert.equal(await page.evaluate(() =>
      getComputedStyle(document.getElementById('page')).getPropertyValue('--tavrin-build-mark').trim()), '"new"');
    const versioned = own.requests.filter((r) => /\?v=/.test(r));
    assert.ok(versioned.length > 0);
    assert.deepEqual(versioned.filter((r) => !r.endsWith('?v=' + build)), [], 'only files of the new build');
    const kept = await keptBuild(page);
    assert.deepEqual(kept.names, ['tavrin-' + build], 'the old cache is gone');
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('the manifest parses, names icons that exist, and the browser finds the page installable', async () => {
    const { page, problems } = await openPage(browser, own.url);
    await waitForPicture(page, 'the intro', showsIntro);
    await keptBuild(page);
    const manifest = JSON.parse(await (await fetch(own.url + 'manifest.webmanifest')).text());
    assert.equal(manifest.name, 'Tavrin');
    assert.ok(['standalone', 'fullscreen'].includes(manifest.display));
    assert.equal(manifest.theme_color.toLowerCase(), '#7c70da');  // the border's colour
    const sizes = [];
    for (const icon of manifest.icons) {
      const response = await fetch(own.url + icon.src);
      assert.equal(response.status, 200, icon.src);
      const png = Buffer.from(await response.arrayBuffer());
      const [w, h] = [png.readUInt32BE(16), png.readUInt32BE(20)];
      assert.equal(`${w}x${h}`, icon.sizes, icon.src);
      sizes.push(icon.sizes);
    }
    assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), sizes.join(' '));
    const session = await page.createCDPSession();
    const { errors } = await session.send('Page.getAppManifest');
    assert.deepEqual(errors, []);
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    assert.deepEqual(problems, []);
    await page.close();
  });
});

// ---- full screen, and the page's words ----

test('full screen from the button shows every virtual pixel as a whole number of screen pixels', async () => {
  const { page, problems } = await openPage(browser, server.url);
  await waitForPicture(page, 'the intro', showsIntro);
  await page.click('#fullscreen');
  await page.waitForFunction(() => !!document.fullscreenElement, { timeout: 5000 });
  await sleep(300);
  const shown = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { width: r.width, height: r.height, screen: [window.innerWidth, window.innerHeight],
      focus: document.activeElement.id };
  });
  const step = shown.width * 3 / 1010;  // CSS pixels a virtual pixel
  assert.ok(Math.abs(step - Math.round(step)) < 1e-6 && step >= 1, JSON.stringify(shown));
  assert.ok(320 * step <= shown.screen[0] && 176 * step <= shown.screen[1], JSON.stringify(shown));
  assert.ok(320 * (step + 1) > shown.screen[0] || 176 * (step + 1) > shown.screen[1], 'the largest step');
  assert.equal(shown.focus, 'canvas');
  await page.evaluate(() => document.exitFullscreen());
  assert.deepEqual(problems, []);
  await page.close();
});

test('the lines of keys fit at 800 x 600 and name every key; a notice never moves the game', async () => {
  const { page, problems } = await openPage(browser, server.url);
  await page.setViewport({ width: 800, height: 600 });
  await waitForPicture(page, 'the intro', showsIntro);
  const lines = await page.$$eval('#controls p:not([hidden])', (all) => all.map((p) => ({
    text: p.innerText, height: p.getBoundingClientRect().height,
    lineHeight: parseFloat(getComputedStyle(p).lineHeight), fits: p.scrollWidth <= p.clientWidth,
  })));
  for (const line of lines) {
    assert.ok(line.height <= line.lineHeight * 1.5, `wraps: ${line.text}`);
    assert.ok(line.fits, `too wide: ${line.text}`);
  }
  const text = lines.map((l) => l.text).join(' ');
  for (const words of [/Space leaves the intro/, /Return pauses/, /F9 sound/, /F8 calm flashes/, /Ctrl casts/,
    /R restarts/, /Escape goes back/, /Page Up/, /F1 all keys/])
    assert.match(text, words);
  await shoot(page, 'intro_800x600');
  const before = await rectOf(page, '#canvas');
  // A file that is no save: the page says so.
  const scratch = mkdtempSync(join(tmpdir(), 'tavrin-notice-'));
  const file = join(scratch, 'not_a_save');
  writeFileSync(file, 'no save\n');
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#import')]);
  await chooser.accept([file]);
  await page.waitForFunction(() => !document.getElementById('notice').hidden, { timeout: 10000 });
  rmSync(scratch, { recursive: true, force: true });
  assert.deepEqual(await rectOf(page, '#canvas'), before);
  await shoot(page, 'import_notice_800x600');
  assert.deepEqual(problems, []);
  await page.close();
});

test('at 1280 x 800 the game is shown at its own size with the lines under it', async () => {
  const { page, problems } = await openPage(browser, server.url);
  await page.setViewport({ width: 1280, height: 800 });
  await waitForPicture(page, 'the intro', showsIntro);
  const canvas = await rectOf(page, '#canvas');
  assert.deepEqual([canvas.width, canvas.height], [1010, 578]);
  const progress = await rectOf(page, '#progress');
  assert.ok(progress.bottom <= 800 && progress.top >= canvas.bottom);
  await shoot(page, 'intro_1280x800');
  assert.deepEqual(problems, []);
  await page.close();
});
