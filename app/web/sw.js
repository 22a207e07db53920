// Keeps the page and its files so the game plays offline after the first visit. The cache's
// name carries the build's stamp, so a new build replaces the old files. It starts once the game
// shows, when the page has fetched every file already, and keeps those copies instead of
// downloading them again: the browser's own cache holds the files named after their content
// for a year, and the rest it asks the host about (which answers "not modified").
const CACHE = 'stitchwell-@STAMP@';
const FILES = '@FILES@';
const named = /\.[0-9a-f]{12}\.[a-z]+$/;

self.addEventListener('install', (e) => {
  const requests = FILES.map((f) => new Request(f, { cache: named.test(f) ? 'force-cache' : 'no-cache' }));
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.match(e.request, { ignoreSearch: true, ignoreVary: true })
    .then((hit) => hit || fetch(e.request)));
});
