// Record and replay end to end: a session against the local service (sign in, a Shan round, a
// BuGyi round, a Tiger and Dragon bet, five slot spins, back to the lobby) is recorded with
// --record, then replayed headless with --replay and no service at all. The replay takes its
// screenshots where the record says the live run took them; each must equal the live one byte
// for byte, and every command the replay sends must match the recorded one. The record holds
// neither the password nor any pin the service handed out.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { inflateSync } from 'node:zlib';
import net from 'node:net';
import path from 'node:path';
import { startServer, startClient, runClient, repoRoot, signIn } from './harness.mjs';

const POPUP = 'MainGame/PanelPopup/';
const SHAN = 'MainGame/UiGame/CanvasGame/';
const BUGYI = 'MainGame/UiBuGyi/CanvasGame/';
const TG = 'MainGame/UiTigerAndDragon/CanvasTG/';
const SLOT = '2_Slot_3X5/SlotMachine/';
const PASSWORD = 'demo1234';
const shotsDir = process.env.REPLAY_SCREENSHOTS || path.join(repoRoot, 'build', 'e2e-screenshots');

/// The rows of an 8-bit RGB or RGBA PNG without interlacing (what the client's screenshots are).
function pngRows(png) {
  let at = 8;
  let width = 0, height = 0, bpp = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, 'an 8-bit picture');
      assert.equal(body[12], 0, 'not interlaced');
      bpp = { 2: 3, 6: 4 }[body[9]];
      assert.ok(bpp, `colour type ${body[9]}`);
    }
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * bpp;
  const rows = [];
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    const row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; x += 1) {
      const a = x >= bpp ? row[x - bpp] : 0, b = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const add = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      row[x] = (row[x] + add) & 0xff;
    }
    rows.push(row);
    prev = row;
  }
  return { width, height, rows };
}

/// A TCP listener on a free loopback port that counts who connects.
async function countingListener() {
  let count = 0;
  const server = net.createServer((socket) => { count += 1; socket.destroy(); });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `https://127.0.0.1:${server.address().port}`,
    connections: () => count,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

const shown = async (client, p) => (await client.send({ cmd: 'node', path: p })).node?.active === true;
const count = (lines, text) => lines.filter((l) => l.text.startsWith(text)).length;

function makeShots(client, dir) {
  let n = 0;
  return async (name) => {
    const file = `${String(++n).padStart(2, '0')}_${name}.png`;
    await client.must({ cmd: 'screenshot', file: path.join(dir, file) });
    return file;
  };
}

async function dismissPopup(client) {
  const ok = await client.send({ cmd: 'node', path: POPUP + 'popUpWindow/btnOk' });
  if (ok.ok && ok.node.active) await client.must({ cmd: 'click', path: POPUP + 'popUpWindow/btnOk' });
}

/// Runs `step` every quarter second (real time) until `done(lines)` holds for the log so far.
async function until(client, done, step, what, seconds = 120) {
  const lines = [];
  const deadline = Date.now() + seconds * 1000;
  while (Date.now() < deadline) {
    lines.push(...(await client.must({ cmd: 'log' })).lines);
    if (done(lines)) return lines;
    await step();
    await client.send({ cmd: 'wait', seconds: 0.25 });
  }
  throw new Error(`${what} did not happen:\n${lines.slice(-30).map((l) => l.text).join('\n')}`);
}

async function playSession(client, shot) {
  await signIn(client, 'demo01', PASSWORD);
  await shot('lobby');

  // A Shan round: bet the minimum, reveal the cards, stand.
  await client.must({ cmd: 'click', name: 'roomLevelButtons_0' });
  await client.must({ cmd: 'waitfor', path: 'MainGame/UiGame', timeout: 30 });
  await until(client, (l) => count(l, 'Start Round') >= 2, async () => {
    if (await shown(client, SHAN + 'betPanel/betPanel')) await client.send({ cmd: 'click', path: SHAN + 'betPanel/betPanel/btnBet' });
    if (await shown(client, SHAN + 'dragCardPanel/dragCard')) {
      await client.send({ cmd: 'wait', seconds: 1.4 });
      await client.send({ cmd: 'drag', path: SHAN + 'dragCardPanel/dragCard', dx: 220, dy: 0, seconds: 0.3 });
    }
    if (await shown(client, SHAN + 'drawCheckPanel')) await client.send({ cmd: 'click', path: SHAN + 'drawCheckPanel/OnClickDrawCheckCard_0' });
  }, 'a Shan round');
  await shot('shan');
  await dismissPopup(client);
  await client.must({ cmd: 'waitfor', path: SHAN + 'btnLeaveRoom', timeout: 60 });
  await client.must({ cmd: 'click', path: SHAN + 'btnLeaveRoom' });
  await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 90 });
  await client.must({ cmd: 'wait', seconds: 3 });

  // A BuGyi round: bet, uncover, pick three cards, close the panel.
  await client.must({ cmd: 'click', name: 'btnBugyi' });
  await client.must({ cmd: 'click', name: 'OnClickBuGyiGame_1' });
  await client.must({ cmd: 'waitfor', path: 'MainGame/UiBuGyi', timeout: 30 });
  const select = BUGYI + 'CardSelectPanel/';
  await until(client, (l) => count(l, 'Start Round') >= 2, async () => {
    if (await shown(client, BUGYI + 'betPanel')) await client.send({ cmd: 'click', path: BUGYI + 'betPanel/OnClickBet_2' });
    if (await shown(client, select + 'cardCover')) {
      await client.send({ cmd: 'drag', path: select + 'cardCover', dx: 260, dy: 0, seconds: 0.3 });
      for (const card of ['cardOne', 'cardThree', 'cardFive']) await client.send({ cmd: 'click', path: select + card });
      await client.send({ cmd: 'click', path: select + 'btnCloseCardSelect' });
    }
  }, 'a BuGyi round');
  await shot('bugyi');
  await dismissPopup(client);
  await client.must({ cmd: 'waitfor', path: BUGYI + 'btnGameMenu', timeout: 60 });
  await client.must({ cmd: 'click', path: BUGYI + 'btnGameMenu' });
  await client.must({ cmd: 'wait', seconds: 0.5 });
  await client.must({ cmd: 'click', path: BUGYI + 'gameMenuPanel/menuWindow/btnLeaveRoom' });
  await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 90 });
  await client.must({ cmd: 'wait', seconds: 3 });

  // A Tiger and Dragon bet, to its result.
  await client.must({ cmd: 'click', name: 'btnTigerDragon' });
  await client.must({ cmd: 'waitfor', path: 'MainGame/UiTigerAndDragon', timeout: 30 });
  let bet = false;
  await until(client, (l) => bet && count(l, 'Entered Result event') >= 1, async () => {
    if (!bet && (await shown(client, TG + 'BetButtons/btnTigerBet'))) {
      await client.must({ cmd: 'click', path: TG + 'ChipButtons/OnSelectBetChip_1' });
      bet = (await client.send({ cmd: 'click', path: TG + 'BetButtons/btnTigerBet' })).ok;
    }
  }, 'a Tiger and Dragon result');
  await client.must({ cmd: 'wait', seconds: 1 });
  await shot('tiger_dragon');
  await client.must({ cmd: 'click', path: TG + 'btnGameMenu' });
  await client.must({ cmd: 'waitfor', path: TG + 'gameMenuPanel/window', timeout: 5 });
  await client.must({ cmd: 'click', path: TG + 'gameMenuPanel/window/btnLeaveRoom' });
  await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 60 });
  await client.must({ cmd: 'wait', seconds: 3 });

  // Five slot spins, then back to the lobby.
  await client.must({ cmd: 'click', name: 'btnSlot3x3' });
  await client.must({ cmd: 'waitfor', path: SLOT + 'Controls/btnSpin', timeout: 20 });
  await client.must({ cmd: 'wait', seconds: 1.5 });
  for (let i = 0; i < 5; i += 1) {
    await client.must({ cmd: 'click', path: SLOT + 'Controls/btnSpin' });
    for (let t = 0; t < 120; t += 1) {
      await client.must({ cmd: 'wait', seconds: 0.5 });
      for (const w of ['JackpotWindow', 'FreeSpinWindow', 'BigWinWindow']) {
        if (await shown(client, SLOT + `Windows/${w}/btnClose`)) await client.send({ cmd: 'click', path: SLOT + `Windows/${w}/btnClose` });
      }
      const plus = (await client.must({ cmd: 'node', path: SLOT + 'Controls/btnLinesPlus' })).node;
      const free = (await client.must({ cmd: 'node', path: SLOT + 'Controls/txtFreeSpins' })).node;
      if (plus.interactable && !free.text) break;
    }
    if (i === 0) await shot('slot_spin');
  }
  await shot('slot');
  await client.must({ cmd: 'click', path: SLOT + 'Controls/LoadOrgSceneAdditively' });
  await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 30 });
  await client.must({ cmd: 'wait', seconds: 3 });
  await shot('back');
}

test('a recorded session replays without the service: the same pictures and the same commands', { timeout: 600000 }, async () => {
  const work = mkdtempSync(path.join(tmpdir(), 'e2e-replay-'));
  const pinsFile = path.join(work, 'pins.txt');
  const record = path.join(work, 'session.jsonl');
  const liveDir = path.join(work, 'live');
  const replayDir = path.join(work, 'replay');
  try {
    const server = await startServer({ fast: true, seed: 5, extraArgs: ['--pins-file', pinsFile] });
    const client = await startClient({ server, args: ['--record', record], dataDir: liveDir });
    const shots = [];
    try {
      const shot = makeShots(client, liveDir);
      await playSession(client, async (name) => shots.push(await shot(name)));
    } finally {
      await client.close();
      await server.stop();
    }

    const text = readFileSync(record, 'utf8');
    const pins = readFileSync(pinsFile, 'utf8').split('\n').filter(Boolean).map((l) => l.split(' ')[1]);
    assert.ok(pins.length >= 1, 'the service handed out a pin');
    assert.ok(!text.includes(PASSWORD), 'no password in the record');
    for (const pin of pins) assert.ok(!new RegExp(`(^|\\D)${pin}(\\D|$)`).test(text), `no pin ${pin} in the record`);
    assert.match(text, /"pin":-\d+[,}]/, 'the pin is there as its placeholder');

    // Nothing may leave a replay: the service's addresses point at a listener that counts callers.
    const { url, connections, close } = await countingListener();
    let replayedRun;
    try {
      replayedRun = await runClient(['--headless', '--replay', record, '--data-dir', replayDir,
        '--socket-url', url, '--api-url', url + '/api/app/v1', '--room-url', url]);
    } finally {
      await close();
    }
    const { code, stderr } = replayedRun;
    assert.match(stderr, /replay: \d+ of \d+ sent commands compared, all matched/, stderr.slice(-3000));
    assert.equal(code, 0);
    assert.equal(connections(), 0, 'the replay connected to nothing');
    const replayed = readdirSync(replayDir).filter((f) => f.startsWith('replay-')).sort();
    assert.deepEqual(replayed, shots.map((s) => 'replay-' + s).sort(), 'a replayed picture for every live one');
    for (const s of shots) {
      assert.ok(readFileSync(path.join(liveDir, s)).equals(readFileSync(path.join(replayDir, 'replay-' + s))), `${s} is the same picture`);
    }
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});

// The page's warm-up worker replays this record with the page's own build; here the native one
// does: a client whose commands changed since it was recorded stops at the first difference.
test('the page\'s warm-up session replays to its end with every command matched', async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'e2e-warm-up-'));
  try {
    const { code, stderr } = await runClient(['--headless', '--replay', path.join(repoRoot, 'app', 'web', 'warm_up_session.jsonl'), '--data-dir', dir]);
    assert.match(stderr, /replay: \d+ of \d+ sent commands compared, all matched/, `${stderr.slice(-3000)}\nrecord it again: node app/web/record_warm_up.mjs`);
    assert.equal(code, 0);
    const lines = stderr.split('\n');
    assert.ok(lines.filter((l) => l.endsWith('Start Round')).length >= 2 && lines.some((l) => /Call Deal Card/.test(l)), 'the record sits at a Shan table and deals');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

// Each table: how to sit down, what to do in a round before the one the buffer is saved in, and
// the bet placed in that round (the picture is taken just after it).
const BUFFER_CASES = [
  {
    table: 'Shan', screen: 'UiGame', canvas: SHAN,
    sit: async (client) => client.must({ cmd: 'click', name: 'roomLevelButtons_0' }),
    betShown: SHAN + 'betPanel/betPanel',
    between: async (client) => {
      if (await shown(client, SHAN + 'dragCardPanel/dragCard')) {
        await client.send({ cmd: 'wait', seconds: 1.4 });
        await client.send({ cmd: 'drag', path: SHAN + 'dragCardPanel/dragCard', dx: 220, dy: 0, seconds: 0.3 });
      }
    },
    bet: async (client) => client.must({ cmd: 'click', path: SHAN + 'betPanel/betPanel/btnBet' }),
  },
  {
    table: 'BuGyi', screen: 'UiBuGyi', canvas: BUGYI,
    sit: async (client) => {
      await client.must({ cmd: 'click', name: 'btnBugyi' });
      await client.must({ cmd: 'click', name: 'OnClickBuGyiGame_1' });
    },
    betShown: BUGYI + 'betPanel',
    between: async (client) => {
      const select = BUGYI + 'CardSelectPanel/';
      if (await shown(client, select + 'cardCover')) {
        await client.send({ cmd: 'drag', path: select + 'cardCover', dx: 260, dy: 0, seconds: 0.3 });
        await client.send({ cmd: 'click', path: select + 'btnCloseCardSelect' });
      }
    },
    bet: async (client) => client.must({ cmd: 'click', path: BUGYI + 'betPanel/OnClickBet_2' }),
  },
  {
    table: 'Tiger and Dragon', screen: 'UiTigerAndDragon', canvas: TG,
    sit: async (client) => client.must({ cmd: 'click', name: 'btnTigerDragon' }),
    betShown: TG + 'BetButtons/btnTigerBet',
    between: async () => {},
    bet: async (client) => {
      await client.must({ cmd: 'click', path: TG + 'ChipButtons/OnSelectBetChip_1' });
      await client.must({ cmd: 'click', path: TG + 'BetButtons/btnTigerBet' });
    },
  },
];

for (const c of BUFFER_CASES) {
  test(`the bug-report buffer saved mid-round at ${c.table} replays from its snapshot to the same table`, { timeout: 300000 }, async () => {
    const work = mkdtempSync(path.join(tmpdir(), 'e2e-buffer-'));
    const liveDir = path.join(work, 'live');
    const replayDir = path.join(work, 'replay');
    try {
      const pinsFile = path.join(work, 'pins.txt');
      const server = await startServer({ fast: true, seed: 9, extraArgs: ['--pins-file', pinsFile] });
      // A short buffer, so that it is cut at a round's start and begins with a snapshot.
      const client = await startClient({ server, args: ['--buffer-seconds', '3'], dataDir: liveDir });
      let saved;
      let ticker;
      try {
        await signIn(client, 'demo01', PASSWORD);
        await c.sit(client);
        await client.must({ cmd: 'waitfor', path: 'MainGame/' + c.screen, timeout: 30 });
        // Into the third round, to its bet: the buffer then starts at a round's "gamestart".
        let rounds = 0;
        const lines = [];
        const deadline = Date.now() + 120000;
        while (Date.now() < deadline) {
          lines.push(...(await client.must({ cmd: 'log' })).lines);
          rounds = count(lines, 'Start Round');
          if (rounds >= 3 && (await shown(client, c.betShown))) break;
          await c.between(client);
          await client.send({ cmd: 'wait', seconds: 0.25 });
        }
        assert.ok(rounds >= 3, 'a third round started');
        await c.bet(client);
        await client.must({ cmd: 'wait', seconds: 1.5 });
        await client.must({ cmd: 'screenshot', file: path.join(liveDir, 'midround.png') });
        saved = (await client.must({ cmd: 'savesession' })).file;
        ticker = (await client.must({ cmd: 'node', path: c.canvas + 'rollingText' })).node;
      } finally {
        await client.close();
        await server.stop();
      }
      assert.equal(path.dirname(saved), liveDir, 'the buffer is saved in the data directory');
      const lines = readFileSync(saved, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
      assert.equal(lines[1].kind, 'snapshot', 'the saved buffer begins with a snapshot');
      assert.equal(lines[1].snapshot.client.screen, c.screen, `from the middle of the session, at a table (${lines[1].t} s)`);
      const text = readFileSync(saved, 'utf8');
      assert.ok(!text.includes(PASSWORD), 'no password in the buffer');
      for (const pin of readFileSync(pinsFile, 'utf8').split('\n').filter(Boolean).map((l) => l.split(' ')[1])) {
        assert.ok(!new RegExp(`(^|\\D)${pin}(\\D|$)`).test(text), `no pin ${pin} in the buffer`);
      }

      const { code, stderr } = await runClient(['--headless', '--replay', saved, '--data-dir', replayDir]);
      assert.match(stderr, /all matched/, stderr.slice(-3000));
      assert.equal(code, 0);
      const live = readFileSync(path.join(liveDir, 'midround.png'));
      const replayed = readFileSync(path.join(replayDir, 'replay-midround.png'));
      if (!live.equals(replayed)) {
        mkdirSync(shotsDir, { recursive: true });
        copyFileSync(path.join(liveDir, 'midround.png'), path.join(shotsDir, `replay_buffer_${c.screen}_live.png`));
        copyFileSync(path.join(replayDir, 'replay-midround.png'), path.join(shotsDir, `replay_buffer_${c.screen}_replayed.png`));
        copyFileSync(saved, path.join(shotsDir, `replay_buffer_${c.screen}.jsonl`));
      }
      // The notice ticker scrolls on from where the live one was when the buffer began: the replay's
      // ticker started at the snapshot. Everything else is the table, and must be the same.
      const a = pngRows(live), b = pngRows(replayed);
      assert.equal(a.height, b.height);
      const top = ticker.center[1] - ticker.size[1] / 2, bottom = ticker.center[1] + ticker.size[1] / 2;
      const differing = a.rows.map((r, y) => (r.equals(b.rows[y]) ? -1 : y)).filter((y) => y >= 0);
      const outside = differing.filter((y) => y < top || y >= bottom);
      assert.deepEqual(outside, [], `the replay shows the same table outside the ticker (rows ${top}-${bottom}; pictures in ${shotsDir})`);
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  });
}

test('a record of another protocol version or with a malformed line is refused with its line', async () => {
  const work = mkdtempSync(path.join(tmpdir(), 'e2e-badrecord-'));
  try {
    const header = { record: 'session', protocol: 1, build: 1, seed: 1, clock: 'virtual', fps: 60 };
    const cases = [
      [[{ ...header, protocol: 2 }], /line 1: protocol version 2: this build reads version 1/],
      [[header, { t: 0, kind: 'end' }, '{"t":1,"kind":"socket","event":"notify","args":[{"e":'], /line 3: not a JSON object/],
      [[header, { t: 0.5, kind: 'pointer', action: 'down', x: 1 }], /line 2: "y" must be a number/],
    ];
    for (const [lines, error] of cases) {
      const file = path.join(work, 'bad.jsonl');
      writeFileSync(file, lines.map((l) => (typeof l === 'string' ? l : JSON.stringify(l))).join('\n') + '\n');
      const { code, stderr } = await runClient(['--headless', '--replay', file, '--data-dir', work]);
      assert.equal(code, 2, stderr);
      assert.match(stderr, error);
    }
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});
