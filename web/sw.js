// sw.js -- the page kept for playing offline: every file of one build in one cache, named after
// the build's hash (scripts/web_stamp.sh writes it in place of @BUILD@). A new build is a new
// worker with a new cache; the old cache goes once the new one holds every file.
'use strict';

const BUILD = '@BUILD@';
const CACHE = 'tavrin-' + BUILD;
const VERSION = '?v=' + BUILD;
// The page's files as the page asks for them: the game's own with their build in the address, so
// a cache never answers for another build; the page itself and the install files without.
const FILES = ['./', 'page.css' + VERSION, 'page.js' + VERSION, 'tavrin.data.js' + VERSION,
  'tavrin.data' + VERSION, 'tavrin.js' + VERSION, 'tavrin.wasm' + VERSION, 'favicon.png',
  'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  // From the server, past any HTTP cache: the files of this build and no other.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('tavrin-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page from the network while there is one (so a new build shows at the next visit), else
// the kept one; a file of a build from the cache when it holds it, else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin)
    return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() => caches.match('./', { cacheName: CACHE })));
    return;
  }
  event.respondWith(caches.match(request, { cacheName: CACHE })
    .then((kept) => kept || fetch(request)));
});
