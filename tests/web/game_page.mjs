// game_page.mjs -- the browser tests' view of the page: headless Chromium started on a fresh
// profile, a page with its console errors and foreign requests collected, the game's picture read
// back from a screenshot, and the checks of the texts the screens draw
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

import { decodePng } from './png.mjs';

export const VIRTUAL_WIDTH = 320;
export const VIRTUAL_HEIGHT = 176;
export const CANVAS_WIDTH = 1010;
export const CANVAS_HEIGHT = 578;
const SCALE = 3;    // the virtual screen in the canvas
const MARGIN = 25;  // the bands around it
export const LINE = 8;  // the large font's line height, which places every text line
export const BORDER = [124, 112, 218];  // the bands' colour
export const SAVE_FOLDER = '/home/web_user/Documents/Zeru game is Tavrin';
export const SAVE_PATH = SAVE_FOLDER + '/slot1';

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Debian's chromium from PATH; TAVRIN_CHROMIUM names another.
function chromiumPath() {
  if (process.env.TAVRIN_CHROMIUM)
    return process.env.TAVRIN_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// A headless Chromium of its own: WebGL through SwiftShader, nothing that reaches out to the
// network by itself, a profile folder that is removed with it.
// extraArgs: more switches (--disable-webgl, say).
export async function startBrowser(extraArgs = []) {
  const profile = mkdtempSync(join(tmpdir(), 'tavrin-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--no-default-browser-check', '--mute-audio', ...extraArgs];
  // Chromium's sandbox refuses to start as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0)
    args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: false, userDataDir: profile, args,
    defaultViewport: { width: 1200, height: 750 },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Opens a page that records what goes wrong: console errors, uncaught exceptions, and every
// request outside the page's own origin (blob: addresses of that origin are the page's own).
// A page of one's own (given, set up beforehand: a viewport with touch, say) or a new one.
export async function openPage(browser, url, { beforeLoad, page: given } = {}) {
  const page = given || await browser.newPage();
  const origin = new URL(url).origin;
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error')
      problems.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`uncaught exception: ${error.message}`));
  page.on('request', (request) => {
    const address = request.url();
    const own = address.startsWith(origin + '/') || address.startsWith('blob:' + origin + '/');
    if (!own && !address.startsWith('data:'))
      problems.push(`request outside the page's origin: ${address}`);
  });
  if (beforeLoad)
    await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(url, { waitUntil: 'load' });
  return { page, problems };
}

// The game's picture: one sample in the middle of every virtual pixel of the canvas, at whatever
// size the page shows it (a virtual pixel must cover a screenshot pixel at least).
export async function readPicture(page) {
  const box = await page.$eval('#canvas', (canvas) => {
    const r = canvas.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  const shot = decodePng(await page.screenshot({ clip: box, type: 'png' }));
  const across = shot.width / CANVAS_WIDTH, down = shot.height / CANVAS_HEIGHT;
  if (across * SCALE < 1 || down * SCALE < 1)
    throw new Error(`the canvas is shown at ${box.width} x ${box.height}, too small to read`);
  const sample = (cx, cy) => {
    const x = Math.min(shot.width - 1, Math.floor(cx * across));
    const y = Math.min(shot.height - 1, Math.floor(cy * down));
    const at = (y * shot.width + x) * 4;
    return [shot.rgba[at], shot.rgba[at + 1], shot.rgba[at + 2]];
  };
  const pixels = [];
  for (let y = 0; y < VIRTUAL_HEIGHT; y++)
    for (let x = 0; x < VIRTUAL_WIDTH; x++)
      pixels.push(sample(MARGIN + SCALE * x + 1.5, MARGIN + SCALE * y + 1.5));
  return {
    at: (x, y) => pixels[y * VIRTUAL_WIDTH + x],
    canvasAt: (x, y) => sample(x + 0.5, y + 0.5),
  };
}

// Polls the picture until check passes; throws, naming what did not show, after the timeout.
export async function waitForPicture(page, what, check, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const picture = await readPicture(page);
    if (check(picture))
      return picture;
    if (Date.now() > end)
      throw new Error(`the page did not show ${what}`);
    await sleep(100);
  }
}

// Holds a key across several frames, as a player does.
export async function tap(page, key, holdMs = 120) {
  await page.keyboard.down(key);
  await sleep(holdMs);
  await page.keyboard.up(key);
  await sleep(100);
}

// Character widths of a bitmap font as its description gives them.
export class FontWidths {
  constructor(path) {
    this.advance = new Map();
    const text = readFileSync(path, 'utf8');
    for (const letter of text.matchAll(/<letter\b[^>]*>/g)) {
      const char = /\bchar="([^"]*)"/.exec(letter[0]);
      const sizeX = /\bsizeX="(\d+)"/.exec(letter[0]);
      if (char && sizeX)
        this.advance.set(decodeEntities(char[1])[0], Number(sizeX[1]) + 1);  // glyphs one pixel apart
    }
  }

  width(text) {
    let width = 0;
    for (const c of text)
      width += this.advance.get(c) || 0;
    return width;
  }
}

function decodeEntities(text) {
  return text.replace(/&quot;/g, '"').replace(/&apos;/g, "'").replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>').replace(/&amp;/g, '&');
}

// Text is drawn bright; everything behind the texts of the selection and level complete screens
// is darkened to at most 40 %.
const isInk = ([r, g, b]) => r >= 120 && g >= 120 && b >= 120;

// Whether rows y .. y + height - 1 show text centred in that font, and nothing else bright; an
// empty text: nothing bright at all.
export function showsCentredText(picture, y, height, font, text) {
  let minX = VIRTUAL_WIDTH, maxX = -1;
  for (let row = y; row < y + height && row < VIRTUAL_HEIGHT; row++)
    for (let x = 0; x < VIRTUAL_WIDTH; x++)
      if (isInk(picture.at(x, row))) {
        minX = Math.min(minX, x);
        maxX = Math.max(maxX, x);
      }
  if (!text)
    return maxX < 0;
  const width = font.width(text);
  const left = Math.floor((VIRTUAL_WIDTH - width) / 2);
  // Leading spaces take room without ink; a glyph may leave its first columns and the one-pixel
  // gap after the last glyph blank.
  const inkLeft = left + font.width(text.slice(0, text.length - text.trimStart().length));
  return minX >= inkLeft && minX <= inkLeft + 2 && maxX <= left + width - 1 && maxX >= left + width - 3;
}

// The levels of a quest file: their titles in order.
export function questTitles(path) {
  const text = readFileSync(path, 'utf8');
  return [...text.matchAll(/<level\b[^>]*\btext="([^"]*)"/g)].map((m) => decodeEntities(m[1]));
}

export const RESULT_NAMES = ['complete', '100% treasures', '100% perfect'];

// The page's file system, read through the module the page gives the game.
export async function readGameFile(page, path) {
  const bytes = await page.evaluate((p) => {
    try {
      return Array.from(window.Module.FS.readFile(p));
    } catch (e) {
      return null;
    }
  }, path);
  return bytes && Buffer.from(bytes);
}

const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];

// The screens of the game as the tests recognise them, for the content in dataDir: the level
// selection on a level of the first quest, the level complete screen, the intro, the pause screen.
export function gameScreens(dataDir) {
  const large = new FontWidths(join(dataDir, 'fonts/8x8.fnt'));
  const small = new FontWidths(join(dataDir, 'fonts/5x5.fnt'));
  const titles = questTitles(join(dataDir, 'levels/test/quest.xml'));

  // Its counter, title and result line.
  function selection(levelIndex, result) {
    const number = String(levelIndex + 1);
    const counter = (levelIndex + 1 < 10 ? ' ' : '') + number + ' of ' + titles.length;
    return (p) => showsCentredText(p, 21 * LINE, LINE, large, 'press spacebar to play') &&
      showsCentredText(p, 1 * LINE, LINE, large, 'select a quest') &&
      showsCentredText(p, 7 * LINE, LINE, large, counter) &&
      showsCentredText(p, 9 * LINE, LINE, large, titles[levelIndex]) &&
      (result === undefined || showsCentredText(p, 11 * LINE, LINE, small, result));
  }

  function levelComplete(grade) {
    const praise = grade > 0 ? 'thou art truly tavrin' : 'try collecting all treasures';
    return (p) => showsCentredText(p, 21 * LINE, LINE, large, 'press spacebar') &&
      showsCentredText(p, 8 * LINE, LINE, large, 'level complete') &&
      (grade === undefined || showsCentredText(p, 9 * LINE, LINE, large, praise) &&
        showsCentredText(p, 11 * LINE, LINE, small, grade > 0 ? RESULT_NAMES[grade] : ''));
  }

  // The bands in their colour around the game area, and the logo in many colours at the top.
  function showsIntro(p) {
    const colours = new Set();
    for (let y = 12; y < 60; y += 2)
      for (let x = 40; x < VIRTUAL_WIDTH - 40; x += 2)
        colours.add(p.at(x, y).join(','));
    return same(p.canvasAt(3, 3), BORDER) && same(p.canvasAt(CANVAS_WIDTH - 4, CANVAS_HEIGHT - 4), BORDER) &&
      colours.size >= 12;
  }

  const paused = (p) => showsCentredText(p, 10 * LINE, LINE, large, 'paused');

  return { large, small, titles, selection, levelComplete, showsIntro, paused };
}

// Where the hero stands in the flat test level (tests/web/fixtures/flat_level01.xml): the box of
// what is drawn on its black ground between the walls, below the level's title and off the coins
// and the exit; null when nothing is. Virtual pixels.
export function heroBox(p) {
  const onPickup = (x, y) => y >= 152 && ((x >= 64 && x < 72) || (x >= 128 && x < 136) || (x >= 192 && x < 200) ||
    x >= 304);
  let box = null;
  for (let y = 80; y < 160; y++)
    for (let x = 8; x < 312; x++) {
      const [r, g, b] = p.at(x, y);
      if (r + g + b < 60 || onPickup(x, y))
        continue;
      if (!box)
        box = { left: x, right: x, top: y, bottom: y };
      box.left = Math.min(box.left, x);
      box.right = Math.max(box.right, x);
      box.top = Math.min(box.top, y);
      box.bottom = Math.max(box.bottom, y);
    }
  return box;
}
