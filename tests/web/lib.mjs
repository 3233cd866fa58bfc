// What every browser test needs: the leaderboard service serving the built web game on a free
// loopback port with a board of its own, Debian's Chromium drawing WebGL 2 on SwiftShader, and
// the figures and UI positions the game shows the page.
import { spawn } from 'node:child_process';
import { createHmac } from 'node:crypto';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const root = path.resolve(import.meta.dirname, '..', '..');
export const site = process.env.TOBRIVANTO_WEB_SITE || path.join(root, 'build', 'web', 'site');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Users' browsers live in different places: a setting first, then PATH.
export function findChromium() {
  if (process.env.TOBRIVANTO_CHROMIUM) return process.env.TOBRIVANTO_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH: run scripts/setup --web, or set TOBRIVANTO_CHROMIUM');
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Starts tobrivanto-leaderboard --web SITE on loopback with a fresh board. The port is picked
// free just before; another program could take it in between, so a failed start tries again.
export async function startService() {
  const binary = process.env.TOBRIVANTO_LEADERBOARD ||
    path.join(root, 'build', 'debug', 'server', 'tobrivanto-leaderboard');
  const dir = mkdtempSync(path.join(os.tmpdir(), 'tobrivanto-web-'));
  for (let attempt = 0; attempt < 3; ++attempt) {
    const port = await freePort();
    const child = spawn(binary, ['--web', site, '--port', String(port), '--db', path.join(dir, 'board.db'),
      '--key-file', path.join(dir, 'service.key')],
      { stdio: ['ignore', 'pipe', 'pipe'] });
    let log = '';
    child.stdout.on('data', (chunk) => { log += chunk; });
    child.stderr.on('data', (chunk) => { log += chunk; });
    let exited = null;
    child.on('exit', (code, signal) => { exited = signal || code; });
    child.on('error', (error) => { exited = error.message; });
    const url = `http://127.0.0.1:${port}/`;
    for (let i = 0; i < 100 && exited === null; ++i) {
      try {
        await fetch(url + 'leaderboard');
        const service = {
          url,
          port,
          log: () => log,
          async stop() {
            if (exited === null) {
              child.kill('SIGTERM');
              await new Promise((resolve) => child.once('exit', resolve));
            }
            rmSync(dir, { recursive: true, force: true });
          },
        };
        return service;
      } catch {
        await sleep(100);
      }
    }
    if (exited === null) child.kill('SIGKILL');
    if (attempt === 2) throw new Error(`tobrivanto-leaderboard did not start (${exited}):\n${log}`);
  }
  throw new Error('unreachable');
}

// Headless Chromium with WebGL 2 on the software GPU. The background-networking flags keep it
// from calling out of a closed network; the sandbox cannot work as root, only then is it off.
export async function launchBrowser(extraArgs = []) {
  const args = [
    ...extraArgs,
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    '--no-first-run',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const userDataDir = mkdtempSync(path.join(os.tmpdir(), 'tobrivanto-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    args,
    userDataDir,
    timeout: 60000,
    protocolTimeout: 120000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

// A phone-shaped page on the game, with the page's errors kept for the test to show.
export async function openGame(browser, url, { width = 360, height = 640 } = {}) {
  const page = await browser.newPage();
  page.problems = [];
  page.on('pageerror', (error) => page.problems.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') page.problems.push(message.text());
  });
  await page.setViewport({ width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

export async function status(page) {
  return page.evaluate(() => {
    // The exports can be called only once the runtime is up; the page notes when it is.
    if (!window.tobrivantoPage || !window.tobrivantoPage.runtimeReady) return null;
    try {
      return JSON.parse(Module.ccall('tobrivanto_status', 'string', [], []));
    } catch (error) {
      return { error: String(error) };
    }
  });
}

// Polls the game's figures until `ready` holds; a failure says what was waited for and
// what the game showed last.
export async function waitForStatus(page, what, ready, timeoutMs = 60000) {
  const start = Date.now();
  let last = null;
  while (Date.now() - start < timeoutMs) {
    last = await status(page);
    if (last && !last.error && ready(last)) return last;
    await sleep(100);
  }
  throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}; last status ${JSON.stringify(last)}; ` +
    `page problems: ${JSON.stringify(page.problems)}`);
}

// The rectangle [x, y, w, h] in page CSS pixels of the active UI object named `uiPath` (a
// name or a hierarchy path), or null. The game gives it in canvas pixels.
export async function uiRect(page, uiPath) {
  return page.evaluate((p) => {
    const text = Module.ccall('tobrivanto_ui_rect', 'string', ['string'], [p]);
    const rect = text ? JSON.parse(text) : null;
    if (!Array.isArray(rect) || rect.length !== 4) return null;
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    return [rect[0] + canvas.left, rect[1] + canvas.top, rect[2], rect[3]];
  }, uiPath);
}

// Taps the middle of a UI object where a player would; false when it is not on the screen.
export async function tapUi(page, uiPath) {
  const rect = await uiRect(page, uiPath);
  if (!rect) return false;
  await page.touchscreen.tap(rect[0] + rect[2] / 2, rect[1] + rect[3] / 2);
  return true;
}

// Reads a PNG screenshot (8-bit RGB or RGBA, not interlaced, as Chromium writes them) into
// { width, height, pixel(x, y) -> [r, g, b] }.
export function decodePng(buffer) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNGs');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`PNG colour type ${body[9]}`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  return {
    width,
    height,
    pixel(x, y) {
      const i = Math.round(y) * stride + Math.round(x) * channels;
      return [pixels[i], pixels[i + 1], pixels[i + 2]];
    },
  };
}

// Submits a score straight to the service as a device of its own would: it registers
// (key 3003) for an id and a secret, then signs the submission with them.
export async function submitScore(service, { score, name, head = '1' }) {
  const registered = await (await fetch(`${service.url}leaderboard?key=3003`)).json();
  if (registered.code !== 0) throw new Error(`registration refused: ${JSON.stringify(registered)}`);
  const { uni, secret } = registered.data;
  const content = JSON.stringify({
    leaderboardId: 0, type: 1, totalNum: 0, uni, score, name, head, myRank: 0, leaderboard: [],
  });
  const time = Date.now();
  const sig = createHmac('sha256', secret).update(`3001\n${time}\n${content}`).digest('hex');
  const answer = await fetch(`${service.url}leaderboard?key=3001&time=${time}&sig=${sig}` +
    `&content=${encodeURIComponent(content)}`);
  const body = await answer.json();
  if (answer.status !== 200 || body.code !== 0) throw new Error(`submission refused: ${JSON.stringify(body)}`);
  return body;
}
