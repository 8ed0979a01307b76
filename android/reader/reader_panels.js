// Small interface pieces shared by the screens: short messages, the
// question/input dialog, the toolbar's menu and the list panel (bookmarks,
// search results, contents, the page overview).
(function (V) {
  'use strict';

  var TOAST_MS = 2500;
  var toastTimer = null;
  var dialogDone = null;

  function $(id) { return document.getElementById(id); }

  function closeDialog(result) {
    var done = dialogDone;
    dialogDone = null;
    $('dialog').hidden = true;
    if (done) done(result);
  }

  V.ui = {
    $: $,

    toast: function (text) {
      var el = $('toast');
      el.textContent = text;
      el.hidden = false;
      clearTimeout(toastTimer);
      toastTimer = setTimeout(function () { el.hidden = true; }, TOAST_MS);
    },

    // Asks a question (options.input false) or for a line of text. Resolves
    // with the text (or true) on Ok and with null on Cancel.
    ask: function (title, options) {
      options = options || {};
      if (dialogDone) closeDialog(null);
      var input = $('dialog-input');
      $('dialog-title').textContent = title;
      input.hidden = !options.input;
      input.value = options.value || '';
      input.type = options.number ? 'number' : 'text';
      input.inputMode = options.number ? 'numeric' : 'text';
      $('dialog').hidden = false;
      if (options.input) input.focus(); else $('dialog-ok').focus();
      return new Promise(function (resolve) { dialogDone = resolve; });
    },

    dialogOpen: function () { return !$('dialog').hidden; },
    cancelDialog: function () { closeDialog(null); },

    // kind: 'search', 'bookmarks', 'contents' or 'overview' (a grid).
    openPanel: function (title, kind) {
      V.ui.closeMenu();
      $('panel-title').textContent = title;
      $('search-form').hidden = kind !== 'search';
      $('panel-list').textContent = '';
      $('panel-list').classList.toggle('grid', kind === 'overview');
      $('panel').hidden = false;
      $('panel').dataset.kind = kind;
      if (kind !== 'search') $('btn-panel-return').focus({ preventScroll: true });
    },

    panelOpen: function () { return !$('panel').hidden; },
    closePanel: function () { $('panel').hidden = true; },

    menuOpen: function () { return !$('more-menu').hidden; },
    openMenu: function () {
      $('more-menu').hidden = false;
      $('btn-more').setAttribute('aria-expanded', 'true');
      var first = $('more-menu').querySelector('button:not([hidden])');
      if (first) first.focus({ preventScroll: true });
    },
    closeMenu: function () {
      if ($('more-menu').hidden) return;
      $('more-menu').hidden = true;
      $('btn-more').setAttribute('aria-expanded', 'false');
    },

    // items: [{ main, note, noteNodes, image, label, depth, current, onOpen,
    // onDelete }]
    fillPanel: function (items) {
      var list = $('panel-list');
      list.textContent = '';
      var currentEntry = null;
      items.forEach(function (item) {
        var li = document.createElement('li');
        if (item.depth) li.className = 'depth-' + Math.min(3, item.depth);
        var open = document.createElement('button');
        open.type = 'button';
        open.className = 'entry' + (item.current ? ' current' : '');
        if (item.current) { open.setAttribute('aria-current', 'page'); currentEntry = currentEntry || open; }
        if (item.label) open.setAttribute('aria-label', item.label);
        if (item.image) {
          item.image.classList.add('grid-thumb');
          open.appendChild(item.image);
        }
        var main = document.createElement('span');
        main.className = 'entry-main';
        main.textContent = item.main;
        open.appendChild(main);
        if (item.note != null) {
          var note = document.createElement('span');
          note.className = 'entry-note';
          if (item.noteNodes) item.noteNodes.forEach(function (n) { note.appendChild(n); });
          else note.textContent = item.note;
          open.appendChild(note);
        }
        open.addEventListener('click', item.onOpen);
        li.appendChild(open);
        if (item.onDelete) {
          var del = document.createElement('button');
          del.type = 'button';
          del.className = 'entry-delete icon';
          del.textContent = '\u2715';
          del.setAttribute('aria-label', V.strings.text('delbookmark'));
          del.addEventListener('click', item.onDelete);
          li.appendChild(del);
        }
        list.appendChild(li);
      });
      if (currentEntry) currentEntry.scrollIntoView({ block: 'center' });
    },

    init: function () {
      $('dialog-box').addEventListener('submit', function (e) {
        e.preventDefault();
        var input = $('dialog-input');
        closeDialog(input.hidden ? true : input.value);
      });
      $('dialog-cancel').addEventListener('click', function () { closeDialog(null); });
      $('btn-panel-return').addEventListener('click', function () { V.ui.closePanel(); });
      $('btn-more').addEventListener('click', function (e) {
        e.stopPropagation();
        if (V.ui.menuOpen()) V.ui.closeMenu(); else V.ui.openMenu();
      });
      $('more-menu').addEventListener('click', function () { V.ui.closeMenu(); });
      document.addEventListener('pointerdown', function (e) {
        if (V.ui.menuOpen() && !e.target.closest('#more-menu, #btn-more')) V.ui.closeMenu();
      });
    }
  };
})(window.Vellumet = window.Vellumet || {});
