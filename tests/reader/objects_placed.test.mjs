// The objects of an app's first page, each where the list of expected
// places says: type and box as fractions of the page picture.
//
//   node objects_placed.test.mjs --staging <folder> --expect <json> [--out <folder>]
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { checkSetup, commandLine, Site, closeBrowser, openReader, start, waitDrawn, near } from './lib/harness.mjs';

checkSetup();
const { out, staging } = commandLine();
const at = process.argv.indexOf('--expect');
assert.ok(staging && at > 0, 'usage: --staging <folder> --expect <json>');
const expected = JSON.parse(fs.readFileSync(process.argv[at + 1], 'utf8'));
let site;

before(async () => { site = await Site.start(staging); });
after(async () => {
  await site?.stop();
  await closeBrowser();
});

test('each object shows where it was placed', async () => {
  const r = await openReader(site);
  await start(r.page);
  await waitDrawn(r.page, 0);
  const placed = await r.page.evaluate(() => {
    const sheet = document.querySelector('.view.current .sheet[data-page="0"]');
    const page = sheet.querySelector('.page-content').getBoundingClientRect();
    return [...sheet.querySelectorAll('.objects .obj')].map((el) => {
      const b = el.getBoundingClientRect();
      return {
        type: Number(el.dataset.type),
        left: (b.left - page.left) / page.width,
        top: (b.top - page.top) / page.height,
        width: b.width / page.width,
        height: b.height / page.height,
      };
    });
  });
  await r.page.screenshot({ path: path.join(out, 'objects-placed.png') });
  await r.close();
  assert.deepEqual(placed.map((o) => o.type), expected.map((o) => o.type));
  expected.forEach((e, i) => {
    for (const side of ['left', 'top', 'width', 'height']) {
      near(placed[i][side], e[side], 0.01, `object ${i} (type ${e.type}) ${side}`);
    }
  });
});
