// The web game played in a real browser as a phone player would: touches on the canvas, the
// page served by the leaderboard service, which also keeps the board. The tests run in order
// on one page, as one player's session: the home screen, a run steered by dragging, a gate
// won by touch alone, a reload that keeps the progress, the board, and an offline start.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  decodePng, launchBrowser, openGame, startService, status, submitScore, tapUi, uiRect, waitForStatus,
} from './lib.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let service;
let browser;
let page;
let saved;

// The canvas rectangle in page pixels, and a point in it given as fractions of its size.
async function canvasRect() {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
}

async function at(fx, fy) {
  const [x, y, w, h] = await canvasRect();
  return [x + fx * w, y + fy * h];
}

const pageRect = (uiPath) => uiRect(page, uiPath);
const tap = (uiPath) => tapUi(page, uiPath);

async function screenshot() {
  return decodePng(await page.screenshot({ type: 'png' }));
}

const isOrange = ([r, g, b]) => r > 200 && r > b + 100 && g > 80;

// Drags the finger from where it is to (x, y) in small steps over `ms`, as a thumb moves.
async function drag(from, to, ms = 400) {
  const steps = 10;
  for (let i = 1; i <= steps; ++i) {
    await page.touchscreen.touchMove(from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps);
    await sleep(ms / steps);
  }
}

before(async () => {
  service = await startService();
  // The board the leaderboard screen must show: seeded through the API, as other players did.
  const names = ['Ana', 'Bo', 'Cy', 'Dee', 'Eli'];
  for (let i = 0; i < names.length; ++i) {
    await submitScore(service, { score: 5000 - i * 700, name: names[i], head: i === 0 ? '2' : '3' });
  }
  browser = await launchBrowser();
  page = await openGame(browser, service.url);
});

after(async () => {
  await browser?.close();
  if (service && process.exitCode) console.log(service.log());
  await service?.stop();
});

test('the home screen appears', async () => {
  const shown = await waitForStatus(page, 'the home screen', (s) => s.homeScreen, 90000);
  assert.equal(shown.storage, 'ok');
  assert.equal(await page.$eval('#loading', (element) => element.hidden), true);
  const [, , w, h] = await canvasRect();
  assert.deepEqual(shown.canvas, [Math.round(w), Math.round(h)]);
  await sleep(500);
  const picture = await screenshot();
  // The orange Run tile, read inside its corners.
  const run = await pageRect('ButtonEnter');
  assert.ok(run, 'the Run button is on the screen');
  for (const [fx, fy] of [[0.15, 0.12], [0.85, 0.12], [0.15, 0.9], [0.85, 0.9]]) {
    const pixel = picture.pixel(run[0] + fx * run[2], run[1] + fy * run[3]);
    assert.ok(isOrange(pixel), `Run tile at ${fx},${fy}: ${pixel}`);
  }
  // The gold pill of the top bar is dark slate; the track in the middle is a bright blue.
  const pill = await pageRect('GoldPill');
  assert.ok(pill, 'the gold pill is on the screen');
  const slate = picture.pixel(pill[0] + pill[2] * 0.8, pill[1] + pill[3] / 2);
  assert.ok(slate[0] + slate[1] + slate[2] < 3 * 120, `gold pill ${slate}`);
  const [mx, my] = await at(0.5, 0.62);
  const track = picture.pixel(mx, my);
  assert.ok(track[2] > 180 && track[2] > track[0] + 40, `track ${track}`);
});

test('a touch starts a run and drags steer the hero', async () => {
  const start = await at(0.5, 0.6);
  await page.touchscreen.touchStart(...start);
  const running = await waitForStatus(page, 'a run', (s) => s.runState === 'Playing', 15000);
  assert.equal(running.gate, 1);
  assert.ok(running.audioUnlocked, 'the first touch unlocks the audio');
  await sleep(1000);
  const before = await status(page);
  const left = [start[0] - 0.2 * (await canvasRect())[2], start[1]];
  await drag(start, left);
  await sleep(600);
  const leftward = await status(page);
  await drag(left, start);
  await sleep(600);
  const back = await status(page);
  assert.ok(leftward.distance > before.distance + 1, `the hero runs on: ${before.distance} -> ${leftward.distance}`);
  assert.ok(leftward.heroX < before.heroX - 0.5, `a drag to the left moves the hero left: ${before.heroX} -> ${leftward.heroX}`);
  assert.ok(back.heroX > leftward.heroX + 0.5, `and back: ${leftward.heroX} -> ${back.heroX}`);
});

// Taps the first of `buttons` on the screen until `done` holds for the game's figures. A
// simulated advert may cover anything (the game counts it as no popup): it is closed first.
async function tapUntil(what, buttons, done, timeoutMs = 60000) {
  const deadline = Date.now() + timeoutMs;
  const advert = 'AdvertPopup/Panel/Close';
  for (;;) {
    const last = await status(page);
    const covered = (await uiRect(page, advert)) !== null;
    if (last && !last.error && !covered && done(last)) return last;
    assert.ok(Date.now() < deadline, `${what}: ${JSON.stringify(last)}${covered ? ' under an advert' : ''}`);
    for (const button of [advert, ...buttons]) {
      if (await tap(button)) break;
    }
    await sleep(700);
  }
}

test('a gate is won by touch input alone', async () => {
  // The first gate keeps a clear way down the middle: the finger stays where the run began.
  const won = await waitForStatus(page, 'the gate won', (s) => s.runsWon >= 1 || s.runsFailed > 0, 240000);
  await page.touchscreen.touchEnd();
  assert.equal(won.runsFailed, 0, `the run failed: ${JSON.stringify(won)}`);
  assert.equal(won.currentGate, 2, 'the next gate is open');
  // Collect and close what follows (an advert, an unlock) with their own buttons.
  await tapUntil('back on the home screen', ['WinPopup/ButtonOK', 'UnlockPopup/ButtonOK', 'RewardPopup/ButtonOK'],
    (s) => s.homeScreen);
});

test("the first day's reward is collected by touch", async () => {
  const before = await status(page);
  assert.ok(await tap('ButtonQuest'), 'the Quests button is on the screen');
  await tapUntil('the reward paid', ['QuestPopup/Panel/Week/ReceiveBtn'], (s) => s.walletGold > before.walletGold, 20000);
  const home = await tapUntil('back on the home screen', ['RewardPopup/ButtonOK', 'QuestPopup/Panel/CloseBtn'],
    (s) => s.homeScreen, 20000);
  assert.equal(home.walletGold, before.walletGold + 100);
  saved = home;
});

test('gold and the current gate are still there after a reload', async () => {
  assert.ok(saved && saved.currentGate === 2 && saved.walletGold > 0, 'a gate was won and gold collected before');
  await page.reload({ waitUntil: 'load' });
  const again = await waitForStatus(page, 'the home screen after the reload', (s) => s.homeScreen, 90000);
  assert.equal(again.walletGold, saved.walletGold);
  assert.equal(again.currentGate, saved.currentGate);
  assert.equal(again.runsWon, 0, 'a new page starts its own count');
});

test('the leaderboard screen shows the board of the same service', async () => {
  // One tap as soon as the home screen is up, as an impatient player does: the loading mask
  // may still be fading out then, and must let the tap through.
  await tapUntil('the home screen', [], (s) => s.homeScreen, 90000);
  assert.ok(await tap('ButtonRank'), 'the Rank button is on the screen');
  const deadline = Date.now() + 20000;
  while (!/key=3002 -> 200 code=0/.test(service.log()) && Date.now() < deadline) await sleep(100);
  assert.match(service.log(), /key=3002 -> 200 code=0/, 'the page asked this service for the board');
  let head = null;
  while (!head && Date.now() < deadline) {
    head = await pageRect('LeaderboardUIWindow/List/Content/TabItem/HeadFrame/Head');
    await sleep(200);
  }
  assert.ok(head, 'the board lists its rows');
  await sleep(500);
  // The best player was seeded with Bolt's head: a yellow portrait in the first row.
  const picture = await screenshot();
  let yellow = 0;
  for (let i = 1; i < 10; ++i) {
    for (let j = 1; j < 10; ++j) {
      const [r, g, b] = picture.pixel(head[0] + head[2] * i / 10, head[1] + head[3] * j / 10);
      if (r > 170 && g > 130 && b < 100) ++yellow;
    }
  }
  assert.ok(yellow >= 5, `Bolt's yellow in the first row's head: ${yellow} of 81 points`);
});

test('once kept, the game starts without a network', async () => {
  const controlled = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    return navigator.serviceWorker.controller !== null;
  });
  assert.ok(controlled, 'the service worker keeps the page');
  await page.setOfflineMode(true);
  try {
    await page.reload({ waitUntil: 'load' });
    const offline = await waitForStatus(page, 'the home screen offline', (s) => s.homeScreen, 90000);
    assert.equal(offline.walletGold, saved.walletGold);
  } finally {
    await page.setOfflineMode(false);
  }
});
