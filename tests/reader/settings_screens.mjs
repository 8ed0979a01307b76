// The reader's cover, author, blog and contact screens on a 412 x 915 phone,
// for the magazine the settings-tab screenshots show, so the two can be laid
// side by side. The cover picture is the one the settings screenshots used.
//
//   node settings_screens.mjs --out <screenshot folder> [--cover <png>]
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { checkSetup, commandLine, Site, browser, closeBrowser, openReader } from './lib/harness.mjs';
import { freshFolder } from './lib/browser.mjs';
import { makeStaging } from './make_fixture.mjs';

checkSetup();
const { out } = commandLine();
const coverArg = process.argv.indexOf('--cover');
const cover = coverArg >= 0 ? process.argv[coverArg + 1] : null;
const PHONE = { width: 412, height: 915 };
const work = freshFolder('reader-settings-');

// The same values the settings-tab screenshots set.
function magazine(strings, textDirection) {
  return {
    publishId: '',
    applicationName: 'Northern Coast',
    showThumbnail: false,
    textDirection,
    cover: {
      addCover: true, showAuthor: true, showBlog: true, showContact: true,
      lockOrientation: false, orientationType: 0, needAudio: false,
      author: 'Marta Lindqvist', website: 'https://lindqvist.example/studio',
      description: 'Twelve years of drawings from the northern coast, collected for this issue.' +
        '<br>Every page was scanned from the original sketchbooks; the colours are those of the paper, not retouched.' +
        '<br><br>Printed edition: spring, limited to three hundred copies, each numbered and signed by hand.',
      custom: [['Issue', 'No. 7'], ['Edition', 'Spring']],
      blogUrl: 'https://lindqvist.example/blog', contactEmail: 'marta@lindqvist.example',
    },
    strings,
    pages: [{ picture: 'png', number: 1, thumbnail: false }],
  };
}

const RTL = {
  start: 'התחל', cover: 'בית', author: 'מחבר', blog: 'בלוג', contact: 'צור קשר',
  website: 'אתר', description: 'תיאור', return: 'חזור',
};

const sites = {};

before(async () => {
  const b = await browser();
  for (const [name, strings, direction] of [['ltr', {}, 0], ['rtl', RTL, 1]]) {
    const dir = path.join(work, name);
    await makeStaging(dir, magazine(strings, direction), { browser: b });
    if (cover) fs.copyFileSync(cover, path.join(dir, 'assets', 'cover.png'));
    sites[name] = await Site.start(dir);
  }
});

after(async () => {
  for (const site of Object.values(sites)) await site.stop();
  await closeBrowser();
  fs.rmSync(work, { recursive: true, force: true });
});

for (const [name, prefix] of [['ltr', 'reader-settings'], ['rtl', 'reader-settings-rtl']]) {
  test(`${name}: cover and information screens at 412 x 915`, async () => {
    const r = await openReader(sites[name], { viewport: PHONE });
    await r.page.waitForFunction(() => document.getElementById('cover-image').complete);
    await r.page.screenshot({ path: path.join(out, `${prefix}-cover.png`) });
    for (const screen of ['author', 'blog', 'contact']) {
      await r.page.click(`#btn-${screen}`);
      assert.equal(await r.page.evaluate(() => document.body.dataset.screen), screen);
      await r.page.screenshot({ path: path.join(out, `${prefix}-${screen}.png`) });
    }
    await r.close();
  });
}
