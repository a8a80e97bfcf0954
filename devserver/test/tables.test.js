// Whole rounds of every table played by bots alone on a virtual clock: the phases come in
// order, every round's settlements add up (balances plus pot), and the ledger agrees.

import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Store } from '../lib/db.js';
import { VirtualScheduler } from '../lib/clock.js';
import { Rng } from '../lib/rng.js';
import { TIMING } from '../lib/app.js';
import { TIERS } from '../lib/tiers.js';
import { BankerTable } from '../lib/tables/banker_table.js';
import { TigerDragonTable } from '../lib/tables/tiger_dragon.js';

function fixture(t, type, { bots = 4, seed = 7, human = null } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-unit-'));
  const store = new Store(dir);
  t.after(() => {
    store.close();
    fs.rmSync(dir, { recursive: true, force: true });
  });
  const clock = new VirtualScheduler();
  const sent = [];
  const rounds = [];
  const tier = TIERS[type];
  const Kind = tier.game === 'tiger_and_dragon' ? TigerDragonTable : BankerTable;
  const table = new Kind({
    id: 1, tier, store, scheduler: clock, rng: new Rng(seed), timing: TIMING, requireHuman: false,
    send: (uid, event, payload) => sent.push({ uid, event, payload }),
    onRound: (r) => rounds.push(r),
  });
  const balance = Math.max(tier.bank * 2, tier.band.min + 1000);
  for (let i = 0; i < bots; i++) {
    const acc = store.createAccount({ user_id: `tbot${i}`, password: 'x'.repeat(8), nickname: `bot ${i}`, balance, is_bot: 1 });
    table.sit(acc, { isBot: true });
  }
  if (human) {
    const acc = store.createAccount({ user_id: human, password: 'secret1', nickname: 'human', balance });
    table.sit(acc);
  }
  return { store, clock, table, sent, rounds };
}

const ledgerSum = (store, matchId) => store.db.prepare('SELECT COALESCE(SUM(amount), 0) AS s FROM ledger WHERE ref = ?').get(matchId).s;

for (const type of ['shan', 'shan10000', 'bugyi100', 'bugyi5000', 'tiger_and_dragon']) {
  test(`${type}: rounds of bots alone settle to zero and match the ledger`, (t) => {
    const { store, clock, table, rounds } = fixture(t, type, { seed: type.length * 31 });
    table.maybeStart();
    assert.ok(clock.runUntil(() => rounds.length >= 6, 3000), `six rounds within the time (got ${rounds.length})`);
    let settled = 0;
    for (const r of rounds) {
      const moved = ledgerSum(store, r.matchId);
      if (type === 'tiger_and_dragon') {
        // The house takes the other side: what moved is exactly what was paid back less the stakes.
        const net = r.settlements.reduce((s, x) => s + x.back - x.staked, 0);
        assert.equal(moved, net, `round ${r.matchId}: ledger matches the payouts`);
      } else {
        assert.equal(moved + (r.potAfter - r.potBefore), 0, `round ${r.matchId}: balances and pot add up`);
      }
      settled += r.settlements.length;
    }
    assert.ok(settled > 0, 'some bets were settled');
    const negative = store.db.prepare('SELECT COUNT(*) AS n FROM accounts WHERE balance < 0').get().n;
    assert.equal(negative, 0);
  });
}

test('shan: a round passes through the phases in order', (t) => {
  const { clock, table, sent, rounds } = fixture(t, 'shan', { bots: 3, human: 'watcher', seed: 3 });
  table.gamer('watcher').ready = true;
  table.maybeStart();
  clock.runUntil(() => rounds.length >= 1, 600);
  const events = sent.filter((s) => s.uid === 'watcher' && s.event === 'notify').map((s) => s.payload.e);
  const order = ['gamestart', 'deal_cards', 'result', 'gameover'];
  let at = -1;
  for (const e of order) {
    const i = events.indexOf(e, at + 1);
    assert.ok(i > at, `${e} follows the previous phase (${events.join(' ')})`);
    at = i;
  }
  const states = sent.filter((s) => s.payload.e === 'state_countdown').map((s) => s.payload.args.state);
  for (const s of ['bet', 'deal', 'result']) assert.ok(states.includes(s), `a "${s}" countdown`);
  const secs = sent.filter((s) => s.payload.e === 'state_countdown' && s.payload.args.state === 'bet').map((s) => s.payload.args.sec);
  assert.equal(secs[0], TIMING.bet, 'the bet countdown starts at its full length');
});

test('bugyi: a round deals five cards, counts down the look and settles, with no third card or catch', (t) => {
  const { clock, table, sent, rounds } = fixture(t, 'bugyi5000', { bots: 3, human: 'watcher', seed: 5 });
  table.gamer('watcher').ready = true;
  table.maybeStart();
  clock.runUntil(() => rounds.length >= 1, 600);
  const mine = sent.filter((s) => s.uid === 'watcher' && s.event === 'notify').map((s) => s.payload);
  const events = mine.map((p) => p.e);
  let at = -1;
  for (const e of ['gamestart', 'deal_cards', 'result', 'gameover']) {
    const i = events.indexOf(e, at + 1);
    assert.ok(i > at, `${e} follows the previous phase (${events.join(' ')})`);
    at = i;
  }
  for (const e of ['deal_third_card', 'banker_catch', 'push_banker_third_card']) assert.ok(!events.includes(e), `no "${e}"`);
  const deal = mine.find((p) => p.e === 'deal_cards');
  for (const i of deal.args.info) assert.equal(i.cards.length, 5, i.uid);
  // The look countdown covers the five laps of every player at 0.5 s a card, then the look itself.
  const looks = mine.filter((p) => p.e === 'state_countdown' && p.args.state === 'deal').map((p) => p.args.sec);
  assert.equal(looks[0], Math.ceil(0.5 + deal.args.info.length * 5 * TIMING.dealPerCard) + TIMING.deal);
  assert.equal(looks.at(-1), 1, 'down to one second');
  assert.equal(table.tier.ante, 5000);
});

test('shan: commands out of phase or from the wrong seat change nothing', (t) => {
  const { store, clock, table } = fixture(t, 'shan', { bots: 2, human: 'alice', seed: 11 });
  const before = store.balance('alice');
  table.gamer('alice').ready = true;
  const cases = [
    ['bet before the round', () => table.bet('alice', '500,0'), 'no in game'],
    ['draw before the deal', () => table.draw('alice', true), 'no in game'],
    ['catch by a non-banker', () => table.bankercatch('alice', 'tbot0'), 'unauthorized state'],
  ];
  for (const [name, fn, msg] of cases) assert.equal(fn()?.msg, msg, name);
  table.maybeStart();
  clock.runUntil(() => table.inPhase('bet'), 60);
  const badBets = [['abc', 400], ['5,0', 400], [`${store.balance('alice') + 1},0`, 400]];
  for (const [args, err] of badBets) assert.equal(table.bet('alice', args)?.err, err, `bet "${args}" is refused`);
  assert.equal(table.bankercatch('alice', 'tbot0')?.msg, table.bankerUid === 'alice' ? 'not allow this state' : 'unauthorized state');
  assert.equal(store.balance('alice'), before, 'refused commands moved no coins');
  if (table.bankerUid !== 'alice') {
    assert.equal(table.bet('alice', '100,0'), null);
    assert.equal(table.bet('alice', '100,0')?.msg, 'already bet');
    assert.equal(store.balance('alice'), before - 100, 'the accepted bet left the balance');
  }
});

test('shan: the player named by --banker takes the bank', (t) => {
  const dir = fixture(t, 'shan', { bots: 2, human: 'boss', seed: 5 });
  dir.table.forcedBanker = 'boss';
  dir.table.gamer('boss').ready = true;
  dir.table.maybeStart();
  dir.clock.runUntil(() => dir.table.inPhase('bet'), 60);
  assert.equal(dir.table.bankerUid, 'boss');
  assert.equal(dir.table.pot, TIERS.shan.bank);
});

test('closing a table mid-round gives back stakes and the pot', (t) => {
  const { store, clock, table } = fixture(t, 'shan', { bots: 4, seed: 9 });
  const total = store.totalCoins();
  table.maybeStart();
  clock.runUntil(() => table.inPhase('bet') && table.players().some((g) => g.isBet), 60);
  assert.ok(store.totalCoins() < total, 'bank and stakes are held by the table');
  table.close();
  assert.equal(store.totalCoins(), total);
});
