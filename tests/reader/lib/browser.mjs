// Starts Debian's chromium through playwright-core, the same way for the
// tests, the fixture maker and the benchmark.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const REPO_ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// The app's web view plays page sound without waiting for a touch; the
// browser is told to do the same.
export const CHROMIUM_ARGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--autoplay-policy=no-user-gesture-required',
];

export async function loadPlaywright() {
  const entry = path.join(REPO_ROOT, 'node_modules', 'playwright-core', 'index.mjs');
  if (!fs.existsSync(entry)) {
    throw new Error(`playwright-core is not installed: run "npm ci" in ${REPO_ROOT} first`);
  }
  return import(entry);
}

export function pdfjsFolder() {
  const dir = path.join(REPO_ROOT, 'node_modules', 'pdfjs-dist');
  if (!fs.existsSync(path.join(dir, 'legacy', 'build', 'pdf.min.js'))) {
    throw new Error(`pdfjs-dist is not installed: run "npm ci" in ${REPO_ROOT} first`);
  }
  return dir;
}

export async function launchBrowser() {
  if (!fs.existsSync(CHROMIUM)) throw new Error(`chromium not found at ${CHROMIUM}`);
  const { chromium } = await loadPlaywright();
  return chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_ARGS, headless: true });
}

// A browser with its own profile folder, which survives a restart of the
// browser on the same folder.
export async function launchWithProfile(profileDir, contextOptions = {}) {
  const { chromium } = await loadPlaywright();
  return chromium.launchPersistentContext(profileDir, {
    executablePath: CHROMIUM, args: CHROMIUM_ARGS, headless: true, ...contextOptions,
  });
}

export function freshFolder(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// Nothing but the staging server may be reached from a test page.
export async function keepLocal(context, origin) {
  await context.route((url) => !url.href.startsWith(origin + '/'), (route) => route.abort());
}
