// Keeps the game's files so an installed game starts without a network. Online, every file is
// asked for anew (the server answers 304 while it did not change), so a new build replaces the
// old one at the next load and is kept in its place; offline, the kept copy answers. The
// leaderboard is never kept: offline its requests fail and the game queues scores in its outbox.
'use strict';
const CACHE = 'tobrivanto-files-v1';
const FILES = [
  './', 'page.js', 'page.css', 'manifest.webmanifest',
  'icons/icon-192.png', 'icons/icon-512.png', 'icons/icon-maskable-512.png',
  'tobrivanto.js', 'tobrivanto.wasm', 'tobrivanto.data',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((key) => key.startsWith('tobrivanto-') && key !== CACHE)
      .map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

function isLeaderboard(url) {
  return url.pathname.endsWith('/leaderboard') || url.searchParams.has('key');
}

// The page's own address and "index.html" are one file to keep.
function keyOf(url) {
  const key = new URL(url.pathname, url.origin);
  if (key.pathname.endsWith('/index.html')) key.pathname = key.pathname.slice(0, -'index.html'.length);
  return key.href;
}

async function answer(request) {
  const cache = await caches.open(CACHE);
  const key = keyOf(new URL(request.url));
  try {
    const response = await fetch(request);
    if (response.ok && response.status === 200) {
      const kept = await cache.match(key);
      // Writing 10 MB again on every load would cost more than the load; the ETag says
      // whether the file changed.
      if (!kept || !response.headers.get('ETag') || kept.headers.get('ETag') !== response.headers.get('ETag')) {
        await cache.put(key, response.clone());
      }
    }
    return response;
  } catch (error) {
    const kept = await cache.match(key);
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || isLeaderboard(url)) return;
  event.respondWith(answer(request));
});
