// The browser build's figures in headless Chromium (WebGL 2 on SwiftShader, 1280x720): the first
// main-menu frame after the page starts loading, and GamePlay frames of level 1 with the baby
// walking (the interval between drawn frames and the game's own work in each). Prints JSON.
// Usage: node frame_bench.js BUILD_DIR [SECONDS]
"use strict";

const path = require("path");
const h = require(path.join(__dirname, "../../tests/web/harness.js"));

async function main() {
  const build = process.argv[2];
  const seconds = Number(process.argv[3] || 8);
  const server = await h.startServer(build);
  const browser = await h.startBrowser(h.freshProfile());
  try {
    const problems = [];
    const page = await h.openGame(browser, server.url, problems);
    await h.until(page, "scene MainMenu", 120);
    const firstMenuFrame = await page.evaluate(() => Module.firstFrameAt);
    const gameplay = await h.openGame(browser, server.url + "?arg=--scene&arg=GamePlay", problems);
    await page.close();
    await h.until(gameplay, "active /HUD/ObjectivePanel true", 120);
    await h.drive(gameplay, "press GameController.OkButton");
    await h.drive(gameplay, "axis Vertical 1\naxis Horizontal 0.3");
    await new Promise((r) => setTimeout(r, 2000));
    const before = await gameplay.evaluate(() => [performance.now(), Module.framesDrawn, Module.frameWorkMs]);
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const after = await gameplay.evaluate(() => [performance.now(), Module.framesDrawn, Module.frameWorkMs]);
    const frames = after[1] - before[1];
    console.log(JSON.stringify({
      firstMenuFrameMs: Math.round(firstMenuFrame),
      gameplayFrames: frames,
      gameplayFrameIntervalMs: +((after[0] - before[0]) / frames).toFixed(2),
      gameplayFrameWorkMs: +((after[2] - before[2]) / frames).toFixed(2),
      problems,
    }));
  } finally {
    await browser.close();
    server.stop();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
