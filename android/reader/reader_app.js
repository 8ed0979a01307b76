// Starts the reader: reads the magazine's files, shows the cover or the first
// page, and wires turning, zoom, the bars, bookmarks, search and sound.
(function (V) {
  'use strict';

  var $ = V.ui.$;
  var text = V.strings.text;

  // What the page cannot do itself (open another app, lock the screen's
  // orientation) goes through the app's bridge object; a desktop browser has
  // none and gets the browser's own way.
  var bridge = {
    native: function (method) {
      var b = window.VellumetBridge;
      return b && typeof b[method] === 'function' ? b : null;
    },
    openUrl: function (url) {
      url = V.url.web(url);
      if (!url) return;
      var b = bridge.native('openUrl');
      if (b) b.openUrl(url); else window.open(url, '_blank', 'noopener');
    },
    openMail: function (address) {
      address = String(address || '').trim().replace(/^mailto:/i, '');
      if (!address) return;
      var b = bridge.native('openMail');
      if (b) { b.openMail(address); return; }
      var a = document.createElement('a');
      a.href = 'mailto:' + address;
      a.click();
    },
    setOrientation: function (value) {
      var b = bridge.native('setOrientation');
      if (b) b.setOrientation(value);
    }
  };

  var app = {
    images: null,
    cover: null,
    book: null,
    bookmarks: null,
    searchTexts: null,
    flip: null,
    started: false,
    isReady: false,
    labels: [],        // printed page label by position, where the PDF has them
    outline: [],       // contents entries: { title, depth, position }
    pageTexts: null,   // search text by position, once read
    hits: null,        // { query, results, index } while hits are shown
    lastResults: [],
    resumeKey: ''
  };

  function pageCount() { return app.images ? app.images.pages.length : 0; }

  function labelOf(position) { return app.labels[position] || String(position + 1); }

  // ---- where the reader left off ---------------------------------------------

  function lastRead() {
    try {
      var v = parseInt(window.localStorage.getItem(app.resumeKey), 10);
      return v > 0 && v < pageCount() ? v : 0;
    } catch (e) {
      return 0;
    }
  }

  function remember(position) {
    try { window.localStorage.setItem(app.resumeKey, String(position)); } catch (e) { /* nowhere to keep it */ }
  }

  function offerContinue() {
    var last = lastRead();
    V.cover.setContinue(last > 0 ? labelOf(last) : null);
  }

  function markReady() {
    if (app.isReady) return;
    app.isReady = true;
    $('splash').hidden = true;
    if (window.performance && performance.mark) performance.mark('vellumet-ready');
    document.body.dataset.ready = '1';
    // Thumbnails, page texts and the PDF's outline would compete with the
    // first page for the connection.
    setTimeout(function () {
      if (app.images.showThumbnail) buildThumbnails();
      readPageTexts();
      readPdfNavigation();
    }, 0);
  }

  function readPageTexts() {
    searchTexts().then(function (texts) {
      app.pageTexts = texts;
      if (app.book) app.book.describeAll();
    });
  }

  function describePage(position) {
    var name = V.strings.format('page', labelOf(position));
    var t = app.pageTexts && app.pageTexts[position];
    t = t ? String(t).replace(/\s+/g, ' ').trim() : '';
    return t ? name + '. ' + t : name;
  }

  // Printed page labels and the outline come from the PDF files themselves.
  function readPdfNavigation() {
    var byFile = {};
    app.images.pages.forEach(function (p) {
      if (!p.isPdf) return;
      var f = byFile[p.source] = byFile[p.source] || {};
      if (!(p.pdfPage in f)) f[p.pdfPage] = p.position;
    });
    var files = Object.keys(byFile);
    if (!files.length) return;
    Promise.all(files.map(function (source) {
      var positions = byFile[source];
      var labels = V.pdf.pageLabels(source).then(function (list) {
        if (!list) return;
        Object.keys(positions).forEach(function (i) {
          if (list[i] && list[i] !== String(positions[i] + 1)) app.labels[positions[i]] = list[i];
        });
      }, function () {});
      var outline = V.pdf.outline(source).then(function (entries) {
        return entries.map(function (e) {
          return { title: e.title, depth: e.depth, position: e.pageIndex in positions ? positions[e.pageIndex] : -1 };
        });
      }, function () { return []; });
      return Promise.all([outline, labels]).then(function (r) { return r[0]; });
    })).then(function (outlines) {
      app.outline = [].concat.apply([], outlines).filter(function (e) { return e.title; });
      $('btn-contents').hidden = app.outline.length === 0;
      if (V.thumbnails.built) V.thumbnails.relabel();
      if (app.book && app.book.current >= 0) {
        showPageNumber(app.book.currentPages());
        app.book.describeAll();
      }
      if (document.body.dataset.screen === 'cover') offerContinue();
      document.body.dataset.navigation = 'read';
    });
  }

  function buildThumbnails() {
    V.thumbnails.build(app.images.pages, app.images.rightToLeft, function (p) { goToPage(p); });
    $('thumbs').hidden = false;
    if (app.book && app.book.current >= 0) V.thumbnails.mark(app.book.currentPages());
  }

  // ---- pages ---------------------------------------------------------------

  function spreadWanted() {
    if (app.cover.lockOrientation) return app.cover.orientationType === 1;
    return window.innerWidth > window.innerHeight;
  }

  // The printed label, where the PDF has one, goes before the position.
  function showPageNumber(pages) {
    var numbers = pages.length ? pages.map(function (p) { return p + 1; }).join('-') : '0';
    var counter = numbers + ' / ' + pageCount();
    var labels = pages.map(labelOf).join('-');
    $('page-number').textContent = pages.length && labels !== numbers ? labels + ' (' + counter + ')' : counter;
  }

  // Page audio belongs to the page: it starts when the page shows and stops
  // when it leaves. Of two facing pages the first in reading order wins.
  function updatePageAudio(pages) {
    var player = $('page-audio');
    var source = '';
    for (var i = 0; i < pages.length && !source; i++) source = app.images.pages[pages[i]].audio;
    var url = source ? V.url.asset(source) : '';
    $('btn-audio').hidden = !url;
    if (player.dataset.source === url) return;
    player.pause();
    player.dataset.source = url;
    if (!url) { player.removeAttribute('src'); player.load(); return; }
    player.src = url;
    player.currentTime = 0;
    var p = player.play();
    if (p && p.catch) p.catch(function () { /* waits for the next touch */ });
  }

  function playFlip() {
    if (!app.cover.needAudio) return;
    if (!app.flip) prepareFlip();
    try { app.flip.currentTime = 0; } catch (e) { /* not loaded yet */ }
    var p = app.flip.play();
    if (p && p.catch) p.catch(function () {});
  }

  function prepareFlip() {
    app.flip = new Audio(V.url.file('res/raw/flip.wav'));
    app.flip.preload = 'auto';
  }

  function showAudioState() {
    var player = $('page-audio'), b = $('btn-audio');
    var playing = !player.paused;
    b.setAttribute('aria-pressed', playing ? 'true' : 'false');
    var name = V.strings.text(playing ? 'pauseaudio' : 'playaudio');
    b.setAttribute('aria-label', name);
    b.title = name;
  }

  function toggleAudio() {
    var player = $('page-audio');
    if (player.paused) {
      var p = player.play();
      if (p && p.catch) p.catch(function () {});
    } else {
      player.pause();
    }
    showAudioState();
  }

  function onShow(pages, opts) {
    document.body.dataset.page = String(pages[0]);
    showPageNumber(pages);
    if (app.images.showThumbnail && V.thumbnails.built) V.thumbnails.mark(pages);
    if (opts && opts.sound) playFlip();
    if (document.body.dataset.screen === 'reader') {
      updatePageAudio(pages);
      remember(app.book.readingPage());
    }
    highlightHits();
  }

  // ---- search hits on the page -------------------------------------------------

  function highlightPage(pv) {
    var h = app.hits;
    if (!h || !pv.textLayer) { pv.showHits([]); return; }
    var rects = V.search.rectsInTextLayer(pv.textLayer, pv.el, h.query);
    var hit = h.results[h.index];
    pv.showHits(rects, hit && hit.page === pv.page.position ? Math.min(hit.nth, rects.length - 1) : -1);
  }

  function highlightHits() {
    if (!app.book) return;
    app.book.currentPages().forEach(function (p) {
      var pv = app.book.pageView(p);
      if (pv) highlightPage(pv);
    });
  }

  function onTextLayer(pv) {
    if (app.book.currentPages().indexOf(pv.page.position) >= 0) highlightPage(pv);
  }

  function showHit(index) {
    var h = app.hits;
    if (!h || !h.results.length) return;
    h.index = (index + h.results.length) % h.results.length;
    var hit = h.results[h.index];
    $('hit-bar').hidden = false;
    $('btn-hit-list').textContent = V.strings.format('hitcount', h.index + 1, h.results.length);
    if (app.book.currentPages().indexOf(hit.page) >= 0) {
      app.book.setReading(hit.page);
      highlightHits();
    } else {
      goToPage(hit.page);
    }
    document.body.dataset.hit = String(h.index);
  }

  function closeHits() {
    app.hits = null;
    $('hit-bar').hidden = true;
    delete document.body.dataset.hit;
    highlightHits();
  }

  function onPageState() {
    if (app.isReady || !app.book) return;
    var entry = app.book.viewEls[app.book.current];
    if (entry && entry.pageViews.every(function (pv) { return pv.state !== 'loading'; })) markReady();
  }

  function turn(forward) {
    if (!app.book || app.book.isZoomed()) return;
    if (forward ? app.book.isLast() : app.book.isFirst()) {
      V.ui.toast(text(forward ? 'lastpage' : 'firstpage'));
      return;
    }
    // Reading on: the bars step aside until a tap in the middle calls them.
    if (app.book.step(forward ? 1 : -1, { animate: true, sound: true })) toggleBars(false);
  }

  // A swipe that began with a zoomed page pushed against its edge leaves the
  // zoom and turns.
  function swipeTurn(forward, fromZoom) {
    if (fromZoom) app.book.resetZoom();
    if (!app.book.isZoomed()) turn(forward);
    if (app.book.dragging()) app.book.cancelDrag();
  }

  function goToPage(position) {
    if (!(position >= 0 && position < pageCount()) || position !== Math.floor(position)) {
      V.ui.toast(text('nonumber'));
      return false;
    }
    if (document.body.dataset.screen !== 'reader') openReader();
    app.book.goToPage(position, { animate: true, sound: true });
    return true;
  }

  function runAction(el) {
    var a = V.objects.actionOf(el);
    if (!a) return;
    el.classList.add('pressed');
    setTimeout(function () { el.classList.remove('pressed'); }, 200);
    if (a.kind === 'page') goToPage(a.page);
    else if (a.kind === 'web') bridge.openUrl(a.url);
  }

  function toggleBars(show) {
    var hidden = show === undefined ? !document.body.classList.contains('bars-hidden') : !show;
    document.body.classList.toggle('bars-hidden', hidden);
    if (!hidden && app.images.showThumbnail && app.book) V.thumbnails.mark(app.book.currentPages());
  }

  // Lays the pages out behind the cover, so that the page Start opens is
  // already drawn when it is tapped.
  function prepareBook(startAt) {
    if (app.started) return;
    var screen = $('reader-screen');
    if (screen.hidden) {
      screen.classList.add('behind');
      screen.hidden = false;
    }
    app.started = true;
    app.book.setSpread(spreadWanted(), startAt);
  }

  // startAt: the page to open, or undefined to stay where the reader was.
  function openReader(startAt) {
    $('cover-screen').hidden = true;
    $('info-screen').hidden = true;
    var screen = $('reader-screen');
    screen.classList.remove('behind');
    screen.hidden = false;
    document.body.dataset.screen = 'reader';
    if (!app.started) {
      prepareBook(startAt || 0);
    } else {
      app.book.layoutAll();
      if (startAt !== undefined && app.book.currentPages().indexOf(startAt) < 0) app.book.goToPage(startAt, { animate: false });
    }
    updatePageAudio(app.book.currentPages());
    remember(app.book.readingPage());
    if (pageCount() === 0) markReady();
    $('book').focus({ preventScroll: true });
  }

  function showCover() {
    updatePageAudioOff();
    V.ui.closeMenu();
    $('reader-screen').hidden = true;
    offerContinue();
    V.cover.showHome();
  }

  function updatePageAudioOff() {
    var player = $('page-audio');
    player.pause();
    player.dataset.source = '';
  }

  // ---- tools ---------------------------------------------------------------

  function showBookmarks() {
    V.ui.openPanel(text('bookmark'), 'bookmarks');
    var items = app.bookmarks.list().map(function (b, i) {
      return {
        main: b.title,
        note: String(b.page + 1),
        onOpen: function () { V.ui.closePanel(); goToPage(b.page); },
        onDelete: function () {
          V.ui.ask(text('delbookmark')).then(function (yes) {
            if (!yes) return;
            if (!app.bookmarks.remove(i)) V.ui.toast(text('nosdcard'));
            showBookmarks();
          });
        }
      };
    });
    V.ui.fillPanel(items);
  }

  function addBookmark() {
    var page = app.book.readingPage();
    V.ui.ask(text('needtitle'), { input: true }).then(function (title) {
      if (title === null) return;
      title = title.trim();
      if (title === '') { V.ui.toast(text('needtitle')); return; }
      if (!app.bookmarks.add(title, page)) V.ui.toast(text('nosdcard'));
    });
  }

  function askPageNumber() {
    V.ui.ask(text('inputnumber'), { input: true, number: true }).then(function (value) {
      if (value === null) return;
      var v = String(value).trim();
      goToPage(/^\d+$/.test(v) ? parseInt(v, 10) - 1 : -1);
    });
  }

  // search.xml is read on the first search only; a magazine without it
  // simply finds nothing.
  function searchTexts() {
    if (!app.searchTexts) {
      app.searchTexts = V.data.fetchText(V.url.asset('search.xml')).then(function (xml) {
        return V.data.parseSearch(xml, pageCount());
      }).catch(function () { return []; });
    }
    return app.searchTexts;
  }

  function runSearch() {
    var query = $('search-input').value;
    return searchTexts().then(function (texts) {
      if ($('search-input').value !== query) return;
      var results = app.lastResults = V.search.find(texts, query);
      V.ui.fillPanel(results.map(function (r, i) {
        var mark = document.createElement('mark');
        mark.textContent = r.hit;
        return {
          main: labelOf(r.page),
          note: r.before + r.hit + r.after,
          noteNodes: [document.createTextNode(r.before), mark, document.createTextNode(r.after)],
          onOpen: function () {
            V.ui.closePanel();
            app.hits = { query: query, results: results, index: i };
            showHit(i);
          }
        };
      }));
      $('panel').dataset.searched = query;
    });
  }

  function showContents() {
    V.ui.openPanel(text('contents'), 'contents');
    var here = app.book.readingPage();
    var current = -1;
    app.outline.forEach(function (e, i) { if (e.position >= 0 && e.position <= here) current = i; });
    V.ui.fillPanel(app.outline.map(function (e, i) {
      return {
        main: e.title,
        note: e.position >= 0 ? labelOf(e.position) : '',
        depth: e.depth,
        current: i === current,
        onOpen: function () {
          if (e.position < 0) return;
          V.ui.closePanel();
          goToPage(e.position);
        }
      };
    }));
  }

  function showOverview() {
    V.ui.openPanel(text('overview'), 'overview');
    var here = app.book.currentPages();
    V.ui.fillPanel(app.images.pages.map(function (page) {
      return {
        main: labelOf(page.position),
        image: V.thumbnails.image(page),
        label: V.strings.format('page', labelOf(page.position)),
        current: here.indexOf(page.position) >= 0,
        onOpen: function () { V.ui.closePanel(); goToPage(page.position); }
      };
    }));
  }

  function showSearch() {
    V.ui.openPanel(text('search'), 'search');
    var input = $('search-input');
    if (input.value.trim()) runSearch();
    input.focus();
  }

  // ---- keys and the back button ----------------------------------------------

  function back() {
    if (V.ui.dialogOpen()) { V.ui.cancelDialog(); return true; }
    if (V.ui.menuOpen()) { V.ui.closeMenu(); $('btn-more').focus(); return true; }
    if (V.ui.panelOpen()) { V.ui.closePanel(); return true; }
    var screen = document.body.dataset.screen;
    if (screen === 'author' || screen === 'blog' || screen === 'contact') { V.cover.showHome(); return true; }
    if (screen === 'reader') {
      if (app.book.isZoomed()) { app.book.resetZoom(); return true; }
      if (app.hits) { closeHits(); return true; }
      if (app.cover.addCover) { showCover(); return true; }
    }
    return false;
  }

  function onKey(e) {
    if (e.defaultPrevented || e.altKey || e.ctrlKey || e.metaKey) return;
    if (e.key === 'Escape') { if (back()) e.preventDefault(); return; }
    if (V.ui.dialogOpen() || V.ui.panelOpen()) return;
    var tag = e.target && e.target.tagName;
    if (tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'BUTTON' && (e.key === ' ' || e.key === 'Enter')) return;
    if (document.body.dataset.screen !== 'reader') return;
    var rtl = app.images.rightToLeft;
    var handled = true;
    switch (e.key) {
      case 'ArrowRight': turn(!rtl); break;
      case 'ArrowLeft': turn(rtl); break;
      case 'PageDown': case ' ': case 'ArrowDown': turn(true); break;
      case 'PageUp': case 'ArrowUp': turn(false); break;
      case 'Home': if (!app.book.isZoomed()) goToPage(0); break;
      case 'End': if (!app.book.isZoomed()) goToPage(pageCount() - 1); break;
      default: handled = false;
    }
    if (handled) e.preventDefault();
  }

  // ---- start -----------------------------------------------------------------

  function start(images, cover) {
    app.images = images;
    app.cover = cover;
    V.strings.setOwn(cover.international);
    V.strings.apply(document);
    document.title = images.applicationName;
    document.body.classList.toggle('rtl', images.rightToLeft);
    if (cover.lockOrientation) bridge.setOrientation(cover.orientationType === 1 ? 'landscape' : 'portrait');

    var ads = window.VellumetAds && window.VellumetAds.enabled;
    document.body.classList.toggle('ads', !!ads);
    $('banner').hidden = !ads;
    $('banner').dataset.publishId = images.publishId;

    app.bookmarks = new V.Bookmarks('vellumet.bookmarks.' + images.applicationName);
    app.resumeKey = 'vellumet.lastpage.' + images.applicationName;
    V.thumbnails.labelOf = labelOf;
    app.book = new V.Book($('book'), images.pages, {
      rightToLeft: images.rightToLeft,
      onShow: onShow,
      onPageState: onPageState,
      describePage: describePage,
      onTextLayer: onTextLayer
    });
    V.gestures.attach($('book'), app.book, {
      action: runAction,
      edge: function (side) { turn((side === 'right') !== images.rightToLeft); },
      swipe: function (towards, fromZoom) { swipeTurn((towards === 'left') !== images.rightToLeft, fromZoom); },
      centre: function () { toggleBars(); },
      touched: function (position) { app.book.setReading(position); },
      zoomChanged: function () {}
    });
    document.body.classList.toggle('no-thumbs', !images.showThumbnail);

    $('btn-home').hidden = !cover.addCover;
    $('btn-home').addEventListener('click', showCover);
    $('btn-bookmarks').addEventListener('click', showBookmarks);
    $('btn-add-bookmark').addEventListener('click', addBookmark);
    $('btn-goto').addEventListener('click', askPageNumber);
    $('btn-search').addEventListener('click', showSearch);
    $('btn-contents').addEventListener('click', showContents);
    $('btn-overview').addEventListener('click', showOverview);
    $('btn-hit-prev').addEventListener('click', function () { showHit(app.hits.index - 1); });
    $('btn-hit-next').addEventListener('click', function () { showHit(app.hits.index + 1); });
    $('btn-hit-list').addEventListener('click', showSearch);
    $('btn-hit-close').addEventListener('click', closeHits);
    $('btn-audio').addEventListener('click', toggleAudio);
    $('page-audio').addEventListener('play', showAudioState);
    $('page-audio').addEventListener('pause', showAudioState);
    showAudioState();
    $('search-form').addEventListener('submit', function (e) { e.preventDefault(); runSearch(); });
    var searchTimer = null;
    $('search-input').addEventListener('input', function () {
      clearTimeout(searchTimer);
      searchTimer = setTimeout(runSearch, 250);
    });


    document.addEventListener('keydown', onKey);
    window.addEventListener('resize', function () {
      if (app.started) app.book.setSpread(spreadWanted());
    });

    if (cover.needAudio) prepareFlip();
    V.cover.init(cover, bridge, function () { openReader(0); }, function () { openReader(lastRead()); });
    if (cover.addCover) {
      V.cover.load().then(function () {
        showCover();
        markReady();
        prepareBook(lastRead());
      });
    } else {
      openReader(lastRead());
    }
  }

  function fail() {
    var splash = $('splash');
    var note = document.createElement('p');
    note.className = 'fatal';
    note.textContent = text('error');
    splash.appendChild(note);
    document.body.dataset.ready = 'error';
  }

  // The first PDF page's renderer, document and page are read while the
  // cover is fetched and shown, so the Start tap finds them ready.
  function warmFirstPdfPage(images) {
    var first = images.pages.filter(function (p) { return p.isPdf; })[0];
    if (first) V.pdf.warm(first.source, first.pdfPage).catch(function () {});
    return images;
  }

  V.ui.init();
  Promise.all([
    V.data.fetchAssetText('images.xml').then(V.data.parseImages).then(warmFirstPdfPage),
    V.data.fetchAssetText('cover.xml').then(V.data.parseCover).catch(function () { return V.data.defaultCover(); })
  ]).then(function (r) { start(r[0], r[1]); }, fail);

  // The app's back button asks the page first; false means "leave the app".
  window.VellumetReader = {
    back: back,
    goToPage: function (position) { return goToPage(position); },
    currentPages: function () { return app.book ? app.book.currentPages() : []; },
    readingPage: function () { return app.book ? app.book.readingPage() : -1; },
    // Page positions of the listed search hits, for the app's own checks.
    searchResults: function () { return app.lastResults.map(function (r) { return r.page; }); }
  };
})(window.Vellumet = window.Vellumet || {});
