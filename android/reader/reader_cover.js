// The cover screen with its Start button and the strip that leads to the
// author, blog and contact screens.
(function (V) {
  'use strict';

  var $ = function (id) { return document.getElementById(id); };

  function linkTo(text, onOpen) {
    var a = document.createElement('a');
    a.href = '#';
    a.textContent = text;
    a.addEventListener('click', function (e) { e.preventDefault(); onOpen(); });
    return a;
  }

  // The description is one line in which "<br>" marks each line break; the
  // rest is shown as typed, never as markup.
  function withBreaks(text) {
    var frag = document.createDocumentFragment();
    String(text || '').split(/<br\s*\/?>/i).forEach(function (line, i) {
      if (i > 0) frag.appendChild(document.createElement('br'));
      frag.appendChild(document.createTextNode(line));
    });
    return frag;
  }

  function row(list, label, content, className) {
    var dt = document.createElement('dt');
    dt.textContent = label;
    var dd = document.createElement('dd');
    if (className) dd.className = className;
    if (typeof content === 'string') dd.textContent = content; else dd.appendChild(content);
    list.appendChild(dt);
    list.appendChild(dd);
  }

  // The colour along the picture's edges fills the space around it, so a
  // cover of another shape than the screen sits in a frame of its own colour.
  function edgeColour(img) {
    try {
      var n = 16;
      var c = document.createElement('canvas');
      c.width = c.height = n;
      var g = c.getContext('2d');
      g.drawImage(img, 0, 0, n, n);
      var d = g.getImageData(0, 0, n, n).data;
      var sum = [0, 0, 0], count = 0;
      for (var y = 0; y < n; y++) {
        for (var x = 0; x < n; x++) {
          if (x > 0 && y > 0 && x < n - 1 && y < n - 1) continue;
          var i = (y * n + x) * 4;
          sum[0] += d[i]; sum[1] += d[i + 1]; sum[2] += d[i + 2];
          count++;
        }
      }
      return 'rgb(' + sum.map(function (v) { return Math.round(v / count); }).join(',') + ')';
    } catch (e) {
      return null;
    }
  }

  V.cover = {
    init: function (cover, bridge, onStart, onContinue) {
      this.config = cover;
      this.bridge = bridge;
      $('btn-start').addEventListener('click', function () { onStart(); });
      $('btn-continue').addEventListener('click', function () { onContinue(); });
      $('btn-cover-home').addEventListener('click', function () { V.cover.showHome(); });
      $('btn-info-return').addEventListener('click', function () { V.cover.showHome(); });
      $('btn-author').hidden = !cover.showAuthor;
      $('btn-blog').hidden = !cover.showBlog;
      $('btn-contact').hidden = !cover.showContact;
      $('btn-author').addEventListener('click', function () { V.cover.showInfo('author'); });
      $('btn-blog').addEventListener('click', function () { V.cover.showInfo('blog'); });
      $('btn-contact').addEventListener('click', function () { V.cover.showInfo('contact'); });
    },

    // Resolves once the cover picture has been drawn (or failed).
    load: function () {
      var img = $('cover-image');
      return new Promise(function (resolve) {
        img.onload = function () {
          var colour = edgeColour(img);
          if (colour) $('cover-screen').style.setProperty('--cover-colour', colour);
          resolve();
        };
        img.onerror = function () { resolve(); };
        img.src = V.url.asset(V.cover.config.coverImage);
      });
    },

    // Offers to go on where the reader left off; null offers nothing.
    setContinue: function (label) {
      var b = $('btn-continue');
      b.hidden = label === null;
      if (label !== null) b.textContent = V.strings.format('continueat', label);
    },

    showHome: function () {
      $('info-screen').hidden = true;
      $('cover-screen').hidden = false;
      document.body.dataset.screen = 'cover';
    },

    infoOpen: function () { return !$('info-screen').hidden; },

    showInfo: function (kind) {
      var c = this.config, bridge = this.bridge, text = V.strings.text;
      var body = $('info-body');
      body.textContent = '';
      body.dataset.kind = kind;
      var list = document.createElement('dl');
      if (kind === 'author') {
        $('info-title').textContent = text('author');
        row(list, text('author'), c.author, 'author-name');
        if (c.website.trim()) row(list, text('website'), linkTo(c.website, function () { bridge.openUrl(c.website); }), 'author-website');
        row(list, text('description'), withBreaks(c.description), 'author-description');
        c.custom.forEach(function (p) { row(list, p.key, p.value, 'custom-value'); });
      } else if (kind === 'blog') {
        $('info-title').textContent = text('blog');
        row(list, text('blog'), c.blogUrl.trim() ? linkTo(c.blogUrl, function () { bridge.openUrl(c.blogUrl); }) : '', 'blog-url');
      } else {
        $('info-title').textContent = text('contact');
        row(list, text('contact'), c.contactEmail.trim() ? linkTo(c.contactEmail, function () { bridge.openMail(c.contactEmail); }) : '', 'contact-email');
      }
      body.appendChild(list);
      $('cover-screen').hidden = false;
      $('info-screen').hidden = false;
      document.body.dataset.screen = kind;
    }
  };
})(window.Vellumet = window.Vellumet || {});
