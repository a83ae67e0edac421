// page.test.mjs -- the page played in headless Chromium: the intro, the level selection, a flat
// first level played to its exit with key events, the progress kept across a reload, exported
// and imported; the page's keys, sizes and messages. Run by scripts/test_web.sh.
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { serve } from '../../web/serve.mjs';
import {
  CANVAS_HEIGHT, CANVAS_WIDTH, LINE, RESULT_NAMES, SAVE_PATH, gameScreens, openPage, readGameFile,
  showsCentredText, sleep, startBrowser, tap, waitForPicture,
} from './game_page.mjs';

// What scripts/test_web.sh prepared: the page with a content package whose first level is a flat
// walk to the exit, that content, and the save file the desktop game wrote after the same walk.
const PAGE_DIR = process.env.TAVRIN_WEB_PAGE;
const DATA_DIR = process.env.TAVRIN_WEB_DATA;
const DESKTOP_SAVE = process.env.TAVRIN_DESKTOP_SAVE;
const SHOTS_DIR = process.env.TAVRIN_WEB_SHOTS;
const LEVEL_TIMEOUT_MS = 60000;

const { large, small, selection, levelComplete, showsIntro } = gameScreens(DATA_DIR);

function saveGrade(save) {
  const match = /<LevelProgress Progress="(\d)"/.exec(save.toString('latin1'));
  return match ? Number(match[1]) : -1;
}

async function shoot(page, name) {
  if (SHOTS_DIR)
    await page.screenshot({ path: join(SHOTS_DIR, name + '.png') });
}

let server;
let browser;
let scratch;

before(async () => {
  assert.ok(PAGE_DIR && DATA_DIR && DESKTOP_SAVE, 'run through scripts/test_web.sh');
  server = await serve(PAGE_DIR);
  browser = await startBrowser();
  scratch = mkdtempSync(join(tmpdir(), 'tavrin-web-test-'));
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (scratch)
    rmSync(scratch, { recursive: true, force: true });
});

describe('the road through the game, with progress kept', () => {
  let page;
  let problems;
  let grade = -1;

  before(async () => {
    ({ page, problems } = await openPage(browser, server.url));
  });

  after(async () => {
    await page?.close();
  });

  test('the page opens on the intro, with the keyboard on the game', async () => {
    await waitForPicture(page, 'the intro', showsIntro);
    await shoot(page, 'intro');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
    assert.equal(await page.$eval('#loading', (e) => e.hidden), true, 'the loading bar is gone');
  });

  test('Space opens the level selection on the first level, Space again starts it', async () => {
    await tap(page, ' ');
    await waitForPicture(page, 'the level selection on the first level', selection(0, 'not yet completed'));
    await shoot(page, 'level_selection');
    await tap(page, ' ');
    await waitForPicture(page, 'the first level',
      (p) => !showsCentredText(p, 21 * LINE, LINE, large, 'press spacebar to play'));
  });

  test('the flat first level, walked to its exit with the arrow key, is graded and saved', async () => {
    await shoot(page, 'playing');
    await page.keyboard.down('ArrowRight');
    let save = null;
    for (const end = Date.now() + LEVEL_TIMEOUT_MS; !save && Date.now() < end; await sleep(100))
      save = await readGameFile(page, SAVE_PATH);
    await page.keyboard.up('ArrowRight');
    assert.ok(save, 'the level was not finished in time (no save file)');
    grade = saveGrade(save);
    assert.ok(grade >= 0, `the save file: ${save}`);
    await waitForPicture(page, 'the level complete screen with the saved grade', levelComplete(grade));
    await shoot(page, 'level_complete');
    // The crash-safe save leaves nothing but the save file and the records in its folder.
    const files = await page.evaluate(() =>
      window.Module.FS.readdir('/home/web_user/Documents/Zeru game is Tavrin').filter((f) => f[0] !== '.'));
    assert.deepEqual(files.sort(), ['records', 'slot1']);
  });

  test('after a reload the level selection shows the first level completed', async () => {
    await page.reload({ waitUntil: 'load' });
    await waitForPicture(page, 'the intro again', showsIntro);
    await tap(page, ' ');
    // The selection opens on the first level not yet completed.
    await waitForPicture(page, 'the selection on the second level', selection(1, 'not yet completed'));
    await tap(page, 'ArrowLeft');
    await waitForPicture(page, 'the first level completed', selection(0, RESULT_NAMES[grade]));
  });

  test('Export progress downloads the very bytes the desktop game saves', async () => {
    const downloads = join(scratch, 'downloads');
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.click('#export');
    let files = [];
    for (const end = Date.now() + 10000; Date.now() < end; await sleep(100)) {
      try {
        files = readdirSync(downloads).filter((f) => !f.endsWith('.crdownload'));
      } catch {
        files = [];
      }
      if (files.length)
        break;
    }
    assert.deepEqual(files, ['slot1']);
    assert.deepEqual(readFileSync(join(downloads, 'slot1')), readFileSync(DESKTOP_SAVE));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'the keys go back to the game');
  });

  test('a file that is no save is refused by Import progress, and the progress stays', async () => {
    const before = await readGameFile(page, SAVE_PATH);
    const cases = [
      ['empty', ''],
      ['not XML', 'these are not the saves you are looking for\n'],
      ['another root', '<TavrinSettings>\n</TavrinSettings>\n'],
      ['a level result out of range',
        '<TavrinSavegame>\n<QuestProgress QuestId="test" CompletedLevelsCount="1">\n' +
        '<LevelProgress Progress="3" ThiefBadge="0" />\n</QuestProgress>\n</TavrinSavegame>\n'],
    ];
    for (const [name, text] of cases) {
      const file = join(scratch, name.replace(/ /g, '_') + '.slot1');
      writeFileSync(file, text);
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#import')]);
      await chooser.accept([file]);
      await page.waitForFunction(() => /Not imported/.test(document.getElementById('notice').textContent),
        { timeout: 10000 });
      const notice = await page.$eval('#notice', (e) => e.textContent);
      assert.match(notice, /is not a Tavrin save file.*progress is unchanged/, name);
      assert.deepEqual(await readGameFile(page, SAVE_PATH), before, name);
      await page.evaluate(() => { document.getElementById('notice').textContent = ''; });
    }
    // What is stored is unchanged too: the next visit has the same progress.
    await page.reload({ waitUntil: 'load' });
    await waitForPicture(page, 'the intro again', showsIntro);
    assert.deepEqual(await readGameFile(page, SAVE_PATH), before);
  });

  test('a save file offered to Import progress becomes the progress', async () => {
    const file = join(scratch, 'two_levels.slot1');
    writeFileSync(file, '<TavrinSavegame>\n<QuestProgress QuestId="test" CompletedLevelsCount="2">\n' +
      '<LevelProgress Progress="2" ThiefBadge="0" />\n<LevelProgress Progress="0" ThiefBadge="0" />\n' +
      '</QuestProgress>\n</TavrinSavegame>\n');
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#import')]);
    await Promise.all([page.waitForNavigation({ timeout: 20000 }), chooser.accept([file])]);
    await waitForPicture(page, 'the intro after the import', showsIntro);
    await tap(page, ' ');
    await waitForPicture(page, 'the selection on the third level', selection(2, 'not yet completed'));
    assert.deepEqual(await readGameFile(page, SAVE_PATH), readFileSync(file));
  });

  test('no console error, no uncaught exception, no request outside the page', () => {
    assert.deepEqual(problems, []);
  });
});

describe('the page around the game', () => {
  test('the game keys never scroll or act on the page', async () => {
    const { page, problems } = await openPage(browser, server.url);
    await page.setViewport({ width: 700, height: 420 });
    await page.waitForFunction(() => document.getElementById('loading').hidden, { timeout: 20000 });
    await page.evaluate(() => {
      window.keysLeftToPage = [];
      for (const type of ['keydown', 'keypress'])
        window.addEventListener(type, (event) => {
          if (!event.defaultPrevented)
            window.keysLeftToPage.push(type + ' ' + event.key);
        });
    });
    for (const key of ['ArrowDown', 'ArrowUp', 'ArrowLeft', 'ArrowRight', 'PageDown', 'PageUp', ' ',
      'Escape', 'Control', 'End', 'Home'])
      await tap(page, key, 30);
    // A character key reaches the page's keypress only to hand the game its character.
    assert.deepEqual(await page.evaluate(() => window.keysLeftToPage), ['keydown  ']);
    assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY]), [0, 0]);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('the canvas is shown at a whole factor where one fits, shrunk to fit, never blurred', async () => {
    const { page, problems } = await openPage(browser, server.url);
    const size = () => page.$eval('#canvas', (c) => {
      const r = c.getBoundingClientRect();
      return [Math.round(r.width), Math.round(r.height), getComputedStyle(c).imageRendering];
    });
    const cases = [
      [{ width: 1200, height: 750 }, [1010, 578]],
      [{ width: 2300, height: 1400 }, [2020, 1156]],
    ];
    for (const [viewport, expected] of cases) {
      await page.setViewport(viewport);
      await sleep(200);  // the resize event comes with the next frame
      const [w, h, rendering] = await size();
      assert.deepEqual([w, h], expected, JSON.stringify(viewport));
      assert.equal(rendering, 'pixelated');
    }
    // Too small for the canvas: as large as fits beside the lines under it, in proportion.
    await page.setViewport({ width: 640, height: 480 });
    await sleep(200);
    const [w, h] = await size();
    assert.ok(w <= 640 && h < 480 && w >= 600, `${w} x ${h}`);
    assert.ok(Math.abs(w / h - CANVAS_WIDTH / CANVAS_HEIGHT) < 0.01, `${w} x ${h}`);
    assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY]), [0, 0]);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('without IndexedDB the game runs, the page says progress will not be kept, saves do not count', async () => {
    const { page, problems } = await openPage(browser, server.url, {
      beforeLoad: () => Object.defineProperty(window, 'indexedDB', { get: () => undefined }),
    });
    await waitForPicture(page, 'the intro', showsIntro);
    const notice = await page.$eval('#notice', (e) => (e.hidden ? '' : e.textContent));
    assert.match(notice, /progress will not be kept/);
    await tap(page, ' ');
    await waitForPicture(page, 'the level selection', selection(0, 'not yet completed'));
    // A finished level is not saved where nothing can be kept, and the game says so.
    await tap(page, ' ');
    await page.keyboard.down('ArrowRight');
    await waitForPicture(page, 'the level complete screen saying the progress is not saved',
      (p) => showsCentredText(p, 8 * LINE, LINE, large, 'level complete') &&
        showsCentredText(p, 13 * LINE, LINE, small, 'progress not saved'), LEVEL_TIMEOUT_MS);
    await page.keyboard.up('ArrowRight');
    // The game's check that the save worked reports the failure; nothing else goes wrong.
    assert.ok(problems.some((p) => /Assertion failed: saveOk/.test(p)), problems.join('\n'));
    assert.deepEqual(problems.filter((p) => !/Assertion failed: saveOk/.test(p)), []);
    await page.close();
  });

  test('without WebGL the page says so instead of starting the game', async () => {
    const cases = [
      // A browser with WebGL switched off: the check beside the downloads says no.
      { name: 'no-webgl-browser', args: ['--disable-webgl'], beforeLoad: undefined },
      // A page whose canvases give no WebGL while the worker's check says yes: the game's own
      // window fails to open, and the page says the same.
      { name: 'no-webgl-canvas', args: [], beforeLoad: () => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
        };
      } },
    ];
    for (const { name, args, beforeLoad } of cases) {
      const own = args.length ? await startBrowser(args) : browser;
      const { page, problems } = await openPage(own, server.url, { beforeLoad });
      await page.waitForFunction(() => !document.getElementById('no-webgl').hidden, { timeout: 20000 });
      await sleep(300);
      const shown = await page.evaluate(() => ({
        loading: !document.getElementById('loading').hidden,
        drawn: !!(window.Module.ctx),
      }));
      assert.deepEqual(shown, { loading: false, drawn: false }, name);
      await shoot(page, name);
      assert.deepEqual(problems, [], name);
      await page.close();
      if (own !== browser)
        await own.close();
    }
  });
});
