// The reader's interface texts. Each one can be replaced by the magazine's own
// wording from the "international" element of cover.xml; an empty entry keeps
// the English text below.
(function (V) {
  'use strict';

  var ENGLISH = {
    start: 'Start',
    ok: 'Ok',
    cancel: 'Cancel',
    'return': 'Return',
    cover: 'Home',
    author: 'Author',
    blog: 'Blog',
    contact: 'Contact',
    website: 'Website',
    description: 'Description',
    bookmark: 'Bookmark',
    addbookmark: 'Add bookmark',
    firstpage: 'This is the first page.',
    lastpage: 'This is the last page.',
    bitmapoom: 'Bitmap size exceeds VM budget,you can close other application or reboot to free memory.',
    nextnotready: 'Next page is not ready, please wait, soon to complete!',
    inputnumber: 'Input page number',
    error: 'Error',
    nosdcard: 'Your SD card is not exists or can not be writen.',
    nonumber: 'Page numbering does not exists.',
    delbookmark: 'Do you want to delete this bookmark?',
    needtitle: 'Input title'
  };

  // Texts of the reader's own that cover.xml does not carry; "%1" and "%2"
  // stand for the numbers filled in.
  var EXTRA = {
    search: 'Search',
    more: 'More',
    contents: 'Contents',
    overview: 'Pages',
    page: 'Page %1',
    continueat: 'Continue at page %1',
    playaudio: 'Play page audio',
    pauseaudio: 'Pause page audio',
    previoushit: 'Previous hit',
    nexthit: 'Next hit',
    closesearch: 'Close search',
    hitcount: '%1 of %2',
    nohits: 'Not found',
    pagetext: 'Text of the page',
    pages: 'Pages'
  };

  var own = {};

  V.strings = {
    names: Object.keys(ENGLISH),
    english: function (name) { return ENGLISH[name]; },
    // Takes the magazine's wording; whitespace-only entries count as empty.
    setOwn: function (map) {
      own = {};
      Object.keys(map || {}).forEach(function (name) {
        var value = map[name];
        if (Object.prototype.hasOwnProperty.call(ENGLISH, name) && typeof value === 'string' && value.trim() !== '') {
          own[name] = value;
        }
      });
    },
    text: function (name) {
      if (Object.prototype.hasOwnProperty.call(own, name)) return own[name];
      if (Object.prototype.hasOwnProperty.call(ENGLISH, name)) return ENGLISH[name];
      return Object.prototype.hasOwnProperty.call(EXTRA, name) ? EXTRA[name] : name;
    },
    format: function (name) {
      var args = arguments;
      return V.strings.text(name).replace(/%(\d)/g, function (m, i) { return String(args[+i]); });
    },
    // Fills every element marked with data-text (its caption) or data-title
    // (its tooltip and accessible name).
    apply: function (root) {
      root.querySelectorAll('[data-text]').forEach(function (el) {
        el.textContent = V.strings.text(el.getAttribute('data-text'));
      });
      root.querySelectorAll('[data-title]').forEach(function (el) {
        var t = V.strings.text(el.getAttribute('data-title'));
        el.title = t;
        el.setAttribute('aria-label', t);
      });
    }
  };
})(window.Vellumet = window.Vellumet || {});
