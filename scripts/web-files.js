// The page's files as they are shipped: the code and the packed assets named after their content
// (so a host can keep them for a year and a new build is never mixed with an old one), the page
// and its service worker told those names, and a brotli and a gzip copy beside each file that
// compresses, for a host to send as they are.
// Usage: node scripts/web-files.js WEB_DIR SERVICE_WORKER_TEMPLATE
// Also writes WEB_DIR/files.json for tools: { "stitchwell.wasm": { "name":
// "stitchwell.0123456789ab.wasm", "size": BYTES }, ..., "offline": [ what the worker keeps ] }.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [dir, template] = process.argv.slice(2).map((p) => path.resolve(p));
const at = (f) => path.join(dir, f);
const hashOf = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 12);
const squeezable = /\.(html|js|wasm|data|svg|webmanifest|json|ico)$/;

// What an earlier build left: its named copies and compressed files.
for (const f of fs.readdirSync(dir))
  if (/\.[0-9a-f]{12}\.(js|wasm|data)$/.test(f) || /\.(br|gz)$/.test(f) || f === 'files.json') fs.rmSync(at(f));

const named = {};
for (const f of ['stitchwell.js', 'stitchwell.wasm', 'stitchwell.data']) {
  const bytes = fs.readFileSync(at(f));
  const name = f.replace(/\.([a-z]+)$/, '.' + hashOf(bytes) + '.$1');
  fs.renameSync(at(f), at(name));
  named[f] = { name, size: bytes.length };
}
const page = fs.readFileSync(at('index.html'), 'utf8');
const src = 'src="stitchwell.js"', table = 'var swFiles = {};';
if (!page.includes(src) || !page.includes(table)) {
  console.error('index.html has no ' + (page.includes(src) ? table : src) + ' to name the files in');
  process.exit(1);
}
fs.writeFileSync(at('index.html'), page.replace(src, 'src="' + named['stitchwell.js'].name + '"')
  .replace(table, 'var swFiles = ' + JSON.stringify(named) + ';'));

// The service worker keeps every file of the page (the start URL too) under a name that changes
// with any of them.
const offline = fs.readdirSync(dir).filter((f) => f !== 'sw.js' && !/\.(br|gz)$/.test(f)).sort();
const stamp = hashOf(Buffer.concat(offline.map((f) => fs.readFileSync(at(f)))));
const worker = fs.readFileSync(template, 'utf8');
if (!worker.includes("'@FILES@'") || !worker.includes('@STAMP@')) {
  console.error(template + ' has no @STAMP@ and \'@FILES@\' to fill in');
  process.exit(1);
}
fs.writeFileSync(at('sw.js'), worker.replace('@STAMP@', stamp).replace("'@FILES@'", JSON.stringify(['./', ...offline])));
fs.writeFileSync(at('files.json'), JSON.stringify(Object.assign({}, named, { offline: ['./', ...offline] })));

let raw = 0, shipped = 0;
for (const f of fs.readdirSync(dir).sort()) {
  if (!squeezable.test(f) || f === 'files.json') continue;
  const bytes = fs.readFileSync(at(f));
  const br = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
    [zlib.constants.BROTLI_PARAM_LGWIN]: 24, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
  const gz = zlib.gzipSync(bytes, { level: 9 });
  // A copy no smaller than the file is of no use.
  if (br.length < bytes.length) fs.writeFileSync(at(f + '.br'), br);
  if (gz.length < bytes.length) fs.writeFileSync(at(f + '.gz'), gz);
  raw += bytes.length;
  shipped += Math.min(br.length, bytes.length);
}
console.log('== the page\'s files: ' + (raw / 1048576).toFixed(2) + ' MB, ' + (shipped / 1048576).toFixed(2) + ' MB as brotli');
