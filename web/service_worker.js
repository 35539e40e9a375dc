// Keeps the game's files so a later visit plays offline, and gives every answer the headers that
// isolate the page (its threads need them), also where the host does not send them.
"use strict";

var CACHE = "babyhouse-v1";
var FILES = ["./", "index.html", "page.js", "babyhouse.js", "babyhouse.wasm", "babyhouse.data",
             "babyhouse.worker.js", "icon.svg"];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
                      .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n !== CACHE; })
                           .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

function isolated(response) {
  if (!response || response.status === 0 || response.type === "opaque") return response;
  var headers = new Headers(response.headers);
  headers.set("Cross-Origin-Opener-Policy", "same-origin");
  headers.set("Cross-Origin-Embedder-Policy", "require-corp");
  headers.set("Cross-Origin-Resource-Policy", "same-origin");
  return new Response(response.body, {status: response.status, statusText: response.statusText,
                                      headers: headers});
}

// The game's own files: the network first (so an update arrives), the copy kept when offline.
// Everything else (the game's downloads) goes to the network as asked.
self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(CACHE).then(function (cache) { cache.put(request, copy); });
    }
    return isolated(response);
  }, function () {
    return caches.match(request, {ignoreSearch: true}).then(function (kept) {
      return kept ? isolated(kept) : Response.error();
    });
  }));
});
