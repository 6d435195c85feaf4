// The page's service worker: this build's files, kept whole in one cache
// per build and per copy of the page, so the page starts offline and never
// mixes the files of two builds. A newer build is fetched in the background
// and checked against the hashes it was built with; the page switches to it
// at its next start (web/storage.js asks for that before the game runs).
'use strict';
const FILES = /* FILES */ {};
const VERSION = '/* VERSION */';
const SCOPE = new URL(self.registration.scope);
const PREFIX = 'douding ' + SCOPE.pathname + ' ';
const CACHE = PREFIX + VERSION;

let opened = null;
function cache() {
  if (!opened) opened = caches.open(CACHE);
  return opened;
}

function hex(buf) {
  return Array.from(new Uint8Array(buf), b => b.toString(16).padStart(2, '0')).join('');
}

async function precache() {
  const cache = await caches.open(CACHE);
  for (const [name, hash] of Object.entries(FILES)) {
    if (await cache.match(new URL(name, SCOPE))) continue;
    // Revalidated, not downloaded again: the server answers 304 for what the
    // browser has just loaded.
    const res = await fetch(new URL(name, SCOPE), { cache: 'no-cache' });
    if (!res.ok) throw new Error(`${name}: ${res.status}`);
    const body = await res.arrayBuffer();
    // A file changed while it was fetched (a build half copied): not this one.
    if (hex(await crypto.subtle.digest('SHA-256', body)) !== hash) throw new Error(`${name} is not of this build`);
    const type = res.headers.get('Content-Type') || 'application/octet-stream';
    await cache.put(new URL(name, SCOPE), new Response(body, { headers: { 'Content-Type': type } }));
  }
}

self.addEventListener('install', e => {
  e.waitUntil(precache().catch(async err => {
    await caches.delete(CACHE);
    throw err;
  }));
});

self.addEventListener('activate', e => {
  e.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
  })());
});

// The page, at its start and before the game runs, takes the newer build.
self.addEventListener('message', e => {
  if (e.data && e.data.type === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', e => {
  const url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== SCOPE.origin || !url.pathname.startsWith(SCOPE.pathname)) return;
  let name = url.pathname.slice(SCOPE.pathname.length);
  if (name === '') name = 'index.html';
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  e.respondWith((async () => {
    const hit = await (await cache()).match(new URL(name, SCOPE));
    return hit || fetch(e.request);
  })());
});
