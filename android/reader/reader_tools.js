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

  function squeeze(s) { return String(s || '').replace(/\s+/g, ' ').trim(); }

  function escapeRegExp(s) { return s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'); }

  V.search = {
    // texts: page text by page position. Returns [{ page, before, hit, after }]
    // in page order, one per page that contains the query, ignoring case.
    find: function (texts, query) {
      var q = squeeze(query);
      if (q === '') return [];
      var re = new RegExp(escapeRegExp(q), 'iu');
      var results = [];
      for (var i = 0; i < texts.length; i++) {
        var text = squeeze(texts[i]);
        var m = re.exec(text);
        if (!m) continue;
        var start = Math.max(0, m.index - SNIPPET_BEFORE);
        var end = Math.min(text.length, m.index + m[0].length + SNIPPET_AFTER);
        results.push({
          page: i,
          before: (start > 0 ? '\u2026' : '') + text.slice(start, m.index),
          hit: m[0],
          after: text.slice(m.index + m[0].length, end) + (end < text.length ? '\u2026' : '')
        });
      }
      return results;
    }
  };

  // ---- thumbnails -----------------------------------------------------------

  V.thumbnails = {
    built: false,
    build: function (pages, rightToLeft, onOpen) {
      var strip = $('thumbs');
      strip.dir = rightToLeft ? 'rtl' : 'ltr';
      var frag = document.createDocumentFragment();
      pages.forEach(function (page) {
        var b = document.createElement('button');
        b.type = 'button';
        b.className = 'thumb';
        b.dataset.page = String(page.position);
        var img = document.createElement('img');
        img.alt = '';
        img.loading = 'lazy';
        img.draggable = false;
        img.src = page.thumbnail ? V.url.asset(page.thumbnail) : V.url.file('res/drawable/thumbnail.png');
        var n = document.createElement('span');
        n.textContent = String(page.position + 1);
        b.appendChild(img);
        b.appendChild(n);
        b.addEventListener('click', function () { onOpen(page.position); });
        frag.appendChild(b);
      });
      strip.appendChild(frag);
      this.built = true;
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
