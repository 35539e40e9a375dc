// What every browser test shares: the game's folder served on 127.0.0.1, headless Chromium with
// WebGL 2 drawn in software, and the page's console collected (an error in it fails a test).
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const ROOT = path.resolve(__dirname, "../..");

function startServer(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(ROOT, "scripts/web-serve"), dir, "0"],
                         { stdio: ["ignore", "pipe", "inherit"] });
    let text = "";
    server.stdout.on("data", (chunk) => {
      text += chunk;
      const m = /^(http:\/\/127\.0\.0\.1:\d+\/)/m.exec(text);
      if (m) resolve({ url: m[1], stop: () => server.kill() });
    });
    server.on("exit", (code) => reject(new Error("the file server stopped: " + code)));
  });
}

async function startBrowser(profile, extraArgs = []) {
  const args = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--disable-background-networking", "--disable-component-update", "--no-first-run",
                "--disable-sync", "--user-data-dir=" + profile, "--window-size=1280,720",
                "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  args.push(...extraArgs);
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args,
                            headless: true, defaultViewport: { width: 1280, height: 720 },
                            protocolTimeout: 240000 });
}

// Opens the game; `problems` collects console errors and page faults as they come.
async function openGame(browser, url, problems) {
  const page = await browser.newPage();
  page.on("console", (m) => {
    if (m.type() === "error") problems.push("console error: " + m.text());
    if (process.env.BH_WEB_TEST_VERBOSE) console.log("page: " + m.text());
  });
  page.on("requestfailed", (r) => problems.push("request failed: " + r.url()));
  page.on("response", (r) => { if (r.status() >= 400) problems.push("HTTP " + r.status() + ": " + r.url()); });
  page.on("pageerror", (e) => problems.push("page fault: " + e.message));
  await page.goto(url, { waitUntil: "load" });
  return page;
}

function freshProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "bh-web-profile-"));
}

module.exports = { ROOT, startServer, startBrowser, openGame, freshProfile };

// The game's driver, for commands that act at once; its exit status (0: all held).
function drive(page, script) {
  return page.evaluate((s) => Module.ccall("babyhouse_drive", "number", ["string"], [s]), script);
}

// Waits until an expectation of the driver holds (e.g. "scene MainMenu"). The page itself looks
// between its frames, so a state that lasts only a moment (a jump) is not missed.
async function until(page, expectation, seconds = 60) {
  const held = await page.evaluate((e, ms) => new Promise((resolve) => {
    const end = performance.now() + ms;
    const look = () => {
      const ready = typeof Module !== "undefined" && Module.framesDrawn > 0 &&
                    typeof Module._babyhouse_drive === "function";
      if (ready && Module.ccall("babyhouse_drive", "number", ["string"], ["expect " + e]) === 0)
        return resolve(true);
      if (performance.now() > end) return resolve(false);
      setTimeout(look, 10);
    };
    look();
  }), expectation, seconds * 1000);
  if (!held) throw new Error("still not so after " + seconds + " s: " + expectation);
}

// Where a widget is on the page (CSS pixels), by path or by the operation its click calls.
async function widgetPoint(page, what) {
  const p = await page.evaluate((w) => {
    const xy = Module._malloc(8);
    const found = Module.ccall("babyhouse_widget_point", "number", ["string", "number"], [w, xy]);
    const point = found ? [Module.HEAPF32[xy >> 2], Module.HEAPF32[(xy >> 2) + 1]] : null;
    Module._free(xy);
    return point;
  }, what);
  if (!p) throw new Error("no widget on the page for " + what);
  return { x: p[0], y: p[1] };
}

// Real touches, as a tablet sends them: each finger a touch point of its own (id). Each event
// names the fingers it is about: those that go down, move or lift.
// One session a page: the browser follows the fingers across the calls.
const sessions = new WeakMap();
async function touch(page, type, points) {
  if (!sessions.has(page)) sessions.set(page, await page.target().createCDPSession());
  await sessions.get(page).send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id || 0, radiusX: 4, radiusY: 4 })),
  });
}

async function tapWidget(page, what) {
  const p = await widgetPoint(page, what);
  await touch(page, "touchStart", [p]);
  await new Promise((r) => setTimeout(r, 60));
  await touch(page, "touchEnd", [p]);
  return p;
}

module.exports.drive = drive;
module.exports.until = until;
module.exports.widgetPoint = widgetPoint;
module.exports.touch = touch;
module.exports.tapWidget = tapWidget;
