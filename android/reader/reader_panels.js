// Small interface pieces shared by the screens: short messages, the
// question/input dialog and the list panel (bookmarks, search results).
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

    openPanel: function (title, withSearch) {
      $('panel-title').textContent = title;
      $('search-form').hidden = !withSearch;
      $('panel-list').textContent = '';
      $('panel').hidden = false;
      $('panel').dataset.kind = withSearch ? 'search' : 'bookmarks';
    },

    panelOpen: function () { return !$('panel').hidden; },
    closePanel: function () { $('panel').hidden = true; },

    // items: [{ main, note, html, onOpen, onDelete }]
    fillPanel: function (items) {
      var list = $('panel-list');
      list.textContent = '';
      items.forEach(function (item) {
        var li = document.createElement('li');
        var open = document.createElement('button');
        open.type = 'button';
        open.className = 'entry';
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
          del.addEventListener('click', item.onDelete);
          li.appendChild(del);
        }
        list.appendChild(li);
      });
    },

    init: function () {
      $('dialog-box').addEventListener('submit', function (e) {
        e.preventDefault();
        var input = $('dialog-input');
        closeDialog(input.hidden ? true : input.value);
      });
      $('dialog-cancel').addEventListener('click', function () { closeDialog(null); });
      $('btn-panel-return').addEventListener('click', function () { V.ui.closePanel(); });
    }
  };
})(window.Vellumet = window.Vellumet || {});
