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
