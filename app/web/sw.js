// Keeps the page and its files so the game plays offline after the first visit. The cache's
// name carries the build's stamp, so a new build replaces the old files.
const CACHE = 'stitchwell-@STAMP@';
const FILES = ['./', 'index.html', 'stitchwell.js', 'stitchwell.wasm', 'stitchwell.data',
               'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.match(e.request, { ignoreSearch: true })
    .then((hit) => hit || fetch(e.request)));
});
