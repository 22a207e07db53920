// Headless Firefox for the page's tests, driven over WebDriver BiDi (a WebSocket, through the
// client pinned in package.json), with the page served as for Chromium.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, execFileSync } = require('child_process');

function findFirefox() {
  if (process.env.FIREFOX) return process.env.FIREFOX;
  for (const name of ['firefox-esr', 'firefox']) {
    try { return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim(); } catch (e) {}
  }
  return null;
}

// Starts Firefox on a fresh profile holding `prefs` (name: value), opens a tab at a phone's size
// and resolves to { context, send(method, params), evaluate(expr), tap(x, y), close() }, or to
// { skip: why } when there is no Firefox or it cannot start.
async function openFirefox(prefs = {}) {
  const firefox = findFirefox();
  if (!firefox) return { skip: 'no firefox on PATH (as root: apt-get install firefox-esr; or set FIREFOX)' };
  let WebSocket;
  try { WebSocket = require('ws'); } catch (e) {
    return { skip: 'no WebSocket client for Firefox (scripts/web.sh installs it: npm ci in tests/web)' };
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'stitchwell-firefox-'));
  const all = Object.assign({ 'browser.shell.checkDefaultBrowser': false, 'datareporting.policy.dataSubmissionEnabled': false,
                              'toolkit.telemetry.reportingpolicy.firstRun': false, 'browser.startup.homepage_override.mstone': 'ignore',
                              'dom.w3c_touch_events.enabled': 1, 'app.update.disabledForTesting': true }, prefs);
  fs.writeFileSync(path.join(profile, 'user.js'),
                   Object.entries(all).map(([k, v]) => 'user_pref(' + JSON.stringify(k) + ', ' + JSON.stringify(v) + ');\n').join(''));
  // Its own process group, so that its content processes end with it.
  const proc = spawn(firefox, ['--headless', '--no-remote', '--profile', profile, '--remote-debugging-port=0', 'about:blank'],
                     { stdio: ['ignore', 'ignore', 'pipe'], detached: true, env: Object.assign({}, process.env, { MOZ_CRASHREPORTER_DISABLE: '1' }) });
  const kill = () => { try { process.kill(-proc.pid, 'SIGKILL'); } catch (e) { proc.kill('SIGKILL'); } };
  const exited = new Promise((resolve) => proc.on('exit', resolve));
  const cleanUp = () => { try { fs.rmSync(profile, { recursive: true, force: true }); } catch (e) {} };
  let stderr = '';
  const address = await new Promise((resolve) => {
    const timer = setTimeout(() => resolve(null), 30000);
    proc.stderr.on('data', (d) => {
      stderr += d;
      const m = /WebDriver BiDi listening on (ws:\/\/[^\s]+)/.exec(stderr);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    exited.then(() => { clearTimeout(timer); resolve(null); });
  });
  if (!address) {
    kill(); await exited; cleanUp();
    return { skip: 'firefox cannot start: ' + (stderr.trim().split('\n').pop() || 'no remote protocol within 30 s') };
  }
  const ws = new WebSocket(address.replace(/\/?$/, '/session'));
  await new Promise((resolve, reject) => { ws.once('open', resolve); ws.once('error', reject); });
  let next = 1;
  const waiting = new Map();
  ws.on('message', (data) => {
    const msg = JSON.parse(data.toString());
    if (msg.id && waiting.has(msg.id)) {
      const { resolve, reject } = waiting.get(msg.id);
      waiting.delete(msg.id);
      msg.type === 'error' ? reject(new Error(msg.error + ': ' + msg.message)) : resolve(msg.result);
    }
  });
  const send = (method, params = {}) => {
    const id = next++;
    ws.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => {
      waiting.set(id, { resolve, reject });
      setTimeout(() => { if (waiting.delete(id)) reject(new Error(method + ' timed out')); }, 30000);
    });
  };
  const close = async () => {
    try { ws.close(); } catch (e) {}
    kill();
    await exited;
    cleanUp();
  };
  try {
    await send('session.new', { capabilities: {} });
    const { contexts } = await send('browsingContext.getTree', {});
    const context = contexts[0].context;
    await send('browsingContext.setViewport', { context, viewport: { width: 844, height: 390 }, devicePixelRatio: 3 });
    const evaluate = async (expression) => {
      const r = await send('script.evaluate', { expression, target: { context }, awaitPromise: true });
      if (r.type !== 'success') throw new Error(expression.slice(0, 60) + ': ' + JSON.stringify(r.exceptionDetails || r));
      return r.result.value;
    };
    const tap = (x, y) => send('input.performActions', { context, actions: [{ type: 'pointer', id: 'finger',
      parameters: { pointerType: 'touch' }, actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y) },
        { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 80 }, { type: 'pointerUp', button: 0 }] }] });
    return { context, send, evaluate, tap, close };
  } catch (e) {
    await close();
    return { skip: 'firefox does not speak WebDriver BiDi as expected: ' + e.message };
  }
}

module.exports = { openFirefox };
