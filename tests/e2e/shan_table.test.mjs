// The Shan table end to end: the real client under automation plays complete rounds at a Shan
// table of the local service (fast mode), once as a player and once as the banker, then leaves;
// the coins the lobby shows afterwards are the service's balance.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { startServer, startClient, repoRoot, signInAndSit as sitDown, isShown, serviceBalance, ledgerCount } from './harness.mjs';

const shots = process.env.SHAN_SCREENSHOTS || path.join(repoRoot, 'build', 'e2e-screenshots');
mkdirSync(shots, { recursive: true });

const TABLE = 'MainGame/UiGame/CanvasGame/';
const POPUP = 'MainGame/PanelPopup/';
const ROUNDS = 3;

const roundsStarted = (lines) => lines.filter((l) => l.text === 'Start Round').length;

const signInAndSit = (client, uid) => sitDown(client, uid, { buttons: ['roomLevelButtons_0'], screen: 'MainGame/UiGame' });

/// Plays until `rounds` rounds have started and ended with the local player in them; bets the
/// minimum, reveals the cards by dragging, stands when offered a draw, and as banker stands at
/// the catch. Returns the log lines seen.
async function playRounds(client, rounds, { banker }) {
  const lines = [];
  let pictures = 0;
  const deadline = Date.now() + 240000;
  while (Date.now() < deadline) {
    lines.push(...(await client.must({ cmd: 'log' })).lines);
    if (roundsStarted(lines) > rounds) {
      writeFileSync(path.join(shots, `shan_e2e_${banker ? 'banker' : 'player'}.log`), lines.map((l) => `${l.level} ${l.text}`).join('\n'));
      return lines;
    }
    if (!banker && (await isShown(client, TABLE + 'betPanel/betPanel'))) {
      if (pictures++ === 0) await client.must({ cmd: 'screenshot', file: path.join(shots, 'shan_e2e_bet.png') });
      await client.send({ cmd: 'click', path: TABLE + 'betPanel/betPanel/btnBet' });
    }
    if (await isShown(client, TABLE + 'dragCardPanel/dragCard')) {
      await client.send({ cmd: 'wait', seconds: 1.4 });  // the cards slide up and the top card turns
      await client.send({ cmd: 'drag', path: TABLE + 'dragCardPanel/dragCard', dx: 220, dy: 0, seconds: 0.3 });
    }
    if (await isShown(client, TABLE + 'drawCheckPanel')) await client.send({ cmd: 'click', path: TABLE + 'drawCheckPanel/OnClickDrawCheckCard_0' });
    if (banker && (await isShown(client, TABLE + 'catchAllPanel'))) await client.send({ cmd: 'click', path: TABLE + 'catchAllPanel/CatchAll_1' });
    await client.send({ cmd: 'wait', seconds: 0.25 });
  }
  writeFileSync(path.join(shots, `shan_e2e_${banker ? 'banker' : 'player'}.log`), lines.map((l) => `${l.level} ${l.text}`).join('\n'));
  throw new Error(`only ${roundsStarted(lines)} rounds started:\n${lines.slice(-40).map((l) => l.text).join('\n')}`);
}

async function leaveToLobby(client) {
  const ok = await client.send({ cmd: 'node', path: POPUP + 'popUpWindow/btnOk' });
  if (ok.ok && ok.node.active) await client.must({ cmd: 'click', path: POPUP + 'popUpWindow/btnOk' });
  // Between rounds the leave button is shown; a player in a round leaves after it ("preleave").
  await client.must({ cmd: 'waitfor', path: TABLE + 'btnLeaveRoom', timeout: 60 });
  await client.must({ cmd: 'click', path: TABLE + 'btnLeaveRoom' });
  await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 90 });
  await client.must({ cmd: 'wait', seconds: 3 });  // the lobby asks for the balance and counts its label
}

const coinsOf = async (client) => Number((await client.must({ cmd: 'node', name: 'tmpPlayerCoin' })).node.text.replace(/,/g, ''));

test('a player plays three Shan rounds and leaves with the service balance', { timeout: 360000 }, async () => {
  const server = await startServer({ fast: true, seed: 7 });
  const client = await startClient({ server, virtualClock: false });
  try {
    await signInAndSit(client, 'demo01');
    const lines = await playRounds(client, ROUNDS, { banker: false });
    assert.ok(ledgerCount(server, 'demo01', 'bet') >= ROUNDS, 'the service took a bet in every round');
    assert.ok(ledgerCount(server, 'demo01', 'win') + ledgerCount(server, 'demo01', 'loss') >= ROUNDS - 1, 'and settled them');
    assert.ok(!lines.some((l) => l.text.includes('demo1234')), 'no password in the log');
    await client.must({ cmd: 'screenshot', file: path.join(shots, 'shan_e2e_table.png') });
    await leaveToLobby(client);
    assert.equal(await coinsOf(client), serviceBalance(server, 'demo01'));
  } finally {
    await client.close();
    await server.stop();
  }
});

test('the banker plays three Shan rounds and the table shows the service balance', { timeout: 360000 }, async () => {
  const server = await startServer({ fast: true, seed: 7, extraArgs: ['--banker', 'demo01'] });
  const client = await startClient({ server, virtualClock: false });
  try {
    await signInAndSit(client, 'demo01');
    const lines = await playRounds(client, ROUNDS, { banker: true });
    assert.ok(lines.some((l) => l.text.startsWith('Create banker and banker pot coins : ')), 'the local seat took the bank');
    assert.ok(ledgerCount(server, 'demo01', 'bank') >= 1, 'the service took the pot from the banker');
    await client.must({ cmd: 'screenshot', file: path.join(shots, 'shan_e2e_banker.png') });
    // A banker with players at the table cannot leave (the exit notice shows and nothing is sent),
    // so the check is the local seat's coins against the service's balance between rounds.
    await client.must({ cmd: 'waitfor', path: TABLE + 'btnLeaveRoom', timeout: 60 });
    await client.must({ cmd: 'click', path: TABLE + 'btnLeaveRoom' });
    await client.must({ cmd: 'waitfor', path: TABLE + 'exitPanel', timeout: 5 });
    const seat = (await client.must({ cmd: 'node', path: TABLE + 'Seats/myPlayer/txtPlayerCoin' })).node.text;
    assert.equal(Number(seat.replace(/,/g, '')), serviceBalance(server, 'demo01'));
  } finally {
    await client.close();
    await server.stop();
  }
});
