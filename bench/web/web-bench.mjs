// Measures the web game as a phone player meets it, on loopback in headless Chromium on
// SwiftShader: what the first visit downloads (raw and as served with gzip), the time from
// opening the page to the home screen (first visit and a reload), and the frame rate and frame
// CPU time while a gate is run at 360x640 and 720x1280. Prints a Markdown table, each figure
// with the machine's load average while it was taken (a shared machine slows the software GPU
// down more than anything in the game). With TOBRIVANTO_BENCH_PROFILE=DIR it also writes a
// DevTools CPU profile of the page during the 360x640 run to DIR and prints where its main
// thread spent its time.
import { mkdirSync, statSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {
  launchBrowser, openGame, site, startService, status, uiRect, waitForStatus,
} from '../../tests/web/lib.mjs';

const seconds = Number(process.env.TOBRIVANTO_BENCH_SECONDS || 10);
const profileDir = process.env.TOBRIVANTO_BENCH_PROFILE || '';
const load = () => os.loadavg()[0].toFixed(1);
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
  // The page notes the time on its next animation frame, which may come after this poll.
  const noted = await page.waitForFunction(() => window.tobrivantoPage.homeScreenMs, { timeout: 30000 });
  return noted.jsonValue();
}

// Where the page's main thread spent a CPU profile's time, by function (self time).
function topFunctions(profile, count) {
  const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  let total = 0;
  for (let i = 0; i < profile.samples.length; ++i) {
    const frame = nodes.get(profile.samples[i]).callFrame;
    const name = `${frame.functionName || '(anonymous)'} ${path.basename(frame.url || '')}`.trim();
    const dt = profile.timeDeltas[i] || 0;
    self.set(name, (self.get(name) || 0) + dt);
    total += dt;
  }
  return [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, count)
    .map(([name, us]) => `  ${(100 * us / total).toFixed(1).padStart(5)} %  ${name}`);
}

// The first touch starts the run; one that lands while the game is still busy starting is
// given again rather than failing the measurement.
async function startRun(page, x, y) {
  for (let attempt = 1; ; ++attempt) {
    await page.touchscreen.touchStart(x, y);
    try {
      return await waitForStatus(page, 'a run', (s) => s.runState === 'Playing', 15000);
    } catch (error) {
      await page.touchscreen.touchEnd();
      if (attempt === 3) throw error;
      console.error(`web-bench: the run did not start after touch ${attempt}; touching again`);
    }
  }
}

async function gateFigures(browser, url, width, height) {
  const page = await openGame(browser, url, { width, height });
  await waitForStatus(page, 'the home screen', (s) => s.homeScreen, 120000);
  const canvas = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  await startRun(page, canvas[0] + canvas[2] / 2, canvas[1] + canvas[3] * 0.6);
  await sleep(2000); // past the start's one-off work
  const profiling = profileDir && width === 360;
  const session = profiling ? await page.createCDPSession() : null;
  if (session) {
    await session.send('Profiler.enable');
    await session.send('Profiler.start');
  }
  const fps = [];
  const frameMs = [];
  const loads = [];
  for (let i = 0; i < seconds; ++i) {
    await sleep(1000);
    const s = await status(page);
    if (s.runState !== 'Playing') break;
    fps.push(s.fps);
    frameMs.push(s.frameMs);
    loads.push(os.loadavg()[0]);
  }
  let top = [];
  if (session) {
    const { profile } = await session.send('Profiler.stop');
    mkdirSync(profileDir, { recursive: true });
    const file = path.join(profileDir, `gate-${width}x${height}.cpuprofile`);
    writeFileSync(file, JSON.stringify(profile));
    top = [`main thread of the page at ${width}x${height}, by self time (${file}):`, ...topFunctions(profile, 15)];
  }
  await page.touchscreen.touchEnd();
  const last = await status(page);
  await page.close();
  return {
    fps: median(fps), frameMs: median(frameMs), samples: fps.length, canvas: last.canvas,
    load: median(loads).toFixed(1), top,
  };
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
    rows.push(`| download: ${file} | ${mb(raw)} MB raw, ${mb(served.bytes)} MB served (${served.encoding}) | | |`);
  }
  rows.push(`| download: wasm + data + js | ${mb(rawTotal)} MB raw, ${mb(servedTotal)} MB served | | at most 15 MB compressed |`);

  const first = await openGame(browser, service.url);
  const cold = await homeScreenMs(first);
  const coldLoad = load();
  await first.reload({ waitUntil: 'load' });
  const warm = await homeScreenMs(first);
  const warmLoad = load();
  await first.close();
  rows.push(`| page opened to home screen, first visit | ${(cold / 1000).toFixed(2)} s | ${coldLoad} | at most 5 s |`);
  rows.push(`| page opened to home screen, reload (kept files) | ${(warm / 1000).toFixed(2)} s | ${warmLoad} | |`);

  const profiles = [];
  for (const [width, height] of [[360, 640], [720, 1280]]) {
    const f = await gateFigures(browser, service.url, width, height);
    rows.push(`| gate 1 at ${width}x${height} (canvas ${f.canvas.join('x')}) | ${f.fps.toFixed(1)} fps, ` +
      `${f.frameMs.toFixed(2)} ms frame CPU (median of ${f.samples} s) | ${f.load} | ${width === 360 ? 'at least 30 fps' : ''} |`);
    profiles.push(...f.top);
  }
  console.log(`| what | measured | load average | aim |`);
  console.log('|---|---|---|---|');
  for (const row of rows) console.log(row);
  if (profiles.length) console.log(['', ...profiles].join('\n'));
} finally {
  await browser.close();
  await service.stop();
}
