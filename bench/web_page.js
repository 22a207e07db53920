// The page's figures: what a first visit moves over the network against the compressed size of
// the page's files, and the time from asking for the page to its first frame on 127.0.0.1, cold
// (a first visit: nothing kept) and warm (the service worker holds the game), as is and with the
// CPU slowed four times (a modest phone).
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
      const t = await b.evaluate('typeof Module !== "undefined" && Module.swFirstFrame ? [Module.swFirstFrame, Module.swReady] : 0');
      if (t) return { first: t[0], ready: t[1] };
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
                 Math.round(median(first)) + ' ms (code and files in at ' + Math.round(median(ready)) + ' ms; ' +
                 MB(each) + ' a visit)']);
      if (!cold) continue;
      // The warm rows that follow find the worker in charge again.
      await firstFrame(b, 1, false);
      await offlineReady(b);
    }
  } finally {
    await b.close();
  }
  for (const r of rows) console.log(r[0].padEnd(34) + r[1].padEnd(14) + r[2]);
}
main().catch((e) => { console.error(e.message); process.exit(1); });
