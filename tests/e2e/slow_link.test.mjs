// A phone's link end to end: the real client reaches the local service (its normal timings, not
// --fast) through a relay of our own that holds every byte 250-400 ms each way, cuts every
// connection at once, or stalls the link. Cases: sign in and tap a room at once; a round at each
// of the three tables; twenty slot spins in auto mode; a cut mid-round at each table and mid-spin
// at the slot; a 30 s stall. After each the client is back by itself (the lobby after a cut at a
// table), alive, with the same socket handlers as before (none subscribed twice), and its balance
// is the service's. The three tables run side by side, each its own player, relay and client.
//
//   SLOW_LINK_CUTS=6 node --test slow_link.test.mjs      # more cuts a case (CI: 2)
//
// The figures (time from a cut to the lobby, to the service's balance) are printed and written to
// build/e2e-screenshots/slow_link.json.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { mkdirSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startServer, startClient, repoRoot } from './harness.mjs';
import { startRelay } from './relay.mjs';

const require = createRequire(path.join(repoRoot, 'devserver', 'package.json'));
const Database = require('better-sqlite3');

const CUTS = Number(process.env.SLOW_LINK_CUTS || 2);
const DELAY = [250, 400];
const POPUP = 'MainGame/PanelPopup/';
const SLOT = '2_Slot_3X5/SlotMachine/';
const out = path.join(repoRoot, 'build', 'e2e-screenshots');
mkdirSync(out, { recursive: true });
const figures = [];

function serviceBalance(server, uid) {
  const db = new Database(path.join(server.dataDir, 'devserver.sqlite'), { readonly: true, fileMustExist: true });
  try {
    return db.prepare('SELECT balance FROM accounts WHERE user_id = ?').get(uid).balance;
  } finally {
    db.close();
  }
}

const ACCOUNTS = [
  { user_id: 'shanlink', password: 'link1234', nickname: 'shanlink', balance: 10000 },
  { user_id: 'bugyilink', password: 'link1234', nickname: 'bugyilink', balance: 10000 },
  { user_id: 'tglink', password: 'link1234', nickname: 'tglink', balance: 50000 },
  { user_id: 'slotlink', password: 'link1234', nickname: 'slotlink', balance: 20000 },
  { user_id: 'stalllink', password: 'link1234', nickname: 'stalllink', balance: 10000 },
];

async function startService(extraArgs = []) {
  const file = path.join(os.tmpdir(), `slow-link-accounts-${process.pid}.json`);
  writeFileSync(file, JSON.stringify(ACCOUNTS));
  return startServer({ fast: false, seed: 5, extraArgs: ['--accounts', file, ...extraArgs] });
}

const node = async (c, p) => (await c.send({ cmd: 'node', path: p })).node;
const shown = async (c, p) => (await node(c, p))?.active === true;
const figure = (text) => Number(String(text).replace(/,/g, ''));
const handlers = async (c) => (await c.must({ cmd: 'stats' })).socketHandlersByEvent;
const ms = (t0) => Date.now() - t0;
async function until(pred, limitMs) {
  const t0 = Date.now();
  while (!pred()) {
    assert.ok(ms(t0) < limitMs, 'timed out waiting');
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function signIn(c, uid) {
  await c.must({ cmd: 'waitfor', name: 'UiLogin', timeout: 30 });
  await c.must({ cmd: 'type', name: 'fieldUserId', text: uid });
  await c.must({ cmd: 'type', name: 'fieldPassword', text: 'link1234' });
  await c.must({ cmd: 'click', name: 'btnLogin' });
  await c.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 30 });
  const ok = await c.send({ cmd: 'waitfor', path: POPUP + 'popUpWindow/btnOk', timeout: 3 });
  if (ok.ok) await c.must({ cmd: 'click', path: POPUP + 'popUpWindow/btnOk' });
  await c.must({ cmd: 'waitfor', path: POPUP + 'imgDimmer', active: false, timeout: 5 });
}

/// Waits until the lobby's coin label shows the service's balance; the milliseconds it took.
async function lobbyMatchesService(c, server, uid, limitMs = 60000) {
  const t0 = Date.now();
  let shownCoins;
  while (ms(t0) < limitMs) {
    shownCoins = figure((await c.must({ cmd: 'node', name: 'tmpPlayerCoin' })).node.text);
    if (shownCoins === serviceBalance(server, uid)) return ms(t0);
    await c.send({ cmd: 'wait', seconds: 0.5 });
  }
  assert.fail(`the lobby shows ${shownCoins}, the service holds ${serviceBalance(server, uid)}`);
}

/// Taps until the popup shows the maintenance message (a failure) or `done` holds.
async function neverMaintenance(c, done, limitMs) {
  const t0 = Date.now();
  while (ms(t0) < limitMs) {
    const msg = await node(c, POPUP + 'popUpWindow/txtMsg');
    assert.notEqual(msg?.active && msg.text, 'Cannot Play Now, Under Maintenance', 'an unknown status is never a refusal');
    if (await done()) return;
    await c.send({ cmd: 'wait', seconds: 0.1 });
  }
  assert.fail('did not get there');
}

// Each table: how to enter it, its screen, and one step of playing (bets and panels); `step`
// answers true once the player's bet of this round is placed.
const TABLES = {
  shan: {
    uid: 'shanlink',
    enter: async (c) => c.must({ cmd: 'click', name: 'roomLevelButtons_0' }),
    screen: 'MainGame/UiGame',
    async step(c) {
      const T = 'MainGame/UiGame/CanvasGame/';
      let bet = false;
      if (await shown(c, T + 'betPanel/betPanel')) bet = (await c.send({ cmd: 'click', path: T + 'betPanel/betPanel/btnBet' })).ok;
      if (await shown(c, T + 'dragCardPanel/dragCard')) {
        await c.send({ cmd: 'wait', seconds: 1.4 });
        await c.send({ cmd: 'drag', path: T + 'dragCardPanel/dragCard', dx: 220, dy: 0, seconds: 0.3 });
      }
      if (await shown(c, T + 'drawCheckPanel')) await c.send({ cmd: 'click', path: T + 'drawCheckPanel/OnClickDrawCheckCard_0' });
      return bet;
    },
  },
  bugyi: {
    uid: 'bugyilink',
    async enter(c) {
      await c.must({ cmd: 'click', name: 'btnBugyi' });
      await c.must({ cmd: 'click', name: 'OnClickBuGyiGame_1' });
    },
    screen: 'MainGame/UiBuGyi',
    async step(c) {
      const T = 'MainGame/UiBuGyi/CanvasGame/';
      const S = T + 'CardSelectPanel/';
      let bet = false;
      if (await shown(c, T + 'betPanel')) bet = (await c.send({ cmd: 'click', path: T + 'betPanel/OnClickBet_2' })).ok;
      if (await shown(c, S + 'cardCover')) {
        await c.send({ cmd: 'drag', path: S + 'cardCover', dx: 260, dy: 0, seconds: 0.3 });
        await c.send({ cmd: 'click', path: S + 'btnCloseCardSelect' });
      }
      return bet;
    },
  },
  tiger_dragon: {
    uid: 'tglink',
    enter: async (c) => c.must({ cmd: 'click', name: 'btnTigerDragon' }),
    screen: 'MainGame/UiTigerAndDragon',
    async step(c, state) {
      const T = 'MainGame/UiTigerAndDragon/CanvasTG/';
      const started = state.lines.filter((l) => l.text === 'Start Round').length;
      if (started === 0 || state.betRound === started || !(await shown(c, T + 'BetButtons/btnTigerBet'))) return false;
      await c.send({ cmd: 'click', path: T + 'ChipButtons/OnSelectBetChip_0' });
      const ok = (await c.send({ cmd: 'click', path: T + 'BetButtons/btnTigerBet' })).ok;
      if (ok) state.betRound = started;
      return ok;
    },
  },
};

/// Plays at the table until the player has bet in a round; with `toTheEnd`, until that round is
/// over (the next one starts). Returns when done; fails after `limitMs`.
async function play(c, table, { toTheEnd, limitMs = 150000 }) {
  const state = { lines: [], betRound: -1 };
  const t0 = Date.now();
  let betAt = -1;
  while (ms(t0) < limitMs) {
    state.lines.push(...(await c.must({ cmd: 'log' })).lines);
    const started = state.lines.filter((l) => l.text === 'Start Round').length;
    if (betAt < 0 && (await table.step(c, state))) betAt = started;
    else if (betAt >= 0) await table.step(c, state);
    if (betAt >= 0 && (!toTheEnd || started > betAt)) return state.lines;
    await c.send({ cmd: 'wait', seconds: 0.25 });
  }
  assert.fail(`no round played in time:\n${state.lines.slice(-30).map((l) => l.text).join('\n')}`);
}

async function tableCase(server, name) {
  const table = TABLES[name];
  const relay = await startRelay(server, { delayMs: DELAY });
  const c = await startClient({ server: relay.server, virtualClock: false });
  try {
    await signIn(c, table.uid);
    const baseline = await handlers(c);
    // Tapped at once: the statuses and the balance are still on their way.
    const t0 = Date.now();
    await table.enter(c);
    await neverMaintenance(c, () => shown(c, table.screen), 20000);
    figures.push({ case: `${name}: tap at once to the table`, ms: ms(t0) });
    await play(c, table, { toTheEnd: true });
    figures.push({ case: `${name}: a round`, ms: ms(t0) });

    for (let i = 0; i < CUTS; i += 1) {
      if (!(await shown(c, table.screen))) {
        await table.enter(c);
        await c.must({ cmd: 'waitfor', path: table.screen, timeout: 30 });
      }
      await play(c, table, { toTheEnd: false });
      await c.send({ cmd: 'wait', seconds: 1 }); // the bet is on the table: mid-round
      const cut = Date.now();
      assert.ok(relay.cut() > 0, 'the cut met the connections');
      await c.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 60 });
      const toLobby = ms(cut);
      // Stays there while the round the seat was in plays out without the player, until the
      // service lets the seat go (its "room_leave"), the round settled.
      const gone = `"e":"room_leave","args":{"uid":"${table.uid}"}`;
      const logFrom = c.log.length;
      for (;;) {
        assert.equal(await shown(c, table.screen), false, 'back at the table after the cut');
        if (c.log.slice(logFrom).join('').includes(gone)) break;
        assert.ok(ms(cut) < 120000, 'the seat kept from before the cut was never let go');
        await c.send({ cmd: 'wait', seconds: 0.5 });
      }
      const seatGone = ms(cut);
      await lobbyMatchesService(c, server, table.uid, 30000);
      const toBalance = ms(cut);
      assert.equal(await shown(c, 'MainGame/UiLobby'), true);
      assert.deepEqual(await handlers(c), baseline, 'the same handlers as before the cut');
      const coins = figure((await c.must({ cmd: 'node', name: 'tmpPlayerCoin' })).node.text);
      figures.push({ case: `${name}: cut mid-round ${i + 1}`, toLobbyMs: toLobby, seatLetGoMs: seatGone, toServiceBalanceMs: toBalance, shown: coins, service: serviceBalance(server, table.uid) });
    }
  } finally {
    await c.close();
    await relay.stop();
  }
}

let printed = 0;
function report() {
  for (const f of figures.slice(printed)) console.log(JSON.stringify(f));
  printed = figures.length;
  writeFileSync(path.join(out, 'slow_link.json'), JSON.stringify(figures, null, 1));
}

test('through a slow link, each table: a tap at once, a round, and cuts mid-round that end in the lobby with the service balance', { timeout: 30 * 60000 }, async () => {
  const server = await startService();
  try {
    await Promise.all(Object.keys(TABLES).map((name) => tableCase(server, name)));
  } finally {
    report();
    await server.stop();
  }
});

test('through a slow link, the slot: twenty spins in auto mode and cuts mid-spin, none lost or counted twice', { timeout: 20 * 60000 }, async () => {
  const server = await startService();
  const relay = await startRelay(server, { delayMs: DELAY });
  const c = await startClient({ server: relay.server, virtualClock: false });
  const uid = 'slotlink';
  const idle = async () => {
    const t0 = Date.now();
    while (ms(t0) < 240000) {
      if (await shown(c, SLOT + 'Windows/JackpotWindow')) await c.send({ cmd: 'click', path: SLOT + 'Windows/JackpotWindow/btnClose' });
      const plus = await node(c, SLOT + 'Controls/btnLinesPlus');
      const free = await node(c, SLOT + 'Controls/txtFreeSpins');
      const auto = await node(c, SLOT + 'Controls/txtAutoSpins');
      const windows = await node(c, SLOT + 'Windows');
      if (plus?.interactable && !free.text && !auto.text && !windows.children.some((w) => w.active)) return;
      await c.send({ cmd: 'wait', seconds: 0.5 });
    }
    assert.fail('the machine did not come to rest');
  };
  try {
    await signIn(c, uid);
    const baseline = await handlers(c);
    await c.must({ cmd: 'click', name: 'btnSlot3x3' }); // at once: the slot waits for the statuses
    await neverMaintenance(c, () => shown(c, SLOT + 'Controls/btnSpin'), 30000);
    const t0 = Date.now();
    const replies = () => c.log.join('').split('\n').filter((l) => l.includes('Slot end successful!')).length;
    for (let runs = 0; replies() < 20 && runs < 5; runs += 1) {
      await c.must({ cmd: 'click', path: SLOT + 'Controls/btnAuto' });
      await idle();
      await c.send({ cmd: 'wait', seconds: 1.5 }); // the last reply is on its way
    }
    const spins = replies();
    assert.ok(spins >= 20, `${spins} spins answered`);
    figures.push({ case: 'slot: auto spins', spins, ms: ms(t0) });
    const slotCoins = figure((await node(c, SLOT + 'Controls/tmpBalance')).text);
    assert.equal(slotCoins, serviceBalance(server, uid), 'the slot balance is the service balance');

    for (let i = 0; i < CUTS; i += 1) {
      if (!(await shown(c, SLOT + 'Controls/btnSpin'))) {
        await c.must({ cmd: 'click', name: 'btnSlot3x3' });
        await c.must({ cmd: 'waitfor', path: SLOT + 'Controls/btnSpin', timeout: 30 });
        await c.send({ cmd: 'wait', seconds: 1 });
      }
      await c.must({ cmd: 'click', path: SLOT + 'Controls/btnSpin' });
      await c.send({ cmd: 'wait', seconds: 0.3 }); // the reels turn; the report is not made yet
      const cut = Date.now();
      const logFrom = c.log.length;
      assert.ok(relay.cut() > 0);
      await c.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 60 });
      const toLobby = ms(cut);
      // The spin finished in the slot, its report was kept, and it went out again once signed in.
      await until(() => c.log.slice(logFrom).join('').includes('Slot report sent again after the sign-in'), 20000);
      await lobbyMatchesService(c, server, uid, 30000);
      const coins = figure((await c.must({ cmd: 'node', name: 'tmpPlayerCoin' })).node.text);
      assert.deepEqual(await handlers(c), baseline, 'the same handlers as before the cut');
      figures.push({ case: `slot: cut mid-spin ${i + 1}`, toLobbyMs: toLobby, toServiceBalanceMs: ms(cut), shown: coins, service: serviceBalance(server, uid) });
    }
  } finally {
    report();
    await c.close();
    await relay.stop();
    await server.stop();
  }
});

test('through a slow link, a 30 s stall is noticed within the ping interval plus timeout and the client comes back', { timeout: 5 * 60000 }, async () => {
  // Short pings, so that a 30 s stall must be noticed (within 10 + 5 s) rather than outlived.
  const server = await startService(['--ping-interval', '10000', '--ping-timeout', '5000']);
  const relay = await startRelay(server, { delayMs: DELAY });
  const c = await startClient({ server: relay.server, virtualClock: false });
  const uid = 'stalllink';
  try {
    await signIn(c, uid);
    const baseline = await handlers(c);
    await c.send({ cmd: 'wait', seconds: 2 });
    await c.must({ cmd: 'log' });
    const t0 = Date.now();
    relay.stall(30000);
    let noticed = -1;
    while (ms(t0) < 60000) {
      const lines = (await c.must({ cmd: 'log' })).lines;
      if (noticed < 0 && lines.some((l) => l.text === 'Socket disconnected.')) noticed = ms(t0);
      if (noticed >= 0 && (await shown(c, 'MainGame/UiLobby'))) break;
      await c.send({ cmd: 'wait', seconds: 0.25 });
    }
    assert.ok(noticed >= 0 && noticed <= 15000 + 1000, `the stall was noticed after ${noticed} ms`);
    await c.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 60 });
    const back = ms(t0);
    await lobbyMatchesService(c, server, uid, 30000);
    assert.deepEqual(await handlers(c), baseline, 'the same handlers as before the stall');
    figures.push({ case: 'stall 30 s', noticedMs: noticed, backInLobbyMs: back });
  } finally {
    report();
    await c.close();
    await relay.stop();
    await server.stop();
  }
});
