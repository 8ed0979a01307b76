// The reader web app in a real browser, on staging folders made for the
// purpose: every behaviour a magazine reader sees, from the cover to zoom.
//
//   node reader.test.mjs [--out <screenshot folder>]
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  checkSetup, commandLine, Site, browser, closeBrowser, openReader, PORTRAIT, LANDSCAPE,
  start, goTo, waitForPage, waitDrawn, shownPage, idle, toast, hideToast, sheetBox, calls, played,
  swipe, doubleTap, pinch, canvasPixel, near, tool,
} from './lib/harness.mjs';
import { freshFolder, launchWithProfile, keepLocal } from './lib/browser.mjs';
import {
  makeStaging, mainMagazine, rtlMagazine, coverXml, RTL_STRINGS, PDF_RED_BOX,
} from './make_fixture.mjs';

checkSetup();
const { out } = commandLine();
const work = freshFolder('reader-fixtures-');
let site;     // left to right, cover, PDF pages, English texts
let rtl;      // right to left, no cover, own texts, banner strip, no PDF

before(async () => {
  const b = await browser();
  await makeStaging(path.join(work, 'main'), mainMagazine(), { browser: b });
  await makeStaging(path.join(work, 'rtl'), rtlMagazine(), { browser: b });
  site = await Site.start(path.join(work, 'main'));
  rtl = await Site.start(path.join(work, 'rtl'));
});

after(async () => {
  await site?.stop();
  await rtl?.stop();
  await closeBrowser();
  fs.rmSync(work, { recursive: true, force: true });
  console.log(`# screenshots in ${out}`);
});

const mainCover = (changes) => coverXml({ ...mainMagazine().cover, ...changes }, {});

describe('start-up and cover', () => {
  test('splash shows load.png until the magazine is read; the title is the application name', async () => {
    let release;
    const held = new Promise((r) => { release = r; });
    const context = await (await browser()).newContext({ viewport: PORTRAIT });
    await context.route(`${site.origin}/assets/images.xml`, async (route) => { await held; await route.continue(); });
    const r = await openReader(site, { context, wait: false });
    await r.page.waitForFunction(() => document.querySelector('#splash img').naturalWidth > 0);
    assert.ok(await r.page.isVisible('#splash'));
    assert.match(await r.page.getAttribute('#splash img', 'src'), /\.\.\/drawable\/load\.png$/);
    assert.equal(await r.page.evaluate(() => document.querySelector('#splash img').currentSrc), `${site.origin}/res/drawable/load.png`);
    release();
    await r.page.waitForFunction(() => document.body.dataset.ready === '1');
    assert.ok(await r.page.isHidden('#splash'));
    assert.equal(await r.page.title(), 'Spring Journal');
    await r.close();
    await context.close();
  });

  test('cover picture shows with Start and the Home/Author/Blog/Contact strip', async () => {
    const r = await openReader(site);
    assert.equal(await r.page.evaluate(() => document.getElementById('cover-image').naturalWidth), 600);
    assert.equal(await r.page.textContent('#btn-start'), 'Start');
    const strip = await r.page.$$eval('#cover-strip button:not([hidden])', (bs) => bs.map((b) => b.textContent));
    assert.deepEqual(strip, ['Home', 'Author', 'Blog', 'Contact']);
    await r.page.screenshot({ path: path.join(out, 'cover.png') });
    await r.page.click('#btn-start');
    await waitForPage(r.page, 0);
    await r.close();
  });

  const stripCases = [
    { showAuthor: true, showBlog: false, showContact: false, want: ['Home', 'Author'] },
    { showAuthor: false, showBlog: true, showContact: true, want: ['Home', 'Blog', 'Contact'] },
    { showAuthor: false, showBlog: false, showContact: false, want: ['Home'] },
  ];
  for (const c of stripCases) {
    test(`the strip follows the configuration: ${c.want.join(', ')}`, async () => {
      const r = await openReader(site, { files: { 'cover.xml': mainCover(c) } });
      assert.deepEqual(await r.page.$$eval('#cover-strip button:not([hidden])', (bs) => bs.map((b) => b.textContent)), c.want);
      await r.close();
    });
  }

  test('without a cover the first page opens at once and Home is not offered', async () => {
    const r = await openReader(site, { files: { 'cover.xml': mainCover({ addCover: false }) } });
    await waitDrawn(r.page, 0);
    assert.ok(await r.page.isHidden('#cover-screen'));
    assert.ok(await r.page.isHidden('#btn-home'));
    await r.close();
  });

  test('a magazine without cover.xml opens its pages with the English texts', async () => {
    const r = await openReader(site, { files: { 'cover.xml': null } });
    await waitDrawn(r.page, 0);
    assert.equal(await r.page.textContent('#btn-bookmarks'), 'Bookmark');
    await r.close();
  });

  for (const [what, body] of [['missing', null], ['not well-formed', '<images><image></images>']]) {
    test(`a ${what} images.xml shows the error text instead of hanging`, async () => {
      const r = await openReader(site, { files: { 'images.xml': body }, wait: false });
      await r.page.waitForFunction(() => document.body.dataset.ready === 'error');
      assert.equal(await r.page.textContent('#splash .fatal'), 'Error');
      await r.close();
    });
  }
});

describe('author, blog and contact screens', () => {
  test('author screen: name, website opening outside, description lines, custom properties', async () => {
    const r = await openReader(site);
    await r.page.click('#btn-author');
    assert.equal(await r.page.textContent('#info-title'), 'Author');
    assert.equal(await r.page.textContent('.author-name'), 'Ada Example');
    const labels = await r.page.$$eval('#info-body dt', (d) => d.map((x) => x.textContent));
    assert.deepEqual(labels, ['Author', 'Website', 'Description', 'Issue', 'Editor']);
    const description = await r.page.$eval('.author-description', (d) => ({ breaks: d.querySelectorAll('br').length, bold: d.querySelectorAll('b').length, text: d.innerText }));
    assert.deepEqual(description, { breaks: 2, bold: 0, text: 'First line\nSecond line\nA <b>bold</b> claim' });
    assert.deepEqual(await r.page.$$eval('.custom-value', (d) => d.map((x) => x.textContent)), ['7', 'Bea Sample']);
    await r.page.click('.author-website a');
    assert.deepEqual(await calls(r.page), [['openUrl', 'http://www.example.com/ada']]);
    await r.page.click('#btn-info-return');
    assert.ok(await r.page.isHidden('#info-screen'));
    assert.ok(await r.page.isVisible('#btn-start'));
    await r.close();
  });

  const cases = [
    { button: '#btn-blog', title: 'Blog', field: '.blog-url', text: 'blog.example.com/spring', call: ['openUrl', 'http://blog.example.com/spring'] },
    { button: '#btn-contact', title: 'Contact', field: '.contact-email', text: 'editor@example.com', call: ['openMail', 'editor@example.com'] },
  ];
  for (const c of cases) {
    test(`${c.title} screen shows its address and hands it to the app`, async () => {
      const r = await openReader(site);
      await r.page.click(c.button);
      assert.equal(await r.page.textContent('#info-title'), c.title);
      assert.equal(await r.page.textContent(c.field), c.text);
      await r.page.click(`${c.field} a`);
      assert.deepEqual(await calls(r.page), [c.call]);
      await r.page.click('#btn-cover-home');
      assert.ok(await r.page.isHidden('#info-screen'));
      await r.close();
    });
  }

  test('without the app bridge a web address opens in a new browser window', async () => {
    const r = await openReader(site, { bridge: false });
    const asked = [];
    await r.context.route('http://www.example.com/**', (route) => {
      asked.push(route.request().url());
      return route.fulfill({ status: 200, contentType: 'text/html', body: '<title>outside</title>' });
    });
    await r.page.click('#btn-author');
    const [popup] = await Promise.all([r.context.waitForEvent('page'), r.page.click('.author-website a')]);
    await popup.waitForLoadState('domcontentloaded');
    assert.equal(popup.url(), 'http://www.example.com/ada');
    assert.deepEqual(asked, ['http://www.example.com/ada']);
    assert.equal(await r.page.evaluate(() => location.pathname), '/res/raw/reader.html', 'the reader stays where it is');
    await r.close();
  });
});

describe('turning pages', () => {
  test('portrait shows one page at a time in the order of images.xml', async () => {
    const r = await openReader(site);
    await start(r.page);
    await r.page.waitForFunction(() => document.body.dataset.navigation === 'read');
    const xml = site.readAsset('images.xml');
    const sources = [...xml.matchAll(/imageSource="([^"]+)" thumbnailSource/g)].map((m) => m[1]);
    for (let i = 0; i < sources.length; i++) {
      assert.deepEqual(await shownPage(r.page), [i]);
      const src = await r.page.evaluate((i) => {
        const el = document.querySelector(`.view.current .sheet[data-page="${i}"] .page-content`);
        return el.tagName === 'IMG' ? el.getAttribute('src') : 'canvas';
      }, i);
      if (!sources[i].endsWith('.pdf')) assert.ok(src.endsWith('/assets/' + sources[i]), `${src} for page ${i}`);
      // The PDF's printed labels "A-1", "A-2" stand before the position.
      const counter = `${i + 1} / ${sources.length}`;
      assert.equal(await r.page.textContent('#page-number'), i === 2 || i === 3 ? `A-${i - 1} (${counter})` : counter);
      await r.page.keyboard.press('ArrowRight');
    }
    await r.close();
  });

  test('landscape shows the front page alone, then facing pages meeting at the spine', async () => {
    const r = await openReader(site, { viewport: LANDSCAPE });
    await start(r.page);
    await waitDrawn(r.page, 0);
    const cover = await sheetBox(r.page, 0);
    near(cover.x + cover.width / 2, LANDSCAPE.width / 2, 1, 'front page centred');
    await r.page.keyboard.press('ArrowRight');
    await waitForPage(r.page, 1);
    assert.deepEqual(await shownPage(r.page), [1, 2]);
    await waitDrawn(r.page, 1);
    const left = await sheetBox(r.page, 1), right = await sheetBox(r.page, 2);
    near(left.x + left.width, LANDSCAPE.width / 2, 1, 'left page ends at the spine');
    near(right.x, LANDSCAPE.width / 2, 1, 'right page starts at the spine');
    await r.page.waitForFunction(() => document.body.dataset.navigation === 'read');
    assert.equal(await r.page.textContent('#page-number'), '2-A-1 (2-3 / 10)', 'page 3 is the PDF page printed as A-1');
    await r.page.keyboard.press('ArrowRight');
    assert.deepEqual(await shownPage(r.page), [3, 4]);
    await r.close();
  });

  test('turning the device keeps the page being read', async () => {
    const r = await openReader(site);
    await start(r.page);
    await goTo(r.page, 6);
    await r.page.setViewportSize(LANDSCAPE);
    await r.page.waitForFunction(() => window.VellumetReader.currentPages().length === 2);
    assert.deepEqual(await shownPage(r.page), [5, 6]);
    await r.page.setViewportSize(PORTRAIT);
    await r.page.waitForFunction(() => window.VellumetReader.currentPages().length === 1);
    assert.deepEqual(await shownPage(r.page), [6], 'back to the page asked for, not the left one of the pair');
    await r.page.setViewportSize(LANDSCAPE);
    await r.page.waitForFunction(() => window.VellumetReader.currentPages().length === 2);
    await r.page.keyboard.press('ArrowRight');
    await waitForPage(r.page, 7);
    await waitDrawn(r.page, 8);
    const right = await sheetBox(r.page, 8);
    await r.page.mouse.click(right.x + right.width / 2, right.y + right.height / 2);
    await r.page.setViewportSize(PORTRAIT);
    await r.page.waitForFunction(() => window.VellumetReader.currentPages().length === 1);
    assert.deepEqual(await shownPage(r.page), [8], 'the facing page last touched');
    await r.close();
  });

  const ways = [
    { how: 'swipe to the left', forward: true, act: (p) => swipe(p, 450, 150, 450) },
    { how: 'swipe to the right', forward: false, act: (p) => swipe(p, 150, 450, 450) },
    { how: 'tap on the right edge', forward: true, act: (p) => p.mouse.click(PORTRAIT.width - 20, 450) },
    { how: 'tap on the left edge', forward: false, act: (p) => p.mouse.click(20, 450) },
    { how: 'ArrowRight', forward: true, act: (p) => p.keyboard.press('ArrowRight') },
    { how: 'ArrowLeft', forward: false, act: (p) => p.keyboard.press('ArrowLeft') },
    { how: 'PageDown', forward: true, act: (p) => p.keyboard.press('PageDown') },
    { how: 'PageUp', forward: false, act: (p) => p.keyboard.press('PageUp') },
  ];
  for (const w of ways) {
    test(`${w.how} turns ${w.forward ? 'forward' : 'back'}`, async () => {
      const r = await openReader(site);
      await start(r.page);
      await goTo(r.page, 5);
      await w.act(r.page);
      await waitForPage(r.page, w.forward ? 6 : 4);
      await r.close();
    });
  }

  test('a turn is animated and plays the flip sound', async () => {
    const r = await openReader(site);
    await start(r.page);
    // Noted by the page itself the moment the turn starts, however busy the
    // machine is.
    await r.page.evaluate(() => {
      const book = document.getElementById('book');
      new MutationObserver(() => {
        if (book.dataset.turning && !window.__turn) {
          window.__turn = document.querySelector('.view.turning .sheet').getAnimations().map((a) => a.playState);
        }
      }).observe(book, { attributes: true });
    });
    await r.page.keyboard.press('ArrowRight');
    await r.page.waitForFunction(() => window.__turn);
    assert.deepEqual(await r.page.evaluate(() => window.__turn), ['running']);
    await waitForPage(r.page, 1);
    assert.ok((await played(r.page)).some((u) => u.endsWith('/res/raw/flip.wav')));
    assert.ok(!(await r.page.evaluate(() => document.querySelector('.view.turning'))), 'the turned page is put away');
    await r.close();
  });

  test('no flip sound when the magazine does not want it', async () => {
    const r = await openReader(site, { files: { 'cover.xml': mainCover({ needAudio: false }) } });
    await start(r.page);
    await r.page.keyboard.press('ArrowRight');
    await waitForPage(r.page, 1);
    assert.ok(!(await played(r.page)).some((u) => u.includes('flip')));
    assert.ok(!r.requests.some((u) => u.includes('flip')));
    await r.close();
  });

  test('the first and the last page say so instead of turning', async () => {
    const r = await openReader(site);
    await start(r.page);
    await r.page.keyboard.press('ArrowLeft');
    assert.equal(await toast(r.page), 'This is the first page.');
    assert.deepEqual(await shownPage(r.page), [0]);
    await hideToast(r.page);
    await goTo(r.page, 9);
    await swipe(r.page, 450, 150, 450);
    assert.equal(await toast(r.page), 'This is the last page.');
    assert.deepEqual(await shownPage(r.page), [9]);
    await r.close();
  });

  test('page audio plays while its page shows and stops when it leaves', async () => {
    const r = await openReader(site);
    await start(r.page);
    const audio = () => r.page.evaluate(() => {
      const a = document.getElementById('page-audio');
      return { src: a.getAttribute('src') || '', paused: a.paused };
    });
    await r.page.waitForFunction(() => document.getElementById('page-audio').currentTime > 0.1);
    assert.deepEqual(await audio(), { src: `${site.origin}/assets/audio1.wav`, paused: false });
    await r.page.keyboard.press('ArrowRight');
    await waitForPage(r.page, 1);
    assert.deepEqual(await audio(), { src: '', paused: true });
    await r.page.keyboard.press('ArrowLeft');
    await waitForPage(r.page, 0);
    assert.equal((await audio()).paused, false);
    await r.page.mouse.click(300, 600);
    await r.page.waitForFunction(() => !document.body.classList.contains('bars-hidden'));
    await r.page.click('#btn-home');
    assert.equal((await audio()).paused, true, 'the cover is not the page');
    await r.close();
  });

  test('only the pages around the current one are loaded', async () => {
    const r = await openReader(site);
    await start(r.page);
    await waitDrawn(r.page, 0);
    await r.page.waitForTimeout(300);
    const pictures = () => r.requests.filter((u) => /^\/assets\/image\d+\./.test(u));
    assert.deepEqual(pictures().sort(), ['/assets/image1.png', '/assets/image2.jpg']);
    await r.page.keyboard.press('ArrowRight');
    await waitForPage(r.page, 1);
    await goTo(r.page, 8);
    const inDom = await r.page.$$eval('.sheet', (s) => s.map((x) => +x.dataset.page).sort((a, b) => a - b));
    assert.deepEqual(inDom, [7, 8, 9]);
    assert.ok(!r.requests.includes('/assets/image6.png'), 'page 6 is never fetched');
    await r.close();
  });
});

describe('page objects', () => {
  test('every object sits at its fractions of the page with its transparency', async () => {
    const r = await openReader(site);
    await start(r.page);
    for (const position of [0, 1, 2]) {
      await goTo(r.page, position);
      await waitDrawn(r.page, position);
      const sheet = await sheetBox(r.page, position);
      const objects = await r.page.$$eval(`.view.current .sheet[data-page="${position}"] .obj`, (els) => els.map((e) => {
        const b = e.getBoundingClientRect();
        return { x: b.x, y: b.y, w: b.width, h: b.height, opacity: getComputedStyle(e).opacity, type: e.dataset.type };
      }));
      const xml = site.readAsset('images.xml').split('<image ')[position + 1];
      const expected = [...xml.matchAll(/embeddedType="(\d)" left="([\d.]+)" top="([\d.]+)" width="([\d.]+)" height="([\d.]+)" transparency="(\d+)"/g)];
      assert.equal(objects.length, expected.length, `objects on page ${position}`);
      expected.forEach((m, i) => {
        const [, type, l, t, w, h, tr] = m;
        const o = objects[i];
        const what = `page ${position} object ${i}`;
        assert.equal(o.type, type, what);
        near(o.x, sheet.x + l * sheet.width, 1.5, `${what} left`);
        near(o.y, sheet.y + t * sheet.height, 1.5, `${what} top`);
        near(o.w, w * sheet.width, 1.5, `${what} width`);
        near(o.h, h * sheet.height, 1.5, `${what} height`);
        assert.equal(Number(o.opacity), tr / 100, `${what} opacity`);
      });
      if (position < 2) {
        await r.page.evaluate(() => document.body.classList.add('bars-hidden'));
        await r.page.waitForTimeout(300);
        await r.page.screenshot({ path: path.join(out, `page-objects-${position + 1}.png`) });
        await r.page.evaluate(() => document.body.classList.remove('bars-hidden'));
      }
    }
    await r.close();
  });

  test('text boxes keep typeface, size, colours and style of the editor', async () => {
    for (const viewport of [PORTRAIT, { width: 400, height: 900 }]) {
      const r = await openReader(site, { viewport });
      await start(r.page);
      await waitDrawn(r.page, 0);
      const sheet = await sheetBox(r.page, 0);
      const texts = await r.page.$$eval('.view.current .obj-text', (els) => els.map((e) => {
        const s = getComputedStyle(e);
        return { family: s.fontFamily, size: parseFloat(s.fontSize), weight: s.fontWeight, style: s.fontStyle,
          line: s.textDecorationLine, color: s.color, background: s.backgroundColor, text: e.innerText };
      }));
      // The page picture is 600 pixels wide; the editor shows a text of size
      // 12 at 24 of those pixels.
      const k = sheet.width / 600;
      const want = [
        { family: 'sans-serif', size: 24 * k, weight: '700', style: 'normal', line: 'underline', color: 'rgb(255, 0, 0)', background: 'rgb(255, 255, 0)', text: 'Spring issue\nWelcome' },
        { family: 'serif', size: 19 * k, weight: '400', style: 'italic', line: 'none', color: 'rgb(0, 0, 255)', background: 'rgba(0, 0, 0, 0)', text: 'Half visible serif' },
        { family: 'monospace', size: 16 * k, weight: '400', style: 'normal', line: 'none', color: 'rgb(0, 0, 0)', background: 'rgba(0, 0, 0, 0)', text: 'mono' },
      ];
      texts.forEach((t, i) => {
        near(t.size, want[i].size, 0.05, `font size of text ${i} at width ${viewport.width}`);
        assert.deepEqual({ ...t, size: 0 }, { ...want[i], size: 0 }, `text ${i}`);
      });
      await r.close();
    }
  });

  const taps = [
    { what: 'a link to a page jumps there', page: 0, selector: '.obj-link >> nth=0', expectPage: 4 },
    { what: 'a link to a web address opens it outside', page: 0, selector: '.obj-link >> nth=1', expectCall: ['openUrl', 'http://www.example.com/spring'] },
    { what: 'a picture with a page action jumps there', page: 1, selector: '.obj-image >> nth=0', expectPage: 0 },
    { what: 'a picture with a web action opens it outside', page: 1, selector: '.obj-image >> nth=1', expectCall: ['openUrl', 'http://www.example.com/picture'] },
    { what: 'a link rectangle of a PDF page jumps to its target', page: 2, selector: '.obj-link >> nth=0', expectPage: 3 },
    { what: 'a link to a script address is not followed', page: 5, selector: '.obj-link >> nth=0' },
    { what: 'a link to a local file is not followed', page: 5, selector: '.obj-link >> nth=1' },
    { what: 'a link to a page the magazine lacks says so', page: 4, selector: '.obj-link >> nth=0', expectToast: 'Page numbering does not exists.', expectPage: 4 },
  ];
  for (const c of taps) {
    test(c.what, async () => {
      const r = await openReader(site);
      await start(r.page);
      await goTo(r.page, c.page);
      await waitDrawn(r.page, c.page);
      await r.page.locator(`.view.current .sheet[data-page="${c.page}"]`).locator(c.selector).click();
      if (c.expectToast) assert.equal(await toast(r.page), c.expectToast);
      if (c.expectPage !== undefined) await waitForPage(r.page, c.expectPage);
      else {
        await r.page.waitForTimeout(200);
        assert.deepEqual(await shownPage(r.page), [c.page]);
      }
      assert.deepEqual(await calls(r.page), c.expectCall ? [c.expectCall] : []);
      await r.close();
    });
  }

  test('audio and video players load their files, a web address stays as it is, and stop when the page leaves', async () => {
    const r = await openReader(site);
    await start(r.page);
    await goTo(r.page, 1);
    const page1 = '.view.current .sheet[data-page="1"]';
    const media = await r.page.$$eval(`${page1} .obj-media`, (els) => els.map((e) => ({ tag: e.tagName, src: e.getAttribute('src'), controls: e.controls })));
    assert.deepEqual(media, [
      { tag: 'AUDIO', src: `${site.origin}/assets/embedded_audio2_4.wav`, controls: true },
      { tag: 'VIDEO', src: `${site.origin}/assets/embedded_video2_5.webm`, controls: true },
      { tag: 'AUDIO', src: 'https://media.example.com/talk.mp3', controls: true },
    ]);
    const loaded = await r.page.$$eval(`${page1} .obj-media`, (els) => Promise.all(els.slice(0, 2).map((m) => new Promise((resolve) => {
      if (m.readyState >= 1) { resolve(m.duration); return; }
      m.addEventListener('loadedmetadata', () => resolve(m.duration), { once: true });
      m.preload = 'metadata';
      m.load();
    }))));
    near(loaded[0], 1, 0.05, 'audio length');
    assert.ok(loaded[1] > 0.5, `video length ${loaded[1]}`);
    assert.equal(await r.page.$eval(`${page1} video`, (v) => v.videoWidth), 160);
    await r.page.$eval(`${page1} audio`, (a) => a.play());
    await r.page.keyboard.press('ArrowRight');
    await waitForPage(r.page, 2);
    assert.equal(await r.page.$eval('.sheet[data-page="1"] audio', (a) => a.paused), true);
    await r.close();
  });

  test('an animated GIF shows its frames one after another', async () => {
    const r = await openReader(site);
    await start(r.page);
    await goTo(r.page, 1);
    const gif = r.page.locator('.view.current .obj-gif');
    await r.page.waitForFunction(() => document.querySelector('.view.current .obj-gif').naturalWidth === 16);
    const shots = new Set();
    for (let i = 0; i < 6 && shots.size < 2; i++) {
      shots.add((await gif.screenshot()).toString('base64'));
      await r.page.waitForTimeout(120);
    }
    assert.equal(shots.size, 2, 'two different frames were seen');
    await r.close();
  });
});

describe('PDF pages', () => {
  test('pdf.js draws the page into the canvas, sharper when zoomed', async () => {
    const r = await openReader(site);
    await start(r.page);
    await goTo(r.page, 2);
    await waitDrawn(r.page, 2);
    const red = await canvasPixel(r.page, 2, (PDF_RED_BOX.x + PDF_RED_BOX.w / 2) / 420, 1 - (PDF_RED_BOX.y + PDF_RED_BOX.h / 2) / 595);
    assert.ok(red[0] > 200 && red[1] < 40 && red[2] < 40, `red box drawn: ${red}`);
    const corner = await canvasPixel(r.page, 2, 0.9, 0.5);
    assert.deepEqual(corner, [255, 255, 255, 255]);
    // The title "PDF page one" in black at the top left.
    const dark = await r.page.evaluate(() => {
      const c = document.querySelector('.view.current .sheet[data-page="2"] canvas');
      const d = c.getContext('2d').getImageData(0, Math.floor(c.height * 0.06), Math.floor(c.width * 0.6), Math.floor(c.height * 0.05)).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] < 80 && d[i + 1] < 80 && d[i + 2] < 80) n++;
      return n;
    });
    assert.ok(dark > 200, `text pixels: ${dark}`);
    const sheet = await sheetBox(r.page, 2);
    // The editor showed this 420-point page as a 96 dpi picture, 560 pixels
    // wide; a size-10 text stood 20 of those pixels high.
    const textSize = await r.page.$eval('.view.current .sheet[data-page="2"] .obj-text', (e) => parseFloat(getComputedStyle(e).fontSize));
    near(textSize, 20 * sheet.width / 560, 0.05, 'text size on a PDF page');
    const before = await r.page.$eval('.view.current .sheet[data-page="2"] canvas', (c) => c.width);
    near(before, sheet.width, 2, 'canvas matches the page on screen');
    await r.page.evaluate(() => document.body.classList.add('bars-hidden'));
    await r.page.waitForTimeout(300);
    await r.page.screenshot({ path: path.join(out, 'pdf-page.png') });
    await doubleTap(r.page, 300, 450);
    await r.page.waitForFunction((w) => document.querySelector('.view.current .sheet[data-page="2"] canvas').width > w * 2, before);
    await r.close();
  });
});

describe('reading tools', () => {
  test('thumbnail strip: own or default thumbnails, tap to open, current page marked', async () => {
    const r = await openReader(site);
    await start(r.page);
    await r.page.waitForSelector('#thumbs .thumb');
    const thumbs = await r.page.$$eval('#thumbs .thumb img', (imgs) => imgs.map((i) => i.getAttribute('src').replace(location.origin, '')));
    assert.equal(thumbs.length, 10);
    assert.equal(thumbs[0], '/assets/thumbnail1_large.jpg', 'the larger thumbnail where the build wrote one');
    assert.equal(thumbs[1], '/res/drawable/thumbnail.png');
    await r.page.waitForFunction(() => document.querySelector('#thumbs .thumb[data-page="9"] img').currentSrc.endsWith('/thumbnail10.png'));
    await r.page.click('#thumbs .thumb[data-page="6"]');
    await waitForPage(r.page, 6);
    assert.deepEqual(await r.page.$$eval('#thumbs .thumb.current', (t) => t.map((x) => x.dataset.page)), ['6']);
    await r.close();
  });

  test('no thumbnail strip when images.xml says so', async () => {
    const xml = site.readAsset('images.xml').replace('showThumbnail="true"', 'showThumbnail="false"');
    const r = await openReader(site, { files: { 'images.xml': xml } });
    await start(r.page);
    assert.ok(await r.page.isHidden('#thumbs'));
    assert.equal(await r.page.$$eval('.thumb', (t) => t.length), 0);
    await r.close();
  });

  test('a tap in the middle hides the bars and shows them again; turning puts them away', async () => {
    const r = await openReader(site);
    await start(r.page);
    const hidden = () => r.page.evaluate(() => document.body.classList.contains('bars-hidden'));
    await r.page.mouse.click(300, 600);
    await r.page.waitForFunction(() => document.body.classList.contains('bars-hidden'));
    await r.page.waitForTimeout(400);
    await r.page.mouse.click(300, 600);
    await r.page.waitForFunction(() => !document.body.classList.contains('bars-hidden'));
    assert.deepEqual(await shownPage(r.page), [0]);
    await r.page.keyboard.press('ArrowLeft');
    assert.equal(await hidden(), false, 'no turn at the first page, bars stay');
    await r.page.keyboard.press('ArrowRight');
    await waitForPage(r.page, 1);
    assert.equal(await hidden(), true);
    await r.close();
  });

  const numbers = [
    { typed: '4', page: 3 }, { typed: '10', page: 9 }, { typed: '1', page: 0 },
    { typed: '0' }, { typed: '11' }, { typed: '-2' }, { typed: '2.5' }, { typed: '' },
  ];
  for (const c of numbers) {
    test(`go to page "${c.typed}" ${c.page === undefined ? 'is refused' : `opens page ${c.page + 1}`}`, async () => {
      const r = await openReader(site);
      await start(r.page);
      await goTo(r.page, 5);
      await tool(r.page, '#btn-goto');
      assert.equal(await r.page.textContent('#dialog-title'), 'Input page number');
      await r.page.fill('#dialog-input', c.typed);
      await r.page.click('#dialog-ok');
      if (c.page === undefined) {
        assert.equal(await toast(r.page), 'Page numbering does not exists.');
        assert.deepEqual(await shownPage(r.page), [5]);
      } else {
        await waitForPage(r.page, c.page);
      }
      await r.close();
    });
  }

  test('bookmarks: titled, listed, kept across a restart, deleted after confirmation', async () => {
    const profile = freshFolder('reader-profile-');
    const session = async (fn) => {
      const context = await launchWithProfile(profile, { viewport: PORTRAIT });
      try {
        const r = await openReader(site, { context });
        await start(r.page);
        await fn(r.page);
        await r.close();
      } finally {
        await context.close();
      }
    };
    await session(async (page) => {
      await goTo(page, 3);
      await tool(page, '#btn-add-bookmark');
      assert.equal(await page.textContent('#dialog-title'), 'Input title');
      await page.click('#dialog-ok');
      assert.equal(await toast(page), 'Input title', 'a bookmark needs a title');
      await tool(page, '#btn-add-bookmark');
      await page.fill('#dialog-input', 'Lighthouse');
      await page.keyboard.press('Enter');
      await goTo(page, 7);
      await tool(page, '#btn-add-bookmark');
      await page.fill('#dialog-input', 'Harbour');
      await page.click('#dialog-ok');
    });
    await session(async (page) => {
      await tool(page, '#btn-bookmarks');
      assert.equal(await page.textContent('#panel-title'), 'Bookmark');
      const list = () => page.$$eval('#panel-list li', (li) => li.map((x) => [x.querySelector('.entry-main').textContent, x.querySelector('.entry-note').textContent]));
      assert.deepEqual(await list(), [['Lighthouse', '4'], ['Harbour', '8']]);
      await page.click('#panel-list li:nth-child(1) .entry');
      await waitForPage(page, 3);
      await tool(page, '#btn-bookmarks');
      await page.click('#panel-list li:nth-child(1) .entry-delete');
      assert.equal(await page.textContent('#dialog-title'), 'Do you want to delete this bookmark?');
      assert.ok(await page.isHidden('#dialog-input'));
      await page.click('#dialog-cancel');
      assert.equal((await list()).length, 2);
      await page.click('#panel-list li:nth-child(1) .entry-delete');
      await page.click('#dialog-ok');
      await page.waitForFunction(() => document.querySelectorAll('#panel-list li').length === 1);
      assert.deepEqual(await list(), [['Harbour', '8']]);
    });
    await session(async (page) => {
      await tool(page, '#btn-bookmarks');
      assert.equal(await page.$$eval('#panel-list li', (li) => li.length), 1);
    });
    fs.rmSync(profile, { recursive: true, force: true });
  });

  test('search lists every page with the words, with a snippet, and opens the page', async () => {
    const r = await openReader(site);
    await start(r.page);
    await r.page.waitForFunction(() => document.body.dataset.navigation === 'read');
    await r.page.click('#btn-search');
    await r.page.fill('#search-input', 'LIGHTHOUSE');
    await r.page.keyboard.press('Enter');
    await r.page.waitForFunction(() => document.getElementById('panel').dataset.searched === 'LIGHTHOUSE');
    const results = await r.page.$$eval('#panel-list li', (li) => li.map((x) => ({
      page: x.querySelector('.entry-main').textContent,
      mark: x.querySelector('mark').textContent,
      snippet: x.querySelector('.entry-note').textContent,
    })));
    assert.deepEqual(results, [
      { page: 'A-2', mark: 'lighthouse', snippet: 'PDF page two about the lighthouse keeper and his lamp.' },
      { page: '7', mark: 'lighthouse', snippet: 'The lighthouse at dawn, seen from the harbour wall.' },
    ]);
    await r.page.screenshot({ path: path.join(out, 'search-results.png') });
    await r.page.click('#panel-list li:nth-child(2) .entry');
    await waitForPage(r.page, 6);
    assert.ok(await r.page.isHidden('#panel'));
    await r.page.click('#btn-search');
    await r.page.fill('#search-input', 'no such words');
    await r.page.keyboard.press('Enter');
    await r.page.waitForFunction(() => document.getElementById('panel').dataset.searched === 'no such words');
    assert.equal(await r.page.$$eval('#panel-list li', (li) => li.length), 0);
    await r.close();
  });

  test('search without search.xml finds nothing and complains about nothing', async () => {
    const r = await openReader(site, { files: { 'search.xml': null } });
    await start(r.page);
    await r.page.click('#btn-search');
    await r.page.fill('#search-input', 'lighthouse');
    await r.page.keyboard.press('Enter');
    await r.page.waitForFunction(() => document.getElementById('panel').dataset.searched === 'lighthouse');
    assert.equal(await r.page.$$eval('#panel-list li', (li) => li.length), 0);
    assert.ok(await r.page.isHidden('#toast'));
    await r.close();
  });
});

describe('what the reader says when something fails', () => {
  test('a slow page says it is coming, then shows', async () => {
    let release;
    const held = new Promise((r) => { release = r; });
    const context = await (await browser()).newContext({ viewport: PORTRAIT });
    await context.route(`${site.origin}/assets/image7.png`, async (route) => { await held; await route.continue(); });
    const r = await openReader(site, { context });
    await start(r.page);
    await goTo(r.page, 6);
    await r.page.waitForSelector('.view.current .sheet[data-page="6"] .page-note.waiting');
    assert.equal(await r.page.textContent('.view.current .sheet[data-page="6"] .page-note'), 'Next page is not ready, please wait, soon to complete!');
    release();
    await waitDrawn(r.page, 6);
    assert.equal(await r.page.$('.view.current .sheet[data-page="6"] .page-note'), null);
    await r.close();
    await context.close();
  });

  const drawFailures = [
    { what: 'a page picture that is missing', page: 6, note: 'Error' },
    { what: 'a PDF page without canvas memory', page: 2, refuseCanvas: true, note: 'Bitmap size exceeds VM budget,you can close other application or reboot to free memory.' },
  ];
  for (const c of drawFailures) {
    test(`${c.what} says so on the page`, async () => {
      const context = await (await browser()).newContext({ viewport: PORTRAIT });
      await context.route(`${site.origin}/assets/image7.png`, (route) => route.fulfill({ status: 404, body: '' }));
      const r = await openReader(site, { context });
      await start(r.page);
      if (c.refuseCanvas) await r.page.evaluate(() => { HTMLCanvasElement.prototype.getContext = () => null; });
      await goTo(r.page, c.page);
      await r.page.waitForSelector(`.view.current .sheet[data-page="${c.page}"][data-state="error"]`);
      assert.equal(await r.page.textContent(`.view.current .sheet[data-page="${c.page}"] .page-note`), c.note);
      await r.close();
      await context.close();
    });
  }

  test('a bookmark the device cannot keep says so', async () => {
    const r = await openReader(site);
    await start(r.page);
    await r.page.evaluate(() => {
      Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
    });
    await tool(r.page, '#btn-add-bookmark');
    await r.page.fill('#dialog-input', 'Kept?');
    await r.page.click('#dialog-ok');
    assert.equal(await toast(r.page), 'Your SD card is not exists or can not be writen.');
    await r.close();
  });
});

describe('zoom', () => {
  test('double tap zooms in where tapped and out again; turning waits while zoomed', async () => {
    const r = await openReader(site);
    await start(r.page);
    await goTo(r.page, 5);
    await doubleTap(r.page, 300, 450);
    await r.page.waitForFunction(() => document.getElementById('book').dataset.zoomed === '1');
    const scale = await r.page.$eval('.view.current .zoom', (z) => new DOMMatrix(getComputedStyle(z).transform).a);
    near(scale, 2.5, 0.01, 'zoom factor');
    await r.page.keyboard.press('ArrowRight');
    await swipe(r.page, 450, 150, 450);
    await r.page.mouse.click(PORTRAIT.width - 20, 450);
    await r.page.waitForTimeout(500);
    assert.deepEqual(await shownPage(r.page), [5], 'no turn while zoomed');
    const moved = await r.page.$eval('.view.current .zoom', (z) => new DOMMatrix(getComputedStyle(z).transform).e);
    assert.ok(moved < -300, `the swipe panned the page instead: ${moved}`);
    await doubleTap(r.page, 300, 450);
    await r.page.waitForFunction(() => !document.getElementById('book').dataset.zoomed);
    await r.page.keyboard.press('ArrowRight');
    await waitForPage(r.page, 6);
    await r.close();
  });

  test('two fingers pinch the page larger; letting go below full size springs back', async () => {
    const r = await openReader(site);
    await start(r.page);
    await waitDrawn(r.page, 0);
    await pinch(r.page, 300, 450, 50, 150);
    await r.page.waitForFunction(() => document.getElementById('book').dataset.zoomed === '1');
    const scale = await r.page.$eval('.view.current .zoom', (z) => new DOMMatrix(getComputedStyle(z).transform).a);
    near(scale, 3, 0.1, 'pinch factor');
    await pinch(r.page, 300, 450, 150, 20);
    await r.page.waitForFunction(() => !document.getElementById('book').dataset.zoomed);
    await r.close();
  });
});

describe('right-to-left magazine with its own texts and the banner', () => {
  const ways = [
    { how: 'ArrowLeft', act: (p) => p.keyboard.press('ArrowLeft') },
    { how: 'a swipe to the right', act: (p) => swipe(p, 150, 450, 400) },
    { how: 'a tap on the left edge', act: (p) => p.mouse.click(20, 400) },
  ];
  for (const w of ways) {
    test(`${w.how} turns forward`, async () => {
      const r = await openReader(rtl);
      await waitDrawn(r.page, 0);
      await w.act(r.page);
      await waitForPage(r.page, 1);
      await r.page.keyboard.press('ArrowRight');
      await waitForPage(r.page, 0);
      await r.close();
    });
  }

  test('facing pages and thumbnails run from right to left', async () => {
    const r = await openReader(rtl, { viewport: LANDSCAPE });
    await r.page.keyboard.press('ArrowLeft');
    await waitForPage(r.page, 1);
    await waitDrawn(r.page, 1);
    const first = await sheetBox(r.page, 1), second = await sheetBox(r.page, 2);
    near(first.x, LANDSCAPE.width / 2, 1, 'page 2 on the right of the spine');
    near(second.x + second.width, LANDSCAPE.width / 2, 1, 'page 3 on the left of the spine');
    await r.page.waitForSelector('#thumbs .thumb');
    const xs = await r.page.$$eval('#thumbs .thumb', (t) => t.map((x) => x.getBoundingClientRect().x));
    assert.ok(xs.every((x, i) => i === 0 || x < xs[i - 1]), `thumbnails right to left: ${xs}`);
    await r.close();
  });

  test("the magazine's own interface texts replace the English ones, empty ones keep English", async () => {
    const r = await openReader(rtl);
    const texts = await r.page.evaluate(() => ({
      bookmark: document.getElementById('btn-bookmarks').textContent,
      add: document.getElementById('btn-add-bookmark').textContent,
      goto: document.getElementById('btn-goto').textContent,
      home: document.getElementById('btn-home').hidden,
    }));
    assert.deepEqual(texts, { bookmark: RTL_STRINGS.bookmark, add: RTL_STRINGS.addbookmark, goto: RTL_STRINGS.inputnumber, home: true });
    assert.equal(await r.page.getAttribute('#btn-home', 'aria-label'), RTL_STRINGS.cover);
    await r.page.keyboard.press('ArrowRight');
    assert.equal(await toast(r.page), RTL_STRINGS.firstpage);
    await tool(r.page, '#btn-goto');
    assert.equal(await r.page.textContent('#dialog-title'), RTL_STRINGS.inputnumber);
    assert.equal(await r.page.textContent('#dialog-ok'), RTL_STRINGS.ok);
    assert.equal(await r.page.textContent('#dialog-cancel'), 'Cancel');
    await r.page.fill('#dialog-input', '99');
    await r.page.click('#dialog-ok');
    assert.equal(await toast(r.page), RTL_STRINGS.nonumber);
    await r.close();
  });

  test('the advertising reader keeps a banner strip for the publisher id below the pages', async () => {
    const r = await openReader(rtl);
    const banner = await r.page.locator('#banner').boundingBox();
    assert.deepEqual(banner, { x: 0, y: PORTRAIT.height - 50, width: PORTRAIT.width, height: 50 });
    assert.equal(await r.page.getAttribute('#banner', 'data-publish-id'), 'pub-1234567890');
    const book = await r.page.locator('#book').boundingBox();
    assert.equal(book.y + book.height, banner.y);
    await r.close();
    const plain = await openReader(site);
    assert.ok(await plain.page.isHidden('#banner'));
    await plain.close();
  });

  // The worker is started before the page list is read; in a magazine
  // without pdf.js that one request fails and nothing more is asked for.
  test('a magazine without PDF pages never loads pdf.js', async () => {
    const r = await openReader(rtl);
    for (let i = 1; i < 6; i++) {
      await r.page.keyboard.press('ArrowLeft');
      await waitForPage(r.page, i);
    }
    assert.ok(!fs.existsSync(path.join(rtl.folder, 'assets', 'pdfjs')));
    assert.deepEqual(r.requests.filter((u) => u.startsWith('/assets/pdfjs/')), ['/assets/pdfjs/pdf.worker.min.js']);
    assert.equal(await r.page.evaluate(() => typeof window.pdfjsLib), 'undefined');
    await r.close();
  });
});

describe('app integration', () => {
  const locks = [
    { lock: true, type: 1, viewport: PORTRAIT, call: 'landscape', perView: 2 },
    { lock: true, type: 0, viewport: LANDSCAPE, call: 'portrait', perView: 1 },
    { lock: false, type: 1, viewport: PORTRAIT, call: null, perView: 1 },
  ];
  for (const c of locks) {
    test(`orientation ${c.lock ? `locked to ${c.call}` : 'free'} is passed to the app and sets the layout`, async () => {
      const r = await openReader(site, { viewport: c.viewport, files: { 'cover.xml': mainCover({ lockOrientation: c.lock, orientationType: c.type, addCover: false }) } });
      assert.deepEqual(await calls(r.page), c.call ? [['setOrientation', c.call]] : []);
      await r.page.keyboard.press('ArrowRight');
      await waitForPage(r.page, 1);
      assert.equal((await shownPage(r.page)).length, c.perView);
      await r.close();
    });
  }

  test("the back button closes what is open, unzooms, returns to the cover, then lets the app close", async () => {
    const r = await openReader(site);
    const back = () => r.page.evaluate(() => window.VellumetReader.back());
    await r.page.click('#btn-author');
    assert.equal(await back(), true);
    assert.ok(await r.page.isHidden('#info-screen'));
    await start(r.page);
    await tool(r.page, '#btn-goto');
    assert.equal(await back(), true);
    assert.ok(await r.page.isHidden('#dialog'));
    await doubleTap(r.page, 300, 450);
    await r.page.waitForFunction(() => document.getElementById('book').dataset.zoomed === '1');
    assert.equal(await back(), true);
    assert.ok(!(await r.page.$eval('#book', (b) => b.dataset.zoomed)));
    assert.equal(await back(), true);
    assert.ok(await r.page.isVisible('#btn-start'));
    assert.equal(await back(), false);
    await r.close();
  });
});
