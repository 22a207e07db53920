// The page as a child on a phone meets it: headless Chromium at a phone's size with touch, the
// game served from 127.0.0.1. It waits for Home, taps Play with a finger and sees the menu,
// reloads and finds the preferences the game wrote, and keeps a screenshot that must show the
// game. Chromium is driven over its DevTools pipe, so nothing but node is needed.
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

// Enough of PNG to count the colours of a screenshot (8-bit RGB or RGBA, not interlaced).
function pngColours(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos); const type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[data[9]];
      if (data[8] !== 8 || !channels || data[12] !== 0) return -1;
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, prev = Buffer.alloc(stride), line = Buffer.alloc(stride);
  const colours = new Set();
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? line[x - channels] : 0, b = prev[x], c = x >= channels ? prev[x - channels] : 0;
      let p = v;
      if (f === 1) p = v + a; else if (f === 2) p = v + b; else if (f === 3) p = v + ((a + b) >> 1);
      else if (f === 4) { const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
                          p = v + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c); }
      line[x] = p & 255;
    }
    for (let x = 0; x < stride; x += channels * 4)
      colours.add((line[x] >> 4) << 8 | (line[x + 1] >> 4) << 4 | (line[x + 2] >> 4));
    line.copy(prev);
  }
  return colours.size;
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
    const t0 = Date.now();
    await cmd('Page.navigate', { url });
    await until('the page never reached Home', 'Home', 60);
    console.log('ok   Home after ' + (Date.now() - t0) + ' ms');
    if ((await evaluate('Module.swPrefsAtStart')) !== '') fail('a fresh browser profile already had preferences');
    await sleep(1500);  // the door opens and the play button pops in
    const at = await evaluate("Module.ccall('sw_web_point_of', 'string', ['string'], ['PlayBtn'])");
    if (!at) fail('no PlayBtn on Home');
    const [x, y] = at.split(',').map(Number);
    await cmd('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await sleep(80);
    await cmd('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await until('a finger on Play did not open the menu', 'Menu', 10);
    console.log('ok   a tap on Play at ' + x + ',' + y + ' opened the menu');

    await sleep(1500);
    const shot = Buffer.from((await cmd('Page.captureScreenshot', { format: 'png' })).data, 'base64');
    fs.writeFileSync(path.join(outDir, 'web-menu.png'), shot);
    const colours = pngColours(shot);
    if (colours < 24) fail('the screenshot shows ' + colours + ' colours: not the game');
    console.log('ok   screenshot with ' + colours + ' colours: ' + path.join(outDir, 'web-menu.png'));

    const prefsFile = "Module.ccall('sw_web_prefs_path', 'string', [], [])";
    const saved = await evaluate(prefsFile);
    await sleep(1500);  // the save reaches IndexedDB
    // The reply to a reload may be lost with the old page itself.
    await cmd('Page.reload', {}).catch(() => {});
    await sleep(500);
    await until('the reloaded page never reached Home', 'Home', 60);
    // Read as the reloaded page found them, before the game wrote anything this time.
    const text = await evaluate('Module.swPrefsAtStart');
    if (!text || !text.includes('FIRST_LAUNCHED_KEY'))
      fail('after a reload the preferences at ' + saved + ' came back as ' + JSON.stringify(text));
    console.log('ok   the preferences survived a reload: ' + saved);
    await done(0);
  } catch (e) {
    console.error('FAIL ' + (failed || e.message));
    await done(1);
  }
}
main();
