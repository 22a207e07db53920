// The canvas on a phone's screen: it covers what the browser shows of the page and no more. The
// screen-sized CSS units count the browser's toolbar hidden, and a page that never scrolls never
// hides it, so the canvas follows the visual viewport (the part of the page that is visible),
// and the game sizes its picture to the same (Module.swPageWidth and swPageHeight).
(function () {
  if (typeof window === 'undefined') return;
  var fit = function () {
    var canvas = Module.canvas, vv = window.visualViewport;
    if (!canvas) return;
    var w = vv ? vv.width : window.innerWidth, h = vv ? vv.height : window.innerHeight;
    if (!(w > 0 && h > 0)) return;
    canvas.style.left = (vv ? vv.offsetLeft : 0) + 'px';
    canvas.style.top = (vv ? vv.offsetTop : 0) + 'px';
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    Module.swPageWidth = w;
    Module.swPageHeight = h;
  };
  // Before the game's own listeners, which read the canvas's size on a resize.
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', fit);
    window.visualViewport.addEventListener('scroll', fit);
  }
  fit();

  // A phone's browser takes a page's WebGL context away after a long while in the background or
  // when short of memory, and gives it back empty: the game stands still meanwhile and then makes
  // its drawing again (Module.swDrawing: 1 lost, 2 given back). Without preventDefault the
  // browser would never give it back.
  var canvas = Module.canvas;
  if (canvas) {
    canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); Module.swDrawing = 1; });
    canvas.addEventListener('webglcontextrestored', function () { Module.swDrawing = 2; });
  }

  // The screen stays on while a surgery runs (the game says when): a child who stops to think
  // does not find the phone gone dark and locked. The browser lets the lock go while the page
  // is hidden; it is taken again when the page is back, if still wanted.
  var wanted = false;
  Module.swScreenLock = null;
  var take = function () {
    if (!wanted || Module.swScreenLock || document.visibilityState !== 'visible' || !navigator.wakeLock) return;
    Module.swScreenLock = 'asking';
    navigator.wakeLock.request('screen').then(function (lock) {
      Module.swScreenLock = lock;
      lock.addEventListener('release', function () { if (Module.swScreenLock === lock) Module.swScreenLock = null; });
      if (!wanted) letGo();
    }, function () { Module.swScreenLock = null; });
  };
  var letGo = function () {
    var lock = Module.swScreenLock;
    if (!lock || lock === 'asking') return;
    Module.swScreenLock = null;
    lock.release().catch(function () {});
  };
  Module.swScreenOn = function (on) {
    wanted = on;
    if (on) take(); else letGo();
  };
  document.addEventListener('visibilitychange', function () { if (document.visibilityState === 'visible') take(); });

  // The whole screen, asked for from a tap (browsers give it only then), and sideways where the
  // browser lets a page turn itself. A browser that says no leaves the page as it is.
  Module.swWholeScreen = function () {
    var page = document.documentElement;
    var ask = page.requestFullscreen || page.webkitRequestFullscreen;
    if (!ask || document.fullscreenElement || document.webkitFullscreenElement) return;
    var turn = function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape').catch(function () {});
    };
    try {
      var asked = ask.call(page, { navigationUI: 'hide' });
      if (asked && asked.then) asked.then(turn, function () {});
    } catch (e) {}
  };
})();
