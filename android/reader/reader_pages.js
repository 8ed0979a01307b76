// The book: pages grouped into views (one page, or two facing pages in
// landscape), the current view on screen, its neighbours prepared off screen,
// every other page not loaded at all.
(function (V) {
  'use strict';

  var DEFAULT_ASPECT = 1 / Math.SQRT2;
  // The editor shows a PDF page as a picture rasterised at 96 dpi unless the
  // author chose otherwise; text sizes refer to that picture's pixels.
  var PDF_PIXELS_PER_POINT = 96 / 72;
  var SLOW_PAGE_MS = 600;
  var TURN_MS = 420;
  var SETTLE_MS = 260;

  function reducedMotion() {
    return !!(window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches);
  }

  // ---- one page ----------------------------------------------------------

  function PageView(page, book) {
    this.page = page;
    this.book = book;
    this.aspect = null;
    this.refWidth = null;
    this.state = 'loading';
    this.cssWidth = 0;
    this.cssHeight = 0;
    this.renderedWidth = 0;
    this.detail = 1;
    this.task = null;
    this.disposed = false;

    var el = this.el = document.createElement('div');
    el.className = 'sheet';
    el.dataset.page = String(page.position);
    el.dataset.state = 'loading';
    this.hits = document.createElement('div');
    this.hits.className = 'hits';
    el.appendChild(this.hits);
    this.objects = V.objects.build(page);
    el.appendChild(this.objects);

    var self = this;
    this.slowTimer = setTimeout(function () {
      if (self.state === 'loading') self.showNote(V.strings.text('nextnotready'), 'waiting');
    }, SLOW_PAGE_MS);
    if (page.isPdf) this.loadPdf(); else this.loadImage();
  }

  PageView.prototype.loadImage = function () {
    var self = this;
    var img = this.content = document.createElement('img');
    img.className = 'page-content';
    img.alt = '';
    img.draggable = false;
    img.decoding = 'async';
    img.onload = function () {
      if (self.disposed) return;
      self.aspect = img.naturalWidth / img.naturalHeight;
      self.refWidth = img.naturalWidth;
      self.setState('ready');
    };
    img.onerror = function () { if (!self.disposed) self.fail(V.strings.text('error')); };
    img.src = V.url.asset(this.page.source);
    this.el.insertBefore(img, this.hits);
    this.describe();
  };

  // The page's text stands in for its picture for anyone who cannot see it.
  PageView.prototype.describe = function () {
    if (!this.content) return;
    var label = this.book.describePage(this.page.position);
    if (this.content.tagName === 'IMG') this.content.alt = label;
    else this.content.setAttribute('aria-label', label);
  };

  PageView.prototype.loadPdf = function () {
    var self = this;
    var canvas = this.content = document.createElement('canvas');
    canvas.className = 'page-content';
    canvas.width = canvas.height = 0;
    canvas.setAttribute('role', 'img');
    this.el.insertBefore(canvas, this.hits);
    this.describe();
    V.pdf.pageSize(this.page.source, this.page.pdfPage).then(function (info) {
      if (self.disposed) return;
      self.pdfPage = info.page;
      self.aspect = info.width / info.height;
      self.refWidth = info.width * PDF_PIXELS_PER_POINT;
      self.book.sizeChanged(self);
      self.draw();
    }, function () {
      if (!self.disposed) self.fail(V.strings.text('error'));
    });
  };

  PageView.prototype.draw = function () {
    if (!this.pdfPage || this.disposed || this.cssWidth <= 0) return;
    var dpr = window.devicePixelRatio || 1;
    var wanted = Math.round(this.cssWidth * dpr * this.detail);
    if (this.state === 'ready' && Math.abs(wanted - this.renderedWidth) < 2) return;
    if (this.task) this.task.cancel();
    var self = this;
    var task = this.task = V.pdf.render(this.pdfPage, this.content, wanted);
    task.promise.then(function () {
      if (self.task !== task || self.disposed) return;
      self.task = null;
      self.renderedWidth = wanted;
      self.setState('ready');
      self.addTextLayer();
    }, function (err) {
      if (self.task !== task || self.disposed) return;
      self.task = null;
      if (err && err.name === 'RenderingCancelledException') return;
      self.fail(V.strings.text(err && err.outOfMemory ? 'bitmapoom' : 'error'));
    });
  };

  // Selectable text over a PDF page, and the place where search hits are
  // found on it.
  PageView.prototype.addTextLayer = function () {
    if (this.textLayer || this.disposed) return;
    var layer = this.textLayer = document.createElement('div');
    layer.className = 'textLayer';
    this.el.insertBefore(layer, this.objects);
    this.scaleTextLayer();
    var self = this;
    this.textReady = V.pdf.textLayer(this.pdfPage, layer, this.cssWidth).then(function () {
      if (!self.disposed) self.book.textLayerReady(self);
    }, function () { /* the page stays readable without it */ });
  };

  PageView.prototype.scaleTextLayer = function () {
    if (!this.textLayer || !this.pdfPage) return;
    var points = this.pdfPage.getViewport({ scale: 1 }).width;
    this.textLayer.style.setProperty('--scale-factor', String(this.cssWidth / points));
  };

  // Marks rectangles (fractions of the page) as hits; one may be the current.
  PageView.prototype.showHits = function (rects, currentIndex) {
    this.hits.textContent = '';
    var self = this;
    rects.forEach(function (r, i) {
      var m = document.createElement('div');
      m.className = 'hit' + (i === currentIndex ? ' current' : '');
      m.style.left = (r.left * 100) + '%';
      m.style.top = (r.top * 100) + '%';
      m.style.width = (r.width * 100) + '%';
      m.style.height = (r.height * 100) + '%';
      self.hits.appendChild(m);
    });
  };

  PageView.prototype.setState = function (state) {
    this.state = state;
    this.el.dataset.state = state;
    if (state !== 'loading') {
      clearTimeout(this.slowTimer);
      this.hideNote();
    }
    this.book.pageStateChanged(this);
  };

  PageView.prototype.fail = function (message) {
    this.setState('error');
    this.showNote(message, 'failed');
  };

  PageView.prototype.showNote = function (text, kind) {
    if (!this.note) {
      this.note = document.createElement('div');
      this.el.appendChild(this.note);
    }
    this.note.className = 'page-note ' + kind;
    this.note.textContent = text;
  };

  PageView.prototype.hideNote = function () {
    if (this.note && this.state !== 'error') {
      this.note.remove();
      this.note = null;
    }
  };

  PageView.prototype.setBox = function (x, y, w, h) {
    var s = this.el.style;
    s.left = x + 'px';
    s.top = y + 'px';
    s.width = w + 'px';
    s.height = h + 'px';
    this.cssWidth = w;
    this.cssHeight = h;
    this.el.style.setProperty('--font-scale', String(w / (this.refWidth || w)));
    this.scaleTextLayer();
    if (this.page.isPdf) this.draw();
  };

  // A zoomed page is drawn again with more pixels so it stays sharp.
  PageView.prototype.setDetail = function (factor) {
    this.detail = Math.min(3, Math.max(1, factor));
    if (this.page.isPdf) this.draw();
  };

  PageView.prototype.stop = function () { V.objects.stopMedia(this.objects); };

  PageView.prototype.dispose = function () {
    this.disposed = true;
    clearTimeout(this.slowTimer);
    if (this.task) this.task.cancel();
    V.objects.release(this.objects);
    if (this.content) {
      if (this.content.tagName === 'CANVAS') this.content.width = this.content.height = 0;
      else this.content.removeAttribute('src');
    }
    this.el.remove();
  };

  // ---- the book ----------------------------------------------------------

  function Book(container, pages, options) {
    this.container = container;
    this.pages = pages;
    this.rtl = !!options.rightToLeft;
    this.onShow = options.onShow || function () {};
    this.onPageState = options.onPageState || function () {};
    this.describePage = options.describePage || function (position) { return String(position + 1); };
    this.onTextLayer = options.onTextLayer || function () {};
    this.reading = 0;
    this.drag = null;
    this.spread = false;
    this.views = [];
    this.current = -1;
    this.viewEls = {};     // view index -> { el, zoomEl, pageViews }
    this.turning = null;
    this.zoom = { scale: 1, x: 0, y: 0 };
    this.knownAspect = null;
    container.classList.toggle('rtl', this.rtl);
  }

  // Single pages in portrait. In landscape the first page (the front cover)
  // stands alone and the others pair up as in print: 2-3, 4-5, ...
  Book.prototype.makeViews = function () {
    var n = this.pages.length, views = [];
    if (!this.spread) {
      for (var i = 0; i < n; i++) views.push([i]);
    } else if (n > 0) {
      views.push([0]);
      for (var j = 1; j < n; j += 2) views.push(j + 1 < n ? [j, j + 1] : [j]);
    }
    return views;
  };

  Book.prototype.viewOfPage = function (position) {
    for (var i = 0; i < this.views.length; i++) {
      if (this.views[i].indexOf(position) >= 0) return i;
    }
    return -1;
  };

  Book.prototype.currentPages = function () {
    return this.current >= 0 ? this.views[this.current].slice() : [];
  };

  Book.prototype.firstPage = function () {
    return this.current >= 0 ? this.views[this.current][0] : 0;
  };

  // The page being read: the one asked for, or of two facing pages the first
  // in reading order until the reader touches the other.
  Book.prototype.readingPage = function () {
    return this.current >= 0 && this.views[this.current].indexOf(this.reading) >= 0 ? this.reading : this.firstPage();
  };

  Book.prototype.setReading = function (position) {
    if (this.current >= 0 && this.views[this.current].indexOf(position) >= 0) this.reading = position;
  };

  Book.prototype.pageView = function (position) {
    var entry = this.viewEls[this.viewOfPage(position)];
    if (!entry) return null;
    for (var i = 0; i < entry.pageViews.length; i++) if (entry.pageViews[i].page.position === position) return entry.pageViews[i];
    return null;
  };

  Book.prototype.describeAll = function () {
    var self = this;
    Object.keys(this.viewEls).forEach(function (k) {
      self.viewEls[k].pageViews.forEach(function (pv) { pv.describe(); });
    });
  };

  Book.prototype.textLayerReady = function (pv) { this.onTextLayer(pv); };

  Book.prototype.setSpread = function (spread, startAt) {
    spread = !!spread;
    if (spread === this.spread && this.views.length) { this.layoutAll(); return; }
    var keep = startAt !== undefined ? startAt : this.readingPage();
    this.spread = spread;
    this.container.classList.toggle('spread', spread);
    this.finishTurn();
    var self = this;
    Object.keys(this.viewEls).forEach(function (k) { self.dropView(+k); });
    this.views = this.makeViews();
    this.current = -1;
    if (this.pages.length) this.show(this.viewOfPage(keep), { animate: false, page: keep });
  };

  Book.prototype.makeView = function (index) {
    if (this.viewEls[index]) return this.viewEls[index];
    var el = document.createElement('div');
    el.className = 'view';
    el.dataset.view = String(index);
    el.hidden = true;
    var zoomEl = document.createElement('div');
    zoomEl.className = 'zoom';
    el.appendChild(zoomEl);
    var self = this;
    var pageViews = this.views[index].map(function (position) {
      var pv = new PageView(self.pages[position], self);
      zoomEl.appendChild(pv.el);
      return pv;
    });
    var entry = this.viewEls[index] = { el: el, zoomEl: zoomEl, pageViews: pageViews };
    this.container.appendChild(el);
    this.layoutView(index);
    return entry;
  };

  Book.prototype.dropView = function (index) {
    var entry = this.viewEls[index];
    if (!entry) return;
    entry.pageViews.forEach(function (pv) { pv.dispose(); });
    entry.el.remove();
    delete this.viewEls[index];
  };

  Book.prototype.layoutView = function (index) {
    var entry = this.viewEls[index];
    if (!entry) return;
    var W = this.container.clientWidth, H = this.container.clientHeight;
    if (W <= 0 || H <= 0) return;
    var pvs = entry.pageViews;
    var fallback = this.knownAspect || DEFAULT_ASPECT;
    if (pvs.length === 1) {
      fit(pvs[0], 0, 0, W, H, 'center');
    } else {
      // Reading order runs left to right, or right to left for such
      // magazines; the two pages meet at the spine.
      var left = this.rtl ? pvs[1] : pvs[0];
      var right = this.rtl ? pvs[0] : pvs[1];
      fit(left, 0, 0, W / 2, H, 'end');
      fit(right, W / 2, 0, W / 2, H, 'start');
    }
    function fit(pv, x, y, w, h, align) {
      var a = pv.aspect || fallback;
      var sw = w, sh = w / a;
      if (sh > h) { sh = h; sw = h * a; }
      var sx = align === 'end' ? x + w - sw : align === 'start' ? x : x + (w - sw) / 2;
      pv.setBox(Math.round(sx), Math.round(y + (h - sh) / 2), Math.round(sw), Math.round(sh));
    }
  };

  Book.prototype.layoutAll = function () {
    var self = this;
    Object.keys(this.viewEls).forEach(function (k) { self.layoutView(+k); });
    this.applyZoom();
  };

  Book.prototype.sizeChanged = function (pv) {
    if (!this.knownAspect && pv.aspect) this.knownAspect = pv.aspect;
    var index = this.viewOfPage(pv.page.position);
    this.layoutView(index);
  };

  Book.prototype.pageStateChanged = function (pv) {
    if (pv.state === 'ready') this.sizeChanged(pv);
    this.onPageState(pv);
  };

  // Keeps the current view and its neighbours; everything else goes.
  Book.prototype.trimWindow = function () {
    var self = this, lo = this.current - 1, hi = this.current + 1;
    Object.keys(this.viewEls).forEach(function (k) {
      k = +k;
      if ((k < lo || k > hi) && !(self.turning && self.turning.from === k) && !(self.drag && self.drag.index === k)) self.dropView(k);
    });
    for (var i = Math.max(0, lo); i <= Math.min(this.views.length - 1, hi); i++) this.makeView(i);
  };

  Book.prototype.show = function (index, opts) {
    opts = opts || {};
    if (index < 0 || index >= this.views.length) return false;
    var wanted = opts.page !== undefined && this.views[index].indexOf(opts.page) >= 0 ? opts.page : this.views[index][0];
    if (index === this.current) {
      this.reading = wanted;
      this.cancelDrag();
      this.onShow(this.currentPages(), {});
      return true;
    }
    var drag = this.drag;
    if (drag && drag.index === index && opts.animate && !reducedMotion()) return this.settleDrag(opts, wanted);
    this.cancelDrag(true);
    this.finishTurn();
    this.resetZoom();
    this.reading = wanted;
    var from = this.current;
    var incoming = this.makeView(index);
    incoming.el.hidden = false;
    incoming.el.classList.add('current');
    this.current = index;
    var outgoing = from >= 0 ? this.viewEls[from] : null;
    if (outgoing) {
      outgoing.el.classList.remove('current');
      outgoing.pageViews.forEach(function (pv) { pv.stop(); });
      if (opts.animate && outgoing.el.animate && !reducedMotion()) this.animateTurn(from, outgoing, index > from);
      else outgoing.el.hidden = true;
    }
    this.trimWindow();
    this.container.dataset.page = String(this.firstPage());
    this.onShow(this.currentPages(), opts);
    return true;
  };

  Book.prototype.animateTurn = function (from, outgoing, forward) {
    var pvs = outgoing.pageViews;
    var turningPv = forward ? pvs[pvs.length - 1] : pvs[0];
    // Forward in a left-to-right magazine the page swings over its left edge.
    var origin = (forward !== this.rtl) ? 'left' : 'right';
    var angle = origin === 'left' ? -90 : 90;
    outgoing.el.classList.add('turning');
    turningPv.el.style.transformOrigin = origin + ' center';
    var anim = turningPv.el.animate([
      { transform: 'rotateY(0deg)', filter: 'brightness(1)' },
      { transform: 'rotateY(' + angle + 'deg)', filter: 'brightness(0.7)' }
    ], { duration: TURN_MS, easing: 'ease-in' });
    var self = this;
    this.turning = { from: from, anim: anim, outgoing: outgoing, pv: turningPv };
    this.container.dataset.turning = '1';
    anim.onfinish = anim.oncancel = function () {
      if (!self.turning || self.turning.anim !== anim) return;
      self.endTurn();
    };
  };

  Book.prototype.endTurn = function () {
    var t = this.turning;
    if (!t) return;
    this.turning = null;
    delete this.container.dataset.turning;
    t.pv.el.style.transformOrigin = '';
    t.outgoing.el.classList.remove('turning');
    if (this.viewEls[t.from] === t.outgoing) {
      t.outgoing.el.hidden = true;
      this.trimWindow();
    }
  };

  Book.prototype.finishTurn = function () {
    if (this.turning) {
      var anim = this.turning.anim;
      this.endTurn();
      anim.cancel();
    }
  };

  Book.prototype.goToPage = function (position, opts) {
    var index = this.viewOfPage(position);
    if (index < 0) return false;
    opts = opts || {};
    opts.page = position;
    return this.show(index, opts);
  };

  // ---- the page under the finger -------------------------------------------

  // The view a horizontal drag brings in: dragging to the left shows the one
  // lying to the right, which is the next in a left-to-right magazine.
  Book.prototype.dragTarget = function (dx) {
    var index = this.current + ((dx < 0) !== this.rtl ? 1 : -1);
    return index >= 0 && index < this.views.length ? index : -1;
  };

  Book.prototype.dragMove = function (dx) {
    if (this.current < 0 || this.isZoomed()) return;
    this.finishTurn();
    var W = this.container.clientWidth;
    var index = this.dragTarget(dx);
    var drag = this.drag;
    if (drag && drag.index !== index) this.cancelDrag(true);
    drag = this.drag;
    if (!drag) {
      drag = this.drag = { index: index, entry: index >= 0 ? this.makeView(index) : null, current: this.viewEls[this.current] };
      this.container.dataset.dragging = '1';
    }
    // Nothing to bring in: the page gives a little, then holds.
    var shift = index < 0 ? dx / 3 : dx;
    drag.dx = shift;
    drag.current.el.style.transform = 'translateX(' + shift + 'px)';
    if (drag.entry) {
      drag.entry.el.hidden = false;
      drag.entry.el.style.transform = 'translateX(' + (shift + (dx < 0 ? W : -W)) + 'px)';
    }
  };

  Book.prototype.dragging = function () { return !!this.drag; };

  // Releases a drag that did not go far enough: the page springs back.
  Book.prototype.cancelDrag = function (now) {
    var drag = this.drag;
    if (!drag) return;
    this.drag = null;
    delete this.container.dataset.dragging;
    var W = this.container.clientWidth;
    var put = function () {
      drag.current.el.style.transform = '';
      if (drag.entry) { drag.entry.el.style.transform = ''; drag.entry.el.hidden = true; }
    };
    if (now || reducedMotion() || !drag.current.el.animate) { put(); return; }
    var back = drag.current.el.animate([{ transform: 'translateX(' + drag.dx + 'px)' }, { transform: 'translateX(0)' }],
      { duration: SETTLE_MS, easing: 'ease-out' });
    if (drag.entry) {
      var off = drag.dx < 0 ? W : -W;
      drag.entry.el.animate([{ transform: 'translateX(' + (drag.dx + off) + 'px)' }, { transform: 'translateX(' + off + 'px)' }],
        { duration: SETTLE_MS, easing: 'ease-out' });
    }
    put();
    if (drag.entry) drag.entry.el.hidden = false;
    back.onfinish = back.oncancel = function () {
      if (drag.entry && drag.entry.el.classList && !drag.entry.el.classList.contains('current')) drag.entry.el.hidden = true;
    };
  };

  // Completes a drag that went far enough: both pages slide on from where
  // the finger left them, then the new view becomes the current one.
  Book.prototype.settleDrag = function (opts, wanted) {
    var drag = this.drag;
    this.drag = null;
    delete this.container.dataset.dragging;
    var W = this.container.clientWidth;
    var towards = drag.dx < 0 ? -W : W;
    var from = this.current;
    var outgoing = drag.current, incoming = drag.entry;
    this.resetZoom();
    this.reading = wanted;
    this.current = drag.index;
    outgoing.el.classList.remove('current');
    outgoing.pageViews.forEach(function (pv) { pv.stop(); });
    incoming.el.classList.add('current');
    var ms = Math.max(80, SETTLE_MS * (1 - Math.abs(drag.dx) / W));
    var out = outgoing.el.animate([{ transform: 'translateX(' + drag.dx + 'px)' }, { transform: 'translateX(' + towards + 'px)' }],
      { duration: ms, easing: 'ease-out' });
    incoming.el.animate([{ transform: incoming.el.style.transform }, { transform: 'translateX(0)' }],
      { duration: ms, easing: 'ease-out' });
    outgoing.el.style.transform = '';
    incoming.el.style.transform = '';
    var self = this;
    this.turning = { from: from, anim: out, outgoing: outgoing, pv: outgoing.pageViews[0] };
    this.container.dataset.turning = '1';
    out.onfinish = out.oncancel = function () {
      if (!self.turning || self.turning.anim !== out) return;
      self.endTurn();
    };
    this.trimWindow();
    this.container.dataset.page = String(this.firstPage());
    this.onShow(this.currentPages(), opts);
    return true;
  };

  Book.prototype.step = function (delta, opts) {
    var index = this.current + delta;
    if (index < 0 || index >= this.views.length) return false;
    return this.show(index, opts);
  };

  Book.prototype.isFirst = function () { return this.current <= 0; };
  Book.prototype.isLast = function () { return this.current >= this.views.length - 1; };

  // ---- zoom ---------------------------------------------------------------

  Book.prototype.isZoomed = function () { return this.zoom.scale > 1.01; };

  // Scale about the book's top-left corner, then shift; the shift is held so
  // the page never leaves a gap at the screen's edges.
  Book.prototype.setZoom = function (scale, x, y) {
    var W = this.container.clientWidth, H = this.container.clientHeight;
    scale = Math.max(1, Math.min(5, scale));
    x = Math.min(0, Math.max(W - W * scale, x));
    y = Math.min(0, Math.max(H - H * scale, y));
    this.zoom = { scale: scale, x: x, y: y };
    this.applyZoom();
  };

  Book.prototype.zoomAt = function (scale, cx, cy) {
    var z = this.zoom;
    var k = Math.max(1, Math.min(5, scale)) / z.scale;
    this.setZoom(z.scale * k, cx - (cx - z.x) * k, cy - (cy - z.y) * k);
  };

  Book.prototype.resetZoom = function () {
    if (this.zoom.scale === 1 && this.zoom.x === 0 && this.zoom.y === 0) return;
    this.zoom = { scale: 1, x: 0, y: 0 };
    this.applyZoom();
    this.zoomSettled();
  };

  Book.prototype.applyZoom = function () {
    var entry = this.viewEls[this.current];
    if (!entry) return;
    var z = this.zoom;
    entry.zoomEl.style.transform = z.scale === 1 ? '' :
      'translate(' + z.x + 'px,' + z.y + 'px) scale(' + z.scale + ')';
    if (this.isZoomed()) this.container.dataset.zoomed = '1';
    else delete this.container.dataset.zoomed;
  };

  Book.prototype.zoomSettled = function () {
    var entry = this.viewEls[this.current];
    if (!entry) return;
    var s = this.zoom.scale;
    entry.pageViews.forEach(function (pv) { pv.setDetail(s); });
  };

  Book.prototype.destroy = function () {
    var self = this;
    this.finishTurn();
    Object.keys(this.viewEls).forEach(function (k) { self.dropView(+k); });
  };

  V.Book = Book;
})(window.Vellumet = window.Vellumet || {});
