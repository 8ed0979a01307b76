// PDF pages are drawn by pdf.js from assets/pdfjs/. The library is absent from
// apps without PDF pages, so it is fetched only by magazines that have them,
// while the cover still shows.
(function (V) {
  'use strict';

  var LIBRARY = 'assets/pdfjs/';
  var libraryPromise = null;
  var documents = {};

  // The worker's script is the larger half of pdf.js and is parsed on its
  // own thread, so it starts before the library (reader.html) or together
  // with it, not after it.
  function startWorker() {
    var early = window.VellumetEarly && window.VellumetEarly.pdfWorker;
    if (early) {
      delete window.VellumetEarly.pdfWorker;
      if (!early.failed) {
        early.onerror = null;
        return early;
      }
    }
    if (!window.Worker) return null;
    try {
      return new Worker(V.url.file(LIBRARY + 'pdf.worker.min.js'));
    } catch (e) {
      return null;
    }
  }

  function loadLibrary() {
    if (libraryPromise) return libraryPromise;
    libraryPromise = new Promise(function (resolve, reject) {
      if (window.pdfjsLib) { resolve(window.pdfjsLib); return; }
      var worker = startWorker();
      var script = document.createElement('script');
      script.src = V.url.file(LIBRARY + 'pdf.min.js');
      script.onload = function () {
        var lib = window.pdfjsLib;
        if (!lib) { reject(new Error('pdf.js did not load')); return; }
        lib.GlobalWorkerOptions.workerSrc = V.url.file(LIBRARY + 'pdf.worker.min.js');
        if (worker) lib.GlobalWorkerOptions.workerPort = worker;
        resolve(lib);
      };
      script.onerror = function () {
        if (worker) worker.terminate();
        reject(new Error('pdf.js is missing'));
      };
      document.head.appendChild(script);
    });
    libraryPromise.catch(function () { libraryPromise = null; });
    return libraryPromise;
  }

  function openDocument(source) {
    if (!documents[source]) {
      documents[source] = loadLibrary().then(function (lib) {
        return lib.getDocument({
          url: V.url.asset(source),
          cMapUrl: V.url.file(LIBRARY + 'cmaps/'),
          cMapPacked: true,
          standardFontDataUrl: V.url.file(LIBRARY + 'standard_fonts/'),
          isEvalSupported: false
        }).promise;
      });
      documents[source].catch(function () { delete documents[source]; });
    }
    return documents[source];
  }

  // Canvas sizes above this many pixels fail on small devices.
  var MAX_PIXELS = 16 * 1024 * 1024;

  // An outline entry's destination is a name or an explicit array whose first
  // item is the page's reference.
  function destinationPage(doc, dest) {
    var explicit = typeof dest === 'string' ? doc.getDestination(dest) : Promise.resolve(dest);
    return explicit.then(function (d) {
      if (!Array.isArray(d) || !d.length) return -1;
      if (typeof d[0] === 'number') return d[0];
      return doc.getPageIndex(d[0]);
    }).catch(function () { return -1; });
  }

  function flattenOutline(doc, items, depth, out) {
    return (items || []).reduce(function (chain, item) {
      return chain.then(function () {
        return destinationPage(doc, item.dest).then(function (pageIndex) {
          out.push({ title: String(item.title || '').trim(), depth: depth, pageIndex: pageIndex });
          return flattenOutline(doc, item.items, depth + 1, out);
        });
      });
    }, Promise.resolve()).then(function () { return out; });
  }

  V.pdf = {
    load: loadLibrary,

    // Opens the document and reads the page ahead of need, so the first page
    // can be drawn as soon as the reader asks for it.
    warm: function (source, pageIndex) {
      return openDocument(source).then(function (doc) { return doc.getPage(pageIndex + 1); });
    },

    // The document's outline as a flat list of { title, depth, pageIndex }
    // (pageIndex from 0, -1 when it leads nowhere); empty when it has none.
    outline: function (source) {
      return openDocument(source).then(function (doc) {
        return doc.getOutline().then(function (items) { return flattenOutline(doc, items, 0, []); });
      });
    },

    // Printed page labels by page index, or null when the PDF has none.
    pageLabels: function (source) {
      return openDocument(source).then(function (doc) { return doc.getPageLabels(); });
    },

    // The page's text as transparent, selectable spans over the drawn page,
    // laid out for the given width in CSS pixels.
    textLayer: function (page, container, cssWidth) {
      var lib = window.pdfjsLib;
      var vp = page.getViewport({ scale: cssWidth / page.getViewport({ scale: 1 }).width });
      container.style.setProperty('--scale-factor', String(vp.scale));
      return lib.renderTextLayer({ textContentSource: page.streamTextContent(), container: container, viewport: vp }).promise;
    },

    // Resolves with the page's size in PDF points.
    pageSize: function (source, pageIndex) {
      return openDocument(source).then(function (doc) {
        return doc.getPage(pageIndex + 1);
      }).then(function (page) {
        var vp = page.getViewport({ scale: 1 });
        return { page: page, width: vp.width, height: vp.height };
      });
    },

    // Draws the page into the canvas at the given width in device pixels.
    // Returns { promise, cancel }.
    render: function (page, canvas, deviceWidth) {
      var vp1 = page.getViewport({ scale: 1 });
      var scale = deviceWidth / vp1.width;
      if (vp1.width * vp1.height * scale * scale > MAX_PIXELS) {
        scale = Math.sqrt(MAX_PIXELS / (vp1.width * vp1.height));
      }
      var vp = page.getViewport({ scale: scale });
      var w = Math.max(1, Math.floor(vp.width)), h = Math.max(1, Math.floor(vp.height));
      // Draw into a spare canvas first so the page never shows half drawn or
      // blank while a sharper copy is made.
      var work = document.createElement('canvas');
      work.width = w;
      work.height = h;
      var ctx = work.getContext('2d', { alpha: false });
      if (!ctx) {
        var err = new Error('no canvas memory');
        err.outOfMemory = true;
        return { promise: Promise.reject(err), cancel: function () {} };
      }
      ctx.fillStyle = '#fff';
      ctx.fillRect(0, 0, w, h);
      var task = page.render({ canvasContext: ctx, viewport: vp });
      return {
        promise: task.promise.then(function () {
          canvas.width = w;
          canvas.height = h;
          var target = canvas.getContext('2d', { alpha: false });
          if (!target) {
            var e = new Error('no canvas memory');
            e.outOfMemory = true;
            throw e;
          }
          target.drawImage(work, 0, 0);
          work.width = work.height = 0;
        }),
        cancel: function () { task.cancel(); work.width = work.height = 0; }
      };
    }
  };
})(window.Vellumet = window.Vellumet || {});
