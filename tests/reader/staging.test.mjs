// The reader on a staging folder that may come from anywhere, such as the
// unpacked package of a real build: the first page shows, a PDF page is
// drawn, and the search finds a page by its own words.
//
//   node staging.test.mjs --staging <folder> [--out <screenshot folder>]
//   node staging.test.mjs --url <reader address> [--out <screenshot folder>]
// Without either it makes a sample folder of its own.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { checkSetup, commandLine, Site, browser, closeBrowser, openReader, start, goTo, waitDrawn } from './lib/harness.mjs';
import { freshFolder } from './lib/browser.mjs';
import { makeStaging, mainMagazine } from './make_fixture.mjs';

checkSetup();
const { out, staging, url } = commandLine();
let site, own;
let facts;   // what the folder's own files say

before(async () => {
  if (url) {
    site = Site.remote(url);
  } else {
    let folder = staging;
    if (!folder) {
      own = freshFolder('reader-staging-');
      folder = await makeStaging(path.join(own, 'sample'), mainMagazine(), { browser: await browser() });
    }
    for (const need of ['res/raw/reader.html', 'assets/images.xml']) {
      assert.ok(fs.existsSync(path.join(folder, need)), `${folder} has no ${need}: not a staging folder`);
    }
    site = await Site.start(folder);
  }
  const r = await openReader(site, { wait: false });
  facts = await r.page.evaluate(async () => {
    const read = async (name) => {
      const res = await fetch(`/assets/${name}`);
      return res.ok ? new DOMParser().parseFromString(await res.text(), 'application/xml').documentElement : null;
    };
    const images = await read('images.xml');
    const search = await read('search.xml');
    return {
      types: [...images.children].filter((e) => e.localName === 'image').map((e) => e.getAttribute('imageType')),
      texts: search ? [...search.children].filter((e) => e.localName === 'page')
        .map((e) => ({ index: Number(e.getAttribute('index')), text: e.textContent })) : null,
    };
  });
  await r.close();
});

after(async () => {
  await site?.stop();
  await closeBrowser();
  if (own) fs.rmSync(own, { recursive: true, force: true });
});

// Share of pixels that are not plain white: a drawn page has some.
async function inkOf(page, position) {
  return page.evaluate((p) => {
    const el = document.querySelector(`.view.current .sheet[data-page="${p}"] .page-content`);
    const c = document.createElement('canvas');
    c.width = 200; c.height = 200;
    const g = c.getContext('2d');
    g.fillStyle = '#fff';
    g.fillRect(0, 0, 200, 200);
    g.drawImage(el, 0, 0, 200, 200);
    const d = g.getImageData(0, 0, 200, 200).data;
    let ink = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] < 240 || d[i + 1] < 240 || d[i + 2] < 240) ink++;
    return ink / (200 * 200);
  }, position);
}

test('the first page shows', async () => {
  assert.ok(facts.types.length > 0, 'images.xml lists no page');
  const r = await openReader(site);
  await start(r.page);
  await waitDrawn(r.page, 0);
  assert.ok(await inkOf(r.page, 0) > 0.001, 'the first page is blank');
  await r.page.screenshot({ path: path.join(out, 'staging-first-page.png') });
  await r.close();
});

test('a PDF page is drawn', async (t) => {
  const position = facts.types.findIndex((type) => type !== '0');
  if (position < 0) { t.skip('no PDF page in this magazine'); return; }
  const r = await openReader(site);
  await start(r.page);
  await goTo(r.page, position);
  await waitDrawn(r.page, position);
  assert.equal(await r.page.$eval(`.view.current .sheet[data-page="${position}"] .page-content`, (e) => e.tagName), 'CANVAS');
  assert.ok(await inkOf(r.page, position) > 0.001, 'the PDF page is blank');
  await r.page.screenshot({ path: path.join(out, 'staging-pdf-page.png') });
  await r.close();
});

test('search finds a page by its own words', async (t) => {
  const candidate = (facts.texts || []).map((p) => ({ ...p, word: (p.text.match(/\p{L}{4,}/u) || [])[0] }))
    .find((p) => p.word);
  if (!candidate) { t.skip('no search text in this magazine'); return; }
  const r = await openReader(site);
  await start(r.page);
  await r.page.click('#btn-search');
  await r.page.fill('#search-input', candidate.word);
  await r.page.keyboard.press('Enter');
  await r.page.waitForFunction((w) => document.getElementById('panel').dataset.searched === w, candidate.word);
  // Entries name the page by its printed label where the PDF has one.
  const pages = await r.page.evaluate(() => window.VellumetReader.searchResults());
  assert.ok(pages.includes(candidate.index), `"${candidate.word}" not found on page ${candidate.index + 1}: ${pages.map((p) => p + 1)}`);
  await r.page.screenshot({ path: path.join(out, 'staging-search.png') });
  await r.close();
});
