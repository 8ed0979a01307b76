// Reading tools: bookmarks kept across restarts, search over the page texts
// and the strip of page thumbnails.
(function (V) {
  'use strict';

  var $ = function (id) { return document.getElementById(id); };

  // ---- bookmarks -----------------------------------------------------------

  function Bookmarks(storageKey) {
    this.key = storageKey;
  }

  Bookmarks.prototype.list = function () {
    try {
      var raw = window.localStorage.getItem(this.key);
      var items = raw ? JSON.parse(raw) : [];
      return Array.isArray(items) ? items.filter(function (b) {
        return b && typeof b.title === 'string' && typeof b.page === 'number';
      }) : [];
    } catch (e) {
      return [];
    }
  };

  // Returns false when the device refuses to keep the list.
  Bookmarks.prototype.save = function (items) {
    try {
      window.localStorage.setItem(this.key, JSON.stringify(items));
      return true;
    } catch (e) {
      return false;
    }
  };

  Bookmarks.prototype.add = function (title, page) {
    var items = this.list();
    items.push({ title: title, page: page });
    return this.save(items);
  };

  Bookmarks.prototype.remove = function (index) {
    var items = this.list();
    items.splice(index, 1);
    return this.save(items);
  };

  V.Bookmarks = Bookmarks;

  // ---- search ----------------------------------------------------------------

  var SNIPPET_BEFORE = 40;
  var SNIPPET_AFTER = 80;
  var MAX_HITS = 2000;

  // Text folded for comparison: lower case, accents dropped, each run of
  // white space one blank. map[i] is the index in the original text of the
  // folded text's i-th character.
  function fold(text) {
    var out = '', map = [], blank = true;
    for (var i = 0; i < text.length; i++) {
      var c = text[i];
      if (/\s/.test(c)) {
        if (!blank) { out += ' '; map.push(i); }
        blank = true;
        continue;
      }
      blank = false;
      var f = c.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
      for (var k = 0; k < f.length; k++) { out += f[k]; map.push(i); }
    }
    return { text: out, map: map };
  }

  // Every place the query occurs, as [start, end) in the original text.
  function occurrences(text, query) {
    var q = fold(String(query || '')).text.trim();
    var found = [];
    if (q === '') return found;
    var f = fold(String(text || ''));
    for (var at = f.text.indexOf(q); at >= 0; at = f.text.indexOf(q, at + q.length)) {
      found.push([f.map[at], f.map[at + q.length - 1] + 1]);
    }
    return found;
  }

  function squeeze(s) { return String(s || '').replace(/\s+/g, ' ').trim(); }

  V.search = {
    occurrences: occurrences,
    // texts: page text by page position. Returns one entry per hit, in page
    // order: { page, nth (its number on the page), before, hit, after }.
    find: function (texts, query) {
      var results = [];
      for (var i = 0; i < texts.length && results.length < MAX_HITS; i++) {
        var text = squeeze(texts[i]);
        occurrences(text, query).forEach(function (r, nth) {
          var start = Math.max(0, r[0] - SNIPPET_BEFORE);
          var end = Math.min(text.length, r[1] + SNIPPET_AFTER);
          results.push({
            page: i,
            nth: nth,
            before: (start > 0 ? '\u2026' : '') + text.slice(start, r[0]),
            hit: text.slice(r[0], r[1]),
            after: text.slice(r[1], end) + (end < text.length ? '\u2026' : '')
          });
        });
      }
      return results;
    },

    // Rectangles, in fractions of the sheet, of the query's occurrences in a
    // PDF page's text layer.
    rectsInTextLayer: function (layer, sheet, query) {
      var nodes = [], text = '';
      var walker = document.createTreeWalker(layer, NodeFilter.SHOW_TEXT);
      for (var n = walker.nextNode(); n; n = walker.nextNode()) {
        if (text) text += ' ';
        nodes.push({ node: n, start: text.length });
        text += n.data;
      }
      var box = sheet.getBoundingClientRect();
      if (!nodes.length || !box.width || !box.height) return [];
      // A hit may begin or end on the blank put between two spans.
      function startAt(i) {
        for (var k = 0; k < nodes.length; k++) {
          var e = nodes[k];
          if (i < e.start + e.node.data.length) return { node: e.node, offset: Math.max(0, i - e.start) };
        }
        var last = nodes[nodes.length - 1];
        return { node: last.node, offset: last.node.data.length };
      }
      function endAt(i) {
        for (var k = nodes.length - 1; k >= 0; k--) {
          var e = nodes[k];
          if (i > e.start) return { node: e.node, offset: Math.min(e.node.data.length, i - e.start) };
        }
        return { node: nodes[0].node, offset: 0 };
      }
      return occurrences(text, query).map(function (r) {
        var range = document.createRange();
        var s = startAt(r[0]), e = endAt(r[1]);
        range.setStart(s.node, s.offset);
        range.setEnd(e.node, e.offset);
        var rects = Array.from(range.getClientRects()).filter(function (q) { return q.width > 0 && q.height > 0; });
        if (!rects.length) return null;
        var l = Math.min.apply(null, rects.map(function (q) { return q.left; }));
        var t = Math.min.apply(null, rects.map(function (q) { return q.top; }));
        var rr = Math.max.apply(null, rects.map(function (q) { return q.right; }));
        var b = Math.max.apply(null, rects.map(function (q) { return q.bottom; }));
        return { left: (l - box.left) / box.width, top: (t - box.top) / box.height, width: (rr - l) / box.width, height: (b - t) / box.height };
      }).filter(Boolean);
    }
  };

  // ---- thumbnails -----------------------------------------------------------

  // The larger thumbnail the build writes beside the small one; older
  // packages have only the small one, and pages without a thumbnail the
  // template's picture.
  function largeName(name) { return name.replace(/\.png$/i, '_large.jpg'); }

  function labelOf(position) { return V.thumbnails.labelOf(position); }

  function thumbnailImage(page) {
    var img = document.createElement('img');
    img.alt = '';
    img.loading = 'lazy';
    img.draggable = false;
    var fallback = V.url.file('res/drawable/thumbnail.png');
    if (!page.thumbnail) { img.src = fallback; return img; }
    img.onerror = function () {
      img.onerror = function () { img.onerror = null; img.src = fallback; };
      img.src = V.url.asset(page.thumbnail);
    };
    img.src = V.url.asset(largeName(page.thumbnail));
    return img;
  }

  V.thumbnails = {
    built: false,
    image: thumbnailImage,
    // Page label by position; the app replaces it once the printed labels
    // are known.
    labelOf: function (position) { return String(position + 1); },
    build: function (pages, rightToLeft, onOpen) {
      var strip = $('thumbs');
      strip.dir = rightToLeft ? 'rtl' : 'ltr';
      var frag = document.createDocumentFragment();
      pages.forEach(function (page) {
        var b = document.createElement('button');
        b.type = 'button';
        b.className = 'thumb';
        b.dataset.page = String(page.position);
        b.setAttribute('aria-label', V.strings.format('page', labelOf(page.position)));
        var img = thumbnailImage(page);
        var n = document.createElement('span');
        n.setAttribute('aria-hidden', 'true');
        n.textContent = labelOf(page.position);
        b.appendChild(img);
        b.appendChild(n);
        b.addEventListener('click', function () { onOpen(page.position); });
        frag.appendChild(b);
      });
      strip.appendChild(frag);
      this.built = true;
    },
    // Names the thumbnails again once the printed labels are known.
    relabel: function () {
      $('thumbs').querySelectorAll('.thumb').forEach(function (b) {
        var label = labelOf(+b.dataset.page);
        b.setAttribute('aria-label', V.strings.format('page', label));
        b.querySelector('span').textContent = label;
      });
    },
    mark: function (positions) {
      var strip = $('thumbs');
      strip.querySelectorAll('.thumb.current').forEach(function (t) { t.classList.remove('current'); });
      var first = null;
      positions.forEach(function (p) {
        var t = strip.querySelector('.thumb[data-page="' + p + '"]');
        if (t) { t.classList.add('current'); first = first || t; }
      });
      if (first && !strip.hidden) first.scrollIntoView({ block: 'nearest', inline: 'center' });
    }
  };
})(window.Vellumet = window.Vellumet || {});
