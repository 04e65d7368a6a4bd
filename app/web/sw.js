// The page's service worker (tools/web/pwa.py writes the build's list into BUILD). It keeps one cache per
// build: the page, its manifest and icons, and volley.js, .wasm and .data under their content hashes
// (volley.wasm?v=HASH), and answers the page's requests from it, so the game starts and plays offline.
// A new build is a new worker: it installs beside the running game and takes over, so the next start
// loads the new build; the old cache is then deleted.
'use strict';
var BUILD = /*VOLLEY_CACHE*/null;
var CACHE = 'volley-' + BUILD.version;
var HASHED = Object.keys(BUILD.hashed).map(function (name) { return name + '?v=' + BUILD.hashed[name]; });

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // A hashed address never changes its bytes: the copy the page has just downloaded may come from the
    // browser's HTTP cache. The others are asked of the server.
    return Promise.all(HASHED.map(function (url) { return cache.add(url); }).concat(
      BUILD.statics.map(function (url) { return cache.add(new Request(url, { cache: 'no-cache' })); })));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (key) { return key.indexOf('volley-') === 0 && key !== CACHE; })
      .map(function (key) { return caches.delete(key); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page under any address of its own (?autoplay&levels=3) is the one cached page.
  var page = request.mode === 'navigate' && /\/volley\.html$/.test(url.pathname);
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(page ? 'volley.html' : request, { ignoreSearch: page }).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
