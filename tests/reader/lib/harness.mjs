// What every browser test of the reader shares: the command line, a served
// staging folder, one browser, pages with a recording stand-in for the app's
// bridge, and waits on the reader's own state.
import fs from 'node:fs';
import path from 'node:path';
import assert from 'node:assert/strict';
import { serveFolder } from './server.mjs';
import { launchBrowser, keepLocal, freshFolder, REPO_ROOT, CHROMIUM } from './browser.mjs';

// Says plainly what is missing instead of letting every test fail on it.
export function checkSetup() {
  const missing = [];
  for (const pkg of ['playwright-core', 'pdfjs-dist', 'axe-core']) {
    if (!fs.existsSync(path.join(REPO_ROOT, 'node_modules', pkg, 'package.json'))) {
      missing.push(`npm package ${pkg} (run "npm ci" in ${REPO_ROOT})`);
    }
  }
  if (!fs.existsSync(CHROMIUM)) missing.push(`chromium at ${CHROMIUM} (Debian package chromium)`);
  if (missing.length) {
    console.error(`reader tests cannot run; missing:\n  ${missing.join('\n  ')}`);
    process.exit(1);
  }
}

// --out <folder> for screenshots, --staging <folder> for a ready staging
// folder (an unpacked app, for instance), --url <address> for a reader
// served elsewhere (the desktop preview); also read from the environment as
// READER_OUT, READER_STAGING and READER_URL.
export function commandLine() {
  const args = process.argv.slice(2);
  const value = (name) => {
    const i = args.indexOf(name);
    return i >= 0 ? args[i + 1] : undefined;
  };
  const out = path.resolve(value('--out') || process.env.READER_OUT || freshFolder('reader-screens-'));
  fs.mkdirSync(out, { recursive: true });
  const staging = value('--staging') || process.env.READER_STAGING;
  const url = value('--url') || process.env.READER_URL;
  return { out, staging: staging ? path.resolve(staging) : null, url: url ? new URL(url).origin : null };
}

export class Site {
  static async start(folder) {
    const site = new Site();
    site.folder = folder;
    site.server = await serveFolder(folder);
    site.origin = site.server.origin;
    return site;
  }
  // A reader someone else serves: nothing to start or stop.
  static remote(origin) {
    const site = new Site();
    site.origin = origin;
    return site;
  }
  stop() { return this.server?.close(); }
  readAsset(name) { return fs.readFileSync(path.join(this.folder, 'assets', name), 'utf8'); }
}

let sharedBrowser = null;
export async function browser() {
  if (!sharedBrowser) sharedBrowser = await launchBrowser();
  return sharedBrowser;
}
export async function closeBrowser() {
  if (sharedBrowser) await sharedBrowser.close();
  sharedBrowser = null;
}

export const PORTRAIT = { width: 600, height: 900 };
export const LANDSCAPE = { width: 1200, height: 700 };

// Stands in for the app's bridge object and notes every call, and notes what
// media the page starts.
function initScript({ bridge }) {
  window.__calls = [];
  if (bridge) {
    window.VellumetBridge = {
      openUrl: (u) => window.__calls.push(['openUrl', u]),
      openMail: (a) => window.__calls.push(['openMail', a]),
      setOrientation: (v) => window.__calls.push(['setOrientation', v]),
    };
  }
  window.__played = [];
  const play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function () {
    window.__played.push(this.currentSrc || this.src);
    return play.call(this);
  };
}

// Opens the reader in a fresh browser context. files: { 'cover.xml': text |
// null } replaces (or, with null, removes) files below assets/.
export async function openReader(site, { viewport = PORTRAIT, bridge = true, files = {}, context: given, wait = true } = {}) {
  const context = given || await (await browser()).newContext({ viewport, hasTouch: true });
  await keepLocal(context, site.origin);
  for (const [name, body] of Object.entries(files)) {
    await context.route(`${site.origin}/assets/${name}`, (route) => (body === null
      ? route.fulfill({ status: 404, body: 'not found' })
      : route.fulfill({ status: 200, contentType: 'application/xml; charset=utf-8', body })));
  }
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const requests = [];
  page.on('request', (r) => requests.push(r.url().slice(site.origin.length)));
  await page.addInitScript(initScript, { bridge });
  await page.goto(`${site.origin}/res/raw/reader.html`);
  if (wait) await page.waitForFunction(() => document.body.dataset.ready, null, { timeout: 20000 });
  return {
    page, context, errors, requests,
    async close() {
      if (!given) await context.close(); else await page.close();
      assert.deepEqual(errors, [], 'the page raised script errors');
    },
  };
}

// ---- the reader's state, as a person would see it ---------------------------

export async function idle(page) {
  await page.waitForFunction(() => !document.getElementById('book').dataset.turning);
}

export async function shownPage(page) {
  await idle(page);
  return page.evaluate(() => window.VellumetReader.currentPages());
}

export async function waitForPage(page, position) {
  await page.waitForFunction((p) => {
    const pages = window.VellumetReader.currentPages();
    return pages.includes(p) && !document.getElementById('book').dataset.turning;
  }, position);
}

export async function waitDrawn(page, position) {
  await page.waitForSelector(`.view.current .sheet[data-page="${position}"][data-state="ready"]`, { timeout: 20000 });
}

export async function start(page) {
  if (await page.isVisible('#btn-start')) await page.click('#btn-start');
  await page.waitForFunction(() => document.body.dataset.screen === 'reader');
}

export async function goTo(page, position) {
  await page.evaluate((p) => window.VellumetReader.goToPage(p), position);
  await waitForPage(page, position);
}

export async function toast(page) {
  await page.waitForSelector('#toast:not([hidden])');
  return page.textContent('#toast');
}

export async function hideToast(page) {
  await page.evaluate(() => { document.getElementById('toast').hidden = true; });
}

export async function sheetBox(page, position) {
  return page.locator(`.view.current .sheet[data-page="${position}"]`).boundingBox();
}

// A toolbar command: the ones that do not fit on the bar live in its menu.
export async function tool(page, selector) {
  if (!(await page.isVisible(selector))) await page.click('#btn-more');
  await page.click(selector);
}

export async function calls(page) { return page.evaluate(() => window.__calls); }
export async function played(page) { return page.evaluate(() => window.__played); }

export async function swipe(page, fromX, toX, y) {
  await page.mouse.move(fromX, y);
  await page.mouse.down();
  await page.mouse.move((fromX + toX) / 2, y, { steps: 4 });
  await page.mouse.move(toX, y, { steps: 4 });
  await page.mouse.up();
}

// Both taps are sent back to back, so a busy machine cannot stretch them
// into two single taps.
export async function doubleTap(page, x, y) {
  await page.mouse.dblclick(x, y);
}

// Two fingers moving apart through the browser's touch input.
export async function pinch(page, cx, cy, from, to) {
  const cdp = await page.context().newCDPSession(page);
  const points = (d) => [{ x: cx - d, y: cy, id: 1 }, { x: cx + d, y: cy, id: 2 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(from) });
  for (let i = 1; i <= 8; i++) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(from + (to - from) * i / 8) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// One finger dragged sideways through the browser's touch input, at a
// finger's pace. With hold the finger stays down until release() is called.
export async function touchDrag(page, fromX, toX, y, { hold = false, steps = 8 } = {}) {
  const cdp = await page.context().newCDPSession(page);
  const point = (x) => [{ x, y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(fromX) });
  for (let i = 1; i <= steps; i++) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(fromX + (toX - fromX) * i / steps) });
    await new Promise((r) => setTimeout(r, 16));
  }
  const release = async () => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
  };
  if (hold) return { release };
  await release();
  return null;
}

// Two taps of one finger back to back.
export async function touchDoubleTap(page, x, y) {
  const cdp = await page.context().newCDPSession(page);
  for (let i = 0; i < 2; i++) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
  await cdp.detach();
}

// Serious and critical findings of axe-core on what the page shows now, as
// "rule: element" lines.
export async function accessibilityProblems(page) {
  if (!(await page.evaluate(() => !!window.axe))) {
    await page.addScriptTag({ path: path.join(REPO_ROOT, 'node_modules', 'axe-core', 'axe.min.js') });
  }
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(' ')}`));
  });
}

// Colour of one canvas pixel, at a point given as fractions of the canvas.
export async function canvasPixel(page, position, fx, fy) {
  return page.evaluate(({ position, fx, fy }) => {
    const c = document.querySelector(`.view.current .sheet[data-page="${position}"] canvas`);
    const ctx = c.getContext('2d');
    return Array.from(ctx.getImageData(Math.floor(c.width * fx), Math.floor(c.height * fy), 1, 1).data);
  }, { position, fx, fy });
}

export function near(actual, expected, tolerance, what) {
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} is not within ${tolerance} of ${expected}`);
}
