// The page around the game: loads it, keeps its data folder in IndexedDB, asks for the full
// screen on the first tap, and installs the service worker that lets a second visit play offline.
"use strict";

(function () {
  var status = document.getElementById("status");
  var progress = document.getElementById("progress");

  function showError(title, text) {
    status.style.display = "none";
    document.getElementById("error-title").textContent = title;
    document.getElementById("error-text").textContent = text;
    document.getElementById("error").style.display = "block";
  }

  // The game's threads need a cross-origin isolated page. A host that cannot send the headers
  // for it gets them from the service worker: once it controls the page, one reload isolates it.
  if (!self.crossOriginIsolated) {
    if ("serviceWorker" in navigator && !sessionStorage.getItem("bh-isolating")) {
      sessionStorage.setItem("bh-isolating", "1");
      navigator.serviceWorker.register("service_worker.js").then(function () {
        return navigator.serviceWorker.ready;
      }).then(function () { location.reload(); });
      return;
    }
    showError("Baby House cannot start",
              "This browser does not let the game use its threads here. Open the game from " +
              "its own address in a current browser.");
    return;
  }
  sessionStorage.removeItem("bh-isolating");
  if ("serviceWorker" in navigator) navigator.serviceWorker.register("service_worker.js");

  // Writes of the data folder back to IndexedDB, one at a time; requests made during one are
  // folded into a single further write.
  var syncing = false, again = false;
  function syncData() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      if (err) console.warn("Baby House: the saved progress could not be written: " + err);
      syncing = false;
      if (again) { again = false; syncData(); }
    });
  }

  // A link may start the game on another scene or seed (for trying things out), and nothing
  // else: where progress is kept and which files are read stay the page's own choice.
  function startOptions() {
    var given = new URLSearchParams(location.search).getAll("arg"), taken = [];
    for (var i = 0; i + 1 < given.length; i += 2) {
      if ((given[i] === "--scene" || given[i] === "--seed") && /^[A-Za-z0-9_]{1,40}$/.test(given[i + 1]))
        taken.push(given[i], given[i + 1]);
    }
    return taken;
  }
  var extra = startOptions();
  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: ["--data-dir", "/data", "--assets", "/assets"].concat(extra),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.log(text); },  // the game's own log, not a fault
    showError: showError,
    bhSyncData: syncData,
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) progress.value = Number(m[1]) / Number(m[2]);
    },
    preRun: [function () {
      FS.mkdir("/data");
      FS.mount(IDBFS, {}, "/data");
      addRunDependency("bh-data");
      FS.syncfs(true, function (err) {
        if (err) console.warn("Baby House: no saved progress could be read: " + err);
        removeRunDependency("bh-data");
      });
    }],
    onRuntimeInitialized: function () { status.style.display = "none"; },
    onAbort: function (what) {
      showError("Baby House stopped", "Something went wrong: " + what + ". Reload the page to play on.");
    },
  };

  // The progress is written back when the page is left or hidden, whatever is pending.
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden" && window.FS) syncData();
  });

  // The first tap asks for the whole screen (browsers allow it only from a tap or a key).
  function goFullScreen() {
    window.removeEventListener("pointerdown", goFullScreen, true);
    var root = document.documentElement;
    var ask = root.requestFullscreen || root.webkitRequestFullscreen;
    if (ask && !document.fullscreenElement) {
      var asked = ask.call(root, {navigationUI: "hide"});
      if (asked && asked.catch) asked.catch(function () {});
    }
  }
  window.addEventListener("pointerdown", goFullScreen, true);
})();
