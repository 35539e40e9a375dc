// The browser build in headless Chromium: the main menu drawn, level 1 played through touches
// to its end, the progress still there after a reload, and a second visit playing offline. The
// page's console must stay free of errors throughout.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const h = require("./harness.js");

const BUILD = process.env.BH_WEB_BUILD || path.join(h.ROOT, "build-web");
let server, browser, page;
const problems = [];

before(async () => {
  server = await h.startServer(BUILD);
  browser = await h.startBrowser(h.freshProfile());
  page = await h.openGame(browser, server.url, problems);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

// The picture as pixels: [r, g, b] at canvas points, and how many colours it has in all.
async function picture(points) {
  const shot = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async (data, pts) => {
    const img = await createImageBitmap(await (await fetch("data:image/png;base64," + data)).blob());
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const all = g.getImageData(0, 0, img.width, img.height).data;
    const colours = new Set();
    for (let i = 0; i < all.length; i += 4 * 7) colours.add((all[i] >> 3) << 10 | (all[i + 1] >> 3) << 5 | all[i + 2] >> 3);
    return { colours: colours.size,
             at: pts.map((p) => Array.from(g.getImageData(Math.round(p.x), Math.round(p.y), 1, 1).data.slice(0, 3))) };
  }, shot, points);
}

test("the download is small enough for a tablet on a slow line", () => {
  // What a first visit fetches, as a server compresses it.
  const files = ["babyhouse.wasm", "babyhouse.js", "babyhouse.data", "babyhouse.worker.js",
                 "index.html", "page.js", "service_worker.js", "icon.svg"];
  const bytes = files.reduce((sum, f) => sum + zlib.gzipSync(fs.readFileSync(path.join(BUILD, f))).length, 0);
  assert.ok(bytes < 15e6, "compressed download " + bytes + " bytes");
});

test("the main menu is drawn: the scene, its buttons in their colours", async () => {
  await h.until(page, "scene MainMenu", 90);
  await h.until(page, "active /Canvas/PlayButton true", 10).catch(() => {});
  const play = await h.widgetPoint(page, "MainMenuUIControl.PlayButtonPressed");
  // Wait out the menu's fade-in before looking.
  await new Promise((r) => setTimeout(r, 1500));
  const p = await picture([play, { x: 640, y: 20 }]);
  assert.ok(p.colours > 200, "a real picture has many colours, this one " + p.colours);
  const [r, g, b] = p.at[0];
  assert.ok(g > r + 40 && g > b + 40, "the PLAY button is green, found " + p.at[0]);
  assert.deepStrictEqual(problems, []);
});

test("level 1 is played through touches to its end, and pays", async () => {
  await h.drive(page, "net lan");
  await h.tapWidget(page, "MainMenuUIControl.PlayButtonPressed");
  await h.until(page, "scene CharachterSelection");
  await h.tapWidget(page, "CharachterSelectionUI.PlayButtonPressed");
  await h.until(page, "scene LevelSelection");
  await h.until(page, "static levelId 1");
  await h.tapWidget(page, "LevelSelectionUIControl.PlayButtonPressed");
  await h.until(page, "scene GamePlay");
  await h.until(page, "active /HUD/ObjectivePanel true");
  await h.tapWidget(page, "GameController.OkButton");
  await h.until(page, "active /HUD/ObjectivePanel false");
  await new Promise((r) => setTimeout(r, 500));  // the controls come in

  // Two fingers at once: one holds the stick over to the right while the other taps jump.
  const stick = await h.widgetPoint(page, "/HUD/JoyStickBackGround");
  const jump = await h.widgetPoint(page, "PlayerMovement.Jump");
  await h.touch(page, "touchStart", [{ ...stick, id: 1 }]);
  await h.touch(page, "touchMove", [{ x: stick.x + 60, y: stick.y, id: 1 }]);
  await h.until(page, "static walking true", 5);
  const held = { x: stick.x + 60, y: stick.y, id: 1 };
  await h.touch(page, "touchStart", [{ ...jump, id: 2 }]);
  await new Promise((r) => setTimeout(r, 100));
  await h.touch(page, "touchEnd", [{ ...jump, id: 2 }]);  // the second finger lifts: a tap on jump
  await h.until(page, "field /Babies/Baby0 CharacterMover.isGrounded false", 5);
  await h.until(page, "static walking true", 1);  // the first finger still walks
  await h.touch(page, "touchEnd", [held]);
  await h.until(page, "static walking false", 5);

  // The rooms are reached by the driver (walking the house blind is no test of the browser);
  // every button on the way is a touch.
  assert.strictEqual(await h.drive(page, "teleport /Babies/Baby0 /Levels/Level1/Markers/Step0Toilet"), 0);
  await h.until(page, "active /HUD/FlushButton true", 30);
  await h.tapWidget(page, "GameController.FlushButtonPressed");
  await h.until(page, "active /HUD/ObjectivePanel true", 30);
  await h.tapWidget(page, "GameController.OkButton");
  await h.until(page, "active /HUD/ObjectivePanel false");
  assert.strictEqual(await h.drive(page, "teleport /Babies/Baby0 /Levels/Level1/Markers/Step1HandWash"), 0);
  await h.until(page, "static ParkingCounter 2", 10);
  await h.until(page, "active /HUD/ObjectivePanel true", 30);
  await h.tapWidget(page, "GameController.OkButton");
  await h.until(page, "active /HUD/ObjectivePanel false");
  assert.strictEqual(await h.drive(page, "teleport /Babies/Baby0 /Levels/Level1/Markers/Step2Finish"), 0);
  await h.until(page, "static LevelComplete true", 10);
  await h.until(page, "active /HUD/LevelCompleteDialog true", 30);
  await h.until(page, "store Levels 2", 5);
  assert.strictEqual(await h.drive(page, "expect store Cash 50"), 0, "level 1 pays 50");
  assert.deepStrictEqual(problems, []);
});

test("the progress is still there after a reload", async () => {
  // What the store acknowledged is in IndexedDB by the time the page goes.
  await page.reload({ waitUntil: "load" });
  await h.until(page, "scene MainMenu", 90);
  assert.strictEqual(await h.drive(page, "expect store Levels 2"), 0, "level 2 stays unlocked");
  assert.strictEqual(await h.drive(page, "expect store Cash 50"), 0, "the cash stays");
  assert.deepStrictEqual(problems, []);
});

test("a second visit plays offline from the kept files", async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  // The game's address no longer answers: only the service worker's copies can start it.
  server.stop();
  await new Promise((r) => setTimeout(r, 300));
  await page.reload({ waitUntil: "load" });
  await h.until(page, "scene MainMenu", 90);
  assert.strictEqual(await h.drive(page, "expect store Levels 2"), 0);
  const play = await h.widgetPoint(page, "MainMenuUIControl.PlayButtonPressed");
  const p = await picture([play]);
  assert.ok(p.colours > 200, "the menu is drawn offline too");
  assert.deepStrictEqual(problems, []);
});

test("a browser without WebGL 2 is told so on the page", async () => {
  const { startServer } = h;
  const own = await startServer(BUILD);
  const plain = await h.startBrowser(h.freshProfile(), ["--disable-webgl"]);
  try {
    const faults = [];
    const p = await h.openGame(plain, own.url, faults);
    await p.waitForSelector("#error", { visible: true, timeout: 60000 });
    const text = await p.$eval("#error-text", (e) => e.textContent);
    assert.match(text, /needs WebGL 2/);
    assert.deepStrictEqual(faults.filter((f) => /page fault/.test(f)), []);
  } finally {
    await plain.close();
    own.stop();
  }
});

// The page's speech stood in for by a recorder (headless Chromium may have no voices): every
// sentence kept with how it was asked for, started a moment later and ended when the test says.
function recordSpeech() {
  const said = (window.bhSaid = []);
  let talking = null;
  const voices = (window.bhVoices = [
    { name: "Recorded German", lang: "de-DE", default: true, localService: true },
    { name: "Recorded English", lang: "en-GB", default: false, localService: true },
  ]);
  window.bhMute = false;  // true: a browser with no voice, which never starts a sentence
  window.bhEndSpeech = () => {
    const u = talking;
    talking = null;
    if (u && u.onend) u.onend({});
  };
  class Utterance {
    constructor(text) { Object.assign(this, { text, lang: "", rate: 1, pitch: 1, voice: null }); }
  }
  const synth = {
    getVoices: () => (window.bhMute ? [] : voices),
    speak(u) {
      talking = u;
      said.push({ text: u.text, lang: u.lang, rate: u.rate, pitch: u.pitch, voice: u.voice && u.voice.name });
      if (!window.bhMute) setTimeout(() => talking === u && u.onstart && u.onstart({}), 20);
    },
    cancel() {
      const u = talking;
      talking = null;
      if (u && u.onerror) u.onerror({ error: "interrupted" });
    },
  };
  Object.defineProperty(window, "SpeechSynthesisUtterance", { value: Utterance, configurable: true, writable: true });
  Object.defineProperty(window, "speechSynthesis", { value: synth, configurable: true });
}

test("read-aloud speaks through the page's voice and the music ducks under it", async () => {
  const own = await h.startServer(BUILD);
  const p = await browser.newPage();
  const faults = [], notes = [];
  p.on("console", (m) => {
    if (m.type() === "error") faults.push("console error: " + m.text());
    notes.push(m.text());
  });
  p.on("pageerror", (e) => faults.push("page fault: " + e.message));
  try {
    await p.evaluateOnNewDocument(recordSpeech);
    await p.goto(own.url + "?arg=--scene&arg=GamePlay", { waitUntil: "load" });
    await h.until(p, "active /HUD/ObjectivePanel true", 90);
    // The objective is read out as it shows, in English at the game's pace and pitch.
    await p.waitForFunction(() => window.bhSaid.length >= 1, { timeout: 10000 });
    const first = await p.evaluate(() => window.bhSaid[0]);
    assert.ok(first.text.length > 10, "the objective's words, said " + JSON.stringify(first));
    assert.strictEqual(first.lang, "en");
    assert.strictEqual(first.voice, "Recorded English", "the English voice, not the default");
    assert.ok(Math.abs(first.rate - 145 / 175) < 1e-6 && Math.abs(first.pitch - 1.2) < 1e-6,
              "pace " + first.rate + ", pitch " + first.pitch);
    await h.until(p, "sound \"speech:" + first.text.replace(/"/g, '\\"') + "\"", 5);
    await h.until(p, "volume music 0.175", 5);
    await new Promise((r) => setTimeout(r, 700));
    await h.until(p, "volume music 0.175", 0.1);  // still talking: still ducked
    await p.evaluate(() => window.bhEndSpeech());
    await h.until(p, "volume music 0.7", 5);

    // A tap on the message says it again, over the ducked music.
    await h.tapWidget(p, "/HUD/ObjectivePanel/Card/Message");
    await p.waitForFunction(() => window.bhSaid.length >= 2, { timeout: 5000 });
    assert.strictEqual(await p.evaluate(() => window.bhSaid[1].text), first.text);
    await h.until(p, "volume music 0.175", 5);
    await p.evaluate(() => window.bhEndSpeech());
    await h.until(p, "volume music 0.7", 5);
    assert.deepStrictEqual(notes.filter((n) => /nothing is read aloud/.test(n)), []);

    // A browser with no voice never begins the sentence: the game says why, once, and the music
    // comes back.
    await p.evaluate(() => { window.bhMute = true; });
    await h.tapWidget(p, "/HUD/ObjectivePanel/Card/Message");
    await p.waitForFunction(() => window.bhSaid.length >= 3, { timeout: 5000 });
    await h.until(p, "volume music 0.7", 6);
    assert.ok(notes.some((n) => /nothing is read aloud: read-aloud is not available in the browser/.test(n)),
              "the reason is in the log");
    assert.deepStrictEqual(faults, []);
  } finally {
    await p.close();
    own.stop();
  }
});
