// Measures the web game as a phone player meets it, on loopback in headless Chromium on
// SwiftShader: what the first visit downloads (raw and as served with gzip), the time from
// opening the page to the home screen (first visit and a reload), and the frame rate and frame
// CPU time while a gate is run at 360x640 and 720x1280. Prints a Markdown table.
import { statSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {
  launchBrowser, openGame, site, startService, status, uiRect, waitForStatus,
} from '../../tests/web/lib.mjs';

const seconds = Number(process.env.TOBRIVANTO_BENCH_SECONDS || 10);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const mb = (bytes) => (bytes / 1048576).toFixed(2);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};

// Bytes on the wire for one file, as the service sends it to a browser that takes gzip.
function servedBytes(url) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: { 'Accept-Encoding': 'gzip' } }, (response) => {
      let bytes = 0;
      response.on('data', (chunk) => { bytes += chunk.length; });
      response.on('end', () => resolve({ bytes, encoding: response.headers['content-encoding'] || 'none' }));
    }).on('error', reject);
  });
}

// Milliseconds from the start of the page's navigation to the first frame with the home
// screen up, read inside the page on every animation frame.
async function homeScreenMs(page) {
  await waitForStatus(page, 'the home screen', (s) => s.homeScreen, 120000);
  return page.evaluate(() => window.tobrivantoPage.homeScreenMs);
}

async function gateFigures(browser, url, width, height) {
  const page = await openGame(browser, url, { width, height });
  await waitForStatus(page, 'the home screen', (s) => s.homeScreen, 120000);
  const canvas = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  const x = canvas[0] + canvas[2] / 2;
  const y = canvas[1] + canvas[3] * 0.6;
  await page.touchscreen.touchStart(x, y);
  await waitForStatus(page, 'a run', (s) => s.runState === 'Playing', 30000);
  await sleep(2000); // past the start's one-off work
  const fps = [];
  const frameMs = [];
  for (let i = 0; i < seconds; ++i) {
    await sleep(1000);
    const s = await status(page);
    if (s.runState !== 'Playing') break;
    fps.push(s.fps);
    frameMs.push(s.frameMs);
  }
  await page.touchscreen.touchEnd();
  const last = await status(page);
  await page.close();
  return { fps: median(fps), frameMs: median(frameMs), samples: fps.length, canvas: last.canvas };
}

const service = await startService();
const browser = await launchBrowser();
try {
  const rows = [];
  let rawTotal = 0;
  let servedTotal = 0;
  for (const file of ['tobrivanto.wasm', 'tobrivanto.data', 'tobrivanto.js']) {
    const raw = statSync(path.join(site, file)).size;
    const served = await servedBytes(service.url + file);
    rawTotal += raw;
    servedTotal += served.bytes;
    rows.push(`| download: ${file} | ${mb(raw)} MB raw, ${mb(served.bytes)} MB served (${served.encoding}) | |`);
  }
  rows.push(`| download: wasm + data + js | ${mb(rawTotal)} MB raw, ${mb(servedTotal)} MB served | at most 15 MB compressed |`);

  const first = await openGame(browser, service.url);
  const cold = await homeScreenMs(first);
  await first.reload({ waitUntil: 'load' });
  const warm = await homeScreenMs(first);
  await first.close();
  rows.push(`| page opened to home screen, first visit | ${(cold / 1000).toFixed(2)} s | at most 5 s |`);
  rows.push(`| page opened to home screen, reload (kept files) | ${(warm / 1000).toFixed(2)} s | |`);

  for (const [width, height] of [[360, 640], [720, 1280]]) {
    const f = await gateFigures(browser, service.url, width, height);
    rows.push(`| gate 1 at ${width}x${height} (canvas ${f.canvas.join('x')}) | ${f.fps.toFixed(1)} fps, ` +
      `${f.frameMs.toFixed(2)} ms frame CPU (median of ${f.samples} s) | ${width === 360 ? 'at least 30 fps' : ''} |`);
  }
  console.log('| what | measured | aim |');
  console.log('|---|---|---|');
  for (const row of rows) console.log(row);
} finally {
  await browser.close();
  await service.stop();
}
