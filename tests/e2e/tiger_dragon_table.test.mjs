// The Tiger and Dragon table end to end: the real client under automation enters the local
// service's table from the lobby (fast mode), plays complete rounds against its bots with bets on
// all four sides and one repeat, checks the seat's figure against the service's balance, and
// leaves through the table menu; the lobby then shows the service's balance.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { startServer, startClient, repoRoot, signInAndSit as sitDown, fromService, serviceBalance as balanceOf } from './harness.mjs';

const shots = process.env.TG_SCREENSHOTS || path.join(repoRoot, 'build', 'e2e-screenshots');
mkdirSync(shots, { recursive: true });

const TABLE = 'MainGame/UiTigerAndDragon/CanvasTG/';
const ME = 'demo01';

const serviceBalance = (server) => balanceOf(server, ME);
/// How many stakes the service took from the player (one ledger row a bet).
const ledgerBets = (server) => fromService(server, "SELECT COUNT(*) AS n FROM ledger WHERE user_id = ? AND kind = 'bet'", ME).n;

const node = async (client, p) => (await client.send({ cmd: 'node', path: p })).node;
const isShown = async (client, p) => (await node(client, p))?.active === true;
const figure = (text) => Number(String(text).replace(/,/g, ''));
const count = (lines, text) => lines.filter((l) => l.text === text).length;
const sentBets = (lines) => lines.filter((l) => l.text.startsWith('Bet : ')).map((l) => JSON.parse(l.text.slice(6)).args);

const signInAndSit = (client) => sitDown(client, ME, { buttons: ['btnTigerDragon'], screen: 'MainGame/UiTigerAndDragon' });

// What the player does in each round he bets in: chip index, then the bet buttons in order
// ("repeat" is the repeat button). Round 1 backs tiger, then tries dragon (refused by the
// client), and takes draw and same suit; round 2 repeats; round 3 backs dragon.
const PLAN = [
  { chip: 1, presses: ['tiger', 'dragon', 'draw', 'samesuit'] },
  { chip: null, presses: ['repeat'] },
  { chip: 2, presses: ['dragon', 'tiger'] },
];
const BUTTON = { tiger: 'btnTigerBet', dragon: 'btnDragonBet', draw: 'btnDrawBet', samesuit: 'btnSameSuitBet' };

async function press(client, what) {
  const p = what === 'repeat' ? TABLE + 'btnBetRepeat' : TABLE + 'BetButtons/' + BUTTON[what];
  return client.send({ cmd: 'click', path: p });
}

/// Plays the plan's rounds, then one more round without betting so that the seat settles;
/// returns the log lines seen.
async function playRounds(client) {
  const lines = [];
  let planned = 0;
  let betRound = -1;
  let pictures = { bet: false, result: false };
  const deadline = Date.now() + 120000;
  while (Date.now() < deadline) {
    lines.push(...(await client.must({ cmd: 'log' })).lines);
    const started = count(lines, 'Start Round');
    const ended = lines.filter((l) => l.text.startsWith('Entered Result event')).length;
    if (planned === PLAN.length && ended >= started && started > betRound + 1) return lines;
    if (planned < PLAN.length && started > 0 && betRound !== started && (await isShown(client, TABLE + 'BetButtons/btnTigerBet'))) {
      const step = PLAN[planned];
      if (step.chip !== null) await client.must({ cmd: 'click', path: TABLE + `ChipButtons/OnSelectBetChip_${step.chip}` });
      if (step.presses[0] === 'repeat' && !(await isShown(client, TABLE + 'btnBetRepeat'))) throw new Error('no repeat button in the round after a bet');
      for (const what of step.presses) await press(client, what);
      betRound = started;
      planned += 1;
    }
    if (!pictures.bet && planned === 1 && figure((await node(client, TABLE + 'Seats/myPlayer/tmpBetCoin'))?.text ?? 0) > 0) {
      await client.send({ cmd: 'wait', seconds: 0.6 });  // the chips land
      await client.must({ cmd: 'screenshot', file: path.join(shots, 'tiger_dragon_e2e_bet.png') });
      pictures.bet = true;
    }
    if (!pictures.result && ended > 0 && (await isShown(client, TABLE + 'resultDimmer'))) {
      await client.send({ cmd: 'wait', seconds: 1 });  // the cards turn and the banners pop in
      await client.must({ cmd: 'screenshot', file: path.join(shots, 'tiger_dragon_e2e_result.png') });
      pictures.result = true;
    }
    await client.send({ cmd: 'wait', seconds: 0.05 });
  }
  writeFileSync(path.join(shots, 'tiger_dragon_e2e.log'), lines.map((l) => `${l.level} ${l.text}`).join('\n'));
  throw new Error(`the rounds did not finish:\n${lines.slice(-40).map((l) => l.text).join('\n')}`);
}

test('a player plays Tiger and Dragon rounds on all four sides, repeats, and leaves with the service balance', { timeout: 300000 }, async () => {
  const server = await startServer({ fast: true, seed: 11 });
  const client = await startClient({ server, virtualClock: false });
  try {
    await signInAndSit(client);
    const lines = await playRounds(client);
    writeFileSync(path.join(shots, 'tiger_dragon_e2e.log'), lines.map((l) => `${l.level} ${l.text}`).join('\n'));

    // Tiger 500, dragon refused, draw 500, same suit 500; the repeat sends tiger 500; then dragon
    // 1000 and tiger refused.
    assert.deepEqual(sentBets(lines), ['tiger,500', 'draw,500', 'samesuit,500', 'tiger,500', 'dragon,1000']);
    assert.equal(ledgerBets(server), 5, 'the service took every bet the client sent');
    assert.ok(count(lines, 'Start Round') >= 4);
    assert.ok(!lines.some((l) => l.text.includes('demo1234')), 'no password in the log');

    // Between rounds, with the counters done, the seat shows what the service holds.
    await client.must({ cmd: 'wait', seconds: 1.2 });
    const seat = await node(client, TABLE + 'Seats/myPlayer/tmpPlayerCoin');
    assert.equal(figure(seat.text), serviceBalance(server));
    await client.must({ cmd: 'screenshot', file: path.join(shots, 'tiger_dragon_e2e_trail.png') });

    await client.must({ cmd: 'click', path: TABLE + 'btnGameMenu' });
    await client.must({ cmd: 'waitfor', path: TABLE + 'gameMenuPanel/window', timeout: 5 });
    await client.must({ cmd: 'click', path: TABLE + 'gameMenuPanel/window/btnLeaveRoom' });
    await client.must({ cmd: 'waitfor', name: 'UiLobby', timeout: 60 });
    await client.must({ cmd: 'wait', seconds: 3 });  // the lobby asks for the balance and counts its label
    const coins = figure((await client.must({ cmd: 'node', name: 'tmpPlayerCoin' })).node.text);
    assert.equal(coins, serviceBalance(server));
  } finally {
    await client.close();
    await server.stop();
  }
});
