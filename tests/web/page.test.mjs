// The page around the game, in a real browser: the canvas fills the phone's screen at the
// game's 9:16 without scrolling, installing needs a manifest whose icons exist, and a browser
// without WebGL 2 is told so instead of showing a black screen.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { decodePng, launchBrowser, openGame, startService } from './lib.mjs';

let service;
let browser;

before(async () => {
  service = await startService();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await service?.stop();
});

test('the canvas is letterboxed to 9:16 inside the screen and nothing scrolls', async () => {
  const page = await openGame(browser, service.url);
  const cases = [
    { viewport: [360, 640], canvas: [360, 640] },
    { viewport: [412, 915], canvas: [412, 732] },  // a tall phone: bars above and below
    { viewport: [800, 600], canvas: [337, 600] },  // turned sideways: bars left and right
    { viewport: [720, 1280], canvas: [720, 1280] },
  ];
  for (const { viewport, canvas } of cases) {
    await page.setViewport({ width: viewport[0], height: viewport[1], isMobile: true, hasTouch: true });
    await page.waitForFunction((w, h) => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return Math.abs(r.width - w) <= 1 && Math.abs(r.height - h) <= 1;
    }, { timeout: 5000 }, canvas[0], canvas[1]).catch(() => {});
    const seen = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const root = document.scrollingElement;
      return {
        rect: [r.left, r.top, r.width, r.height],
        scroll: [root.scrollWidth - innerWidth, root.scrollHeight - innerHeight],
        touchAction: getComputedStyle(document.getElementById('canvas')).touchAction,
        userSelect: getComputedStyle(document.body).userSelect,
      };
    });
    const label = `viewport ${viewport.join('x')}: ${JSON.stringify(seen)}`;
    assert.ok(Math.abs(seen.rect[2] - canvas[0]) <= 1 && Math.abs(seen.rect[3] - canvas[1]) <= 1, label);
    // Centred: the bars on both sides are equal.
    assert.ok(Math.abs(seen.rect[0] * 2 + seen.rect[2] - viewport[0]) <= 1, label);
    assert.ok(Math.abs(seen.rect[1] * 2 + seen.rect[3] - viewport[1]) <= 1, label);
    assert.deepEqual(seen.scroll, [0, 0], label);
    assert.equal(seen.touchAction, 'none', label);
    assert.equal(seen.userSelect, 'none', label);
  }
  await page.close();
});

test('the manifest installs the game portrait and standalone with icons that exist', async () => {
  const manifest = await (await fetch(service.url + 'manifest.webmanifest')).json();
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'portrait');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  assert.ok(manifest.icons.some((icon) => icon.purpose === 'maskable'));
  for (const icon of manifest.icons) {
    const answer = await fetch(new URL(icon.src, service.url));
    assert.equal(answer.status, 200, icon.src);
    assert.equal(answer.headers.get('content-type'), 'image/png', icon.src);
    const png = decodePng(Buffer.from(await answer.arrayBuffer()));
    assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
  }
});

test('a browser without WebGL 2 says so', async () => {
  const plain = await launchBrowser(['--disable-webgl2']);
  try {
    const page = await openGame(plain, service.url);
    await page.waitForSelector('#fault:not([hidden])', { timeout: 10000 });
    const text = await page.$eval('#fault', (element) => element.innerText);
    assert.match(text, /WebGL 2/);
    assert.equal(await page.$eval('#loading', (element) => element.hidden), true);
    // The game itself is not fetched: it could not run.
    assert.equal(await page.evaluate(() => typeof Module), 'undefined');
  } finally {
    await plain.close();
  }
});
