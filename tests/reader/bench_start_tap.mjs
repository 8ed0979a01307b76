#!/usr/bin/env node
// How long the first page of a 200-page PDF magazine takes to be drawn after
// the Start tap, in headless chromium: tapped as soon as the cover shows, and
// tapped a second later as a reader would. Prints milliseconds and the load
// average the figures were taken at.
//
//   node bench_start_tap.mjs [--pages 200] [--runs 7] [--width 412 --height 915]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { makeStaging, pdfManual } from './make_fixture.mjs';
import { serveFolder } from './lib/server.mjs';
import { launchBrowser, freshFolder, keepLocal } from './lib/browser.mjs';

const args = process.argv.slice(2);
const arg = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const pages = parseInt(arg('--pages', '200'), 10);
const runs = parseInt(arg('--runs', '7'), 10);
const viewport = { width: parseInt(arg('--width', '412'), 10), height: parseInt(arg('--height', '915'), 10) };
const work = freshFolder('reader-start-');
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

const browser = await launchBrowser();
try {
  const folder = await makeStaging(path.join(work, 'manual'), pdfManual(pages), { browser });
  const server = await serveFolder(folder);
  const pdfBytes = fs.statSync(path.join(folder, 'assets', 'pdffile1.pdf')).size;
  const cases = [{ name: 'tapped when the cover shows', wait: 0, times: [] }, { name: 'tapped 1 s after the cover', wait: 1000, times: [] }];
  for (let round = 0; round <= runs; round++) {
    for (const c of cases) {
      const context = await browser.newContext({ viewport, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
      await keepLocal(context, server.origin);
      const page = await context.newPage();
      await page.goto(`${server.origin}/res/raw/reader.html`);
      await page.waitForFunction(() => document.body.dataset.ready === '1', null, { timeout: 60000 });
      await page.waitForTimeout(c.wait);
      // From the tap to the frame after the page is drawn, measured inside
      // the page so the driver's own delays do not count.
      const ms = await page.evaluate(() => new Promise((resolve) => {
        const t0 = performance.now();
        document.getElementById('btn-start').click();
        const check = () => {
          const sheet = document.querySelector('.view.current .sheet[data-page="0"]');
          if (sheet && sheet.dataset.state === 'ready' && document.body.dataset.screen === 'reader') {
            requestAnimationFrame(() => resolve(performance.now() - t0));
          } else {
            requestAnimationFrame(check);
          }
        };
        check();
      }));
      if (round > 0) c.times.push(ms);
      await context.close();
    }
  }
  console.log(`first PDF page drawn after the Start tap, ms (${pages}-page PDF of ${(pdfBytes / 1024).toFixed(0)} KiB, ` +
    `${viewport.width}x${viewport.height}, headless chromium, ${runs} runs each)`);
  for (const c of cases) {
    console.log(`  ${c.name.padEnd(28)} median ${median(c.times).toFixed(0)}  min ${Math.min(...c.times).toFixed(0)}  max ${Math.max(...c.times).toFixed(0)}`);
  }
  console.log(`  load average ${os.loadavg().map((x) => x.toFixed(2)).join(' ')} on ${os.cpus().length} cores`);
  await server.close();
} finally {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
}
