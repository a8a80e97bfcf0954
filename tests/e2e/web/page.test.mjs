// The client as a page in headless Chromium (a phone's portrait viewport with touch), served by the
// local service over its HTTPS port and driven through the page's automation entry point: the
// same JSON lines as the binary's standard input. Needs `scripts/build web` (build/web/app).
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { createRequire } from 'node:module';
import { startBrowser, webDir } from './browser.mjs';
import { differingShare, readPng } from './png.mjs';
import { repoRoot, startClient, startServer } from '../harness.mjs';

const Database = createRequire(path.join(repoRoot, 'devserver', 'package.json'))('better-sqlite3');
const serviceBalance = (s, uid) => {
  const db = new Database(path.join(s.dataDir, 'devserver.sqlite'), { readonly: true, fileMustExist: true });
  try {
    return db.prepare('SELECT balance FROM accounts WHERE user_id = ?').get(uid).balance;
  } finally {
    db.close();
  }
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const TABLE = 'MainGame/UiGame/CanvasGame/';
const POPUP = 'MainGame/PanelPopup/';

let server;
let browser;

// The page's address on the service, with the service's other ports and the page's own arguments.
function pageUrl(s, { socket = s.socket, api = s.api, room = s.room, args = '--automation' } = {}) {
  const origin = new URL(s.socket).origin;
  const q = new URLSearchParams({ socket, api, room, args });
  return `${origin}/play/client.html?${q}`;
}

// The page never blocks on a command: a wait is a poll of the same command with no time-out.
async function waitFor(page, target, timeoutMs = 30000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const answer = await page.send({ cmd: 'waitfor', ...target, timeout: 0 }).catch(() => null);
    if (answer?.ok) return;
    if (Date.now() > until) throw new Error(`${JSON.stringify(target)} not shown; console:\n${page.console.slice(-40).join('\n')}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const isShown = async (page, p) => (await page.send({ cmd: 'node', path: p })).node?.active === true;

// Hides the tab at a table (another tab opened in front of it, as a browser does), then shows it:
// the page gets no animation frames while hidden, so neither the game nor the page's loop runs;
// shown again, the first frame takes the hide and the show together: the table pauses and resumes,
// shows its please-wait panel in that frame and asks the service for "look" to catch up.
async function hideAndShow(page, pleaseWait) {
  const before = (await page.must({ cmd: 'log' })).lines;
  const show = await page.hide();
  await sleep(100);
  const hidden = await page.must({ cmd: 'stats' });
  await sleep(500);
  const later = await page.must({ cmd: 'stats' });
  assert.equal(later.clientFrames, hidden.clientFrames, 'a hidden tab gets no frames');
  assert.equal(later.frames, hidden.frames, 'the game does not run while the tab is hidden');
  // Looked for from the first frame after the show, before "look" can be answered.
  const sawPanel = page.evaluate(`new Promise((resolve) => {
    let until = 0;
    const check = () => {
      until = until || performance.now() + 3000;
      const n = JSON.parse(Module.automation(${JSON.stringify(JSON.stringify({ cmd: 'node', path: pleaseWait }))})).node;
      if (n && n.active) resolve(true);
      else if (performance.now() > until) resolve(false);
      else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  })`);
  await show();
  assert.ok(await sawPanel, 'the please-wait panel was shown on resuming');
  const lines = [...before];
  for (const until = Date.now() + 10000; !lines.some((l) => /^Look( data)? : /.test(l.text)); await sleep(100)) {
    assert.ok(Date.now() < until, `no "look" asked for:\n${lines.slice(-20).map((l) => l.text).join('\n')}`);
    lines.push(...(await page.must({ cmd: 'log' })).lines);
  }
  const texts = lines.map((l) => l.text);
  assert.ok(texts.includes('Application pause : True') && texts.includes('Application pause : False'), 'the table heard the pause and the resume');
  assert.ok((await page.must({ cmd: 'stats' })).frames > later.frames, 'the game runs again');
  return lines;
}

async function signIn(page, uid) {
  await pageStarted(page);
  await waitFor(page, { name: 'UiLogin' });
  await page.must({ cmd: 'type', name: 'fieldUserId', text: uid });
  await page.must({ cmd: 'type', name: 'fieldPassword', text: 'demo1234' });
  await page.must({ cmd: 'click', name: 'btnLogin' });
  await waitFor(page, { name: 'UiLobby' });
  // The lobby's first show raises the hall notice: closed once it is up (within a few seconds).
  for (const until = Date.now() + 5000; Date.now() < until; await sleep(200)) {
    if (await isShown(page, POPUP + 'popUpWindow/btnOk')) {
      await page.must({ cmd: 'click', path: POPUP + 'popUpWindow/btnOk' });
      break;
    }
  }
  await sleep(1000);
}

async function pageStarted(page) {
  await page.waitFor("typeof Module !== 'undefined' && Module.calledRun === true", 30000, 'the page to start');
}

before(async () => {
  assert.ok(existsSync(path.join(webDir, 'client.html')), `the page is not built in ${webDir} (scripts/build web)`);
  server = await startServer({ fast: true, seed: 1, extraArgs: ['--web-dir', webDir] });
  browser = await startBrowser({ server });
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

test('the page signs in, shows the lobby with the service\'s balance and draws it', async () => {
  const page = await browser.open(pageUrl(server));
  await pageStarted(page);
  await waitFor(page, { name: 'UiLogin' });
  await page.must({ cmd: 'type', name: 'fieldUserId', text: 'demo01' });
  await page.must({ cmd: 'type', name: 'fieldPassword', text: 'demo1234' });
  await page.must({ cmd: 'click', name: 'btnLogin' });
  await waitFor(page, { name: 'UiLobby' });
  await waitFor(page, { name: 'tmpPlayerUid', text: 'demo01' });
  // The coin label counts up to the balance the service seeded for demo01.
  await waitFor(page, { name: 'tmpPlayerCoin', text: '16,500' }, 10000);
  // The page's own screenshot: the same command, the PNG read back from the page's files.
  await page.must({ cmd: 'screenshot', file: '/lobby.png' });
  const png = Buffer.from(await page.evaluate("Module.readFileBase64('/lobby.png')"), 'base64');
  assert.equal(png.subarray(1, 4).toString(), 'PNG');
  assert.ok(png.length > 20000, `a lobby screenshot of ${png.length} bytes is too small to hold the lobby`);
});

// The warm-up worker replays the recorded session that app/web/record_warm_up.mjs wrote, with the
// page's own module and a copy of its data: it must reach the end of the record with every command
// matched (a record older than the client stops at its first difference and fails here: record it
// again), and the page's files must be whole afterwards (they are views into the data package).
test('the page\'s warm-up replays its recorded Shan session to the end and leaves the page\'s files whole', async () => {
  const page = await browser.open(pageUrl(server));
  await pageStarted(page);
  await page.waitFor("warmUp.state !== 'not started' && warmUp.state !== 'running'", 30000, 'the warm-up to end');
  assert.equal(await page.evaluate('warmUp.state'), 'done');
  assert.equal(await page.evaluate('warmUp.data'), null, 'the page let its copy of the data go');
  const sizes = await page.evaluate(`(() => {
    const out = {};
    const walk = (dir) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const file = dir + '/' + name;
        if (FS.isDir(FS.stat(file).mode)) walk(file);
        else out[file] = FS.readFile(file).length;
      }
    };
    walk('/assets');
    walk('/fonts');
    return out;
  })()`);
  const files = Object.entries(sizes);
  assert.ok(files.length >= 5, JSON.stringify(sizes));
  for (const [file, size] of files) {
    const local = file.startsWith('/assets/') ? path.join(repoRoot, file.slice(1)) : null;
    if (local && existsSync(local)) assert.equal(size, readFileSync(local).length, file);
    else assert.ok(size > 0, file);
  }
  // The game goes on in the page: the login screen still takes a sign-in.
  await waitFor(page, { name: 'UiLogin' });
});

// The client's log goes to the page's script a line at a time and to the console after the frame:
// every line the client logged (the automation's log reads the same lines) arrives whole, in
// order, at its level; the version check of a page whose API cannot be reached logs errors.
test('the client\'s log reaches the browser\'s console whole, in order and at its level', async () => {
  const page = await browser.open(pageUrl(server, { api: 'https://127.0.0.1:9/api/app/v1' }));
  await pageStarted(page);
  const logged = [];
  for (const until = Date.now() + 15000; !logged.some((l) => l.level !== 'info'); await sleep(100)) {
    assert.ok(Date.now() < until, `no warning or error logged without the API:\n${logged.map((l) => l.text).join('\n')}`);
    logged.push(...(await page.must({ cmd: 'log' })).lines);
  }
  await sleep(300);
  const type = { info: 'log', warning: 'warning', error: 'error' };
  let at = 0;
  for (const line of logged) {
    const found = page.consoleEntries.findIndex((e, i) => i >= at && e.text.endsWith(` ${line.level} ${line.text}`));
    assert.ok(found >= 0, `"${line.level} ${line.text}" not in the console after entry ${at}:\n${page.consoleEntries.slice(at, at + 10).map((e) => e.text).join('\n')}`);
    assert.equal(page.consoleEntries[found].type, type[line.level], line.text);
    at = found + 1;
  }
});

test('a tapped field takes text through the hidden field, typed or committed by an input method, and the user id survives a reload', async () => {
  const page = await browser.open(pageUrl(server));
  await pageStarted(page);
  await waitFor(page, { name: 'UiLogin' });
  // Empty first: an earlier sign-in of this browser left its user id there.
  await page.must({ cmd: 'type', name: 'fieldUserId', text: '' });
  await page.must({ cmd: 'click', name: 'fieldUserId' });
  await page.waitFor("document.activeElement && document.activeElement.id === 'textInput'", 5000, 'the hidden field to take the focus');
  await page.call('Input.insertText', { text: 'dem' });
  // An input method composes first and commits at the end, as a Burmese keyboard does.
  await page.call('Input.imeSetComposition', { text: 'o0', selectionStart: 2, selectionEnd: 2 });
  await page.call('Input.insertText', { text: 'o02' });
  await waitFor(page, { name: 'fieldUserId', text: 'demo02' }, 5000);
  await page.must({ cmd: 'type', name: 'fieldPassword', text: 'demo1234' });
  await page.must({ cmd: 'click', name: 'btnLogin' });
  await waitFor(page, { name: 'UiLobby' });
  // The preferences (the last user id) are in the browser's storage: a new page of the same
  // origin starts with them.
  const again = await browser.open(pageUrl(server));
  await pageStarted(again);
  await waitFor(again, { name: 'UiLogin' });
  await waitFor(again, { name: 'fieldUserId', text: 'demo02' }, 5000);
});

test('a Shan round in the page: bet, peek by drag, settle, leave with the service\'s balance', { timeout: 180000 }, async () => {
  const shan = await startServer({ fast: true, seed: 7, extraArgs: ['--web-dir', webDir] });
  const shanBrowser = await startBrowser({ server: shan });
  try {
    const page = await shanBrowser.open(pageUrl(shan));
    await signIn(page, 'demo01');
    await page.must({ cmd: 'click', name: 'roomLevelButtons_0' });
    await waitFor(page, { path: 'MainGame/UiGame' });
    const lines = [];
    const deadline = Date.now() + 120000;
    let bet = false;
    // Past one whole round: the second "Start Round" ends the first.
    while (lines.filter((l) => l.text === 'Start Round').length < 2) {
      assert.ok(Date.now() < deadline, `the round did not end:\n${lines.slice(-30).map((l) => l.text).join('\n')}`);
      lines.push(...(await page.must({ cmd: 'log' })).lines);
      if (await isShown(page, TABLE + 'betPanel/betPanel')) bet = (await page.send({ cmd: 'click', path: TABLE + 'betPanel/betPanel/btnBet' })).ok || bet;
      if (await isShown(page, TABLE + 'dragCardPanel/dragCard')) {
        await sleep(1400);  // the cards slide up and the top card turns
        await page.send({ cmd: 'drag', path: TABLE + 'dragCardPanel/dragCard', dx: 220, dy: 0, seconds: 0.3 });
      }
      if (await isShown(page, TABLE + 'drawCheckPanel')) await page.send({ cmd: 'click', path: TABLE + 'drawCheckPanel/OnClickDrawCheckCard_0' });
      await sleep(250);
    }
    assert.ok(bet, 'the bet panel was shown and the bet placed');
    assert.ok(!lines.some((l) => l.text.includes('demo1234')), 'no password in the log');
    lines.push(...(await hideAndShow(page, TABLE + 'pleaseWaitPanel')));
    assert.ok(!lines.some((l) => l.text.includes('demo1234')), 'no password in the log');
    await waitFor(page, { path: TABLE + 'btnLeaveRoom' }, 60000);
    await page.must({ cmd: 'click', path: TABLE + 'btnLeaveRoom' });
    await waitFor(page, { name: 'UiLobby' }, 90000);
    const want = serviceBalance(shan, 'demo01').toLocaleString('en-US');
    await waitFor(page, { name: 'tmpPlayerCoin', text: want }, 10000);
  } finally {
    await shanBrowser.close();
    await shan.stop();
  }
});

// The same scenario on the virtual clock in the page and in the native offscreen client, each
// screen shot 3 s after it is up: the login screen, the lobby, the slot and the Shan table (one
// session), the BuGyi table and the Tiger and Dragon table (a session each, as players whose
// balances seat them there, so that no table has to be left mid-round).
test('the page draws the login screen, the lobby, each table and the slot as the native client does', { timeout: 180000 }, async () => {
  const session = async (sendAny, shoot, uid, visit) => {
    const send = async (cmd) => {
      const answer = await sendAny(cmd);
      if (!answer.ok && cmd.cmd !== 'waitfor' && cmd.cmd !== 'node') throw new Error(`${JSON.stringify(cmd)}: ${answer.error}`);
      return answer;
    };
    const until = async (target) => {
      for (let i = 0; i < 300; i++) {
        if ((await send({ cmd: 'waitfor', ...target, timeout: 0 })).ok) return;
        await send({ cmd: 'advance', seconds: 0.1 });
        await sleep(20);  // the page's network answers arrive between commands
      }
      const log = (await send({ cmd: 'log' })).lines.slice(-15).map((l) => l.text).join('\n');
      throw new Error(`${JSON.stringify(target)} never shown; log:\n${log}`);
    };
    const shot = async (name) => {
      await send({ cmd: 'advance', seconds: 3 });
      await shoot(send, name);
    };
    await until({ name: 'UiLogin' });
    await visit.login?.(shot);
    await send({ cmd: 'type', name: 'fieldUserId', text: uid });
    await send({ cmd: 'type', name: 'fieldPassword', text: 'demo1234' });
    await send({ cmd: 'click', name: 'btnLogin' });
    await until({ name: 'UiLobby' });
    await until({ name: 'tmpPlayerUid', text: uid });
    await visit.lobby?.(shot);
    // The hall notice the lobby raises on its first show, closed.
    await until({ path: POPUP + 'popUpWindow/btnOk' });
    await send({ cmd: 'click', path: POPUP + 'popUpWindow/btnOk' });
    await send({ cmd: 'advance', seconds: 1 });
    await visit.then({ send, until, shot });
  };
  const SLOT = '2_Slot_3X5/SlotMachine/';
  const sessions = [
    ['demo03', {
      login: (shot) => shot('login'),
      lobby: (shot) => shot('lobby'),
      then: async ({ send, until, shot }) => {
        await send({ cmd: 'click', name: 'btnSlot3x3' });
        await until({ path: SLOT + 'Controls/btnSpin' });
        await shot('slot');
        await send({ cmd: 'click', path: SLOT + 'Controls/LoadOrgSceneAdditively' });
        await until({ name: 'UiLobby' });
        // The lobby's "processing" popup while it reloads its figures, gone by itself.
        for (let i = 0; (await send({ cmd: 'node', path: POPUP + 'popUpWindow' })).node?.active; i++) {
          if (i > 300) throw new Error('the lobby\'s popup stayed up');
          await send({ cmd: 'advance', seconds: 0.1 });
          await sleep(20);
        }
        await send({ cmd: 'click', name: 'roomLevelButtons_2' });  // demo03's tier
        await until({ path: 'MainGame/UiGame' });
        await shot('shan');
      },
    }],
    ['demo04', {
      then: async ({ send, until, shot }) => {
        await send({ cmd: 'click', name: 'btnBugyi' });
        await send({ cmd: 'advance', seconds: 0.5 });
        await send({ cmd: 'click', name: 'OnClickBuGyiGame_4' });  // demo04's tier
        await until({ path: 'MainGame/UiBuGyi' });
        await shot('bugyi');
      },
    }],
    ['demo05', {
      then: async ({ send, until, shot }) => {
        await send({ cmd: 'click', name: 'btnTigerDragon' });
        await until({ path: 'MainGame/UiTigerAndDragon' });
        await shot('tigerDragon');
      },
    }],
  ];
  const fromNative = {};
  const fromPage = {};
  const dir = mkdtempSync(path.join(tmpdir(), 'e2e-compare-'));
  // Each client against a service of its own from the same seed (the same bots at the same seats),
  // at the service's own pace: a table waits 3 s before its first round, and each shot is taken
  // well within that time of the real clock, so the server-run tables stand still at the same
  // moment in both.
  const nativeServer = await startServer({ seed: 1 });
  try {
    for (const [uid, visit] of sessions) {
      const native = await startClient({ server: nativeServer, virtualClock: true });
      try {
        await session((cmd) => native.send(cmd), async (send, name) => {
          const file = path.join(dir, name + '.png');
          await send({ cmd: 'screenshot', file });
          fromNative[name] = readFileSync(file);
        }, uid, visit);
      } finally {
        await native.close();
      }
    }
  } finally {
    await nativeServer.stop();
    rmSync(dir, { recursive: true, force: true });
  }
  const pageServer = await startServer({ seed: 1, extraArgs: ['--web-dir', webDir] });
  const pageBrowser = await startBrowser({ server: pageServer });
  try {
    for (const [uid, visit] of sessions) {
      const page = await pageBrowser.open(pageUrl(pageServer, { args: '--automation --virtual-clock' }));
      await pageStarted(page);
      const lines = [];
      await session(async (cmd) => {
        const answer = await page.send(cmd);
        if (cmd.cmd === 'log') lines.push(...answer.lines);
        return answer;
      }, async (send, name) => {
        await send({ cmd: 'screenshot', file: `/${name}.png` });
        fromPage[name] = Buffer.from(await page.evaluate(`Module.readFileBase64('/${name}.png')`), 'base64');
      }, uid, visit);
      lines.push(...(await page.must({ cmd: 'log' })).lines);
      // Every font the art and the labels use is in the page's data.
      assert.deepEqual(lines.filter((l) => /cannot be opened|Text cannot|Unknown font/.test(l.text)).map((l) => l.text), [], uid);
    }
  } finally {
    await pageBrowser.close();
    await pageServer.stop();
  }
  // Measured: 0 % of the login screen and the slot; 0 or 1.2 % of the lobby and 0 or 0.3-0.4 % of
  // each table: their rolling notice, which starts when the service's notice arrives, in a frame
  // that may differ between the two (its band is 2-3.6 % of the screen). Built at -Os
  // the page's gold art came out dark (a fifth of the lobby); without its fonts in the art, the
  // labels drawn into the pictures were blank (1.2 % of Tiger and Dragon, and no font warning).
  const rolling = 0.04;
  const limits = { login: 0.005, lobby: rolling, slot: 0.005, shan: rolling, bugyi: rolling, tigerDragon: rolling };
  const failed = [];
  for (const [name, limit] of Object.entries(limits)) {
    const share = differingShare(readPng(fromPage[name]), readPng(fromNative[name]));
    console.log(`${name}: ${(share * 100).toFixed(3)} % of the pixels differ`);
    if (process.env.KEEP_SHOTS) {
      writeFileSync(path.join(process.env.KEEP_SHOTS, name + '-page.png'), fromPage[name]);
      writeFileSync(path.join(process.env.KEEP_SHOTS, name + '-native.png'), fromNative[name]);
    }
    if (share > limit) failed.push(`${name}: ${(share * 100).toFixed(2)} % of the pixels differ`);
  }
  assert.deepEqual(failed, []);
});

test('a service that goes away mid-round (its WebSocket closed) is reconnected to once it is back', { timeout: 180000 }, async () => {
  const dataDir = mkdtempSync(path.join(tmpdir(), 'e2e-web-drop-'));
  let first = await startServer({ fast: true, seed: 7, dataDir, extraArgs: ['--web-dir', webDir] });
  const ports = Object.fromEntries(['socket', 'api', 'room'].map((k) => [k, Number(new URL(first[k]).port)]));
  const dropBrowser = await startBrowser({ server: first });
  let second;
  try {
    const page = await dropBrowser.open(pageUrl(first));
    await signIn(page, 'demo01');
    await page.must({ cmd: 'click', name: 'roomLevelButtons_0' });
    await waitFor(page, { path: 'MainGame/UiGame' });
    const lines = [];
    for (const until = Date.now() + 60000; !lines.some((l) => l.text === 'Start Round'); await sleep(200)) {
      assert.ok(Date.now() < until, 'no round started');
      lines.push(...(await page.must({ cmd: 'log' })).lines);
    }
    const connectedBefore = page.console.filter((l) => l.includes('Socket Connected.')).length;
    await first.stop();
    first = null;
    await sleep(1500);
    second = await startServer({ fast: true, seed: 7, dataDir, ports, extraArgs: ['--web-dir', webDir] });
    await page.waitFor('true', 1000);
    const until = Date.now() + 60000;
    while (page.console.filter((l) => l.includes('Socket Connected.')).length <= connectedBefore) {
      assert.ok(Date.now() < until, `no new connection; console:\n${page.console.slice(-30).join('\n')}`);
      await sleep(200);
    }
    // Back in the game: a table or the lobby answers clicks again, no error on the page.
    for (const end = Date.now() + 30000; ; await sleep(200)) {
      if ((await page.send({ cmd: 'waitfor', name: 'UiLobby', timeout: 0 })).ok || (await page.send({ cmd: 'waitfor', path: 'MainGame/UiGame', timeout: 0 })).ok) break;
      assert.ok(Date.now() < end, 'neither the lobby nor the table came back');
    }
    assert.equal(await page.evaluate("document.getElementById('status').classList.contains('error')"), false);
  } finally {
    await dropBrowser.close();
    await first?.stop();
    await second?.stop();
    rmSync(dataDir, { recursive: true, force: true });
  }
});

test('Tiger and Dragon in the page: landscape, a bet on tiger, its result, the seat at the service\'s balance, leave', { timeout: 180000 }, async () => {
  const tg = await startServer({ fast: true, seed: 11, extraArgs: ['--web-dir', webDir] });
  const tgBrowser = await startBrowser({ server: tg });
  const TG = 'MainGame/UiTigerAndDragon/CanvasTG/';
  try {
    const page = await tgBrowser.open(pageUrl(tg));
    await signIn(page, 'demo01');
    await page.must({ cmd: 'click', name: 'btnTigerDragon' });
    await waitFor(page, { path: 'MainGame/UiTigerAndDragon' });
    // The table is landscape: the canvas turns and stays letterboxed inside the portrait page.
    await page.waitFor('Module.canvas.width > Module.canvas.height', 10000, 'a landscape canvas');
    const box = await page.evaluate('(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()');
    assert.equal(box[0], 0);
    assert.ok(Math.abs(box[2] / box[3] - 16 / 9) < 0.02 && box[1] > 0, `the canvas box ${box}`);
    const lines = [];
    let betRound = 0;
    const count = (text) => lines.filter((l) => l.text === text).length;
    const results = () => lines.filter((l) => l.text.startsWith('Entered Result event')).length;
    let resultAfterBet = 0;
    for (const until = Date.now() + 120000; ; await sleep(100)) {
      assert.ok(Date.now() < until, `no settled round:\n${lines.slice(-30).map((l) => l.text).join('\n')}`);
      lines.push(...(await page.must({ cmd: 'log' })).lines);
      const started = count('Start Round');
      if (!betRound && started > 0 && (await isShown(page, TG + 'BetButtons/btnTigerBet'))) {
        await page.must({ cmd: 'click', path: TG + 'ChipButtons/OnSelectBetChip_1' });
        await page.must({ cmd: 'click', path: TG + 'BetButtons/btnTigerBet' });
        betRound = started;
        resultAfterBet = results() + 1;
      }
      // The round after the bet has begun: the bet's round was settled.
      if (betRound && results() >= resultAfterBet && started > betRound) break;
    }
    const bets = lines.filter((l) => l.text.startsWith('Bet : ')).map((l) => JSON.parse(l.text.slice(6)).args);
    assert.deepEqual(bets, ['tiger,500']);
    await sleep(1500);  // the seat's counter has run
    const seat = (await page.must({ cmd: 'node', path: TG + 'Seats/myPlayer/tmpPlayerCoin' })).node.text;
    assert.equal(Number(seat.replace(/,/g, '')), serviceBalance(tg, 'demo01'));
    await hideAndShow(page, TG + 'pleaseWaitPanel');
    assert.ok(await page.evaluate('Module.canvas.width > Module.canvas.height'), 'still landscape after the resume');
    await page.must({ cmd: 'click', path: TG + 'btnGameMenu' });
    await waitFor(page, { path: TG + 'gameMenuPanel/window' });
    await page.must({ cmd: 'click', path: TG + 'gameMenuPanel/window/btnLeaveRoom' });
    await waitFor(page, { name: 'UiLobby' }, 60000);
    await page.waitFor('Module.canvas.width < Module.canvas.height', 10000, 'the portrait canvas back');
  } finally {
    await tgBrowser.close();
    await tg.stop();
  }
});

test('ten slot spins and a wheel spin in the page come back to the lobby as the service\'s balance', { timeout: 300000 }, async () => {
  const slot = await startServer({ fast: true, seed: 1, extraArgs: ['--web-dir', webDir] });
  const slotBrowser = await startBrowser({ server: slot });
  const SLOT = '2_Slot_3X5/SlotMachine/';
  const nodeAt = async (page, p) => (await page.must({ cmd: 'node', path: p })).node;
  const coins = (text) => Number(String(text).replace(/,/g, ''));
  // Until the machine rests: input back on, no free or auto spins left, no window open.
  const untilIdle = async (page) => {
    for (const until = Date.now() + 120000; Date.now() < until; await sleep(300)) {
      if ((await nodeAt(page, SLOT + 'Windows/JackpotWindow')).active) await page.must({ cmd: 'click', path: SLOT + 'Windows/JackpotWindow/btnClose' });
      const plus = await nodeAt(page, SLOT + 'Controls/btnLinesPlus');
      const free = await nodeAt(page, SLOT + 'Controls/txtFreeSpins');
      const auto = await nodeAt(page, SLOT + 'Controls/txtAutoSpins');
      const open = (await nodeAt(page, SLOT + 'Windows')).children.some((w) => w.active);
      if (plus.interactable && !free.text && !auto.text && !open) return;
    }
    throw new Error('the machine did not come to rest');
  };
  try {
    const page = await slotBrowser.open(pageUrl(slot));
    await signIn(page, 'demo01');
    await page.must({ cmd: 'click', name: 'btnSlot3x3' });
    await waitFor(page, { path: SLOT + 'Controls/btnSpin' });
    // The machine is landscape, as Tiger and Dragon: the canvas turns, and turns back in the lobby.
    await page.waitFor('Module.canvas.width > Module.canvas.height', 10000, 'a landscape canvas');
    await sleep(1500);
    const start = coins((await nodeAt(page, SLOT + 'Controls/tmpBalance')).text);
    assert.equal(start, serviceBalance(slot, 'demo01'), 'the slot starts from the service balance');
    for (let i = 0; i < 10; i += 1) {
      await page.must({ cmd: 'click', path: SLOT + 'Controls/btnSpin' });
      await sleep(300);
      await untilIdle(page);
    }
    await page.must({ cmd: 'click', path: SLOT + 'Controls/btnWheel' });
    await waitFor(page, { path: SLOT + 'WheelPanel' }, 5000);
    await page.must({ cmd: 'click', path: SLOT + 'WheelPanel/btnSpinWheel' });
    await waitFor(page, { path: SLOT + 'WheelPanel/txtWheelResult' }, 15000);
    for (const until = Date.now() + 15000; !/^\+[\d,]+$/.test((await nodeAt(page, SLOT + 'WheelPanel/txtWheelResult')).text); await sleep(200))
      assert.ok(Date.now() < until, 'no wheel result shown');
    await page.must({ cmd: 'click', path: SLOT + 'WheelPanel/btnCloseWheel' });
    await sleep(2000);
    const lines = (await page.must({ cmd: 'log' })).lines.map((l) => l.text);
    const replies = lines.filter((t) => t.startsWith('Slot end successful! Updated coins: '));
    assert.ok(replies.length >= 11, `every spin and the wheel got a reply (${replies.length})`);
    assert.ok(!lines.some((t) => t.startsWith('Slot end failed')), 'no report was refused');
    const slotCoins = coins((await nodeAt(page, SLOT + 'Controls/tmpBalance')).text);
    assert.equal(slotCoins, serviceBalance(slot, 'demo01'), 'the slot balance is the service balance');
    await page.must({ cmd: 'click', path: SLOT + 'Controls/LoadOrgSceneAdditively' });
    await waitFor(page, { name: 'UiLobby' });
    await waitFor(page, { name: 'tmpPlayerCoin', text: slotCoins.toLocaleString('en-US') }, 10000);
    await page.waitFor('Module.canvas.width < Module.canvas.height', 10000, 'the portrait canvas back');
  } finally {
    await slotBrowser.close();
    await slot.stop();
  }
});

test('a BuGyi round in the page: the cover dragged away, cards picked, the calculator\'s total, leave with the service\'s balance', { timeout: 180000 }, async () => {
  const bugyi = await startServer({ fast: true, seed: 7, extraArgs: ['--web-dir', webDir] });
  const bugyiBrowser = await startBrowser({ server: bugyi });
  const TABLE = 'MainGame/UiBuGyi/CanvasGame/';
  const SELECT = TABLE + 'CardSelectPanel/';
  try {
    const page = await bugyiBrowser.open(pageUrl(bugyi));
    await signIn(page, 'demo01');
    await page.must({ cmd: 'click', name: 'btnBugyi' });
    await page.must({ cmd: 'click', name: 'OnClickBuGyiGame_1' });
    await waitFor(page, { path: 'MainGame/UiBuGyi' });
    const lines = [];
    const sums = [];
    for (const until = Date.now() + 120000; lines.filter((l) => l.text === 'Start Round').length < 2; await sleep(250)) {
      assert.ok(Date.now() < until, `the round did not end:\n${lines.slice(-30).map((l) => l.text).join('\n')}`);
      lines.push(...(await page.must({ cmd: 'log' })).lines);
      if (await isShown(page, TABLE + 'betPanel')) await page.send({ cmd: 'click', path: TABLE + 'betPanel/OnClickBet_2' });
      if (await isShown(page, SELECT + 'cardCover')) {
        await page.send({ cmd: 'drag', path: SELECT + 'cardCover', dx: 260, dy: 0, seconds: 0.3 });
        if (await isShown(page, SELECT + 'btnCloseCardSelect')) {
          for (const card of ['cardOne', 'cardThree', 'cardFive']) await page.send({ cmd: 'click', path: SELECT + card });
          const labels = [];
          for (const l of ['Calculator1', 'Calculator2', 'Calculator3', 'CalculatorTotal'])
            labels.push(Number((await page.must({ cmd: 'node', path: SELECT + 'Calculator/' + l })).node.text));
          sums.push(labels);
        }
        await page.send({ cmd: 'click', path: SELECT + 'btnCloseCardSelect' });
      }
    }
    assert.ok(sums.length >= 1, 'the selection panel was uncovered and read');
    for (const [a, b, c, total] of sums) assert.equal(total, a + b + c, `calculator ${a} + ${b} + ${c}`);
    assert.ok(lines.some((l) => l.text.startsWith('Select ')), 'cards were picked');
    if ((await page.send({ cmd: 'node', path: POPUP + 'popUpWindow/btnOk' })).node?.active) await page.must({ cmd: 'click', path: POPUP + 'popUpWindow/btnOk' });
    await waitFor(page, { path: TABLE + 'btnGameMenu' }, 60000);
    await page.must({ cmd: 'click', path: TABLE + 'btnGameMenu' });
    await sleep(500);
    await page.must({ cmd: 'click', path: TABLE + 'gameMenuPanel/menuWindow/btnLeaveRoom' });
    await waitFor(page, { name: 'UiLobby' }, 90000);
    await waitFor(page, { name: 'tmpPlayerCoin', text: serviceBalance(bugyi, 'demo01').toLocaleString('en-US') }, 10000);
  } finally {
    await bugyiBrowser.close();
    await bugyi.stop();
  }
});

test('a page whose service cannot be reached shows the cover and says it is connecting', async () => {
  // Ports nobody listens on: the page must not go blank or fail, it keeps trying.
  const dead = 'https://127.0.0.1:9/';
  const page = await browser.open(pageUrl(server, { socket: dead + 'socket.io/', api: dead + 'api/app/v1', room: dead }));
  await pageStarted(page);
  await waitFor(page, { name: 'UiCover' });
  await new Promise((r) => setTimeout(r, 1500));
  await waitFor(page, { name: 'UiCover' });
  assert.equal((await page.send({ cmd: 'waitfor', name: 'UiLogin', timeout: 0 })).ok, false);
  assert.equal(await page.evaluate("document.getElementById('status').classList.contains('error')"), false);
});

test('a page whose data file is missing or damaged says so on the page', async () => {
  for (const damage of ['missing', 'damaged']) {
    const dir = mkdtempSync(path.join(tmpdir(), 'e2e-web-'));
    try {
      for (const f of readdirSync(webDir)) if (/^client\.(html|js|wasm|data)$/.test(f)) copyFileSync(path.join(webDir, f), path.join(dir, f));
      if (damage === 'missing') rmSync(path.join(dir, 'client.data'));
      else writeFileSync(path.join(dir, 'client.data'), Buffer.alloc(100));
      const other = await startServer({ fast: true, seed: 1, extraArgs: ['--web-dir', dir] });
      const otherBrowser = await startBrowser({ server: other });
      try {
        const page = await otherBrowser.open(pageUrl(other));
        await page.waitFor("document.getElementById('status').classList.contains('error')", 20000, `an error on the page (${damage})`);
        const text = await page.evaluate("document.getElementById('status').textContent");
        assert.match(text, /could not start|data|assets|layouts/i, `${damage}: ${text}`);
      } finally {
        await otherBrowser.close();
        await other.stop();
      }
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }
});

test('a link cannot send the page to another host: service addresses of another host and unknown switches are ignored', async () => {
  const own = new URL(server.socket);
  const cases = [
    // [query overrides, what the client must be started with]
    [{ socket: 'https://203.0.113.7:7443/socket.io/' }, { socket: `https://${own.hostname}:7443/socket.io/` }],
    [{ api: 'http://' + own.host + '/api/app/v1' }, { api: `https://${own.hostname}:7444/api/app/v1` }],
    [{ room: 'not a url' }, { room: `https://${own.hostname}:6000` }],
    [{ args: '--automation --socket-url https://203.0.113.7/ --data-dir /elsewhere' }, { args: ['--automation'] }],
  ];
  for (const [overrides, expected] of cases) {
    const page = await browser.open(pageUrl(server, overrides));
    await pageStarted(page);
    const argv = await page.evaluate('Module.arguments');
    const valueOf = (flag) => argv[argv.indexOf(flag) + 1];
    const label = JSON.stringify(overrides);
    if (expected.socket) assert.equal(valueOf('--socket-url'), expected.socket, label);
    if (expected.api) assert.equal(valueOf('--api-url'), expected.api, label);
    if (expected.room) assert.equal(valueOf('--room-url'), expected.room, label);
    if (expected.args) {
      assert.deepEqual(argv.filter((a) => a === '--socket-url').length, 1, label);
      assert.equal(argv.filter((a) => a === '--data-dir').length, 1, label);
      assert.equal(valueOf('--data-dir'), '/data', label);
      assert.ok(argv.includes('--automation'), label);
    }
    // The page's own host still serves: an override on this host is kept.
    assert.equal(argv.includes('203.0.113.7'), false, label);
    await page.close?.();
  }
  // Addresses on the page's own host (the tests' free ports) are kept as given.
  const page = await browser.open(pageUrl(server));
  await pageStarted(page);
  const argv = await page.evaluate('Module.arguments');
  assert.equal(argv[argv.indexOf('--socket-url') + 1], server.socket);
});
