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
    isReady: false
  };

  function pageCount() { return app.images ? app.images.pages.length : 0; }

  function markReady() {
    if (app.isReady) return;
    app.isReady = true;
    $('splash').hidden = true;
    if (window.performance && performance.mark) performance.mark('vellumet-ready');
    document.body.dataset.ready = '1';
    // Thumbnails would compete with the first page for the connection.
    if (app.images.showThumbnail) setTimeout(buildThumbnails, 0);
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

  function showPageNumber(pages) {
    var label = pages.length ? pages.map(function (p) { return p + 1; }).join('-') : '0';
    $('page-number').textContent = label + ' / ' + pageCount();
  }

  // Page audio belongs to the page: it starts when the page shows and stops
  // when it leaves. Of two facing pages the first in reading order wins.
  function updatePageAudio(pages) {
    var player = $('page-audio');
    var source = '';
    for (var i = 0; i < pages.length && !source; i++) source = app.images.pages[pages[i]].audio;
    var url = source ? V.url.asset(source) : '';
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

  function onShow(pages, opts) {
    document.body.dataset.page = String(pages[0]);
    showPageNumber(pages);
    if (app.images.showThumbnail && V.thumbnails.built) V.thumbnails.mark(pages);
    if (opts && opts.sound) playFlip();
    if (document.body.dataset.screen === 'reader') updatePageAudio(pages);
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

  function openReader() {
    $('cover-screen').hidden = true;
    $('info-screen').hidden = true;
    $('reader-screen').hidden = false;
    document.body.dataset.screen = 'reader';
    if (!app.started) {
      app.started = true;
      app.book.setSpread(spreadWanted());
    } else {
      app.book.layoutAll();
    }
    updatePageAudio(app.book.currentPages());
    if (pageCount() === 0) markReady();
    $('book').focus({ preventScroll: true });
  }

  function showCover() {
    updatePageAudioOff();
    $('reader-screen').hidden = true;
    V.cover.showHome();
  }

  function updatePageAudioOff() {
    var player = $('page-audio');
    player.pause();
    player.dataset.source = '';
  }

  // ---- tools ---------------------------------------------------------------

  function showBookmarks() {
    V.ui.openPanel(text('bookmark'), false);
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
    var page = app.book.firstPage();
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
      V.ui.fillPanel(V.search.find(texts, query).map(function (r) {
        var mark = document.createElement('mark');
        mark.textContent = r.hit;
        return {
          main: String(r.page + 1),
          note: r.before + r.hit + r.after,
          noteNodes: [document.createTextNode(r.before), mark, document.createTextNode(r.after)],
          onOpen: function () { V.ui.closePanel(); goToPage(r.page); }
        };
      }));
      $('panel').dataset.searched = query;
    });
  }

  function showSearch() {
    V.ui.openPanel('', true);
    var input = $('search-input');
    if (input.value.trim()) runSearch();
    input.focus();
  }

  // ---- keys and the back button ----------------------------------------------

  function back() {
    if (V.ui.dialogOpen()) { V.ui.cancelDialog(); return true; }
    if (V.ui.panelOpen()) { V.ui.closePanel(); return true; }
    var screen = document.body.dataset.screen;
    if (screen === 'author' || screen === 'blog' || screen === 'contact') { V.cover.showHome(); return true; }
    if (screen === 'reader') {
      if (app.book.isZoomed()) { app.book.resetZoom(); return true; }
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
    app.book = new V.Book($('book'), images.pages, {
      rightToLeft: images.rightToLeft,
      onShow: onShow,
      onPageState: onPageState
    });
    V.gestures.attach($('book'), app.book, {
      action: runAction,
      edge: function (side) { turn((side === 'right') !== images.rightToLeft); },
      swipe: function (towards) { turn((towards === 'left') !== images.rightToLeft); },
      centre: function () { toggleBars(); },
      zoomChanged: function () {}
    });

    $('btn-home').hidden = !cover.addCover;
    $('btn-home').addEventListener('click', showCover);
    $('btn-bookmarks').addEventListener('click', showBookmarks);
    $('btn-add-bookmark').addEventListener('click', addBookmark);
    $('btn-goto').addEventListener('click', askPageNumber);
    $('btn-search').addEventListener('click', showSearch);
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
    V.cover.init(cover, bridge, openReader);
    if (cover.addCover) {
      V.cover.load().then(function () { showCover(); markReady(); });
    } else {
      openReader();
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

  V.ui.init();
  Promise.all([
    V.data.fetchText(V.url.asset('images.xml')).then(V.data.parseImages),
    V.data.fetchText(V.url.asset('cover.xml')).then(V.data.parseCover).catch(function () { return V.data.defaultCover(); })
  ]).then(function (r) { start(r[0], r[1]); }, fail);

  // The app's back button asks the page first; false means "leave the app".
  window.VellumetReader = {
    back: back,
    goToPage: function (position) { return goToPage(position); },
    currentPages: function () { return app.book ? app.book.currentPages() : []; }
  };
})(window.Vellumet = window.Vellumet || {});
