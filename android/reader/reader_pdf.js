// PDF pages are drawn by pdf.js from lib/pdfjs/. The library is large and
// absent from apps without PDF pages, so it is fetched only when the first
// PDF page is about to show.
(function (V) {
  'use strict';

  var libraryPromise = null;
  var documents = {};

  function loadLibrary() {
    if (libraryPromise) return libraryPromise;
    libraryPromise = new Promise(function (resolve, reject) {
      if (window.pdfjsLib) { resolve(window.pdfjsLib); return; }
      var script = document.createElement('script');
      script.src = V.url.file('lib/pdfjs/pdf.min.js');
      script.onload = function () {
        var lib = window.pdfjsLib;
        if (!lib) { reject(new Error('pdf.js did not load')); return; }
        lib.GlobalWorkerOptions.workerSrc = V.url.file('lib/pdfjs/pdf.worker.min.js');
        resolve(lib);
      };
      script.onerror = function () { reject(new Error('pdf.js is missing')); };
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
          cMapUrl: V.url.file('lib/pdfjs/cmaps/'),
          cMapPacked: true,
          standardFontDataUrl: V.url.file('lib/pdfjs/standard_fonts/'),
          isEvalSupported: false
        }).promise;
      });
      documents[source].catch(function () { delete documents[source]; });
    }
    return documents[source];
  }

  // Canvas sizes above this many pixels fail on small devices.
  var MAX_PIXELS = 16 * 1024 * 1024;

  V.pdf = {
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
