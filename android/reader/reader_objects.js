// Draws a page's objects (links, text boxes, pictures, audio and video
// players, animated pictures) over the page, each placed by its fractions of
// the page's width and height so it scales with any screen.
(function (V) {
  'use strict';

  var FONTS = ['serif', 'sans-serif', 'monospace'];
  var actions = new WeakMap();

  function place(el, o) {
    el.style.left = (o.left * 100) + '%';
    el.style.top = (o.top * 100) + '%';
    el.style.width = (o.width * 100) + '%';
    el.style.height = (o.height * 100) + '%';
    el.style.opacity = String(o.opacity);
    el.dataset.type = String(o.type);
  }

  // Turns a link value or a picture's click target into an action.
  function pageAction(value) {
    var n = V.data.integer(value, -1);
    return { kind: 'page', page: n };
  }

  function linkAction(o) {
    if (o.linkType === 0) return pageAction(o.value);
    if (o.linkType === 1) return { kind: 'web', url: o.value };
    // Other kinds come from PDF link annotations: an address opens outside,
    // a number jumps to that page position.
    var v = String(o.value || '').trim();
    if (/^-?\d+$/.test(v)) return pageAction(v);
    if (v !== '') return { kind: 'web', url: v };
    return null;
  }

  function build(o) {
    var el;
    switch (o.type) {
      case 0:
        el = document.createElement('div');
        el.className = 'obj obj-link';
        actions.set(el, linkAction(o));
        break;
      case 1:
        el = document.createElement('div');
        el.className = 'obj obj-text';
        el.textContent = String(o.value || '').replace(/\r\n?/g, '\n');
        el.style.fontFamily = FONTS[o.fontType] || FONTS[0];
        // The editor shows a text at a height of twice its size in pixels of
        // the page picture; --font-scale maps those pixels to the screen.
        el.style.fontSize = 'calc(var(--font-scale, 1) * ' + (o.fontSize * 2) + 'px)';
        el.style.color = o.fontColor;
        if (o.bold) el.style.fontWeight = 'bold';
        if (o.italic) el.style.fontStyle = 'italic';
        if (o.underline) el.style.textDecoration = 'underline';
        if (o.fillBackground) el.style.backgroundColor = o.backgroundColor;
        break;
      case 2:
        el = document.createElement('img');
        el.className = 'obj obj-image';
        el.alt = '';
        el.draggable = false;
        el.src = V.url.asset(o.imageSource);
        el.onerror = function () { el.classList.add('broken'); };
        if (o.clickType === 0) actions.set(el, pageAction(o.value));
        else if (o.clickType === 1) actions.set(el, { kind: 'web', url: o.value });
        break;
      case 3:
      case 4:
        el = document.createElement(o.type === 3 ? 'audio' : 'video');
        el.className = 'obj obj-media';
        el.controls = true;
        el.preload = o.type === 3 ? 'none' : 'metadata';
        if (o.type === 4) el.setAttribute('playsinline', '');
        el.src = V.url.media(o.value, o.fromWeb);
        break;
      case 5:
        el = document.createElement('img');
        el.className = 'obj obj-gif';
        el.alt = '';
        el.draggable = false;
        el.src = V.url.asset(o.value);
        break;
      default:
        return null;
    }
    place(el, o);
    if (actions.get(el)) el.classList.add('obj-action');
    return el;
  }

  V.objects = {
    build: function (page) {
      var layer = document.createElement('div');
      layer.className = 'objects';
      page.objects.forEach(function (o) {
        var el = build(o);
        if (el) layer.appendChild(el);
      });
      return layer;
    },
    actionOf: function (el) { return actions.get(el) || null; },
    // A page leaving the screen must not keep playing.
    stopMedia: function (layer) {
      layer.querySelectorAll('audio, video').forEach(function (m) { m.pause(); });
    },
    // Releases the media so a page far away costs nothing.
    release: function (layer) {
      layer.querySelectorAll('audio, video').forEach(function (m) {
        m.pause();
        m.removeAttribute('src');
        m.load();
      });
    }
  };
})(window.Vellumet = window.Vellumet || {});
