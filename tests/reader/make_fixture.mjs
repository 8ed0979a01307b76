#!/usr/bin/env node
// Makes a staging folder the way the build lays it out (assets/, res/raw/,
// res/drawable/, assets/pdfjs/) from a small description of a magazine, so the
// reader can be opened in a browser without building an app.
//
//   node make_fixture.mjs <folder> [main|rtl|big] [--pages N]
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Raster, encodePng } from './lib/png.mjs';
import { encodeGif } from './lib/gif.mjs';
import { encodeWav } from './lib/wav.mjs';
import { encodePdf } from './lib/pdf.mjs';
import { REPO_ROOT, launchBrowser, pdfjsFolder } from './lib/browser.mjs';

const READER_DIR = path.join(REPO_ROOT, 'android', 'reader');

export const STRING_NAMES = [
  'start', 'ok', 'cancel', 'return', 'cover', 'author', 'blog', 'contact', 'website', 'description',
  'bookmark', 'addbookmark', 'firstpage', 'lastpage', 'bitmapoom', 'nextnotready', 'error',
  'inputnumber', 'nosdcard', 'nonumber', 'delbookmark', 'needtitle',
];

const cdata = (s) => `<![CDATA[${String(s ?? '').split(']]>').join(']]]]><![CDATA[>')}]]>`;
const attr = (s) => String(s ?? '').replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');
const ratio = (v) => (Math.round(v * 1e6) / 1e6).toFixed(6);
const bool = (v) => (v ? 'True' : 'False');

// Page pictures: a tinted sheet with its number in large digits.
const TINTS = [[255, 244, 230], [230, 242, 255], [235, 255, 235], [255, 235, 245], [245, 240, 255]];
export function pagePicture(number, width = 600, height = 800) {
  const r = new Raster(width, height, [...TINTS[number % TINTS.length], 255]);
  r.fillRect(0, 0, width, Math.round(height * 0.03), [60, 60, 60, 255]);
  const scale = Math.max(4, Math.round(width / 40));
  const digits = String(number).length;
  r.drawNumber(number, (width - digits * 6 * scale) / 2, height * 0.4, scale, [40, 40, 40, 255]);
  return encodePng(r);
}

function solidPng(w, h, rgb) { return encodePng(new Raster(w, h, [...rgb, 255])); }

function gifFile() {
  const w = 16, h = 16;
  const frame = (a, b) => Array.from({ length: w * h }, (_, i) => ((i % w) < w / 2 ? a : b));
  return encodeGif(w, h, [[220, 20, 20], [20, 20, 220], [255, 255, 255]], [frame(0, 1), frame(1, 0)], 15);
}

// JPEG pictures and a WebM clip have no small encoder here, so the browser
// draws and records them.
async function browserMedia(browser, jpegNumbers, thumbNumbers) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async ({ numbers, thumbs, tints }) => {
      const toBase64 = async (blob) => {
        const bytes = new Uint8Array(await blob.arrayBuffer());
        let s = '';
        for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        return btoa(s);
      };
      const jpegs = {};
      for (const n of numbers) {
        const c = document.createElement('canvas');
        c.width = 600; c.height = 800;
        const g = c.getContext('2d');
        g.fillStyle = '#e8f0ff'; g.fillRect(0, 0, 600, 800);
        g.fillStyle = '#223'; g.font = 'bold 220px sans-serif'; g.textAlign = 'center';
        g.fillText(String(n), 300, 480);
        jpegs[n] = await toBase64(await new Promise((r) => c.toBlob(r, 'image/jpeg', 0.85)));
      }
      // The larger thumbnails the build writes beside the 40 x 50 ones.
      const large = {};
      for (const n of thumbs) {
        const c = document.createElement('canvas');
        c.width = 240; c.height = 300;
        const g = c.getContext('2d');
        g.fillStyle = `rgb(${tints[n % tints.length].join(',')})`; g.fillRect(0, 0, 240, 300);
        g.fillStyle = '#282828'; g.font = 'bold 120px sans-serif'; g.textAlign = 'center';
        g.fillText(String(n), 120, 190);
        large[n] = await toBase64(await new Promise((r) => c.toBlob(r, 'image/jpeg', 0.8)));
      }
      const c = document.createElement('canvas');
      c.width = 160; c.height = 120;
      const g = c.getContext('2d');
      const rec = new MediaRecorder(c.captureStream(15), { mimeType: 'video/webm;codecs=vp8' });
      const chunks = [];
      rec.ondataavailable = (e) => chunks.push(e.data);
      const stopped = new Promise((r) => { rec.onstop = r; });
      rec.start();
      for (let f = 0; f < 16; f++) {
        g.fillStyle = f % 2 ? '#c33' : '#33c'; g.fillRect(0, 0, 160, 120);
        await new Promise((r) => setTimeout(r, 66));
      }
      rec.stop();
      await stopped;
      return { jpegs, large, webm: await toBase64(new Blob(chunks, { type: 'video/webm' })) };
    }, { numbers: jpegNumbers, thumbs: thumbNumbers, tints: TINTS });
  } finally {
    await page.close();
  }
}

function objectXml(o) {
  const common = `embeddedType="${o.type}" left="${ratio(o.box[0])}" top="${ratio(o.box[1])}" ` +
    `width="${ratio(o.box[2])}" height="${ratio(o.box[3])}" transparency="${o.transparency ?? 100}"`;
  switch (o.type) {
    case 0: return `<embedded ${common} linkType="${o.linkType}">${cdata(o.value)}</embedded>`;
    case 1: return `<embedded ${common} fontType="${o.fontType ?? 0}" fontSize="${(o.fontSize ?? 12).toFixed(2)}" ` +
      `fontColor="${o.fontColor ?? -16777216}" bold="${bool(o.bold)}" italic="${bool(o.italic)}" underline="${bool(o.underline)}" ` +
      `fillBackground="${bool(o.fillBackground)}" backgroundColor="${o.backgroundColor ?? -1}">${cdata(o.text)}</embedded>`;
    case 2: return `<embedded ${common} imageSource="${attr(o.imageSource)}" clickType="${o.clickType ?? -1}">${cdata(o.value ?? '')}</embedded>`;
    case 3: case 4: return `<embedded ${common} resourceType="${o.fromWeb ? 1 : 0}">${cdata(o.value)}</embedded>`;
    case 5: return `<embedded ${common}>${cdata(o.value)}</embedded>`;
    default: throw new Error(`unknown object type ${o.type}`);
  }
}

function coverXml(c, strings) {
  const b = (v) => (v ? 'true' : 'false');
  return [
    '<?xml version="1.0" encoding="utf-8"?>',
    '<configs>',
    `<addCover>${cdata(b(c.addCover))}</addCover>`,
    `<showAuthor>${cdata(b(c.showAuthor))}</showAuthor>`,
    `<showBlog>${cdata(b(c.showBlog))}</showBlog>`,
    `<showContact>${cdata(b(c.showContact))}</showContact>`,
    `<coverImage>${cdata('cover.png')}</coverImage>`,
    `<lockOrientation>${cdata(b(c.lockOrientation))}</lockOrientation>`,
    `<orientationType>${cdata(c.orientationType ?? 0)}</orientationType>`,
    `<needAudio>${cdata(b(c.needAudio))}</needAudio>`,
    '<international>',
    ...STRING_NAMES.map((n) => `<${n}>${cdata(strings?.[n] ?? '')}</${n}>`),
    '</international>',
    `<author>${cdata(c.author)}</author>`,
    `<website>${cdata(c.website)}</website>`,
    `<description>${cdata(c.description)}</description>`,
    `<custom>${(c.custom || []).map(([k, v]) => `<property key="${attr(k)}" value="${attr(v)}"/>`).join('')}</custom>`,
    `<blogurl>${cdata(c.blogUrl)}</blogurl>`,
    `<contactemail>${cdata(c.contactEmail)}</contactemail>`,
    '</configs>',
    '',
  ].join('\n');
}

export { coverXml };

function copyTree(from, to) {
  fs.mkdirSync(to, { recursive: true });
  for (const e of fs.readdirSync(from, { withFileTypes: true })) {
    const a = path.join(from, e.name), b = path.join(to, e.name);
    if (e.isDirectory()) copyTree(a, b); else fs.copyFileSync(a, b);
  }
}

// The reader's own files go to res/raw/ exactly as the app template holds
// them; the advertising template replaces reader_ads.js.
export function installReader(staging, { ads = false } = {}) {
  const raw = path.join(staging, 'res', 'raw');
  fs.mkdirSync(raw, { recursive: true });
  for (const name of fs.readdirSync(READER_DIR)) {
    if (/^reader[a-z0-9_]*\.(html|css|js)$/.test(name)) fs.copyFileSync(path.join(READER_DIR, name), path.join(raw, name));
  }
  if (ads) fs.copyFileSync(path.join(READER_DIR, 'variants', 'ads', 'reader_ads.js'), path.join(raw, 'reader_ads.js'));
}

export function installPdfjs(staging) {
  const from = pdfjsFolder();
  const to = path.join(staging, 'assets', 'pdfjs');
  fs.mkdirSync(to, { recursive: true });
  for (const f of ['pdf.min.js', 'pdf.worker.min.js']) fs.copyFileSync(path.join(from, 'legacy', 'build', f), path.join(to, f));
  copyTree(path.join(from, 'cmaps'), path.join(to, 'cmaps'));
  copyTree(path.join(from, 'standard_fonts'), path.join(to, 'standard_fonts'));
}

export async function makeStaging(dir, mag, { browser } = {}) {
  fs.rmSync(dir, { recursive: true, force: true });
  const assets = path.join(dir, 'assets');
  const drawable = path.join(dir, 'res', 'drawable');
  fs.mkdirSync(assets, { recursive: true });
  fs.mkdirSync(drawable, { recursive: true });
  const put = (name, data) => fs.writeFileSync(path.join(assets, name), data);

  installReader(dir, { ads: mag.ads });
  fs.writeFileSync(path.join(dir, 'res', 'raw', 'flip.wav'), encodeWav(0.25, 660, 8000));
  const load = new Raster(200, 200, [255, 255, 255, 255]);
  load.fillRect(40, 40, 120, 120, [47, 111, 214, 255]);
  fs.writeFileSync(path.join(drawable, 'load.png'), encodePng(load));
  fs.writeFileSync(path.join(drawable, 'thumbnail.png'), solidPng(40, 50, [128, 128, 128]));
  fs.writeFileSync(path.join(drawable, 'icon.png'), solidPng(48, 48, [47, 111, 214]));

  const largeThumbs = mag.pages.map((p, i) => (p.thumbnail && p.largeThumbnail !== false ? p.number ?? i + 1 : null)).filter((n) => n !== null);
  const needsBrowser = largeThumbs.length > 0 || mag.pages.some((p) => p.picture === 'jpeg' ||
    (p.objects || []).some((o) => o.type === 4 && o.file));
  let media = null;
  if (needsBrowser) {
    const own = browser ? null : await launchBrowser();
    try {
      media = await browserMedia(browser || own, mag.pages.filter((p) => p.picture === 'jpeg').map((p) => p.number), largeThumbs);
    } finally {
      if (own) await own.close();
    }
  }

  (mag.pdfs || []).forEach((pages, i) => put(`pdffile${i + 1}.pdf`, encodePdf(pages, mag.pdfOptions?.[i])));
  if (mag.cover.addCover) {
    const c = new Raster(600, 900, [22, 60, 110, 255]);
    c.fillRect(60, 120, 480, 300, [250, 200, 60, 255]);
    c.drawNumber(2024, 100, 560, 16, [255, 255, 255, 255]);
    put('cover.png', encodePng(c));
  }

  const imageXml = mag.pages.map((p, i) => {
    const k = i + 1;
    let source;
    if (p.picture === 'pdf') {
      source = `pdffile${p.pdf}.pdf`;
    } else if (p.picture === 'jpeg') {
      source = `image${k}.jpg`;
      put(source, Buffer.from(media.jpegs[p.number], 'base64'));
    } else {
      source = `image${k}.png`;
      put(source, pagePicture(p.number, ...(p.size || [600, 800])));
    }
    let thumb = '';
    if (p.thumbnail) {
      thumb = `thumbnail${k}.png`;
      const number = p.number ?? k;
      const t = new Raster(40, 50, [...TINTS[number % TINTS.length], 255]);
      t.drawNumber(number % 10, 15, 18, 2, [40, 40, 40, 255]);
      put(thumb, encodePng(t));
      if (p.largeThumbnail !== false) put(`thumbnail${k}_large.jpg`, Buffer.from(media.large[number], 'base64'));
    }
    let audio = '';
    if (p.audio) {
      audio = `audio${k}.wav`;
      put(audio, encodeWav(3, 440));
    }
    const objects = (p.objects || []).map((o, j) => {
      const m = j + 1;
      const x = { ...o };
      if (o.type === 2 && o.file) { x.imageSource = `embedded_image${k}_${m}.png`; put(x.imageSource, solidPng(60, 60, o.file)); }
      if (o.type === 3 && o.file) { x.value = `embedded_audio${k}_${m}.wav`; put(x.value, encodeWav(1, 520)); }
      if (o.type === 4 && o.file) { x.value = `embedded_video${k}_${m}.webm`; put(x.value, Buffer.from(media.webm, 'base64')); }
      if (o.type === 5 && o.file) { x.value = `embedded_gif${k}_${m}.gif`; put(x.value, gifFile()); }
      return objectXml(x);
    });
    const links = (p.pdfLinks || []).map((l) => objectXml({ type: 0, transparency: 100, ...l }));
    return `<image imageType="${p.picture === 'pdf' ? 1 : 0}" imageIndex="${p.pdfIndex ?? 0}" imageSource="${source}" ` +
      `thumbnailSource="${thumb}" imageAudio="${audio}"><embeddeds>${[...links, ...objects].join('')}</embeddeds></image>`;
  });
  put('images.xml', [
    '<?xml version="1.0" encoding="utf-8"?>',
    `<images publishId="${attr(mag.publishId)}" ApplicationName="${attr(mag.applicationName)}" ` +
      `showThumbnail="${mag.showThumbnail ? 'true' : 'false'}" textDirection="${mag.textDirection ?? 0}">`,
    ...imageXml,
    '</images>',
    '',
  ].join('\n'));
  put('cover.xml', coverXml(mag.cover, mag.strings));
  if (mag.pages.some((p) => p.search != null)) {
    put('search.xml', [
      '<?xml version="1.0" encoding="utf-8"?>',
      '<pages>',
      ...mag.pages.map((p, i) => `<page index="${i}">${cdata(p.search ?? '')}</page>`),
      '</pages>',
      '',
    ].join('\n'));
  }
  // The build drops pdf.js when no page is a PDF page.
  if (mag.pages.some((p) => p.picture === 'pdf')) installPdfjs(dir);
  return dir;
}

// ---- magazines the tests use ------------------------------------------------

const RED = -65536, BLUE = -16776961, YELLOW = -256, BLACK = -16777216;

// A4-like PDF pages (420 x 595 points) with a red box, text, and on the first
// a link to the second.
export const PDF_LINK = { x: 240, y: 60, w: 140, h: 60 };
const PDF_W = 420, PDF_H = 595;
export const PDF_RED_BOX = { x: 40, y: 420, w: 140, h: 100 };

export function mainMagazine() {
  const pdfLinkBox = [PDF_LINK.x / PDF_W, (PDF_H - PDF_LINK.y - PDF_LINK.h) / PDF_H, PDF_LINK.w / PDF_W, PDF_LINK.h / PDF_H];
  return {
    publishId: '',
    applicationName: 'Spring Journal',
    showThumbnail: true,
    textDirection: 0,
    cover: {
      addCover: true, showAuthor: true, showBlog: true, showContact: true,
      lockOrientation: false, orientationType: 0, needAudio: true,
      author: 'Ada Example', website: 'www.example.com/ada',
      description: 'First line<br>Second line<BR/>A <b>bold</b> claim',
      custom: [['Issue', '7'], ['Editor', 'Bea Sample']],
      blogUrl: 'blog.example.com/spring', contactEmail: 'editor@example.com',
    },
    strings: {},
    pdfOptions: [{
      outline: [{ title: 'Lamps and keepers', page: 0, items: [{ title: 'The keeper', page: 1 }] }],
      labels: '0 << /P (A-) /S /D >>',
    }],
    pdfs: [[
      { width: PDF_W, height: PDF_H, boxes: [{ ...PDF_RED_BOX, rgb: [220, 0, 0] }, { x: PDF_LINK.x, y: PDF_LINK.y, w: PDF_LINK.w, h: PDF_LINK.h, rgb: [200, 220, 255] }],
        texts: [{ x: 40, y: 540, size: 28, text: 'PDF page one' }, { x: 250, y: 85, size: 14, text: 'next page' }],
        links: [{ ...PDF_LINK, toPage: 1 }] },
      { width: PDF_W, height: PDF_H, boxes: [{ x: 40, y: 420, w: 140, h: 100, rgb: [0, 160, 0] }],
        texts: [{ x: 40, y: 540, size: 28, text: 'PDF page two' }, { x: 40, y: 300, size: 14, text: 'about the lighthouse keeper' }] },
    ]],
    pages: [
      { picture: 'png', number: 1, thumbnail: true, audio: true, search: 'Welcome to the spring issue of our journal.',
        objects: [
          { type: 1, box: [0.1, 0.05, 0.8, 0.12], fontType: 1, fontSize: 12, fontColor: RED, bold: true, underline: true,
            fillBackground: true, backgroundColor: YELLOW, text: 'Spring issue\nWelcome' },
          { type: 1, box: [0.1, 0.2, 0.8, 0.08], transparency: 50, fontType: 0, fontSize: 9.5, fontColor: BLUE, italic: true,
            text: 'Half visible serif' },
          { type: 1, box: [0.1, 0.3, 0.8, 0.06], fontType: 2, fontSize: 8, fontColor: BLACK, text: 'mono' },
          { type: 0, box: [0.25, 0.7, 0.22, 0.1], linkType: 0, value: '4' },
          { type: 0, box: [0.53, 0.7, 0.22, 0.1], linkType: 1, value: 'www.example.com/spring' },
        ] },
      { picture: 'jpeg', number: 2, thumbnail: false, search: 'Pictures and players.',
        objects: [
          { type: 2, box: [0.25, 0.05, 0.2, 0.15], clickType: 0, value: '0', file: [0, 170, 0] },
          { type: 2, box: [0.55, 0.05, 0.2, 0.15], clickType: 1, value: 'http://www.example.com/picture', transparency: 60, file: [200, 0, 200] },
          { type: 5, box: [0.25, 0.25, 0.2, 0.15], file: true },
          { type: 3, box: [0.25, 0.45, 0.5, 0.08], file: true },
          { type: 4, box: [0.25, 0.56, 0.5, 0.25], file: true },
          { type: 3, box: [0.25, 0.85, 0.5, 0.08], fromWeb: true, value: 'https://media.example.com/talk.mp3' },
        ] },
      { picture: 'pdf', pdf: 1, pdfIndex: 0, thumbnail: true, search: 'PDF page one',
        pdfLinks: [{ box: pdfLinkBox, linkType: 0, value: '3' }],
        objects: [{ type: 1, box: [0.1, 0.9, 0.8, 0.06], fontType: 1, fontSize: 10, text: 'Note on a PDF page' }] },
      { picture: 'pdf', pdf: 1, pdfIndex: 1, thumbnail: true, search: 'PDF page two about the lighthouse keeper and his lamp.' },
      { picture: 'png', number: 5, thumbnail: true, search: 'Missing target. Bezier curves, and more BÉZIER curves.',
        objects: [
          { type: 0, box: [0.3, 0.4, 0.4, 0.2], linkType: 0, value: '-1' },
          // A link of a few pixels, as PDF link rectangles around a footnote mark often are.
          { type: 0, box: [0.8, 0.9, 0.012, 0.016], linkType: 0, value: '1' },
        ] },
      { picture: 'png', number: 6, thumbnail: true, search: 'Page 6 text.',
        objects: [
          { type: 0, box: [0.3, 0.1, 0.4, 0.08], linkType: 1, value: 'javascript:alert(1)' },
          { type: 0, box: [0.3, 0.2, 0.4, 0.08], linkType: 1, value: 'file:///etc/passwd' },
        ] },
      ...[7, 8, 9, 10].map((n) => ({
        picture: 'png', number: n, thumbnail: true, largeThumbnail: n !== 10,
        search: { 7: 'The lighthouse at dawn, seen from the harbour wall.', 9: 'Tides and the old harbour.' }[n] ?? `Page ${n} text.`,
      })),
    ],
  };
}

// Right-to-left, no cover, the magazine's own interface texts, the banner
// strip, no PDF and no search text.
export const RTL_STRINGS = {
  start: 'Los', ok: 'Gut', cancel: '', return: 'Zurück', cover: 'Anfang', author: 'Verfasser', blog: 'Netzbuch',
  contact: 'Kontakt', website: 'Netzseite', description: 'Beschreibung', bookmark: 'Lesezeichen',
  addbookmark: 'Lesezeichen setzen', firstpage: 'Das ist die erste Seite.', lastpage: 'Das ist die letzte Seite.',
  bitmapoom: 'Zu wenig Speicher.', nextnotready: 'Bitte warten.', inputnumber: 'Seitenzahl eingeben', error: 'Fehler',
  nosdcard: 'Kein Speicher.', nonumber: 'Diese Seite gibt es nicht.', delbookmark: 'Lesezeichen löschen?', needtitle: 'Titel eingeben',
};

export function rtlMagazine() {
  return {
    publishId: 'pub-1234567890',
    applicationName: 'Right Pages',
    showThumbnail: true,
    textDirection: 1,
    ads: true,
    cover: { addCover: false, showAuthor: false, showBlog: false, showContact: false, needAudio: false,
      author: '', website: '', description: '', custom: [], blogUrl: '', contactEmail: '' },
    strings: RTL_STRINGS,
    pages: [1, 2, 3, 4, 5, 6].map((n) => ({ picture: 'png', number: n, thumbnail: false })),
  };
}

// Many plain pages, for the start-up benchmark.
export function bigMagazine(count) {
  return {
    publishId: '',
    applicationName: `Big ${count}`,
    showThumbnail: true,
    textDirection: 0,
    cover: { addCover: false, needAudio: false, author: '', website: '', description: '', custom: [], blogUrl: '', contactEmail: '' },
    strings: {},
    pages: Array.from({ length: count }, (_, i) => ({
      picture: 'png', number: i + 1, thumbnail: true, search: `Text of page ${i + 1}.`,
      objects: [{ type: 0, box: [0.3, 0.8, 0.4, 0.1], linkType: 0, value: String((i + 1) % count) }],
    })),
  };
}

// A cover and many PDF pages of one file, like a manual made into an app,
// for the Start benchmark.
export function pdfManual(count) {
  const W = 420, H = 595;
  return {
    publishId: '',
    applicationName: `Manual ${count}`,
    showThumbnail: false,
    textDirection: 0,
    cover: { addCover: true, needAudio: false, author: '', website: '', description: '', custom: [], blogUrl: '', contactEmail: '' },
    strings: {},
    pdfOptions: [{ outline: [{ title: 'Start', page: 0 }, { title: 'End', page: count - 1 }] }],
    pdfs: [Array.from({ length: count }, (_, i) => ({
      width: W, height: H,
      boxes: [{ x: 40, y: 420, w: 340, h: 100, rgb: [40 + (i * 37) % 200, 90, 160] }],
      texts: [{ x: 40, y: 540, size: 28, text: `Chapter ${i + 1}` },
        ...Array.from({ length: 20 }, (_, l) => ({ x: 40, y: 380 - l * 16, size: 11, text: `Line ${l + 1} of page ${i + 1}: the quick brown fox jumps over the lazy dog.` }))],
    }))],
    pages: Array.from({ length: count }, (_, i) => ({ picture: 'pdf', pdf: 1, pdfIndex: i, thumbnail: false, search: `Chapter ${i + 1}` })),
  };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, preset = 'main', ...rest] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: make_fixture.mjs <folder> [main|rtl|big] [--pages N]');
    process.exit(2);
  }
  const n = rest[0] === '--pages' ? parseInt(rest[1], 10) : 500;
  const mag = preset === 'rtl' ? rtlMagazine() : preset === 'big' ? bigMagazine(n) : mainMagazine();
  await makeStaging(path.resolve(dir), mag);
  console.log(`staging folder written: ${path.resolve(dir)}`);
}
