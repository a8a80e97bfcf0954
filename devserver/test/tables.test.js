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
import { cardId } from '../lib/cards.js';

function fixture(t, type, { bots = 4, seed = 7, human = null, scale = undefined } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-unit-'));
  const store = new Store(dir);
  t.after(() => {
    store.close();
    fs.rmSync(dir, { recursive: true, force: true });
  });
  const clock = new VirtualScheduler();
  if (scale !== undefined) clock.scale = scale; // as --fast sets on the real scheduler
  const sent = [];
  const rounds = [];
  const tier = TIERS[type];
  const Kind = tier.game === 'tiger_and_dragon' ? TigerDragonTable : BankerTable;
  const table = new Kind({
    id: 1, tier, store, scheduler: clock, rng: new Rng(seed), timing: TIMING, requireHuman: false,
    send: (uid, event, payload) => sent.push({ uid, event, payload, at: clock.now() }),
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

// ---- the round as the client reads it: its states in order, and time for the client's laps

// "7h" = seven of hearts; T J Q K A.
const RANKS = { A: 1, T: 10, J: 11, Q: 12, K: 13 };
const SUIT = { c: 'clubs', d: 'diamonds', h: 'hearts', s: 'spades' };
const card = (t) => cardId(RANKS[t[0]] ?? Number(t[0]), SUIT[t[1]]);

/** Stacks the deck of the round just started: `hands` two cards per seat in seat order, then
 * `next` in the order they are drawn (players' third cards in seat order, then the banker's). */
function stackDeck(table, hands, next = []) {
  const order = [...hands.map((h) => card(h.split(' ')[0])), ...hands.map((h) => card(h.split(' ')[1])), ...next.map(card)];
  const rest = table.deck.filter((id) => !order.includes(id));
  table.deck = [...rest, ...order.reverse()];
}

/** Seats a bot for each hand but the last, then "hero"; starts a round and stacks its deck. */
function stackedRound(t, hands, next, { heroBanks = false, scale = undefined } = {}) {
  const f = fixture(t, 'shan', { bots: hands.length - 1, human: 'hero', seed: 21, scale });
  if (heroBanks) f.table.forcedBanker = 'hero';
  f.table.gamer('hero').ready = true;
  f.table.maybeStart();
  assert.ok(f.clock.runUntil(() => f.table.inPhase('bet'), 60));
  assert.equal(f.table.bankerUid, heroBanks ? 'hero' : 'tbot0');
  stackDeck(f.table, hands, next);
  if (!heroBanks) assert.equal(f.table.bet('hero', '100,0'), null);
  f.pushed = (e) => f.sent.find((x) => x.uid === 'hero' && x.event === 'notify' && x.payload.e === e);
  f.runTo = (pred, what) => assert.ok(f.clock.runUntil(pred, 120, 0.01), what);
  return f;
}

test('banker tables: the states come as the client reads them, "push" after "deal" and "push_third_card" after "deal_third_card"', (t) => {
  const shapes = {
    shan: /^bet deal push (deal_third_card push_third_card banker_catch (banker_deal_third_card )?|)result$/,
    bugyi100: /^bet deal push result$/,
  };
  for (const [type, shape] of Object.entries(shapes)) {
    const { clock, table, sent, rounds } = fixture(t, type, { bots: 4, human: 'watcher', seed: 13 });
    table.gamer('watcher').ready = true;
    table.maybeStart();
    assert.ok(clock.runUntil(() => rounds.length >= 5, 3000), `${type}: five rounds`);
    const mine = sent.filter((s) => s.uid === 'watcher' && s.event === 'notify');
    let states = null;
    let played = 0;
    for (const { payload } of mine) {
      if (payload.e === 'gamestart') states = [];
      else if (payload.e === 'state_countdown' && states && states.at(-1) !== payload.args.state) states.push(payload.args.state);
      else if (payload.e === 'gameover' && states) {
        assert.match(states.join(' '), shape, `${type}: states of a round`);
        played += 1;
        states = null;
      }
    }
    assert.ok(played >= 5, `${type}: rounds checked (${played})`);
  }
});

test('shan: the commands a client resynchronised in a push phase sends are accepted', (t) => {
  const f = stackedRound(t, ['7c Kd', '6d Tc', '7h Qs', '2h Jc'], ['4s']);
  f.runTo(() => f.table.inPhase('push') && !!f.pushed('deal_cards'), 'the push after the look phase');
  assert.equal(f.table.lookRecord().state, 'push');
  assert.equal(f.table.seecard('hero'), null, '"seecard" in "push"');
  assert.ok(f.pushed('seecard'), 'the others are told');
  assert.equal(f.table.draw('hero', true), null, 'a draw choice that arrives in "push"');
  f.runTo(() => f.table.inPhase('push_third_card'), 'the push after the third-card phase');
  assert.equal(f.table.seethirdcard('hero'), null, '"seethirdcard" in "push_third_card"');
  assert.ok(f.pushed('seethirdcard'), 'the others are told');
});

// The client's third-card lap waits 0.5 s, then 0.5 s per seat and 1.0 s at a standing player who
// shows his check mark; a drawer's peek panel opens 0.25 s after the lap and closes on its
// countdown ("deal_third_card_countdown" 5 s), when "seethirdcard" is sent at the latest. Those are
// the client's real seconds: under --fast (scale 0.1) they are ten times as many service seconds.
test('shan: a drawer\'s "seethirdcard" is accepted when the client sends it at the end of its countdown', (t) => {
  const cases = [
    { name: 'four standing players', hands: ['7c Kd', '6d Tc', '7h Qs', '6s Kc', '7d Jh', '2h Jc'], lap: 0.5 + 0.5 + 4 * 1.0 + 0.5 },
    { name: 'a standing player and an auto hand', hands: ['7c Kd', '6d Tc', '8h Ks', '2h Jc'], lap: 0.5 + 0.5 + 1.0 + 0.5 + 0.5 },
    { name: 'four standing players, --fast', hands: ['7c Kd', '6d Tc', '7h Qs', '6s Kc', '7d Jh', '2h Jc'], lap: 0.5 + 0.5 + 4 * 1.0 + 0.5, scale: 0.1 },
  ];
  for (const c of cases) {
    const f = stackedRound(t, c.hands, ['4s'], { scale: c.scale });
    f.runTo(() => f.table.inPhase('deal'), `${c.name}: the look phase`);
    assert.equal(f.table.draw('hero', true), null);
    f.runTo(() => !!f.pushed('deal_third_card'), `${c.name}: the third cards`);
    const latest = f.pushed('deal_third_card').at + (c.lap + 0.25 + TIMING.dealThird) / (c.scale ?? 1);
    f.clock.advance(latest - f.clock.now());
    assert.equal(f.table.state, 'deal_third_card', `${c.name}: the phase still runs`);
    assert.equal(f.table.seethirdcard('hero'), null, `${c.name}: accepted`);
    assert.equal(f.pushed('seethirdcard').payload.args.cards.length, 3);
  }
});

// The banker's lap: every seat 0.5 s, and 1.0 s at a player who drew (his check mark was not
// shown in the players' lap); the banker's panel counts "banker_deal_third_card_countdown".
test('shan: the banker who drew looks at his third card with the command his value test gives', (t) => {
  const cases = [
    { name: 'two cards that failed the value test', hand: '2c Kh', command: 'seethirdcard' },
    { name: 'two cards that passed the value test', hand: '5c Kh', command: 'seebankerthirdcard' },
    { name: 'two cards that failed the value test, --fast', hand: '2c Kh', command: 'seethirdcard', scale: 0.1 },
  ];
  for (const c of cases) {
    // The four bots draw (3, 2, 4, 1) and hero banks.
    const f = stackedRound(t, ['3d Ts', '2d Tc', '4h Qs', 'As Kc', c.hand], ['Ad', '9d', '8s', '7s', '4s'], { heroBanks: true, scale: c.scale });
    f.runTo(() => f.table.inPhase('banker_catch'), `${c.name}: the banker's turn`);
    assert.equal(f.table.bankerChoice('hero', true), null);
    const pushed = f.pushed('push_banker_third_card');
    assert.equal(pushed.payload.args.cards.length, 3);
    const latest = pushed.at + (0.5 + (4 * 1.0 + 0.5) + 0.25 + TIMING.bankerThird) / (c.scale ?? 1);
    f.clock.advance(latest - f.clock.now());
    assert.equal(f.table.state, 'banker_deal_third_card', `${c.name}: the phase still runs`);
    assert.equal(f.table[c.command]('hero'), null, `${c.name}: "${c.command}" accepted`);
    const seen = f.pushed('seethirdcard');
    assert.equal(seen?.payload.args.uid, 'hero', `${c.name}: the others see the banker's cards`);
    assert.equal(seen.payload.args.cards.length, 3);
    assert.ok(f.pushed('result'), `${c.name}: the result follows at once`);
  }
});
