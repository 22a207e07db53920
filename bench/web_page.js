// The page's figures: what a first visit moves over the network against the compressed size of
// the page's files; the time from asking for the page to its first frame on 127.0.0.1 (the page,
// its .js, the code and the packed files all counted), cold (a first visit: nothing kept) and warm
// (the service worker holds the game), as is and with the CPU slowed four times (a modest phone),
// and cold over a slow link (10 Mbit/s, 150 ms latency); the game's own frames while a
// finger plays through scene changes (Home, every activity in and out, the road through the
// menu, the introduction and the operation room into the first surgery level), at 1x and 4x;
// and what the page's main thread works while a scene stands still.
// Usage: node bench/web_page.js [WEB_DIR]   (build the page first: scripts/web.sh)
'use strict';
const fs = require('fs');
const path = require('path');
const { open } = require('../tests/web/browser');

const webDir = path.resolve(process.argv[2] || path.join(__dirname, '..', 'build', 'web'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const MB = (n) => (n / 1048576).toFixed(2) + ' MB';

// The bytes a host sends for a file: its brotli copy where there is one.
function shippedSize(f) {
  const file = path.join(webDir, f === './' ? 'index.html' : f);
  try { return fs.statSync(file + '.br').size; } catch (e) { return fs.statSync(file).size; }
}

// Nothing kept from earlier visits: no worker, no kept files, an empty browser cache.
async function forget(b) {
  await b.cmd('Runtime.evaluate', { awaitPromise: true, expression:
    "navigator.serviceWorker ? navigator.serviceWorker.getRegistrations().then((rs) => Promise.all(rs.map((r) => r.unregister())))" +
    ".then(() => caches.keys()).then((ks) => Promise.all(ks.map((k) => caches.delete(k)))) : 0" }).catch(() => {});
  await b.cmd('Network.clearBrowserCache');
}

// When the game's .js had arrived (ms since the page was asked for).
const jsIn = "(performance.getEntriesByType('resource').find((e) => /stitchwell\\.[0-9a-f]+\\.js$/.test(e.name)) || {}).responseEnd || 0";

// Each visit starts from a blank tab, as a player opens the game: leaving a running game for it
// would count that page's last frames too. The first frame's time, and when the page had the
// code and files in hand (the rest is the game's own start-up and its first frame).
async function firstFrame(b, throttle, cold) {
  await b.cmd('Page.navigate', { url: 'about:blank' }).catch(() => {});
  for (let i = 0; i < 100 && (await b.evaluate('location.href + document.readyState')) !== 'about:blankcomplete'; i++)
    await sleep(20);
  if (cold) {
    await b.cmd('Page.navigate', { url: b.url + 'sw.js' }).catch(() => {});  // an origin to clear the worker of
    await sleep(200);
    await forget(b);
    await b.cmd('Page.navigate', { url: 'about:blank' }).catch(() => {});
  }
  await sleep(100);
  await b.cmd('Emulation.setCPUThrottlingRate', { rate: throttle });
  await b.cmd('Page.navigate', { url: b.url }).catch(() => {});
  try {
    for (let i = 0; i < 600; i++) {
      const t = await b.evaluate('typeof Module !== "undefined" && Module.swFirstFrame ? [Module.swFirstFrame, Module.swReady, ' + jsIn + '] : 0');
      if (t) return { first: t[0], ready: t[1], js: t[2] };
      await sleep(50);
    }
    throw new Error('no first frame within 30 s');
  } finally {
    await b.cmd('Emulation.setCPUThrottlingRate', { rate: 1 });
  }
}

// Waits for the worker to hold the game (it starts once the game shows).
async function offlineReady(b) {
  const r = await b.cmd('Runtime.evaluate', { awaitPromise: true, returnByValue: true, expression:
    'Promise.race([navigator.serviceWorker.ready.then((r) => !!r.active), new Promise((r) => setTimeout(() => r(false), 20000))])' });
  if (!r.result.value) throw new Error('the service worker never held the game');
}

// The page at a phone's size, warm, with the game started and handed over to Home; the CPU at
// `rate`. Taps go where the game says an object is; each frame's own time (the work of one turn
// of the game's loop) is kept with the scene it ran in.
async function startGame(b, rate) {
  await b.cmd('Page.navigate', { url: 'about:blank' }).catch(() => {});
  await sleep(200);
  await b.cmd('Emulation.setCPUThrottlingRate', { rate });
  await b.cmd('Page.navigate', { url: b.url }).catch(() => {});
  const game = {
    scene: () => b.evaluate("typeof Module !== 'undefined' && Module.calledRun ? Module.ccall('sw_web_scene', 'string', [], []) : ''"),
    until: async (want, seconds) => {
      for (let t = 0; t < seconds * 20; t++) { if ((await game.scene()) === want) return; await sleep(50); }
      throw new Error('the playthrough did not reach ' + want + ' (in ' + (await game.scene()) + ')');
    },
    at: async (object, box) => {
      const fn = box ? 'sw_web_box_of' : 'sw_web_point_of';
      const v = await b.evaluate("Module.ccall('" + fn + "', 'string', ['string'], ['" + object + "'])");
      return v ? v.split(',').map(Number) : null;
    },
    tap: async (object) => {
      const p = await game.at(object);
      if (!p) throw new Error('no ' + object + ' to tap in ' + (await game.scene()));
      await b.cmd('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p[0], y: p[1] }] });
      await sleep(80);
      await b.cmd('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    },
  };
  await game.until('Startup', 30);
  // From the start-up scene on: how long each turn of the game's loop worked, and in which
  // scene; and how many turns drew anything (WebGL's draw calls counted).
  await b.evaluate("(() => { Module.swFrames = []; Module.swDrawn = 0; let t0 = 0, draws = 0, seen = 0;" +
    "const gl = Module.canvas.getContext('webgl');" +
    "if (gl) for (const f of ['drawArrays', 'drawElements']) { const call = gl[f].bind(gl); gl[f] = (...a) => { ++draws; return call(...a); }; }" +
    "Module.preMainLoop = () => { t0 = performance.now(); };" +
    "Module.postMainLoop = () => { Module.swFrames.push([performance.now() - t0, Module.ccall('sw_web_scene', 'string', [], [])]);" +
    "  if (draws !== seen) { seen = draws; ++Module.swDrawn; } }; })()");
  await game.until('Home', 10);
  return game;
}

// The activities the room offers, by their buttons' names (read from the scene file).
function activities() {
  const room = fs.readFileSync(path.join(__dirname, '..', 'assets', 'scenes', 'Activities.json'), 'utf8');
  return [...room.matchAll(/"scene": "(\w+)"/g)].map((m) => m[1]);
}

// A finger through the game's scene changes: into every activity from the room and back, then
// from Home through the menu, the first patient's introduction and the operation room into
// the first surgery level. The game's frames while it plays: the slowest, how many took longer
// than `limit` ms, and the slowest few with their scene.
async function playthrough(b, rate, limit) {
  const game = await startGame(b, rate);
  try {
    await sleep(1500);
    await game.tap('ActivitiesBtn');
    await game.until('Activities', 10);
    for (const a of activities()) {
      await sleep(1500);  // the door opens and the buttons pop in
      // A button on a later page of the room: its pages turned to.
      for (let turns = 0; !(await game.at('Game-' + a, true)) && turns < 6; turns++) {
        await game.tap('NextPage');
        await sleep(800);
      }
      await game.tap('Game-' + a);
      await game.until(a, 10);
      await sleep(1500);
      await game.tap('BackBtn');
      await game.until('Activities', 10);
    }
    await sleep(1500);
    await game.tap('HomeBtn');
    await game.until('Home', 10);
    await sleep(1500);
    await game.tap('PlayBtn');
    await game.until('Menu', 10);
    await sleep(3500);  // the patients pop in one after another
    await game.tap('Patient-0');
    await game.until('Intro', 10);
    for (const next of ['Continue-0', 'Continue-1']) {
      for (let t = 0; t < 400 && !(await game.at(next, true)); t++) await sleep(50);
      await game.tap(next);
    }
    await game.until('OperationRoom', 10);
    await sleep(3000);  // the loading screen reveals the room
    await game.tap('Process-0');
    await game.until('Level1', 10);
    await sleep(1500);
    const frames = await b.evaluate('Module.swFrames');
    const changes = frames.filter((f, i) => i && f[1] !== frames[i - 1][1]).length;
    const slow = [...frames].sort((x, y) => y[0] - x[0]);
    return { frames: frames.length, changes, over: frames.filter((f) => f[0] > limit).length,
             worst: slow.slice(0, 3).map((f) => f[0].toFixed(1) + ' ms in ' + f[1]) };
  } finally {
    await b.cmd('Emulation.setCPUThrottlingRate', { rate: 1 });
  }
}

// The share of one core the page's main thread works over `seconds` (Performance.getMetrics'
// TaskDuration), the turns of the game's loop in that time and how many of them drew.
async function idle(b, seconds) {
  const task = async () => (await b.cmd('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const count = () => b.evaluate('[Module.swFrames.length, Module.swDrawn]');
  const before = await count();
  const t0 = await task(), w0 = Date.now();
  await sleep(seconds * 1000);
  const busy = (await task()) - t0, wall = (Date.now() - w0) / 1000;
  const after = await count();
  return { cpu: 100 * busy / wall, turns: after[0] - before[0], drawn: after[1] - before[1] };
}

// Scenes a child leaves alone: Home (its title bobs), the activities room once its buttons are
// in (nothing moves), the menu once its patients are in, the operation room once the loading
// screen has revealed it (its monitor counts the seconds). A still one is to cost nearly
// nothing; one where something moves, the frames it draws.
async function idleRows(b, rows) {
  await b.cmd('Performance.enable', { timeDomain: 'threadTicks' }).catch(() => b.cmd('Performance.enable'));
  const game = await startGame(b, 1);
  const row = (scene, goal, r) => rows.push(['page: idle on ' + scene + ', CPU 1x', goal, r.cpu.toFixed(2) + ' % of a core (' +
                                             r.drawn + ' of ' + r.turns + ' turns of the loop in 10 s drew)']);
  await sleep(3000);
  row('Home', '', await idle(b, 10));
  await game.tap('ActivitiesBtn');
  await game.until('Activities', 10);
  await sleep(4000);
  row('Activities', '<= 1 %', await idle(b, 10));
  await game.tap('HomeBtn');
  await game.until('Home', 10);
  await sleep(1500);
  await game.tap('PlayBtn');
  await game.until('Menu', 10);
  await sleep(5000);
  row('Menu', '', await idle(b, 10));
  await game.tap('Patient-0');
  await game.until('Intro', 10);
  for (const next of ['Continue-0', 'Continue-1']) {
    for (let t = 0; t < 400 && !(await game.at(next, true)); t++) await sleep(50);
    await game.tap(next);
  }
  await game.until('OperationRoom', 10);
  await sleep(5000);
  row('OperationRoom', '', await idle(b, 10));
}

async function main() {
  const files = JSON.parse(fs.readFileSync(path.join(webDir, 'files.json')));
  const compressed = files.offline.reduce((n, f) => n + shippedSize(f), 0);
  const b = await open(webDir);
  if (b.skip) { console.log('skipped: ' + b.skip); return; }
  const rows = [];
  try {
    // A first visit on a fresh profile, until the worker holds the game.
    await b.cmd('Network.enable');
    await firstFrame(b, 1, false);
    await offlineReady(b);
    await sleep(500);
    const moved = b.sent.reduce((n, s) => n + s.bytes, 0);
    rows.push(['page: files, compressed', '', MB(compressed) + ' (' + files.offline.length + ' files)']);
    rows.push(['page: first visit moves', '<= ' + MB(1.3 * compressed), MB(moved) + ' (' + (moved / compressed).toFixed(2) +
               ' x, ' + b.sent.length + ' responses)']);
    for (const [label, rate, cold, goal] of [['first frame, cold, CPU 1x', 1, true, 400], ['first frame, warm, CPU 1x', 1, false, 400],
                                             ['first frame, cold, CPU 4x', 4, true, 1200], ['first frame, warm, CPU 4x', 4, false, 1200]]) {
      const runs = [], before = b.sent.length;
      for (let i = 0; i < 5; i++) runs.push(await firstFrame(b, rate, cold));
      const each = b.sent.slice(before).reduce((n, s) => n + s.bytes, 0) / runs.length;
      const first = runs.map((r) => r.first), ready = runs.map((r) => r.ready);
      rows.push(['page: ' + label, '<= ' + goal + ' ms', 'min ' + Math.round(Math.min(...first)) + ' ms, median ' +
                 Math.round(median(first)) + ' ms (the .js in at ' + Math.round(median(runs.map((r) => r.js))) +
                 ' ms, code and files at ' + Math.round(median(ready)) + ' ms; ' + MB(each) + ' a visit)']);
      if (!cold) continue;
      // The warm rows that follow find the worker in charge again.
      await firstFrame(b, 1, false);
      await offlineReady(b);
    }
    // Cold over a slow link: the bytes at its speed, and a round trip for each request.
    await b.cmd('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.25e6, uploadThroughput: 1.25e6 });
    try {
      for (const [label, rate] of [['first frame, cold, 10 Mbit/s, 150 ms, CPU 1x', 1], ['first frame, cold, 10 Mbit/s, 150 ms, CPU 4x', 4]]) {
        const runs = [];
        for (let i = 0; i < 3; i++) runs.push(await firstFrame(b, rate, true));
        const first = runs.map((r) => r.first);
        rows.push(['page: ' + label, '', 'min ' + Math.round(Math.min(...first)) + ' ms, median ' + Math.round(median(first)) +
                   ' ms (the .js in at ' + Math.round(median(runs.map((r) => r.js))) + ' ms, code and files at ' +
                   Math.round(median(runs.map((r) => r.ready))) + ' ms; the bytes alone take ' + Math.round(compressed / 1250) + ' ms)']);
      }
    } finally {
      await b.cmd('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    }
    await firstFrame(b, 1, false);
    await offlineReady(b);
    for (const [rate, limit] of [[1, 25], [4, 50]]) {
      const p = await playthrough(b, rate, limit);
      rows.push(['page: playthrough, CPU ' + rate + 'x', 'none > ' + limit + ' ms', p.over + ' of ' + p.frames + ' frames over ' + limit +
                 ' ms, ' + p.changes + ' scene changes; slowest ' + p.worst.join(', ')]);
    }
    await idleRows(b, rows);
  } finally {
    await b.close();
  }
  for (const r of rows) console.log(r[0].padEnd(48) + r[1].padEnd(16) + r[2]);
}
if (require.main === module) main().catch((e) => { console.error(e.message); process.exit(1); });
module.exports = { firstFrame, startGame, playthrough, idleRows };
