// The page as a child on a phone meets it: headless Chromium at a phone's size with touch, the
// game served from 127.0.0.1. It waits for Home, sees no test ad, taps Play with a finger and
// sees the menu, reloads and finds the preferences the game wrote, and keeps a screenshot that
// must show the game, drawn sharp at the screen's own pixels. Chromium is driven over its
// DevTools pipe, so nothing but node is needed.
// Usage: node page_test.js WEB_DIR OUT_DIR   (exit 77 when Chromium cannot start: skipped)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { open } = require('./browser');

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
  return want;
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
// and only before the site stored anything: this plays first, in the test's own tab, and
// clears what it kept for the visit that follows.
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
    await fullCase(b);
    const t0 = Date.now();
    await cmd('Page.navigate', { url });
    await until('the page never reached Home', 'Home', 60);
    console.log('ok   Home after ' + (Date.now() - t0) + ' ms');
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
    const waitText = "(() => { const w = document.getElementById('wait'); return w && getComputedStyle(w).display !== 'none' ? w.textContent : ''; })()";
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
      await cmd('Page.reload', {}).catch(() => {});
      told = await toldOnReload('connection');
      if (!told.includes('connection')) fail('a page whose ' + what + ' did not arrive is shown "' + told + '"');
      console.log('ok   a page whose ' + what + ' did not arrive is told: ' + told);
    }
    b.offline(false);
    await storageCases(b);
    await done(0);
  } catch (e) {
    console.error('FAIL ' + (failed || e.message));
    await done(1);
  }
}
main();
