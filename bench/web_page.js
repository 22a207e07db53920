// The page's figures: the download (.wasm + .data gzipped) and the time from asking for the page
// to its first frame on 127.0.0.1, as is and with the CPU slowed four times (a modest phone).
// Usage: node bench/web_page.js [WEB_DIR]   (build the page first: scripts/web.sh)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { open } = require('../tests/web/browser');

const webDir = path.resolve(process.argv[2] || path.join(__dirname, '..', 'build', 'web'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The first frame's time, and when the page had the code and files in hand (the rest is the
// game's own start-up and its first frame). Each visit starts from a blank tab, as a player
// opens the game: leaving a running game for it would count that page's last frames too.
async function firstFrame(b, throttle) {
  await b.cmd('Page.navigate', { url: 'about:blank' }).catch(() => {});
  for (let i = 0; i < 100 && (await b.evaluate('location.href + document.readyState')) !== 'about:blankcomplete'; i++)
    await sleep(20);
  await sleep(100);
  await b.cmd('Emulation.setCPUThrottlingRate', { rate: throttle });
  await b.cmd('Page.navigate', { url: b.url + '?t=' + Date.now() }).catch(() => {});
  for (let i = 0; i < 600; i++) {
    const t = await b.evaluate('typeof Module !== "undefined" && Module.swFirstFrame ? [Module.swFirstFrame, Module.swReady] : 0');
    if (t) return { first: t[0], ready: t[1] };
    await sleep(50);
  }
  throw new Error('no first frame within 30 s');
}

async function main() {
  const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(webDir, f)), { level: 9 }).length;
  const download = gz('stitchwell.wasm') + gz('stitchwell.data');
  const b = await open(webDir);
  if (b.skip) { console.log('skipped: ' + b.skip); return; }
  const rows = [['page: .wasm + .data gzipped', '<= 2.00 MB', (download / 1048576).toFixed(2) + ' MB']];
  for (const [label, rate, goal] of [['page: first frame on 127.0.0.1', 1, 400], ['page: first frame, CPU 4x slower', 4, 1200]]) {
    const runs = [];
    for (let i = 0; i < 5; i++) runs.push(await firstFrame(b, rate));
    const first = runs.map((r) => r.first), ready = runs.map((r) => r.ready);
    rows.push([label, '<= ' + goal + ' ms', 'min ' + Math.round(Math.min(...first)) + ' ms, median ' + Math.round(median(first)) +
               ' ms (code and files in at ' + Math.round(median(ready)) + ' ms)']);
  }
  await b.close();
  for (const r of rows) console.log(r[0].padEnd(36) + r[1].padEnd(14) + r[2]);
}
main().catch((e) => { console.error(e.message); process.exit(1); });
