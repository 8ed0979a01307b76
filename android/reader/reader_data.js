// Reads the files the build puts into assets/: images.xml (the pages and their
// objects), cover.xml (cover, information screens, interface texts) and
// search.xml (the text of every page).
(function (V) {
  'use strict';

  // The reader lives at <root>/res/raw/reader.html; everything else is found
  // from that root, so the same files work inside the app and below any
  // address that serves a staging folder.
  var root = new URL('../../', document.baseURI).href;
  var OUTSIDE_SCHEMES = ['http', 'https', 'mailto', 'tel', 'sms', 'geo', 'market'];

  V.url = {
    root: root,
    asset: function (name) { return root + 'assets/' + encodeURIComponent(name); },
    file: function (path) { return root + path; },
    // A media object's file is either a name in assets/ or a web address.
    media: function (value, fromWeb) {
      return fromWeb ? V.url.web(value) : V.url.asset(value);
    },
    // Addresses typed by authors often lack the scheme ("www.example.com").
    // Only addresses another app can open leave the reader: never script or
    // local files.
    web: function (value) {
      var v = String(value || '').trim();
      if (v === '') return '';
      var scheme = /^([a-z][a-z0-9+.-]*):/i.exec(v);
      if (!scheme) return 'http://' + v.replace(/^\/+/, '');
      return OUTSIDE_SCHEMES.indexOf(scheme[1].toLowerCase()) >= 0 ? v : '';
    }
  };

  function fetchText(url) {
    return fetch(url, { cache: 'no-cache' }).then(function (r) {
      if (!r.ok) throw new Error(url + ': ' + r.status);
      return r.text();
    });
  }

  // An asset reader.html asked for before the scripts ran is taken from
  // there, once; later reads fetch it again.
  function fetchAssetText(name) {
    var early = window.VellumetEarly && window.VellumetEarly[name];
    if (!early) return fetchText(V.url.asset(name));
    delete window.VellumetEarly[name];
    return early;
  }

  function parseXml(text, url) {
    var doc = new DOMParser().parseFromString(text, 'application/xml');
    if (doc.getElementsByTagName('parsererror').length > 0 || !doc.documentElement) {
      throw new Error(url + ': not well-formed');
    }
    return doc;
  }

  function child(el, name) {
    if (!el) return null;
    for (var c = el.firstElementChild; c; c = c.nextElementSibling) {
      if (c.localName === name) return c;
    }
    return null;
  }

  function children(el, name) {
    var list = [];
    if (!el) return list;
    for (var c = el.firstElementChild; c; c = c.nextElementSibling) {
      if (c.localName === name) list.push(c);
    }
    return list;
  }

  function childText(el, name) {
    var c = child(el, name);
    return c ? c.textContent : '';
  }

  function yes(value) { return String(value || '').trim().toLowerCase() === 'true'; }

  // Decimals are written with "." but the PDF link reader may hand over the
  // separator of the machine that built the app.
  function decimal(value, fallback) {
    var n = parseFloat(String(value == null ? '' : value).trim().replace(',', '.'));
    return isFinite(n) ? n : fallback;
  }

  function integer(value, fallback) {
    var s = String(value == null ? '' : value).trim();
    return /^[-+]?\d+$/.test(s) ? parseInt(s, 10) : fallback;
  }

  // Colours arrive as signed 32-bit ARGB values.
  function argb(value, fallback) {
    var n = integer(value, null);
    if (n === null) return fallback;
    n = n >>> 0;
    var a = (n >>> 24) & 255, r = (n >>> 16) & 255, g = (n >>> 8) & 255, b = n & 255;
    return 'rgba(' + r + ',' + g + ',' + b + ',' + Math.round(a / 255 * 1000) / 1000 + ')';
  }

  function parseObject(el) {
    var type = integer(el.getAttribute('embeddedType'), -1);
    var transparency = integer(el.getAttribute('transparency'), 100);
    var o = {
      type: type,
      left: decimal(el.getAttribute('left'), 0),
      top: decimal(el.getAttribute('top'), 0),
      width: decimal(el.getAttribute('width'), 0),
      height: decimal(el.getAttribute('height'), 0),
      opacity: Math.max(0, Math.min(100, transparency)) / 100,
      value: el.textContent
    };
    switch (type) {
      case 0:
        o.linkType = integer(el.getAttribute('linkType'), 1);
        break;
      case 1:
        o.fontType = integer(el.getAttribute('fontType'), 0);
        o.fontSize = decimal(el.getAttribute('fontSize'), 12);
        o.fontColor = argb(el.getAttribute('fontColor'), 'rgb(0,0,0)');
        o.bold = yes(el.getAttribute('bold'));
        o.italic = yes(el.getAttribute('italic'));
        o.underline = yes(el.getAttribute('underline'));
        o.fillBackground = yes(el.getAttribute('fillBackground'));
        o.backgroundColor = argb(el.getAttribute('backgroundColor'), 'rgb(255,255,255)');
        break;
      case 2:
        o.imageSource = el.getAttribute('imageSource') || '';
        o.clickType = integer(el.getAttribute('clickType'), -1);
        break;
      case 3:
      case 4:
        o.fromWeb = integer(el.getAttribute('resourceType'), 0) === 1;
        break;
      default:
        break;
    }
    return o;
  }

  V.data = {
    decimal: decimal,
    integer: integer,
    argb: argb,
    fetchText: fetchText,
    fetchAssetText: fetchAssetText,

    parseImages: function (text) {
      var doc = parseXml(text, 'images.xml');
      var rootEl = doc.documentElement;
      var pages = children(rootEl, 'image').map(function (el, position) {
        var embeddeds = child(el, 'embeddeds');
        var type = integer(el.getAttribute('imageType'), 0);
        return {
          position: position,
          isPdf: type !== 0,
          pdfPage: integer(el.getAttribute('imageIndex'), 0),
          source: el.getAttribute('imageSource') || '',
          thumbnail: el.getAttribute('thumbnailSource') || '',
          audio: el.getAttribute('imageAudio') || '',
          objects: children(embeddeds, 'embedded').map(parseObject).filter(function (o) {
            return o.type >= 0 && o.type <= 5;
          })
        };
      });
      return {
        publishId: rootEl.getAttribute('publishId') || '',
        applicationName: rootEl.getAttribute('ApplicationName') || '',
        showThumbnail: yes(rootEl.getAttribute('showThumbnail')),
        rightToLeft: integer(rootEl.getAttribute('textDirection'), 0) === 1,
        pages: pages
      };
    },

    parseCover: function (text) {
      var rootEl = parseXml(text, 'cover.xml').documentElement;
      var international = {};
      var intl = child(rootEl, 'international');
      if (intl) {
        for (var c = intl.firstElementChild; c; c = c.nextElementSibling) international[c.localName] = c.textContent;
      }
      return {
        addCover: yes(childText(rootEl, 'addCover')),
        showAuthor: yes(childText(rootEl, 'showAuthor')),
        showBlog: yes(childText(rootEl, 'showBlog')),
        showContact: yes(childText(rootEl, 'showContact')),
        coverImage: childText(rootEl, 'coverImage').trim() || 'cover.png',
        lockOrientation: yes(childText(rootEl, 'lockOrientation')),
        orientationType: integer(childText(rootEl, 'orientationType'), 0),
        needAudio: yes(childText(rootEl, 'needAudio')),
        international: international,
        author: childText(rootEl, 'author'),
        website: childText(rootEl, 'website'),
        description: childText(rootEl, 'description'),
        custom: children(child(rootEl, 'custom'), 'property').map(function (p) {
          return { key: p.getAttribute('key') || '', value: p.getAttribute('value') || '' };
        }),
        blogUrl: childText(rootEl, 'blogurl'),
        contactEmail: childText(rootEl, 'contactemail')
      };
    },

    // Page texts by page position.
    parseSearch: function (text, pageCount) {
      var rootEl = parseXml(text, 'search.xml').documentElement;
      var texts = [];
      children(rootEl, 'page').forEach(function (el, order) {
        var index = integer(el.getAttribute('index'), order);
        if (index < 0 || index >= pageCount) return;
        texts[index] = (texts[index] ? texts[index] + '\n' : '') + el.textContent;
      });
      return texts;
    },

    // A magazine without cover.xml still opens, with no cover and the
    // English texts.
    defaultCover: function () {
      return V.data.parseCover('<configs/>');
    }
  };
})(window.Vellumet = window.Vellumet || {});
