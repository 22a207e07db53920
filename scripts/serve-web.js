// Serves the built page (build/web) on 127.0.0.1 for a phone or browser on this machine, as any
// static host should: each file's precompressed copy (.br, else .gz) where the browser takes it,
// names that carry their content's hash kept for a year, everything else asked again each visit
// (answered "not modified" while it is the same), and the right type for each file.
// Usage: node scripts/serve-web.js [DIR] [PORT]
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
                '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.svg': 'image/svg+xml',
                '.png': 'image/png', '.ico': 'image/x-icon', '.webmanifest': 'application/manifest+json',
                '.json': 'application/json' };
// stitchwell.0123456789ab.wasm: the build names these after their content.
const hashed = /\.[0-9a-f]{12}\.[a-z]+$/;

// The encodings the browser takes, best first: brotli, then gzip (else the file as it is).
function encodingFor(accept) {
  const q = {};
  for (const part of String(accept || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const weight = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    q[name] = weight ? Number(weight.slice(2)) || 0 : 1;
  }
  const takes = (name) => (q[name] !== undefined ? q[name] : q['*'] || 0) > 0;
  return ['br', 'gzip'].filter(takes);
}

// A request handler for the files under `dir`; `onSent(path, bytes, encoding)` hears of each
// body sent.
function handler(dir, onSent) {
  const root = path.resolve(dir);
  return (req, res) => {
    let rel;
    try { rel = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, ''); } catch (e) { rel = null; }
    const file = rel === null ? '' : path.resolve(root, rel === '' ? 'index.html' : rel);
    let stat = null;
    try { stat = file.startsWith(root + path.sep) && fs.statSync(file); } catch (e) {}
    if (!stat || !stat.isFile() || (req.method !== 'GET' && req.method !== 'HEAD')) {
      res.writeHead(stat && stat.isFile() ? 405 : 404, { 'Content-Type': 'text/plain' });
      res.end(stat && stat.isFile() ? 'only GET' : 'not found');
      return;
    }
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Vary': 'Accept-Encoding',
                      'Cache-Control': hashed.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
                      'X-Content-Type-Options': 'nosniff' };
    const etag = '"' + stat.size.toString(16) + '-' + Math.floor(stat.mtimeMs).toString(16) + '"';
    headers.ETag = etag;
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers);
      res.end();
      return;
    }
    let body = file, size = stat.size;
    for (const name of encodingFor(req.headers['accept-encoding'])) {
      const ext = name === 'br' ? '.br' : '.gz';
      try {
        const s = fs.statSync(file + ext);
        if (s.isFile()) { body = file + ext; size = s.size; headers['Content-Encoding'] = name; break; }
      } catch (e) {}
    }
    headers['Content-Length'] = size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') { res.end(); return; }
    const stream = fs.createReadStream(body);
    stream.on('error', () => res.destroy());
    stream.on('end', () => { if (onSent) onSent(rel, size, headers['Content-Encoding'] || ''); });
    stream.pipe(res);
  };
}

module.exports = { handler, encodingFor };

if (require.main === module) {
  const dir = path.resolve(process.argv[2] || path.join(__dirname, '..', 'build', 'web'));
  const port = Number(process.argv[3] || process.env.PORT || 8080);
  if (!Number.isInteger(port) || port < 1 || port > 65535) {
    console.error('PORT must be a port number from 1 to 65535, got ' + (process.argv[3] || process.env.PORT));
    process.exit(2);
  }
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error('no page to serve in ' + dir + ': build it first (scripts/web.sh)');
    process.exit(1);
  }
  const server = http.createServer(handler(dir));
  server.on('error', (e) => {
    if (e.code === 'EADDRINUSE') console.error('port ' + port + ' is in use; try PORT=' + (port + 1) + ' ./play --web');
    else if (e.code === 'EACCES') console.error('port ' + port + ' needs more rights than this user has; try PORT=8080 ./play --web');
    else console.error('cannot serve the page on port ' + port + ': ' + e.message);
    process.exit(1);
  });
  server.listen(port, '127.0.0.1', () => console.log('Stitchwell is at http://127.0.0.1:' + port + '/'));
}
