// The reader on phones and a tablet, driven by touch: the toolbar and the
// cover fit, the page follows the finger, search hits show on the page,
// contents and overview, resume, page audio, accessibility. Screenshots of
// each screen at each size land in the --out folder.
//
//   node sizes.test.mjs [--out <screenshot folder>]
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  checkSetup, commandLine, Site, browser, closeBrowser, openReader, start, goTo, waitForPage, waitDrawn,
  shownPage, near, tool, touchDrag, touchDoubleTap, accessibilityProblems,
} from './lib/harness.mjs';
import { freshFolder, launchWithProfile } from './lib/browser.mjs';
import { makeStaging, mainMagazine, coverXml } from './make_fixture.mjs';

checkSetup();
const { out } = commandLine();
const work = freshFolder('reader-sizes-');
let site;

export const SIZES = [
  { name: '360x800', width: 360, height: 800, scale: 3, phone: true },
  { name: '412x915', width: 412, height: 915, scale: 2.625, phone: true },
  { name: '915x412', width: 915, height: 412, scale: 2.625, phone: true },
  { name: '800x1280', width: 800, height: 1280, scale: 2, phone: false },
];

before(async () => {
  await makeStaging(path.join(work, 'main'), mainMagazine(), { browser: await browser() });
  site = await Site.start(path.join(work, 'main'));
});

after(async () => {
  await site?.stop();
  await closeBrowser();
  fs.rmSync(work, { recursive: true, force: true });
  console.log(`# screenshots in ${out}`);
});

const device = (s) => ({
  viewport: { width: s.width, height: s.height }, deviceScaleFactor: s.scale, isMobile: s.phone, hasTouch: true,
});

async function open(size, options = {}) {
  const context = options.context || await (await browser()).newContext({ ...device(size), reducedMotion: options.reducedMotion });
  const r = await openReader(site, { context, files: options.files || {} });
  const close = r.close;
  r.close = async () => { await close(); if (!options.context) await context.close(); };
  return r;
}

const shot = (r, size, what) => r.page.screenshot({ path: path.join(out, `${size.name}-${what}.png`) });
const boxOf = (page, selector) => page.locator(selector).boundingBox();
const mainCover = (changes) => coverXml({ ...mainMagazine().cover, ...changes }, {});
const viewShift = (page, selector) => page.$eval(selector, (v) => new DOMMatrix(getComputedStyle(v).transform).e);

function inside(box, size, what) {
  assert.ok(box, `${what} is shown`);
  assert.ok(box.x >= -0.5 && box.y >= -0.5 && box.x + box.width <= size.width + 0.5 && box.y + box.height <= size.height + 0.5,
    `${what} lies inside the ${size.name} screen: ${JSON.stringify(box)}`);
}

describe('the toolbar fits any screen from 320 pixels wide', () => {
  for (const size of [{ name: '320x640', width: 320, height: 640, scale: 2, phone: true }, ...SIZES]) {
    test(`${size.name}: every control and the whole page number on screen`, async () => {
      const r = await open(size);
      await start(r.page);
      await goTo(r.page, 3);
      await r.page.waitForFunction(() => document.body.dataset.navigation === 'read');
      for (const id of ['#btn-home', '#page-number', '#btn-search', '#btn-more']) inside(await boxOf(r.page, id), size, id);
      const number = await r.page.$eval('#page-number', (e) => ({ text: e.textContent, fits: e.scrollWidth <= e.clientWidth }));
      // Landscape pairs page 4 with page 5.
      assert.equal(number.text, size.width > size.height ? 'A-2-5 (4-5 / 10)' : 'A-2 (4 / 10)');
      assert.ok(number.fits, `page number not cut at ${size.name}`);
      for (const id of ['#btn-home', '#btn-search', '#btn-more']) {
        const b = await boxOf(r.page, id);
        assert.ok(b.width >= 44 && b.height >= 44, `${id} is a 44-pixel target: ${b.width}x${b.height}`);
      }
      if (size.phone && size.width > size.height) {
        const bars = await r.page.evaluate(() => ['toolbar', 'thumbs'].reduce((sum, id) => {
          const e = document.getElementById(id);
          return sum + (e.offsetParent ? e.getBoundingClientRect().height : 0);
        }, 0));
        assert.ok(bars <= size.height / 6, `bars take ${bars} of ${size.height} pixels`);
      }
      await r.page.click('#btn-more');
      for (const id of ['#btn-contents', '#btn-overview', '#btn-bookmarks', '#btn-add-bookmark', '#btn-goto']) inside(await boxOf(r.page, id), size, id);
      assert.equal(await r.page.getAttribute('#btn-more', 'aria-expanded'), 'true');
      await r.page.keyboard.press('Escape');
      assert.ok(await r.page.isHidden('#more-menu'));
      await r.close();
    });
  }
});

for (const size of SIZES) {
  describe(`${size.name}${size.phone ? ' phone' : ' tablet'} with touch`, () => {
    test('the cover is shown whole, letterboxed in its own colour', async () => {
      const r = await open(size);
      const img = await boxOf(r.page, '#cover-image');
      inside(img, size, 'cover');
      const look = await r.page.evaluate(() => {
        const i = document.getElementById('cover-image');
        return { fit: getComputedStyle(i).objectFit, w: i.naturalWidth, h: i.naturalHeight,
          background: getComputedStyle(document.getElementById('cover-screen')).backgroundColor };
      });
      assert.equal(look.fit, 'contain');
      // Contained: the picture at its own proportions within the box.
      const k = Math.min(img.width / look.w, img.height / look.h);
      assert.ok(look.w * k <= size.width + 0.5 && look.h * k <= size.height + 0.5);
      // The cover picture's edge colour, 22 60 110, give or take the scaling.
      const rgb = look.background.match(/\d+/g).map(Number);
      [22, 60, 110].forEach((c, i) => near(rgb[i], c, 3, `letterbox colour ${look.background}`));
      inside(await boxOf(r.page, '#btn-start'), size, 'Start');
      await shot(r, size, 'cover');
      await r.close();
    });

    test('while the cover shows, pdf.js and the first page are fetched and drawn', async () => {
      const r = await open(size);
      await r.page.waitForSelector('.sheet[data-page="0"][data-state="ready"]', { state: 'attached' });
      await r.page.waitForFunction(() => window.pdfjsLib);
      assert.ok(await r.page.isVisible('#btn-start'), 'still on the cover');
      const t0 = Date.now();
      await r.page.touchscreen.tap(...await centre(r.page, '#btn-start'));
      await waitDrawn(r.page, 0);
      assert.ok(Date.now() - t0 < 2000);
      await r.close();
    });

    test('the page follows the finger, springs back when let go early and turns when let go late', async () => {
      const r = await open(size);
      await start(r.page);
      await waitDrawn(r.page, 0);
      const W = size.width, y = size.height / 2;
      const held = await touchDrag(r.page, W * 0.7, W * 0.58, y, { hold: true });
      near(await viewShift(r.page, '.view.current'), -W * 0.12, 3, 'current page under the finger');
      near(await viewShift(r.page, '.view[data-view="1"]'), W - W * 0.12, 3, 'next page coming in beside it');
      assert.ok(await r.page.isVisible('.view[data-view="1"]'));
      // The finger rests before it lifts; lifted within 100 ms of moving it
      // would be a flick, which turns.
      await r.page.waitForTimeout(150);
      await held.release();
      await r.page.waitForFunction(() => !document.querySelector('.view.current').getAnimations().length);
      assert.deepEqual(await shownPage(r.page), [0]);
      near(await viewShift(r.page, '.view.current'), 0, 0.5, 'sprung back');
      await touchDrag(r.page, W * 0.85, W * 0.35, y);
      await waitForPage(r.page, 1);
      assert.equal(await r.page.evaluate(() => document.querySelector('.view.current').style.transform), '');
      await r.close();
    });

    test('a turn\'s next page is ready before the animation ends', async () => {
      const r = await open(size);
      await start(r.page);
      await r.page.evaluate(() => {
        const book = document.getElementById('book');
        new MutationObserver(() => {
          if (book.dataset.turning && !window.__incoming) {
            window.__incoming = Array.from(document.querySelectorAll('.view.current .sheet')).map((s) => s.dataset.state);
          }
        }).observe(book, { attributes: true });
      });
      await waitDrawn(r.page, 0);
      await r.page.waitForFunction(() => Array.from(document.querySelectorAll('.view[data-view="1"] .sheet')).every((s) => s.dataset.state === 'ready'));
      await r.page.keyboard.press('ArrowRight');
      await r.page.waitForFunction(() => window.__incoming);
      const states = await r.page.evaluate(() => window.__incoming);
      assert.ok(states.length && states.every((s) => s === 'ready'), `incoming page states: ${states}`);
      await r.close();
    });

    test('a double tap near a side edge zooms there instead of turning twice', async () => {
      const r = await open(size);
      await start(r.page);
      await goTo(r.page, 5);
      await touchDoubleTap(r.page, size.width * 0.08, size.height * 0.5);
      await r.page.waitForFunction(() => document.getElementById('book').dataset.zoomed === '1');
      await r.page.waitForTimeout(400);
      assert.ok((await shownPage(r.page)).includes(5), 'no page turned');
      await r.close();
    });

    test('a zoomed page panned to its edge turns with the next swipe', async () => {
      const r = await open(size);
      await start(r.page);
      await goTo(r.page, 5);
      const here = await shownPage(r.page);
      await touchDoubleTap(r.page, size.width * 0.5, size.height * 0.5);
      await r.page.waitForFunction(() => document.getElementById('book').dataset.zoomed === '1');
      const W = size.width, y = size.height * 0.5;
      await touchDrag(r.page, W * 0.9, W * 0.1, y);
      await r.page.waitForTimeout(300);
      assert.deepEqual(await shownPage(r.page), here, 'the first swipe pans the page to its right edge');
      assert.equal(await r.page.$eval('#book', (b) => b.dataset.zoomed), '1');
      await touchDrag(r.page, W * 0.9, W * 0.3, y);
      await r.page.waitForFunction((h) => !window.VellumetReader.currentPages().includes(h), here[0]);
      assert.ok(!(await r.page.$eval('#book', (b) => b.dataset.zoomed)), 'the new page is not zoomed');
      await r.close();
    });

    test('with reduced motion the page changes without an animation', async () => {
      const r = await open(size, { reducedMotion: 'reduce' });
      await start(r.page);
      await r.page.evaluate(() => {
        window.__animated = false;
        const book = document.getElementById('book');
        new MutationObserver(() => { if (book.dataset.turning) window.__animated = true; }).observe(book, { attributes: true });
      });
      await r.page.keyboard.press('ArrowRight');
      await waitForPage(r.page, 1);
      await touchDrag(r.page, size.width * 0.85, size.width * 0.3, size.height / 2);
      await r.page.waitForFunction(() => !window.VellumetReader.currentPages().includes(1));
      assert.equal(await r.page.evaluate(() => window.__animated), false);
      await r.close();
    });

    test('page audio has a visible play and pause control', async () => {
      const r = await open(size);
      await start(r.page);
      const state = () => r.page.evaluate(() => ({
        paused: document.getElementById('page-audio').paused,
        pressed: document.getElementById('btn-audio').getAttribute('aria-pressed'),
        name: document.getElementById('btn-audio').getAttribute('aria-label'),
      }));
      await r.page.waitForFunction(() => !document.getElementById('page-audio').paused);
      inside(await boxOf(r.page, '#btn-audio'), size, 'audio control');
      assert.deepEqual(await state(), { paused: false, pressed: 'true', name: 'Pause page audio' });
      await r.page.touchscreen.tap(...await centre(r.page, '#btn-audio'));
      await r.page.waitForFunction(() => document.getElementById('page-audio').paused);
      assert.deepEqual(await state(), { paused: true, pressed: 'false', name: 'Play page audio' });
      await r.page.touchscreen.tap(...await centre(r.page, '#btn-audio'));
      await r.page.waitForFunction(() => !document.getElementById('page-audio').paused);
      await goTo(r.page, 5);
      assert.ok(await r.page.isHidden('#btn-audio'), 'no control on a page without audio');
      await r.close();
    });

    test('search: one entry per hit, accents and case ignored, hits marked on the PDF page, next and previous', async () => {
      const r = await open(size);
      await start(r.page);
      await r.page.waitForFunction(() => document.body.dataset.navigation === 'read');
      await r.page.click('#btn-search');
      assert.equal(await r.page.textContent('#panel-title'), 'Search');
      const search = async (words) => {
        await r.page.fill('#search-input', words);
        await r.page.keyboard.press('Enter');
        await r.page.waitForFunction((q) => document.getElementById('panel').dataset.searched === q, words);
        return r.page.$$eval('#panel-list li', (li) => li.map((x) => [x.querySelector('.entry-main').textContent, x.querySelector('mark').textContent]));
      };
      assert.deepEqual(await search('bézier'), [['5', 'Bezier'], ['5', 'BÉZIER']]);
      assert.deepEqual(await search('LIGHTHOUSE'), [['A-2', 'lighthouse'], ['7', 'lighthouse']]);
      await r.page.click('#panel-list li:nth-child(1) .entry');
      await waitForPage(r.page, 3);
      await r.page.waitForSelector('.view.current .sheet[data-page="3"] .hit.current');
      assert.equal(await r.page.textContent('#btn-hit-list'), '1 of 2');
      // The mark lies over the words in the text layer.
      const marked = await r.page.evaluate(() => {
        const sheet = document.querySelector('.view.current .sheet[data-page="3"]');
        const hit = sheet.querySelector('.hit.current').getBoundingClientRect();
        const span = Array.from(sheet.querySelectorAll('.textLayer span')).find((s) => s.textContent.includes('lighthouse'));
        const words = span.getBoundingClientRect();
        return { overlap: hit.top < words.bottom && hit.bottom > words.top && hit.left >= words.left - 1 && hit.right <= words.right + 1,
          select: getComputedStyle(span).userSelect };
      });
      assert.deepEqual(marked, { overlap: true, select: 'text' }, 'hit over the word, text selectable');
      await r.page.evaluate(() => document.body.classList.add('bars-hidden'));
      await shot(r, size, 'search-hits');
      await r.page.click('#btn-hit-next');
      await waitForPage(r.page, 6);
      assert.equal(await r.page.textContent('#btn-hit-list'), '2 of 2');
      await r.page.click('#btn-hit-next');
      await waitForPage(r.page, 3);
      assert.equal(await r.page.textContent('#btn-hit-list'), '1 of 2');
      await r.page.click('#btn-hit-prev');
      await waitForPage(r.page, 6);
      await r.page.click('#btn-hit-list');
      assert.equal(await r.page.$$eval('#panel-list li', (li) => li.length), 2, 'the list again');
      await shot(r, size, 'search');
      await r.page.click('#btn-panel-return');
      await r.page.click('#btn-hit-close');
      assert.ok(await r.page.isHidden('#hit-bar'));
      await r.close();
    });

    test('contents from the PDF outline, printed labels beside the entries', async () => {
      const r = await open(size);
      await start(r.page);
      await r.page.waitForFunction(() => document.body.dataset.navigation === 'read');
      await tool(r.page, '#btn-contents');
      assert.equal(await r.page.textContent('#panel-title'), 'Contents');
      const entries = await r.page.$$eval('#panel-list li', (li) => li.map((x) => [x.className, x.querySelector('.entry-main').textContent, x.querySelector('.entry-note').textContent]));
      assert.deepEqual(entries, [['', 'Lamps and keepers', 'A-1'], ['depth-1', 'The keeper', 'A-2']]);
      await shot(r, size, 'contents');
      await r.page.click('#panel-list li:nth-child(2) .entry');
      await waitForPage(r.page, 3);
      await r.close();
    });

    test('overview: a grid of pages named "Page N", thumbnails sharp at the screen density', async () => {
      const r = await open(size);
      await start(r.page);
      await goTo(r.page, 4);
      await r.page.waitForFunction(() => document.body.dataset.navigation === 'read');
      await tool(r.page, '#btn-overview');
      const cells = await r.page.$$eval('#panel-list .entry', (es) => es.map((e) => e.getAttribute('aria-label')));
      assert.deepEqual(cells, ['Page 1', 'Page 2', 'Page A-1', 'Page A-2', 'Page 5', 'Page 6', 'Page 7', 'Page 8', 'Page 9', 'Page 10']);
      const current = await r.page.$$eval('#panel-list .entry.current', (es) => es.map((e) => e.getAttribute('aria-label')));
      assert.ok(current.includes('Page 5'), `current: ${current}`);
      await r.page.waitForFunction(() => Array.from(document.querySelectorAll('.grid-thumb')).slice(0, 4).every((i) => i.complete && i.naturalWidth));
      const first = await r.page.$eval('.grid-thumb', (i) => ({ css: i.getBoundingClientRect().width, natural: i.naturalWidth, src: i.currentSrc }));
      assert.ok(first.src.endsWith('/assets/thumbnail1_large.jpg'));
      assert.ok(first.css * size.scale <= first.natural * 1.1, `thumbnail ${first.natural} pixels shown ${first.css} wide at ${size.scale}x`);
      await shot(r, size, 'overview');
      await r.page.click('#panel-list li:nth-child(8) .entry');
      await waitForPage(r.page, 7);
      await r.close();
    });

    test('a link of a few pixels answers a tap beside it', async () => {
      const r = await open(size);
      await start(r.page);
      await goTo(r.page, 4);
      await waitDrawn(r.page, 4);
      const link = await r.page.locator('.view.current .sheet[data-page="4"] .obj-link').nth(1).boundingBox();
      assert.ok(link.width < 20 && link.height < 20, `the link itself is small: ${link.width}x${link.height}`);
      await r.page.touchscreen.tap(link.x + link.width / 2 + 17, link.y + link.height / 2 - 17);
      await waitForPage(r.page, 1);
      await r.close();
    });

    test('no serious or critical accessibility problem on the cover, a page, search, contents and overview', async () => {
      const r = await open(size);
      const problems = {};
      problems.cover = await accessibilityProblems(r.page);
      await start(r.page);
      await goTo(r.page, 3);
      await waitDrawn(r.page, 3);
      await r.page.waitForFunction(() => document.body.dataset.navigation === 'read');
      problems.page = await accessibilityProblems(r.page);
      const alt = await r.page.$eval('.view.current .sheet[data-page="3"] canvas', (c) => c.getAttribute('aria-label'));
      assert.equal(alt, 'Page A-2. PDF page two about the lighthouse keeper and his lamp.');
      assert.equal(await r.page.getAttribute('#page-number', 'aria-live'), 'polite');
      await r.page.click('#btn-search');
      await r.page.fill('#search-input', 'lighthouse');
      await r.page.keyboard.press('Enter');
      await r.page.waitForFunction(() => document.getElementById('panel').dataset.searched === 'lighthouse');
      problems.search = await accessibilityProblems(r.page);
      await r.page.click('#btn-panel-return');
      await tool(r.page, '#btn-contents');
      problems.contents = await accessibilityProblems(r.page);
      await r.page.click('#btn-panel-return');
      await tool(r.page, '#btn-overview');
      problems.overview = await accessibilityProblems(r.page);
      assert.deepEqual(problems, { cover: [], page: [], search: [], contents: [], overview: [] });
      await r.close();
    });

    test('reopened, the reader offers to continue at the page last read', async () => {
      const profile = freshFolder('reader-profile-');
      const session = async (files, fn) => {
        const context = await launchWithProfile(profile, device(size));
        try {
          const r = await openReader(site, { context, files });
          await fn(r.page);
          await r.close();
        } finally {
          await context.close();
        }
      };
      await session({}, async (page) => {
        assert.ok(await page.isHidden('#btn-continue'), 'nothing read yet');
        await start(page);
        await goTo(page, 5);
      });
      await session({}, async (page) => {
        assert.equal(await page.textContent('#btn-continue'), 'Continue at page 6');
        await page.click('#btn-continue');
        await waitForPage(page, 5);
        await waitDrawn(page, 5);
        await page.click('#btn-home');
        await page.click('#btn-start');
        await waitForPage(page, 0);
      });
      await session({ 'cover.xml': mainCover({ addCover: false }) }, async (page) => {
        await goTo(page, 0);
        await goTo(page, 8);
      });
      await session({ 'cover.xml': mainCover({ addCover: false }) }, async (page) => {
        await waitForPage(page, 8);
      });
      fs.rmSync(profile, { recursive: true, force: true });
    });

    test('a page of the reader is shown for the screenshots', async () => {
      const r = await open(size);
      await start(r.page);
      await goTo(r.page, 2);
      await waitDrawn(r.page, 2);
      await shot(r, size, 'page');
      await r.close();
    });
  });
}

async function centre(page, selector) {
  const b = await boxOf(page, selector);
  return [b.x + b.width / 2, b.y + b.height / 2];
}
