// The BuGyi table end to end: the real client under automation plays complete rounds at a BuGyi
// table of the local service (fast mode), once as a player (betting through the bet panel, dragging
// the selection panel's cover away, picking cards on the calculator) and once as the banker; the
// coins the lobby (or the banker's seat) shows afterwards are the service's balance.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { startServer, startClient, repoRoot, signInAndSit as sitDown, serviceBalance, ledgerCount } from './harness.mjs';

const shots = process.env.BUGYI_SCREENSHOTS || path.join(repoRoot, 'build', 'e2e-screenshots');
mkdirSync(shots, { recursive: true });

const TABLE = 'MainGame/UiBuGyi/CanvasGame/';
const SELECT = TABLE + 'CardSelectPanel/';
const POPUP = 'MainGame/PanelPopup/';
const ROUNDS = 3;

const nodeOf = async (client, p) => (await client.send({ cmd: 'node', path: p })).node;
const isShown = async (client, p) => (await nodeOf(client, p))?.active === true;
const roundsStarted = (lines) => lines.filter((l) => l.text === 'Start Round').length;
const shot = (client, name) => client.must({ cmd: 'screenshot', file: path.join(shots, `bugyi_e2e_${name}.png`) });

const signInAndSit = (client, uid) =>
  sitDown(client, uid, { buttons: ['btnBugyi', 'OnClickBuGyiGame_1'], screen: 'MainGame/UiBuGyi' });

/// Plays until `rounds` rounds have started and ended with the local player in them. A player bets
/// two minimums, drags the cover away, picks three cards and checks the calculator's total, and
/// closes the panel. Returns the log lines seen and what the calculator showed.
async function playRounds(client, rounds, { banker }) {
  const lines = [];
  const sums = [];
  let pictures = 0;
  const deadline = Date.now() + 240000;
  const save = () => writeFileSync(path.join(shots, `bugyi_e2e_${banker ? 'banker' : 'player'}.log`), lines.map((l) => `${l.level} ${l.text}`).join('\n'));
  while (Date.now() < deadline) {
    lines.push(...(await client.must({ cmd: 'log' })).lines);
    if (roundsStarted(lines) > rounds) {
      save();
      return { lines, sums };
    }
    if (!banker && (await isShown(client, TABLE + 'betPanel'))) {
      if (pictures === 0) await shot(client, 'bet');
      await client.send({ cmd: 'click', path: TABLE + 'betPanel/OnClickBet_2' });
    }
    if (await isShown(client, SELECT + 'cardCover')) {
      if (pictures === 0) await shot(client, 'select_covered');
      await client.send({ cmd: 'drag', path: SELECT + 'cardCover', dx: 260, dy: 0, seconds: 0.3 });
      if (!banker && (await isShown(client, SELECT + 'btnCloseCardSelect'))) {
        for (const card of ['cardOne', 'cardThree', 'cardFive']) await client.send({ cmd: 'click', path: SELECT + card });
        const labels = [];
        for (const l of ['Calculator1', 'Calculator2', 'Calculator3', 'CalculatorTotal']) labels.push(Number((await nodeOf(client, SELECT + 'Calculator/' + l)).text));
        sums.push(labels);
        if (pictures === 0) await shot(client, 'select_uncovered');
      }
      pictures++;
      await client.send({ cmd: 'click', path: SELECT + 'btnCloseCardSelect' });
    }
    await client.send({ cmd: 'wait', seconds: 0.25 });
  }
  save();
  throw new Error(`only ${roundsStarted(lines)} rounds started:\n${lines.slice(-40).map((l) => l.text).join('\n')}`);
}

async function leaveToLobby(client) {
  const ok = await client.send({ cmd: 'node', path: POPUP + 'popUpWindow/btnOk' });
  if (ok.ok && ok.node.active) await client.must({ cmd: 'click', path: POPUP + 'popUpWindow/btnOk' });
  // The table has no leave button: the menu's leave asks for it ("preleave" while in a round).
  await client.must({ cmd: 'waitfor', path: TABLE + 'btnGameMenu', timeout: 60 });
  await client.must({ cmd: 'click', path: TABLE + 'btnGameMenu' });
  await client.must({ cmd: 'wait', seconds: 0.5 });
  await client.must({ cmd: 'click', path: TABLE + 'gameMenuPanel/menuWindow/btnLeaveRoom' });
  await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 90 });
  await client.must({ cmd: 'wait', seconds: 3 });  // the lobby asks for the balance and counts its label
}

const coinsOf = async (client) => Number((await client.must({ cmd: 'node', name: 'tmpPlayerCoin' })).node.text.replace(/,/g, ''));

test('a player plays three BuGyi rounds through the selection panel and leaves with the service balance', { timeout: 360000 }, async () => {
  const server = await startServer({ fast: true, seed: 7 });
  const client = await startClient({ server, virtualClock: false });
  try {
    await signInAndSit(client, 'demo01');
    const { lines, sums } = await playRounds(client, ROUNDS, { banker: false });
    assert.ok(ledgerCount(server, 'demo01', 'bet') >= ROUNDS, 'the service took a bet in every round');
    assert.ok(ledgerCount(server, 'demo01', 'win') + ledgerCount(server, 'demo01', 'loss') >= ROUNDS - 1, 'and settled them');
    assert.ok(sums.length >= ROUNDS - 1, `the calculator was read in most rounds (${sums.length})`);
    for (const [a, b, c, total] of sums) assert.equal(total, a + b + c, `calculator ${a} + ${b} + ${c}`);
    assert.ok(lines.some((l) => l.text.startsWith('Select ')), 'cards were picked');
    assert.ok(!lines.some((l) => l.text.includes('demo1234')), 'no password in the log');
    await shot(client, 'table');
    await leaveToLobby(client);
    assert.equal(await coinsOf(client), serviceBalance(server, 'demo01'));
  } finally {
    await client.close();
    await server.stop();
  }
});

test('the banker plays three BuGyi rounds and his seat shows the service balance', { timeout: 360000 }, async () => {
  const server = await startServer({ fast: true, seed: 7, extraArgs: ['--banker', 'demo01'] });
  const client = await startClient({ server, virtualClock: false });
  try {
    await signInAndSit(client, 'demo01');
    const { lines } = await playRounds(client, ROUNDS, { banker: true });
    assert.ok(lines.some((l) => l.text.startsWith('Create banker and banker pot coins : ')), 'the local seat took the bank');
    assert.ok(ledgerCount(server, 'demo01', 'bank') >= 1, 'the service took the pot from the banker');
    await shot(client, 'banker');
    // Between rounds the banker's coins on his seat are the service's balance (the pot is apart).
    await client.must({ cmd: 'waitfor', path: TABLE + 'btnGameMenu', timeout: 60 });
    await client.must({ cmd: 'wait', seconds: 1.5 });
    const seat = (await client.must({ cmd: 'node', path: TABLE + 'Seats/myPlayer/txtPlayerCoin' })).node.text;
    assert.equal(Number(seat.replace(/,/g, '')), serviceBalance(server, 'demo01'));
  } finally {
    await client.close();
    await server.stop();
  }
});
