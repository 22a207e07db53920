// The wait screen's bar: the bytes of the game's code and packed files received so far, of all
// of them. The packed files report their own download; the code is counted as it streams into
// the compiler, through the one request made for it.
(function () {
  if (typeof window === 'undefined' || typeof swFiles === 'undefined') return;
  var bar = document.getElementById('progress');
  var code = swFiles['stitchwell.wasm'], data = swFiles['stitchwell.data'];
  if (!bar || !code || !data) return;
  var got = { code: 0, data: 0 }, shown = -1;
  var show = function () {
    var part = Math.min(1, (got.code + got.data) / (code.size + data.size));
    var percent = Math.floor(part * 100);
    if (percent <= shown) return;
    shown = percent;
    bar.firstElementChild.style.width = percent + '%';
    bar.setAttribute('aria-valuenow', String(percent));
  };
  Module.swProgress = got;

  // "Downloading data... (LOADED/TOTAL)"
  var status = Module.setStatus;
  Module.setStatus = function (text) {
    var m = /\((\d+)\/\d+\)/.exec(text);
    if (m) { got.data = Math.min(Number(m[1]), data.size); show(); }
    if (status) status(text);
  };
  var ready = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    got.code = code.size;
    got.data = data.size;
    show();
    if (ready) ready();
  };

  var fetchFile = window.fetch;
  if (!fetchFile || typeof TransformStream === 'undefined' || typeof Response === 'undefined') return;
  window.fetch = function (url) {
    if (String(url) !== code.name) return fetchFile.apply(this, arguments);
    window.fetch = fetchFile;
    return fetchFile.apply(this, arguments).then(function (response) {
      if (!response.ok || !response.body) return response;
      var counted = response.body.pipeThrough(new TransformStream({
        transform: function (chunk, out) {
          got.code = Math.min(got.code + chunk.byteLength, code.size);
          show();
          out.enqueue(chunk);
        }
      }));
      return new Response(counted, { status: response.status, statusText: response.statusText, headers: response.headers });
    });
  };
})();
