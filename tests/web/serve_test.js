// The page's server as a static host must behave: the compressed copy a browser takes, names
// after their content kept for a year and the rest revalidated, the right types, nothing outside
// its folder, and a busy port said plainly.
// Usage: node --test tests/web/serve_test.js
'use strict';
const assert = require('assert');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const test = require('node:test');
const zlib = require('zlib');
const { spawnSync } = require('child_process');
const { handler } = require('../../scripts/serve-web');

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'stitchwell-serve-'));
const code = Buffer.alloc(4096, 7);
fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html><title>t</title>');
fs.writeFileSync(path.join(dir, 'stitchwell.0123456789ab.wasm'), code);
fs.writeFileSync(path.join(dir, 'stitchwell.0123456789ab.wasm.br'), zlib.brotliCompressSync(code));
fs.writeFileSync(path.join(dir, 'stitchwell.0123456789ab.wasm.gz'), zlib.gzipSync(code));
fs.writeFileSync(path.join(dir, 'manifest.webmanifest'), '{}');
fs.writeFileSync(path.join(os.tmpdir(), 'stitchwell-serve-secret'), 'not for the page');

let server, port;
test.before(() => new Promise((resolve) => {
  server = http.createServer(handler(dir)).listen(0, '127.0.0.1', () => { port = server.address().port; resolve(); });
}));
test.after(() => { server.close(); fs.rmSync(dir, { recursive: true, force: true }); });

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: url, headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

test('each browser gets the copy it takes, and the same bytes in the end', async () => {
  for (const [accept, encoding] of [['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['br;q=0, gzip', 'gzip'], ['', undefined],
                                    ['identity', undefined]]) {
    const r = await get('/stitchwell.0123456789ab.wasm', { 'Accept-Encoding': accept });
    assert.strictEqual(r.status, 200);
    assert.strictEqual(r.headers['content-encoding'], encoding, 'for Accept-Encoding: ' + accept);
    assert.strictEqual(r.headers['content-type'], 'application/wasm');
    assert.strictEqual(r.headers.vary, 'Accept-Encoding');
    assert.strictEqual(Number(r.headers['content-length']), r.body.length);
    const plain = encoding === 'br' ? zlib.brotliDecompressSync(r.body) : encoding === 'gzip' ? zlib.gunzipSync(r.body) : r.body;
    assert.ok(plain.equals(code));
  }
});

test('named files are kept for a year, the page and the rest are asked again and not sent twice', async () => {
  const named = await get('/stitchwell.0123456789ab.wasm');
  assert.match(named.headers['cache-control'], /max-age=31536000/);
  assert.match(named.headers['cache-control'], /immutable/);
  for (const [url, type] of [['/', 'text/html; charset=utf-8'], ['/index.html', 'text/html; charset=utf-8'],
                             ['/manifest.webmanifest', 'application/manifest+json']]) {
    const first = await get(url);
    assert.strictEqual(first.status, 200);
    assert.strictEqual(first.headers['cache-control'], 'no-cache');
    assert.strictEqual(first.headers['content-type'], type);
    const again = await get(url, { 'If-None-Match': first.headers.etag });
    assert.strictEqual(again.status, 304);
    assert.strictEqual(again.body.length, 0);
  }
});

test('nothing outside the folder, and no folder listing', async () => {
  for (const url of ['/../stitchwell-serve-secret', '/%2e%2e/stitchwell-serve-secret', '/..%2fstitchwell-serve-secret',
                     '/nothing.js', '/%zz']) {
    const r = await get(url);
    assert.strictEqual(r.status, 404, url);
    assert.ok(!r.body.toString().includes('not for the page'), url);
  }
  fs.mkdirSync(path.join(dir, 'sub'), { recursive: true });
  assert.strictEqual((await get('/sub')).status, 404);
});

test('a busy port is said plainly, with the way out', () => {
  const script = path.join(__dirname, '..', '..', 'scripts', 'serve-web.js');
  const r = spawnSync(process.execPath, [script, dir, String(port)], { encoding: 'utf8', timeout: 10000 });
  assert.strictEqual(r.status, 1);
  assert.strictEqual(r.stderr.trim(), 'port ' + port + ' is in use; try PORT=' + (port + 1) + ' ./play --web');
  const none = spawnSync(process.execPath, [script, path.join(dir, 'sub'), '0'], { encoding: 'utf8', timeout: 10000 });
  assert.strictEqual(none.status, 2);
  assert.match(none.stderr, /PORT must be a port number from 1 to 65535/);
});
