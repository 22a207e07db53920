// The page as a child on a phone meets it: headless Chromium at a phone's size with touch, the
// game served from 127.0.0.1. It waits for Home, sees no test ad, taps Play with a finger and
// sees the menu, finds the game still and silent while the phone is upright or the tab hidden,
// leaves by the door and plays again, reloads and finds the preferences the game wrote, and
// keeps a screenshot that must show the game, drawn sharp at the screen's own pixels. Chromium is driven over its
// DevTools pipe, so nothing but node is needed.
// Usage: node page_test.js WEB_DIR OUT_DIR   (exit 77 when Chromium cannot start: skipped)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { open, serve } = require('./browser');
const { openFirefox } = require('./firefox');

const [webDir, outDir] = process.argv.slice(2);
const SKIP = 77;
let failed = null;
function fail(why) { failed = why; throw new Error(why); }
function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

// Enough of PNG to read a screenshot (8-bit RGB or RGBA, not interlaced): its pixels, or null.
function pngPixels(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos); const type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[data[9]];
      if (data[8] !== 8 || !channels || data[12] !== 0) return null;
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, px = Buffer.alloc(stride * height), prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = px.subarray(y * stride, (y + 1) * stride);
    for (let x = 0; x < stride; x++) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? line[x - channels] : 0, b = prev[x], c = x >= channels ? prev[x - channels] : 0;
      let p = v;
      if (f === 1) p = v + a; else if (f === 2) p = v + b; else if (f === 3) p = v + ((a + b) >> 1);
      else if (f === 4) { const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
                          p = v + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c); }
      line[x] = p & 255;
    }
    line.copy(prev);
  }
  return { width, height, channels, px };
}

// How many colours the picture shows (4 bits a channel, every fourth pixel).
function colourCount(img) {
  const colours = new Set();
  for (let i = 0; i < img.px.length; i += img.channels * 4)
    colours.add((img.px[i] >> 4) << 8 | (img.px[i + 1] >> 4) << 4 | (img.px[i + 2] >> 4));
  return colours.size;
}

// The mean width, in pixels, of the soft band where a dark outline or letter meets a light
// inside along a row. Drawn at the screen's own pixels the band is about one pixel wide; a
// picture drawn at CSS pixels and stretched three times over smears it across three or four.
function edgeWidth(img) {
  const lum = (x, y) => { const i = (y * img.width + x) * img.channels; return (img.px[i] * 3 + img.px[i + 1] * 6 + img.px[i + 2]) / 10; };
  let sum = 0, n = 0;
  for (let y = 0; y < img.height; y += 3) {
    let dark = -1;
    for (let x = 0; x < img.width; x++) {
      const l = lum(x, y);
      if (l < 90) dark = x;
      else if (l > 200) {
        if (dark >= 0 && x - dark - 1 <= 12) { sum += x - dark - 1; n++; }
        dark = -1;
      }
    }
  }
  return n ? { width: sum / n, edges: n } : { width: Infinity, edges: 0 };
}

// A phone's browser with its toolbar showing: the bottom `px` CSS pixels of the screen belong
// to the toolbar, so the visible part of the page (innerHeight, the visual viewport) is that much
// shorter, while the screen-sized units of CSS (vh) still count the toolbar hidden. Headless
// Chromium has no toolbar; this stands in for one, drawn as a grey bar over the page.
const fakeToolbar = `window.swToolbar = (function () {
  var bar = 0, div = null;
  var inner = Object.getOwnPropertyDescriptor(window, 'innerHeight').get;
  var vv = Object.getOwnPropertyDescriptor(VisualViewport.prototype, 'height').get;
  Object.defineProperty(window, 'innerHeight', { configurable: true, get: function () { return inner.call(window) - bar; } });
  Object.defineProperty(VisualViewport.prototype, 'height', { configurable: true, get: function () { return vv.call(this) - bar; } });
  return function (px) {
    bar = px;
    if (!div) {
      div = document.createElement('div');
      div.style.cssText = 'position:fixed;left:0;right:0;bottom:0;background:#888;z-index:2147483647;pointer-events:auto';
      document.documentElement.appendChild(div);
    }
    div.style.height = px + 'px';
    div.style.display = px ? 'block' : 'none';
    window.dispatchEvent(new Event('resize'));
    visualViewport.dispatchEvent(new Event('resize'));
  };
})();`;

// Every file the page's game can find: path under /assets, mode, size and an FNV-1a hash of its
// bytes, read through the file system the way the game reads them.
const listAssets = `(function () {
  var out = {};
  (function walk(dir) {
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var p = dir + '/' + name, st = FS.stat(p);
      if (FS.isDir(st.mode)) return walk(p);
      var bytes = FS.readFile(p), h = 0x811c9dc5;
      for (var i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 16777619) >>> 0;
      out[p.slice('/assets/'.length)] = [st.mode, bytes.length, h];
    });
  })('/assets');
  return JSON.stringify(out);
})()`;
function fnv(bytes) {
  let h = 0x811c9dc5;
  for (const b of bytes) h = Math.imul(h ^ b, 16777619) >>> 0;
  return h;
}
// What the page must hold: the repository's assets byte for byte, with the web's ads
// configuration as their ads.json, and the two cut-down faces of the font.
function expectedAssets() {
  const repo = path.join(__dirname, '..', '..');
  const want = {};
  (function walk(dir, rel) {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      if (e.isDirectory()) walk(path.join(dir, e.name), rel + e.name + '/');
      else want[rel + e.name] = fs.readFileSync(path.join(dir, e.name));
    }
  })(path.join(repo, 'assets'), '');
  want['ads.json'] = fs.readFileSync(path.join(repo, 'app', 'web', 'ads.json'));
  want['fonts/DejaVuSans.ttf'] = null;
  want['fonts/DejaVuSans-Bold.ttf'] = null;
  want['fonts/NotoSansCJK-Regular.otf'] = null;
  want['fonts/NotoSansCJK-Bold.otf'] = null;
  return want;
}

// Out of sight (the phone held upright, or the tab hidden) the game holds still and is silent;
// back in sight both go on. The sound is counted in the buffers the page hands the speakers,
// the game's time read from the game. The tab is hidden the way the browser tells a page: its
// document.hidden and a visibilitychange event (a headless browser never hides its one tab).
async function awayAndBack({ cmd, evaluate }) {
  await evaluate(`(() => { const n = Module.SDL2.audio.scriptProcessorNode, play = n.onaudioprocess;
    Module.swHeard = { all: 0, loud: 0 };
    n.onaudioprocess = (e) => { play(e); Module.swHeard.all++;
      if (e.outputBuffer.getChannelData(0).some((v) => v !== 0)) Module.swHeard.loud++; }; })()`);
  const gameTime = async () => Number(await evaluate("Module.ccall('sw_web_game_time', 'number', [], [])"));
  const measure = async () => {
    await evaluate('Module.swHeard.all = Module.swHeard.loud = 0');
    const from = await gameTime();
    await sleep(1500);
    return { moved: (await gameTime()) - from, heard: JSON.parse(await evaluate('JSON.stringify(Module.swHeard)')) };
  };
  const turn = (upright) => cmd('Emulation.setDeviceMetricsOverride', upright
    ? { width: 390, height: 844, deviceScaleFactor: 3, mobile: true, screenOrientation: { type: 'portraitPrimary', angle: 0 } }
    : { width: 844, height: 390, deviceScaleFactor: 3, mobile: true, screenOrientation: { type: 'landscapePrimary', angle: 90 } });
  const hide = (hidden) => evaluate("Object.defineProperty(document, 'hidden', { configurable: true, get: () => " + hidden + ' });' +
    " document.dispatchEvent(new Event('visibilitychange'))");
  const running = (m) => m.moved > 1 && m.heard.loud > 0;
  let m = await measure();
  if (!running(m)) fail('in sight the game ran ' + m.moved.toFixed(2) + ' s in 1.5 s and sounded in ' + m.heard.loud + ' buffers');
  for (const [what, away, back] of [['upright', () => turn(true), () => turn(false)], ['hidden', () => hide(true), () => hide(false)]]) {
    await away();
    await sleep(300);
    m = await measure();
    if (m.moved !== 0 || m.heard.loud > 0 || m.heard.all === 0)
      fail(what + ', the game ran on ' + m.moved.toFixed(2) + ' s in 1.5 s and sounded in ' + m.heard.loud + ' of ' + m.heard.all + ' buffers');
    const silent = m.heard.all;
    await back();
    await sleep(300);
    m = await measure();
    if (!running(m)) fail('back from ' + what + ', the game ran ' + m.moved.toFixed(2) + ' s in 1.5 s and sounded in ' + m.heard.loud + ' buffers');
    console.log('ok   ' + what + ', the game held still and all ' + silent + ' buffers were silent; back, it went on');
  }
}

// The door out of the game in a page: the grown-ups' gate (its answer read from the game), then
// a friendly goodbye whose button plays again.
async function doorOut({ cmd, evaluate, pointOf, tap, until }) {
  const onScreen = async (object) => {
    for (let t = 0; t < 30; t++, await sleep(100)) {
      const p = await pointOf(object);
      if (p && p[1] > 0 && p[1] < (await evaluate('innerHeight'))) return p;
    }
    return fail('no ' + object + ' on the page');
  };
  await evaluate('history.back()');
  await sleep(1200);  // the exit panel slides in
  await tap(await onScreen('ExitYes'));
  await sleep(600);
  const answer = await evaluate("Module.ccall('sw_web_state', 'string', ['string'], ['gate.answer'])");
  if (!answer) fail('the door out asked no grown-up');
  await tap(await onScreen('GateAnswer-' + answer));
  const bye = "(() => { const b = document.getElementById('bye'); if (!b || getComputedStyle(b).display === 'none') return null;" +
    " const r = document.getElementById('play-again').getBoundingClientRect();" +
    " return JSON.stringify({ text: b.textContent, at: [r.x + r.width / 2, r.y + r.height / 2] }); })()";
  let shown = null;
  for (let t = 0; t < 30 && !shown; t++, await sleep(100)) shown = await evaluate(bye);
  if (!shown) fail('the door out left the page as it was: ' + (await evaluate("Module.ccall('sw_web_scene', 'string', [], [])")));
  const { text, at } = JSON.parse(shown);
  if (!text.includes('See you soon!') || !text.includes('Play again')) fail('the door out shows "' + text + '"');
  const shot = path.join(outDir, 'web-see-you-soon.png');
  fs.writeFileSync(shot, Buffer.from((await cmd('Page.captureScreenshot', { format: 'png' })).data, 'base64'));
  console.log('ok   the door out, past the grown-ups\' gate, says: ' + text + ' (' + shot + ')');
  await tap(at);
  await until('Play again did not start the game again', 'Home', 60);
  console.log('ok   Play again started the game again at Home');
}

// The share of the screenshot showing the page's own background (#2f3b4a) instead of the game.
function pageShowing(img) {
  let page = 0, all = 0;
  for (let i = 0; i < img.px.length; i += img.channels * 7, all++)
    if (Math.abs(img.px[i] - 0x2f) < 3 && Math.abs(img.px[i + 1] - 0x3b) < 3 && Math.abs(img.px[i + 2] - 0x4a) < 3) page++;
  return page / all;
}

// A browser without WebGL: the game draws in software, over the whole canvas at every density of
// screen, and a tap lands where the pictures are.
async function withoutWebGl() {
  const b = await open(webDir, { extraArgs: ['--disable-3d-apis'] });
  if (b.skip) { console.log('SKIP without WebGL: ' + b.skip); return; }
  try {
    const scene = () => b.evaluate("typeof Module !== 'undefined' && Module.calledRun ? Module.ccall('sw_web_scene', 'string', [], []) : ''");
    const until = async (want, seconds) => {
      for (let t = 0; t < seconds * 10; t++) { if ((await scene()) === want) return; await sleep(100); }
      fail('without WebGL the scene is "' + (await scene()) + '", not ' + want + ' after ' + seconds + ' s\n  ' + b.dt.consoleLines(10).join('\n  '));
    };
    await b.cmd('Page.navigate', { url: b.url });
    await until('Home', 60);
    if (!b.dt.consoleLines(100).some((l) => /drawing with software/.test(l))) fail('without WebGL the game did not say it draws in software');
    await sleep(1500);
    for (const k of [1, 2, 3]) {
      await b.cmd('Emulation.setDeviceMetricsOverride', { width: 844, height: 390, deviceScaleFactor: k, mobile: true,
                                                          screenOrientation: { type: 'landscapePrimary', angle: 90 } });
      await sleep(500);
      const shot = Buffer.from((await b.cmd('Page.captureScreenshot', { format: 'png' })).data, 'base64');
      fs.writeFileSync(path.join(outDir, 'web-software-' + k + 'x.png'), shot);
      const img = pngPixels(shot), page = pageShowing(img);
      if (page > 0.02 || colourCount(img) < 24)
        fail('without WebGL at ' + k + 'x the game covers only part of the canvas: the page shows through ' + (page * 100).toFixed(0) + ' % of it');
    }
    const at = (await b.evaluate("Module.ccall('sw_web_point_of', 'string', ['string'], ['PlayBtn'])")).split(',').map(Number);
    // Where the play button is drawn: its green under the finger.
    const img = pngPixels(Buffer.from((await b.cmd('Page.captureScreenshot', { format: 'png' })).data, 'base64'));
    const i = (Math.round(at[1] * 3) * img.width + Math.round(at[0] * 3 - 60)) * img.channels;
    if (!(img.px[i + 1] > img.px[i] + 40 && img.px[i + 1] > img.px[i + 2] + 40))
      fail('without WebGL the play button is not drawn where a tap finds it (' + at.map(Math.round).join(',') + ' shows ' + [img.px[i], img.px[i + 1], img.px[i + 2]].join(',') + ')');
    await b.cmd('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at[0], y: at[1] }] });
    await sleep(80);
    await b.cmd('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await until('Menu', 10);
    console.log('ok   without WebGL the game fills the canvas at 1x, 2x and 3x, and a tap on Play opens the menu');
  } finally {
    await b.close();
  }
}

// A second browser engine: the start of the game in Firefox, and a clear word where it runs
// without WebAssembly.
async function inFirefox() {
  const server = await serve(webDir);
  const url = 'http://127.0.0.1:' + server.address().port + '/';
  let f = null;
  try {
    f = await openFirefox();
    if (f.skip) { console.log('SKIP in Firefox: ' + f.skip); f = null; return; }
    const scene = () => f.evaluate("typeof Module !== 'undefined' && Module.calledRun ? Module.ccall('sw_web_scene', 'string', [], []) : ''");
    const until = async (want, seconds) => {
      for (let t = 0; t < seconds * 10; t++) { if ((await scene()) === want) return; await sleep(100); }
      fail('in Firefox the scene is "' + (await scene()) + '", not ' + want + ' after ' + seconds + ' s');
    };
    const t0 = Date.now();
    await f.send('browsingContext.navigate', { context: f.context, url, wait: 'complete' });
    await until('Home', 60);
    const home = Date.now() - t0;
    await sleep(1500);
    const shot = Buffer.from((await f.send('browsingContext.captureScreenshot', { context: f.context })).data, 'base64');
    fs.writeFileSync(path.join(outDir, 'web-firefox-home.png'), shot);
    const img = pngPixels(shot);
    if (!img || pageShowing(img) > 0.02 || colourCount(img) < 24) fail('in Firefox the screenshot does not show the game over the whole canvas');
    const at = (await f.evaluate("Module.ccall('sw_web_point_of', 'string', ['string'], ['PlayBtn'])")).split(',').map(Number);
    await f.tap(at[0], at[1]);
    await until('Menu', 10);
    console.log('ok   in Firefox: Home after ' + home + ' ms, and a tap on Play opens the menu');
    await f.close();
    f = await openFirefox({ 'javascript.options.wasm': false });
    if (f.skip) fail('Firefox started once and not again: ' + f.skip);
    await f.send('browsingContext.navigate', { context: f.context, url, wait: 'complete' });
    const waitText = "(() => { const w = document.getElementById('wait'); return w && getComputedStyle(w).display !== 'none' ? w.textContent.trim() : ''; })()";
    let told = '';
    for (let t = 0; t < 100 && !told.includes('browser'); t++) { await sleep(100); told = await f.evaluate(waitText); }
    if (!told.includes('browser')) fail('Firefox without WebAssembly is shown "' + told + '"');
    console.log('ok   Firefox without WebAssembly is told: ' + told);
  } finally {
    if (f) await f.close();
    server.close();
  }
}

// The lines telling that changes will not be kept, of those a tab logged, that match `want`.
const told = (t, want) => t.lines().filter((l) => /changes will not be kept/.test(l) && want.test(l));
// Whether IndexedDB holds the preferences file, asked from the tab's own origin.
const keptNow = async (t) => (await t.cmd('Runtime.evaluate', { awaitPromise: true, returnByValue: true, expression:
  "new Promise((ok) => { const r = indexedDB.open('/libsdl'); r.onsuccess = () => { const tx = r.result.transaction(['FILE_DATA']);" +
  " const g = tx.objectStore('FILE_DATA').get('/libsdl/Stitchwell/prefs.json'); tx.oncomplete = () => { r.result.close(); ok(!!g.result); }; };" +
  " r.onerror = () => ok(false); })" })).result.value;

// Full: the first saves abort with the quota spent; once there is room again, a later try
// keeps them, without a reload. Chromium overrides the quota only in its first browser context
// and only before the site stored anything: this plays in the first tab of a browser of its
// own, and clears what it kept.
async function fullCase(b) {
  const t = { cmd: b.cmd, evaluate: b.evaluate, url: b.url, lines: () => b.dt.consoleLines(100000) };
  t.scene = () => t.evaluate("typeof Module !== 'undefined' && Module.calledRun ? Module.ccall('sw_web_scene', 'string', [], []) : ''");
  const until = async (what, test, seconds) => {
    for (let i = 0; i < seconds * 10; i++) { if (await test()) return; await sleep(100); }
    fail(what + ' after ' + seconds + ' s\n  ' + t.lines().slice(-8).join('\n  '));
  };
  const origin = new URL(t.url).origin;
  await t.cmd('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
  await t.cmd('Page.navigate', { url: t.url });
  await until('with IndexedDB full the page never reached Home', async () => (await t.scene()) === 'Home', 60);
  await until('with IndexedDB full the player was not told', async () => told(t, /is full/).length > 0, 10);
  if (await keptNow(t)) fail('with IndexedDB full the preferences were kept all the same');
  console.log('ok   IndexedDB full: the game plays, and says once: ' + told(t, /is full/)[0]);
  await t.cmd('Storage.overrideQuotaForOrigin', { origin });
  await until('with room again the saves never reached IndexedDB', () => keptNow(t), 15);
  if (told(t, /./).length !== 1) fail('the player was told ' + told(t, /./).length + ' times');
  console.log('ok   with room again a later try kept the saves, and the player was told once');
  await t.cmd('Page.navigate', { url: t.url + 'manifest.webmanifest' });
  await sleep(300);
  await t.cmd('Runtime.evaluate', { awaitPromise: true, expression: "new Promise((ok) => { const r = indexedDB.open('/libsdl');" +
    " r.onsuccess = () => { const tx = r.result.transaction(['FILE_DATA'], 'readwrite'); tx.objectStore('FILE_DATA').clear();" +
    " tx.oncomplete = () => { r.result.close(); ok(); }; }; r.onerror = () => ok(); })" });
}

// A tab of its own in a browser context of its own (its own IndexedDB, or the one `context`
// names), with `script` run before the page's own: what the storage cases need.
async function tab(b, { context, script } = {}) {
  const browserContextId = context || (await b.dt.send('Target.createBrowserContext')).browserContextId;
  const { targetId } = await b.dt.send('Target.createTarget', { url: 'about:blank', browserContextId });
  const { sessionId } = await b.dt.send('Target.attachToTarget', { targetId, flatten: true });
  const cmd = (m, p) => b.dt.send(m, p, sessionId);
  await cmd('Runtime.enable');
  await cmd('Page.enable');
  await cmd('Emulation.setDeviceMetricsOverride', { width: 844, height: 390, deviceScaleFactor: 1, mobile: true,
                                                    screenOrientation: { type: 'landscapePrimary', angle: 90 } });
  if (script) await cmd('Page.addScriptToEvaluateOnNewDocument', { source: script });
  const evaluate = async (expr) => (await cmd('Runtime.evaluate', { expression: expr, returnByValue: true })).result.value;
  const lines = () => b.dt.events.filter((e) => e.sessionId === sessionId && e.method === 'Runtime.consoleAPICalled')
    .map((e) => e.params.args.map((a) => a.value).join(' '));
  const scene = () => evaluate("typeof Module !== 'undefined' && Module.calledRun ? Module.ccall('sw_web_scene', 'string', [], []) : ''");
  const until = async (what, test, seconds) => {
    for (let t = 0; t < seconds * 10; t++) { if (await test()) return; await sleep(100); }
    fail(what + ' after ' + seconds + ' s; the scene is "' + (await scene()) + '"\n  ' + lines().slice(-8).join('\n  '));
  };
  const close = () => b.dt.send('Target.closeTarget', { targetId });
  return { browserContextId, cmd, evaluate, lines, scene, until, close, url: b.url };
}

// Where the browser keeps no saves, the game plays on and tells the player once, kindly (the
// player's line is the game's own, and its reason goes to the log); where it keeps them again,
// the saves reach it. Two tabs of one browser: the first owns the saves, the second says so.
async function storageCases(b) {
  const cases = [
    ['refused', "IDBFactory.prototype.open = function () { const r = {}; setTimeout(() => { r.error = new DOMException('Internal error opening backing store', 'UnknownError');" +
                " r.onerror && r.onerror({ target: r, preventDefault() {} }); }, 20); return r; };", /refused its storage/],
    ['missing', "Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });", /no IndexedDB/],
    ['silent', "IDBFactory.prototype.open = function () { return {}; };", /did not answer/],
  ];
  for (const [name, script, reason] of cases) {
    const t = await tab(b, { script });
    await t.cmd('Page.navigate', { url: t.url });
    await t.until('with IndexedDB ' + name + ' the page never reached Home', async () => (await t.scene()) === 'Home', 30);
    await t.until('with IndexedDB ' + name + ' the player was not told', async () => told(t, reason).length > 0, 5);
    const shown = await t.evaluate("document.getElementById('wait').style.display");
    if (shown !== 'none') fail('with IndexedDB ' + name + ' the page shows "' + (await t.evaluate("document.getElementById('wait').textContent")) + '"');
    console.log('ok   IndexedDB ' + name + ': the game plays, and says once: ' + told(t, reason)[0]);
    if (name === 'refused') {
      await sleep(1000);
      const shot = Buffer.from((await t.cmd('Page.captureScreenshot', { format: 'png' })).data, 'base64');
      fs.writeFileSync(path.join(outDir, 'web-storage-refused.png'), shot);
    }
    await t.close();
  }

  // Two tabs: the second says the game is open elsewhere and saves nothing; the first saves on.
  {
    const first = await tab(b);
    await first.cmd('Page.navigate', { url: first.url });
    await first.until('the first tab never saved', async () => (await first.evaluate('Module.swSynced')) > 0, 30);
    const second = await tab(b, { context: first.browserContextId });
    await second.cmd('Page.navigate', { url: second.url });
    await second.until('the second tab never reached Home', async () => (await second.scene()) === 'Home', 30);
    await second.until('the second tab did not say the game is open elsewhere', async () => told(second, /another tab/).length > 0, 5);
    await sleep(1000);
    const owners = [await first.evaluate('Module.swStorage.owner'), await second.evaluate('Module.swStorage.owner')];
    const secondSaved = await second.evaluate('Module.swSynced || 0');
    if (owners[0] !== true || owners[1] !== false || secondSaved !== 0)
      fail('two tabs: owners ' + owners.join(',') + ', the second saved ' + secondSaved + ' times');
    if (told(first, /./).length) fail('the first tab was told: ' + told(first, /./)[0]);
    console.log('ok   two tabs: the first keeps the saves, the second says: ' + told(second, /another tab/)[0]);
    await second.close();
    await first.close();
  }
}

async function main() {
  const b = await open(webDir);
  if (b.skip) { console.log('SKIP: ' + b.skip); process.exit(SKIP); }
  const { url, cmd, dt } = b;
  const done = async (code) => { await b.close(); process.exit(code); };
  try {
    const evaluate = b.evaluate;
    const scene = () => evaluate("typeof Module !== 'undefined' && Module.calledRun ? Module.ccall('sw_web_scene', 'string', [], []) : ''");
    const until = async (what, want, seconds) => {
      for (let t = 0; t < seconds * 10; t++) { if ((await scene()) === want) return; await sleep(100); }
      const logs = dt.consoleLines(15).join('\n  ');
      fail(what + ': the scene is "' + (await scene()) + '", not ' + want + ' after ' + seconds + ' s\n  ' + logs);
    };
    await cmd('Page.addScriptToEvaluateOnNewDocument', { source: fakeToolbar });
    // The first visit over a link slow enough to watch the wait screen's bar fill.
    await cmd('Network.enable');
    await cmd('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 1 << 20, uploadThroughput: 1 << 20 });
    const t0 = Date.now();
    await cmd('Page.navigate', { url });
    const bar = "(() => { const p = document.getElementById('progress'); return p ? Number(p.getAttribute('aria-valuenow')) : -1; })()";
    const filling = [];
    for (let t = 0; t < 600 && (await scene()) !== 'Home'; t++) {
      const v = await evaluate(bar).catch(() => -1);
      if (v >= 0 && filling[filling.length - 1] !== v) filling.push(v);
      await sleep(25);
    }
    await until('the page never reached Home', 'Home', 60);
    await cmd('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    console.log('ok   Home after ' + (Date.now() - t0) + ' ms at 8 Mbit/s');
    const between = filling.filter((v) => v > 0 && v < 100);
    if (between.length < 3 || filling.some((v, i) => i && v < filling[i - 1]) || filling[filling.length - 1] !== 100)
      fail('the wait screen\'s bar did not fill as the game arrived: ' + (filling.join(' ') || 'no bar'));
    console.log('ok   the wait screen\'s bar filled as the game arrived: ' + filling.join(' ') + ' %');
    const have = JSON.parse(await evaluate(listAssets)), packed = expectedAssets();
    for (const [rel, bytes] of Object.entries(packed)) {
      const got = have[rel];
      if (!got) fail('the page has no /assets/' + rel);
      if ((got[0] & 0o170444) !== 0o100444) fail('/assets/' + rel + ' is not a readable file: mode ' + got[0].toString(8));
      if (bytes ? got[1] !== bytes.length || got[2] !== fnv(bytes) : got[1] === 0)
        fail('/assets/' + rel + ' holds ' + got[1] + ' bytes in the page, not the ' + (bytes ? bytes.length : 'some') + ' it was packed from');
    }
    const extra = Object.keys(have).filter((rel) => !(rel in packed));
    if (extra.length) fail('the page has files the game was not given: ' + extra.slice(0, 5).join(', '));
    console.log('ok   the page holds all ' + Object.keys(packed).length + ' asset files as packed');
    if ((await evaluate('Module.swPrefsAtStart')) !== '') fail('a fresh browser profile already had preferences');
    await sleep(1500);  // the door opens and the play button pops in
    // No test ads for a player of the page: Home's banner takes the no-fill path, and no ad loads.
    let adLines = [];
    for (let t = 0; t < 50 && !adLines.some((l) => /FailedToReceiveAd|HandleAdLoaded/.test(l)); t++, await sleep(100))
      adLines = dt.consoleLines(1000).filter((l) => /event received/.test(l));
    if (!adLines.some((l) => /FailedToReceiveAd.*No fill/.test(l)) || adLines.some((l) => /Loaded event/.test(l)))
      fail('the page was shown test ads: ' + (adLines.join(' | ') || 'no ad was asked for'));
    console.log('ok   no test ads: ' + adLines.length + ' ad requests, none filled');
    const pointOf = async (object) => {
      const at = await evaluate("Module.ccall('sw_web_point_of', 'string', ['string'], ['" + object + "'])");
      return at ? at.split(',').map(Number) : null;
    };
    const tap = async ([x, y]) => {
      await cmd('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
      await sleep(80);
      await cmd('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    };
    // Sound waits for the first touch, as a phone's browser wants, and starts with it.
    const sound = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'";
    const soundBefore = await evaluate(sound);
    if (soundBefore !== 'suspended') fail('before any touch the sound is ' + soundBefore + ', not waiting for a touch');
    const play = await pointOf('PlayBtn');
    if (!play) fail('no PlayBtn on Home');
    await tap(play);
    await until('a finger on Play did not open the menu', 'Menu', 10);
    console.log('ok   a tap on Play at ' + play.join(',') + ' opened the menu');
    // That tap asked for the whole screen, which hides the browser's bars.
    const whole = "document.fullscreenElement ? document.fullscreenElement.tagName : ''";
    let wholeScreen = '';
    for (let t = 0; t < 20 && !wholeScreen; t++) { wholeScreen = await evaluate(whole); if (!wholeScreen) await sleep(100); }
    if (wholeScreen !== 'HTML') fail('the tap on Play did not take the whole screen (' + (wholeScreen || 'no element in full screen') + ')');
    await evaluate('document.exitFullscreen()');
    console.log('ok   the tap on Play asked for the whole screen');
    let soundAfter = '';
    for (let t = 0; t < 20 && soundAfter !== 'running'; t++) { soundAfter = await evaluate(sound); if (soundAfter !== 'running') await sleep(100); }
    if (soundAfter !== 'running') fail('after the first touch the sound is ' + soundAfter + ', not playing');
    console.log('ok   the sound waited for the first touch and plays since');

    // Sharp on a high-density screen: the canvas holds a pixel for every device pixel (the
    // phone here has three per CSS pixel), not a CSS-sized picture the browser stretches.
    const canvas = JSON.parse(await evaluate("JSON.stringify({ w: Module.canvas.width, h: Module.canvas.height, " +
      "cssW: Module.canvas.getBoundingClientRect().width, cssH: Module.canvas.getBoundingClientRect().height, k: devicePixelRatio })"));
    const want = [Math.round(canvas.cssW * canvas.k), Math.round(canvas.cssH * canvas.k)];
    if (canvas.k !== 3 || canvas.w !== want[0] || canvas.h !== want[1])
      fail('the canvas holds ' + canvas.w + 'x' + canvas.h + ' pixels for ' + canvas.cssW + 'x' + canvas.cssH +
           ' CSS pixels at ' + canvas.k + ' device pixels each, not ' + want.join('x'));
    console.log('ok   the canvas draws at device pixels: ' + canvas.w + 'x' + canvas.h + ' for ' + canvas.cssW + 'x' + canvas.cssH + ' CSS pixels');

    await sleep(1500);
    const shot = Buffer.from((await cmd('Page.captureScreenshot', { format: 'png' })).data, 'base64');
    fs.writeFileSync(path.join(outDir, 'web-menu.png'), shot);
    const img = pngPixels(shot);
    if (!img) fail('the screenshot is not a PNG this test reads');
    const colours = colourCount(img);
    if (colours < 24) fail('the screenshot shows ' + colours + ' colours: not the game');
    console.log('ok   screenshot with ' + colours + ' colours: ' + path.join(outDir, 'web-menu.png'));
    const edge = edgeWidth(img);
    if (edge.edges < 200 || edge.width > 2)
      fail('the menu\'s outlines are ' + edge.width.toFixed(2) + ' pixels soft over ' + edge.edges + ' edges: drawn below the screen\'s pixels and stretched');
    console.log('ok   sharp at device pixels: outlines ' + edge.width.toFixed(2) + ' pixels soft over ' + edge.edges + ' edges');

    // The phone's back gesture opens the exit panel instead of leaving the page; No closes it.
    const panelShown = async () => {
      const p = await pointOf('ExitYes');
      return !!p && p[1] > 0 && p[1] < (await evaluate('innerHeight'));
    };
    // Shown or gone, and settled where it slides to (its buttons take taps once it is there).
    const panelTurns = async (want) => {
      let last = '';
      for (let t = 0; t < 30; t++, await sleep(100)) {
        const at = String(await pointOf('ExitYes'));
        if ((await panelShown()) === want && at === last) return true;
        last = at;
      }
      return false;
    };
    if (await panelShown()) fail('the exit panel is open before the back gesture');
    await evaluate('history.back()');
    if (!(await panelTurns(true))) fail('the back gesture did not open the exit panel');
    if ((await scene()) !== 'Menu') fail('the back gesture left the game');
    await tap(await pointOf('ExitNo'));
    if (!(await panelTurns(false))) fail('No did not close the exit panel');
    console.log('ok   the back gesture opened the exit panel, and No closed it');
    // Turned upright, the phone shows a friendly picture asking to be turned back.
    const turn = "(() => { const t = document.getElementById('turn'); return getComputedStyle(t).display + ' ' + t.textContent.trim(); })()";
    await cmd('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true,
                                                      screenOrientation: { type: 'portraitPrimary', angle: 0 } });
    const upright = await evaluate(turn);
    await cmd('Emulation.setDeviceMetricsOverride', { width: 844, height: 390, deviceScaleFactor: 3, mobile: true,
                                                      screenOrientation: { type: 'landscapePrimary', angle: 90 } });
    const sideways = await evaluate(turn);
    if (!upright.startsWith('flex Turn me sideways') || !sideways.startsWith('none'))
      fail('upright the page shows "' + upright + '", sideways "' + sideways + '"');
    console.log('ok   upright the phone is asked: ' + upright.slice(5));
    await awayAndBack({ cmd, evaluate });

    // The whole game on the screen, with the browser's toolbar showing or not: the canvas lies
    // inside what is visible, and so do the intro's continue arrow and Level 1's tool bar.
    const boxOf = async (object) => {
      const at = await evaluate("Module.ccall('sw_web_box_of', 'string', ['string'], ['" + object + "'])");
      return at ? at.split(',').map(Number) : null;
    };
    const views = [[844, 390, 0], [844, 390, 56], [844, 334, 0]];
    const viewName = ([w, h, bar]) => w + 'x' + h + (bar ? ' under a ' + bar + ' px toolbar' : '');
    const setView = async ([w, h, bar]) => {
      await cmd('Emulation.setDeviceMetricsOverride', { width: w, height: h, deviceScaleFactor: 3, mobile: true,
                                                        screenOrientation: { type: 'landscapePrimary', angle: 90 } });
      await evaluate('swToolbar(' + bar + ')');
      // The game takes the new size in its next frames.
      const size = "(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom, innerWidth, innerHeight, Module.canvas.width, Module.canvas.height].map(Math.round).join(','); })()";
      let last = '';
      for (let t = 0; t < 30; t++, await sleep(100)) { const now = await evaluate(size); if (now === last) break; last = now; }
      await sleep(300);
    };
    const wholeOnScreen = async (what, objects) => {
      for (const v of views) {
        await setView(v);
        const page = JSON.parse(await evaluate("JSON.stringify({ r: Module.canvas.getBoundingClientRect(), w: innerWidth, h: innerHeight })"));
        if (page.r.top < -0.5 || page.r.left < -0.5 || page.r.bottom > page.h + 0.5 || page.r.right > page.w + 0.5)
          fail(what + ' at ' + viewName(v) + ': the canvas reaches ' + Math.round(page.r.right) + 'x' + Math.round(page.r.bottom) +
               ', past the visible ' + page.w + 'x' + page.h);
        for (const o of objects) {
          const b = await boxOf(o);
          if (!b) fail(what + ' at ' + viewName(v) + ': no ' + o + ' shown');
          if (b[0] < -0.5 || b[1] < -0.5 || b[2] > page.w + 0.5 || b[3] > page.h + 0.5)
            fail(what + ' at ' + viewName(v) + ': ' + o + ' lies at ' + b.map(Math.round).join(',') + ', outside the visible ' + page.w + 'x' + page.h);
        }
        if (!v[2]) {
          const shot = path.join(outDir, 'web-' + what.replace(/\W+/g, '-') + '-' + v[0] + 'x' + v[1] + '.png');
          fs.writeFileSync(shot, Buffer.from((await cmd('Page.captureScreenshot', { format: 'png' })).data, 'base64'));
        }
      }
      await setView(views[0]);
      console.log('ok   ' + what + ': ' + objects.join(', ') + ' on screen at ' + views.map(viewName).join(', '));
    };
    const untilShown = async (object, seconds) => {
      for (let t = 0; t < seconds * 10; t++, await sleep(100)) if (await boxOf(object)) return;
      fail('no ' + object + ' within ' + seconds + ' s in ' + (await scene()));
    };
    // The screen stays on while a surgery runs, and not in the menu.
    await b.dt.send('Browser.setPermission', { permission: { name: 'screen-wake-lock' }, setting: 'granted', origin: url.replace(/\/$/, '') });
    const screenOn = "!!(Module.swScreenLock && Module.swScreenLock.release && !Module.swScreenLock.released)";
    const untilScreenOn = async (want) => {
      for (let t = 0; t < 30; t++, await sleep(100)) if ((await evaluate(screenOn)) === want) return true;
      return false;
    };
    if (await evaluate(screenOn)) fail('the screen is kept on in the menu');
    await tap(await pointOf('Patient-0'));
    await until('a finger on the first patient did not open the introduction', 'Intro', 10);
    await sleep(1500);  // the speech box pops up; a tap on it shows its whole text
    for (const n of [0, 1]) {
      await tap(await pointOf('Panel'));
      await untilShown('Continue-' + n, 10);
      if (n === 0) await wholeOnScreen('the intro', ['Continue-0']);
      await sleep(300);
      await tap(await pointOf('Continue-' + n));
      await sleep(800);
    }
    await until('the intro did not lead to the operation room', 'OperationRoom', 10);
    await sleep(2500);  // behind the loading screen
    await tap(await pointOf('Process-0'));
    await until('the first process did not open Level 1', 'Level1', 10);
    await sleep(1500);
    await wholeOnScreen('level 1', ['Tool-0', 'Tool-1', 'Tool-2', 'Tool-3', 'Tool-4']);
    if (!(await untilScreenOn(true))) fail('the screen is not kept on during the surgery');
    await evaluate("window.dispatchEvent(new FocusEvent('blur'))");  // the game pauses
    if (!(await untilScreenOn(false))) fail('the screen is still kept on while the game is paused');
    await evaluate("window.dispatchEvent(new FocusEvent('focus'))");
    if (!(await untilScreenOn(true))) fail('the screen is not kept on again once the game goes on');
    console.log('ok   the screen is kept on during the surgery, not in the menu nor while the game is paused');

    // A lost WebGL context (a phone takes it after a long while in the background or short of
    // memory): once the browser gives it back, the screen shows the level as it was, and taps
    // still reach the game.
    const shotNow = async () => pngPixels(Buffer.from((await cmd('Page.captureScreenshot', { format: 'png' })).data, 'base64'));
    const before = await shotNow();
    const lost = await evaluate("(() => { const c = Module.canvas, gl = c.getContext('webgl') || c.getContext('webgl2');" +
      " const x = gl && gl.getExtension('WEBGL_lose_context'); if (!x) return 'no WEBGL_lose_context'; window.swLose = x; x.loseContext(); return 'lost'; })()");
    if (lost !== 'lost') fail('the context cannot be lost here: ' + lost);
    await sleep(1500);
    await evaluate('swLose.restoreContext()');
    await sleep(1500);
    const after = await shotNow();
    fs.writeFileSync(path.join(outDir, 'web-level-1-context-restored.png'), Buffer.from((await cmd('Page.captureScreenshot', { format: 'png' })).data, 'base64'));
    let differ = 0, seen = 0;
    for (let i = 0; i < before.px.length; i += before.channels * 5, seen++)
      if (Math.abs(before.px[i] - after.px[i]) + Math.abs(before.px[i + 1] - after.px[i + 1]) + Math.abs(before.px[i + 2] - after.px[i + 2]) > 60) differ++;
    if ((await scene()) !== 'Level1' || differ / seen > 0.03)
      fail('after the context came back the screen differs in ' + (100 * differ / seen).toFixed(1) + ' % of its pixels (scene ' + (await scene()) + ')');
    await evaluate('history.back()');
    if (!(await panelTurns(true))) fail('after the context came back the back gesture did not open the exit panel');
    await tap(await pointOf('ExitNo'));
    if (!(await panelTurns(false))) fail('after the context came back a tap on No did not close the exit panel');
    console.log('ok   a lost context given back: level 1 as it was (' + (100 * differ / seen).toFixed(1) + ' % of pixels differ), and taps reach the game');

    const prefsFile = "Module.ccall('sw_web_prefs_path', 'string', [], [])";
    const saved = await evaluate(prefsFile);
    // The saves so far reach IndexedDB (on a busy machine that can take a while).
    let copied = false;
    for (let t = 0; t < 300 && !copied; t++) {
      copied = await evaluate('Module.swSynced > 0 && !Module.swSyncing');
      if (!copied) await sleep(100);
    }
    if (!copied) fail('the preferences were never copied to IndexedDB after a save');
    // Installable, and playable offline after this first visit: once the game shows, the page
    // links its manifest (a name and an icon), and a service worker holds the game's files.
    const installable = (await cmd('Runtime.evaluate', { awaitPromise: true, returnByValue: true, expression:
      "(async () => { const l = document.querySelector('link[rel=manifest]'); if (!l) return 'no manifest linked';" +
      " const m = await (await fetch(l.href)).json(); if (!m.name || !(m.icons || []).length) return 'a manifest without a name or an icon';" +
      " const r = await navigator.serviceWorker.ready; return r.active && navigator.serviceWorker.controller ? 'ok' : 'no service worker in charge'; })()" })).result.value;
    if (installable !== 'ok') fail('the page cannot be added to the home screen and played offline: ' + installable);
    console.log('ok   the manifest is linked and a service worker holds the game');
    // That first visit moved each file once, compressed: the worker kept what the page fetched.
    const times = {};
    for (const s of b.sent) times[s.path] = (times[s.path] || 0) + 1;
    const twice = Object.keys(times).filter((p) => times[p] > 1);
    if (twice.length) fail('the first visit downloaded these more than once: ' + twice.map((p) => p + ' x' + times[p]).join(', '));
    const shipped = JSON.parse(fs.readFileSync(path.join(webDir, 'files.json')));
    for (const f of ['stitchwell.js', 'stitchwell.wasm', 'stitchwell.data']) {
      const s = b.sent.find((e) => e.path === shipped[f].name);
      if (!s || s.encoding !== 'br') fail(shipped[f].name + ' was ' + (s ? 'sent as ' + (s.encoding || 'it is') : 'never sent') + ', not compressed with brotli');
    }
    const moved = b.sent.reduce((n, s) => n + s.bytes, 0);
    console.log('ok   the first visit moved each file once, compressed: ' + (moved / 1048576).toFixed(2) + ' MB in ' + b.sent.length + ' responses');
    await doorOut({ cmd, evaluate, pointOf, tap, until });
    // The reload is made with the server off the network: the game and its saved preferences
    // come back without it. (The reply to a reload may be lost with the old page itself.)
    b.offline(true);
    await cmd('Page.reload', {}).catch(() => {});
    await sleep(500);
    await until('the page reloaded offline never reached Home', 'Home', 60);
    b.offline(false);
    // Read as the reloaded page found them, before the game wrote anything this time.
    const text = await evaluate('Module.swPrefsAtStart');
    if (!text || !text.includes('FIRST_LAUNCHED_KEY'))
      fail('after a reload the preferences at ' + saved + ' came back as ' + JSON.stringify(text));
    // The reloaded page took the saves over from the one it replaced.
    if ((await evaluate('Module.swStorage.owner')) !== true) fail('after a reload the page does not own the saves');
    console.log('ok   offline, the game and its preferences came back after a reload: ' + saved);

    // A browser that cannot compile the game's code says so instead of getting ready for ever.
    const { identifier } = await cmd('Page.addScriptToEvaluateOnNewDocument', { source:
      "WebAssembly.instantiateStreaming = undefined; WebAssembly.instantiate = () => Promise.reject(new WebAssembly.CompileError('unsupported'));" });
    await cmd('Page.reload', {}).catch(() => {});
    const waitText = "(() => { const w = document.getElementById('wait'); return w && getComputedStyle(w).display !== 'none' ? w.textContent.trim() : ''; })()";
    const toldOnReload = async (want) => {
      let told = '';
      for (let t = 0; t < 100 && !told.includes(want); t++) { await sleep(100); told = await evaluate(waitText).catch(() => ''); }
      return told;
    };
    let told = await toldOnReload('browser');
    if (!told.includes('browser')) fail('a browser that cannot compile the game is shown "' + told + '"');
    console.log('ok   a browser that cannot run the game is told: ' + told);
    await cmd('Page.removeScriptToEvaluateOnNewDocument', { identifier });

    // A first visit whose download breaks off (no service worker's copy yet) is told so, whether
    // the code or the files do not arrive.
    await cmd('Runtime.evaluate', { awaitPromise: true, expression:
      'navigator.serviceWorker.getRegistrations().then((rs) => Promise.all(rs.map((r) => r.unregister())))' +
      '.then(() => caches.keys()).then((ks) => Promise.all(ks.map((k) => caches.delete(k))))' });
    for (const [cut, what] of [[/\.data$/, 'files'], [/\.wasm$/, 'code']]) {
      b.offline(cut);
      await cmd('Network.clearBrowserCache');  // the files kept for a year, as a first visit has none
      await cmd('Page.reload', {}).catch(() => {});
      told = await toldOnReload('connection');
      if (!told.includes('connection')) fail('a page whose ' + what + ' did not arrive is shown "' + told + '"');
      console.log('ok   a page whose ' + what + ' did not arrive is told: ' + told);
    }
    b.offline(false);
    await withoutWebGl();
    await inFirefox();
    await storageCases(b);
    // A full IndexedDB in a browser of its own: the quota can be overridden only in a browser's
    // first context, before the site stored anything, and this visit's first one must stay a
    // first visit for the download count above.
    {
      const f = await open(webDir);
      if (f.skip) fail('a second browser did not start: ' + f.skip);
      try { await fullCase(f); } finally { await f.close(); }
    }
    await done(0);
  } catch (e) {
    console.error('FAIL ' + (failed || e.message));
    await done(1);
  }
}
main();
