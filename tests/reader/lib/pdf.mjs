// Writes a small PDF by hand: pages with text in a standard font, filled
// boxes and link annotations that jump to another page.
function escapeText(s) { return s.replace(/[\\()]/g, (c) => '\\' + c); }

// pages: [{ width, height, boxes: [{x,y,w,h,rgb}], texts: [{x,y,size,text}],
//           links: [{x,y,w,h,toPage}] }]  (PDF units, origin bottom-left)
// outline: [{ title, page, items: [...] }]; labels: the /Nums array's
// content of the page-label tree, as written in the file.
export function encodePdf(pages, { outline = [], labels = '' } = {}) {
  const objects = [];
  const add = (body) => { objects.push(body); return objects.length; };
  const catalog = add(null);
  const pagesObj = add(null);
  const font = add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>');
  const pageIds = pages.map(() => add(null));
  pages.forEach((p, i) => {
    const ops = [];
    for (const b of p.boxes || []) ops.push(`${b.rgb.map((c) => (c / 255).toFixed(3)).join(' ')} rg ${b.x} ${b.y} ${b.w} ${b.h} re f`);
    for (const t of p.texts || []) ops.push(`0 0 0 rg BT /F1 ${t.size} Tf ${t.x} ${t.y} Td (${escapeText(t.text)}) Tj ET`);
    const stream = ops.join('\n');
    const contents = add(`<< /Length ${Buffer.byteLength(stream, 'latin1')} >>\nstream\n${stream}\nendstream`);
    const annots = (p.links || []).map((l) => add(
      `<< /Type /Annot /Subtype /Link /Rect [${l.x} ${l.y} ${l.x + l.w} ${l.y + l.h}] /Border [0 0 0] /Dest [${pageIds[l.toPage]} 0 R /Fit] >>`));
    objects[pageIds[i] - 1] = `<< /Type /Page /Parent ${pagesObj} 0 R /MediaBox [0 0 ${p.width} ${p.height}] ` +
      `/Resources << /Font << /F1 ${font} 0 R >> >> /Contents ${contents} 0 R` +
      (annots.length ? ` /Annots [${annots.map((a) => `${a} 0 R`).join(' ')}]` : '') + ' >>';
  });
  // Outline items are chained to their siblings and hang from their parent.
  const addOutline = (items, parent) => {
    const ids = items.map(() => add(null));
    items.forEach((item, i) => {
      const kids = item.items?.length ? addOutline(item.items, ids[i]) : null;
      objects[ids[i] - 1] = `<< /Title (${escapeText(item.title)}) /Parent ${parent} 0 R /Dest [${pageIds[item.page]} 0 R /Fit]` +
        (i > 0 ? ` /Prev ${ids[i - 1]} 0 R` : '') + (i < ids.length - 1 ? ` /Next ${ids[i + 1]} 0 R` : '') +
        (kids ? ` /First ${kids[0]} 0 R /Last ${kids[kids.length - 1]} 0 R /Count ${kids.length}` : '') + ' >>';
    });
    return ids;
  };
  let extra = '';
  if (outline.length) {
    const root = add(null);
    const top = addOutline(outline, root);
    objects[root - 1] = `<< /Type /Outlines /First ${top[0]} 0 R /Last ${top[top.length - 1]} 0 R /Count ${top.length} >>`;
    extra += ` /Outlines ${root} 0 R`;
  }
  if (labels) extra += ` /PageLabels << /Nums [${labels}] >>`;
  objects[catalog - 1] = `<< /Type /Catalog /Pages ${pagesObj} 0 R${extra} >>`;
  objects[pagesObj - 1] = `<< /Type /Pages /Kids [${pageIds.map((id) => `${id} 0 R`).join(' ')}] /Count ${pageIds.length} >>`;

  let out = '%PDF-1.4\n%\xe2\xe3\xcf\xd3\n';
  const offsets = [];
  objects.forEach((body, i) => {
    offsets.push(Buffer.byteLength(out, 'latin1'));
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = Buffer.byteLength(out, 'latin1');
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const o of offsets) out += `${String(o).padStart(10, '0')} 00000 n \n`;
  out += `trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, 'latin1');
}
