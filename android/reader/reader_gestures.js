// Touch and mouse on the pages: the page follows a sideways drag and turns
// when let go far enough, edge taps turn, a tap on a link or picture runs it,
// a centre tap shows or hides the bars, double tap and pinch zoom, and a
// zoomed page pans under the finger; pushed against its edge, the next swipe
// turns.
(function (V) {
  'use strict';

  var TAP_SLOP = 10;
  var TAP_MS = 600;
  var DOUBLE_TAP_MS = 300;
  var DOUBLE_TAP_SLOP = 40;
  var SWIPE_MIN = 50;
  // A drag turns when let go past this part of the width, or flicked.
  var TURN_FRACTION = 0.25;
  var FLICK_SPEED = 0.5;
  var EDGE = 0.2;
  var DOUBLE_TAP_SCALE = 2.5;

  V.gestures = {
    attach: function (container, book, on) {
      var pointers = new Map();
      var pinch = null;
      var pan = null;
      var lastTap = null;
      var pendingTap = null;
      var ignoreUntilAllUp = false;

      function local(e) {
        var r = container.getBoundingClientRect();
        return { x: e.clientX - r.left, y: e.clientY - r.top };
      }

      function cancelPending() {
        if (pendingTap) { clearTimeout(pendingTap); pendingTap = null; }
      }

      function startPinch() {
        var pts = Array.from(pointers.values());
        var a = pts[0], b = pts[1];
        var mid = { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
        var z = book.zoom;
        pinch = {
          dist: Math.max(1, Math.hypot(a.x - b.x, a.y - b.y)),
          scale: z.scale,
          anchor: { x: (mid.x - z.x) / z.scale, y: (mid.y - z.y) / z.scale }
        };
        pan = null;
        cancelPending();
        lastTap = null;
      }

      function movePinch() {
        var pts = Array.from(pointers.values());
        var a = pts[0], b = pts[1];
        var mid = { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
        var s = Math.max(1, Math.min(5, pinch.scale * Math.hypot(a.x - b.x, a.y - b.y) / pinch.dist));
        book.setZoom(s, mid.x - pinch.anchor.x * s, mid.y - pinch.anchor.y * s);
      }

      function tap(p, target) {
        var now = Date.now();
        var action = target && target.closest ? target.closest('.obj-action') : null;
        if (lastTap && now - lastTap.t < DOUBLE_TAP_MS &&
            Math.hypot(p.x - lastTap.x, p.y - lastTap.y) < DOUBLE_TAP_SLOP) {
          cancelPending();
          lastTap = null;
          if (book.isZoomed()) book.resetZoom();
          else { book.zoomAt(DOUBLE_TAP_SCALE, p.x, p.y); book.zoomSettled(); }
          on.zoomChanged();
          return;
        }
        if (action) { lastTap = null; on.action(action); return; }
        var W = container.clientWidth;
        lastTap = { t: now, x: p.x, y: p.y };
        cancelPending();
        // Edge taps, like centre taps, wait out the double-tap window: the
        // second tap of a double tap zooms wherever it lands.
        var side = !book.isZoomed() && (p.x < W * EDGE || p.x > W * (1 - EDGE)) ? (p.x < W / 2 ? 'left' : 'right') : null;
        pendingTap = setTimeout(function () {
          pendingTap = null;
          if (side) on.edge(side); else on.centre();
        }, DOUBLE_TAP_MS);
      }

      // Where a zoomed page touches the screen's side edges.
      function zoomEdges() {
        var W = container.clientWidth, z = book.zoom;
        return { left: z.x >= -0.5, right: z.x <= W - W * z.scale + 0.5 };
      }

      container.addEventListener('pointerdown', function (e) {
        if (e.target.closest && e.target.closest('.obj-media')) return;
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        var p = local(e);
        pointers.set(e.pointerId, { x: p.x, y: p.y, x0: p.x, y0: p.y, t0: Date.now(), target: e.target, drag: false });
        try { container.setPointerCapture(e.pointerId); } catch (err) { /* pointer already gone */ }
        var sheet = e.target.closest && e.target.closest('.sheet');
        if (sheet) on.touched(+sheet.dataset.page);
        if (pointers.size === 2) {
          if (book.dragging()) book.cancelDrag(true);
          startPinch();
          ignoreUntilAllUp = true;
        } else if (pointers.size === 1 && book.isZoomed()) {
          pan = { x: book.zoom.x, y: book.zoom.y, moved: false, edges: zoomEdges() };
        }
      });

      container.addEventListener('pointermove', function (e) {
        var rec = pointers.get(e.pointerId);
        if (!rec) return;
        var p = local(e);
        rec.x = p.x;
        rec.y = p.y;
        if (pinch && pointers.size >= 2) { movePinch(); return; }
        if (ignoreUntilAllUp) return;
        var dx = p.x - rec.x0, dy = p.y - rec.y0;
        if (pan) {
          if (pan.moved || Math.hypot(dx, dy) > TAP_SLOP) {
            pan.moved = true;
            book.setZoom(book.zoom.scale, pan.x + dx, pan.y + dy);
          }
          return;
        }
        if (!rec.drag && Math.abs(dx) > TAP_SLOP && Math.abs(dx) > 1.5 * Math.abs(dy)) {
          rec.drag = true;
          cancelPending();
          lastTap = null;
        }
        if (rec.drag) {
          rec.vx = (p.x - (rec.lastX === undefined ? rec.x0 : rec.lastX)) / Math.max(1, e.timeStamp - (rec.lastT || e.timeStamp - 16));
          rec.lastX = p.x;
          rec.lastT = e.timeStamp;
          book.dragMove(dx);
        }
      });

      function end(e, cancelled) {
        var rec = pointers.get(e.pointerId);
        if (!rec) return;
        pointers.delete(e.pointerId);
        if (ignoreUntilAllUp) {
          if (pointers.size === 0) {
            ignoreUntilAllUp = false;
            pinch = null;
            if (book.zoom.scale < 1.05) book.resetZoom(); else book.zoomSettled();
            on.zoomChanged();
          } else if (pointers.size === 1) {
            pinch = null;
          }
          return;
        }
        var wasPan = pan && pan.moved ? pan : null;
        pan = null;
        var p = local(e);
        var dx = p.x - rec.x0, dy = p.y - rec.y0, dt = Date.now() - rec.t0;
        if (cancelled) { book.cancelDrag(); return; }
        if (wasPan) {
          // A page already at its edge, swiped on outwards, turns.
          var outwards = dx > 0 ? wasPan.edges.left : wasPan.edges.right;
          if (outwards && Math.abs(dx) > SWIPE_MIN && Math.abs(dx) > 1.5 * Math.abs(dy)) on.swipe(dx < 0 ? 'left' : 'right', true);
          return;
        }
        if (rec.drag) {
          var W = container.clientWidth;
          // A finger that stopped before lifting is not flicking.
          if (e.timeStamp - (rec.lastT || 0) > 100) rec.vx = 0;
          var far = Math.abs(dx) > W * TURN_FRACTION;
          var flick = Math.abs(dx) > SWIPE_MIN && Math.abs(rec.vx || 0) > FLICK_SPEED && (rec.vx < 0) === (dx < 0);
          if (far || flick || (Math.abs(dx) > SWIPE_MIN && book.dragTarget(dx) < 0)) on.swipe(dx < 0 ? 'left' : 'right', false);
          else book.cancelDrag();
          return;
        }
        if (Math.abs(dx) < TAP_SLOP && Math.abs(dy) < TAP_SLOP && dt < TAP_MS) tap(p, rec.target);
      }

      container.addEventListener('pointerup', function (e) { end(e, false); });
      container.addEventListener('pointercancel', function (e) { end(e, true); });

      // Pinch on a desktop touchpad arrives as a wheel event with Ctrl held.
      container.addEventListener('wheel', function (e) {
        if (!e.ctrlKey) return;
        e.preventDefault();
        var p = local(e);
        book.zoomAt(book.zoom.scale * Math.exp(-e.deltaY / 200), p.x, p.y);
        if (book.zoom.scale < 1.05) book.resetZoom(); else book.zoomSettled();
        on.zoomChanged();
      }, { passive: false });

      container.addEventListener('dragstart', function (e) { e.preventDefault(); });
      // A long press on a page is not a request for the picture's menu; on a
      // PDF page's text it selects words.
      container.addEventListener('contextmenu', function (e) {
        if (!(e.target.closest && e.target.closest('.obj-media, .textLayer'))) e.preventDefault();
      });
    }
  };
})(window.Vellumet = window.Vellumet || {});
