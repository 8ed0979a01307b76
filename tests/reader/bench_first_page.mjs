#!/usr/bin/env node
// How long the reader takes from opening to the first page drawn, for a small
// and a large magazine, in headless chromium. Prints milliseconds.
//
//   node bench_first_page.mjs [--pages 500] [--runs 7] [--work <folder>]
import fs from 'node:fs';
import path from 'node:path';
import { makeStaging, bigMagazine } from './make_fixture.mjs';
import { serveFolder } from './lib/server.mjs';
import { launchBrowser, freshFolder, keepLocal } from './lib/browser.mjs';

const args = process.argv.slice(2);
const arg = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const big = parseInt(arg('--pages', '500'), 10);
const runs = parseInt(arg('--runs', '7'), 10);
const work = arg('--work') ? path.resolve(arg('--work')) : freshFolder('reader-bench-');

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

const browser = await launchBrowser();
try {
  const sizes = [5, big];
  const sites = [];
  for (const count of sizes) {
    const folder = path.join(work, `pages${count}`);
    const t0 = Date.now();
    await makeStaging(folder, bigMagazine(count), { browser });
    sites.push({ count, made: Date.now() - t0, server: await serveFolder(folder), times: [], requests: 0, bytes: 0 });
  }
  // Runs alternate between the sizes so a busy machine slows both alike; the
  // first round only warms the browser up.
  for (let round = 0; round <= runs; round++) {
    for (const site of sites) {
      const context = await browser.newContext({ viewport: { width: 600, height: 900 } });
      await keepLocal(context, site.server.origin);
      const page = await context.newPage();
      await page.goto(`${site.server.origin}/res/raw/reader.html`);
      await page.waitForFunction(() => document.body.dataset.ready === '1', null, { timeout: 60000 });
      const m = await page.evaluate(() => {
        const ready = performance.getEntriesByName('vellumet-ready')[0].startTime;
        const before = performance.getEntriesByType('resource').filter((e) => e.responseEnd <= ready);
        return { ready, requests: before.length + 1, bytes: before.reduce((a, e) => a + e.encodedBodySize, 0) };
      });
      if (round > 0) {
        site.times.push(m.ready);
        site.requests = m.requests;
        site.bytes = m.bytes;
      }
      await context.close();
    }
  }
  console.log(`first page drawn, ms from navigation start (headless chromium, ${runs} runs each)`);
  for (const r of sites) {
    console.log(`  ${String(r.count).padStart(4)} pages: median ${median(r.times).toFixed(0)}  min ${Math.min(...r.times).toFixed(0)}  max ${Math.max(...r.times).toFixed(0)}` +
      `  | ${r.requests} requests, ${(r.bytes / 1024).toFixed(0)} KiB before it  (fixture made in ${r.made} ms)`);
    await r.server.close();
  }
} finally {
  await browser.close();
  if (!arg('--work')) fs.rmSync(work, { recursive: true, force: true });
}
