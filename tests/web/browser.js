// Headless Chromium for the page's tests and benchmarks, driven over its DevTools pipe (fd 3 to
// Chromium, fd 4 from it, messages ending in NUL), with the page served from 127.0.0.1.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { spawn, execFileSync } = require('child_process');

const { handler } = require('../../scripts/serve-web');

// The page served as scripts/serve-web.js serves it. The server can be taken off the network
// (server.offline: true, or a pattern of the paths cut off): each such request is then cut off,
// as a phone that lost its connection sees it. server.sent lists what went out:
// { path, bytes, encoding } for each body sent.
function serve(webDir) {
  return new Promise((resolve) => {
    const sent = [];
    const files = handler(webDir, (p, bytes, encoding) => sent.push({ path: p, bytes, encoding }));
    const server = http.createServer((req, res) => {
      const off = server.offline;
      if (off === true || (off instanceof RegExp && off.test(req.url))) { req.socket.destroy(); return; }
      files(req, res);
    });
    server.sent = sent;
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim(); } catch (e) {}
  }
  return null;
}

class DevTools {
  constructor(proc) {
    this.next = 1; this.waiting = new Map(); this.events = []; this.buf = '';
    this.out = proc.stdio[3];
    proc.stdio[4].on('data', (d) => {
      this.buf += d.toString();
      let i;
      while ((i = this.buf.indexOf('\0')) >= 0) {
        const msg = JSON.parse(this.buf.slice(0, i));
        this.buf = this.buf.slice(i + 1);
        if (msg.id && this.waiting.has(msg.id)) {
          const { resolve, reject } = this.waiting.get(msg.id);
          this.waiting.delete(msg.id);
          msg.error ? reject(new Error(msg.error.message)) : resolve(msg.result);
        } else if (msg.method) {
          this.events.push(msg);
        }
      }
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    this.out.write(JSON.stringify(msg) + '\0');
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      setTimeout(() => { if (this.waiting.delete(id)) reject(new Error(method + ' timed out')); }, 30000);
    });
  }
  consoleLines(last) {
    return this.events.filter((e) => e.method === 'Runtime.consoleAPICalled')
      .map((e) => e.params.args.map((a) => a.value).join(' ')).slice(-last);
  }
}

// Starts Chromium on a fresh profile with a phone's screen and touch, and serves webDir;
// extraArgs go to Chromium (--disable-3d-apis: a browser without WebGL).
// Resolves to { url, cmd, evaluate, dt, offline(on or pattern), sent, close(code) }, or null when
// Chromium cannot start.
async function open(webDir, { extraArgs = [] } = {}) {
  const chromium = findChromium();
  if (!chromium) return { skip: 'no chromium on PATH (set CHROMIUM)' };
  const server = await serve(webDir);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'stitchwell-chromium-'));
  const args = ['--headless=new', '--remote-debugging-pipe', '--no-first-run', '--disable-gpu',
                '--disable-quic', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--autoplay-policy=document-user-activation-required',  // as on phones
                '--user-data-dir=' + profile];
  // Chromium refuses to start as root inside its sandbox; players are never root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // In a process group of its own, so that its helper processes end with it: killed alone, the
  // browser left helpers that went on writing into the profile after it was removed.
  const proc = spawn(chromium, [...args, ...extraArgs, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
  const kill = () => { try { process.kill(-proc.pid, 'SIGKILL'); } catch (e) { proc.kill('SIGKILL'); } };
  let stderr = '';
  proc.stderr.on('data', (d) => { stderr += d; });
  const exited = new Promise((resolve) => proc.on('exit', (code) => resolve(code)));
  const dt = new DevTools(proc);
  const cleanUp = () => { server.close(); try { fs.rmSync(profile, { recursive: true, force: true }); } catch (e) {} };
  let targetInfos;
  try {
    ({ targetInfos } = await Promise.race([dt.send('Target.getTargets'),
                                           exited.then((c) => { throw new Error('exit ' + c); })]));
  } catch (e) {
    kill(); cleanUp();
    return { skip: 'chromium cannot start (' + e.message + '): ' + stderr.split('\n')[0] };
  }
  const page = targetInfos.find((t) => t.type === 'page');
  const { sessionId } = await dt.send('Target.attachToTarget', { targetId: page.targetId, flatten: true });
  const cmd = (m, p) => dt.send(m, p, sessionId);
  await cmd('Runtime.enable');
  await cmd('Page.enable');
  await cmd('Emulation.setDeviceMetricsOverride', { width: 844, height: 390, deviceScaleFactor: 3, mobile: true,
                                                    screenOrientation: { type: 'landscapePrimary', angle: 90 } });
  await cmd('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const evaluate = async (expr) => (await cmd('Runtime.evaluate', { expression: expr, returnByValue: true })).result.value;
  const close = async () => { kill(); await exited; cleanUp(); };
  const offline = (how) => { server.offline = how; };
  return { url: 'http://127.0.0.1:' + server.address().port + '/', cmd, evaluate, dt, offline, sent: server.sent, close };
}

module.exports = { open, serve };
