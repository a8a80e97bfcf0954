// A scripted client plays whole rounds at each table against the bots, over the real socket.

import test from 'node:test';
import assert from 'node:assert/strict';
import { startServer } from './helpers.js';

const ME = [{ user_id: 'player', password: 'player1', nickname: 'ကစားသမား', avatar: 1, balance: 15000 }];

async function sitDown(s, roomType) {
  const c = await s.connect();
  await c.login('player', 'player1');
  c.rpc('entergame', { args: roomType });
  const seat = await c.notify('takeseat');
  const look = await c.notify('look');
  assert.equal(seat.args.room_type, roomType);
  assert.ok(look.args.gamers2.some((g) => g.uid === 'player'));
  c.rpc('ready', { args: '' });
  return c;
}

const balanceOf = async (c) => {
  const since = c.events.length;
  c.rpc('refreshcoin');
  return (await c.waitFor('refreshcoin', () => true, { since })).coins;
};

test('shan: a player bets, draws when offered and is settled by the result', async (t) => {
  const s = await startServer(t, { accounts: ME });
  const c = await sitDown(s, 'shan');
  const start = await c.notify('gamestart', () => true, { timeout: 20000 });
  const mine = start.args.room.gamers2.find((g) => g.uid === 'player');
  assert.ok(mine.is_ingame);
  assert.notEqual(start.args.room.banker, 'player');
  await c.notify('state_countdown', (p) => p.args.state === 'bet');
  const before = await balanceOf(c);
  c.rpc('bet', { args: '500,0' });
  const bet = await c.notify('bet', (p) => p.args.uid === 'player');
  assert.deepEqual([bet.args.bet, bet.args.bet_done], [500, 0]);
  assert.equal(await balanceOf(c), before - 500, 'the stake left the balance');
  const since = c.events.length;
  c.rpc('bet', { args: '500,0' });
  assert.equal((await c.waitFor('rpc_ret', () => true, { since })).ret, 'already bet');

  const deal = await c.notify('deal_cards');
  const myCards = deal.args.info.find((i) => i.uid === 'player');
  assert.equal(myCards.cards.length, 2);
  if (!myCards.card_info.is_auto) {
    c.rpc('seecard');
    c.rpc('draw', { is_draw: true });
    const third = await c.notify('deal_third_card');
    const dealt = third.args.deals.find((d) => d.uid === 'player');
    assert.equal(dealt.cards.length, 3, 'the draw was honoured');
    c.rpc('seethirdcard');
  }
  const result = await c.notify('result', () => true, { timeout: 20000 });
  const caught = c.events.find((e) => e.event === 'notify' && e.payload.e === 'banker_catch' && e.payload.args.uid === 'player');
  const entry = result.args.result.find((r) => r.uid === 'player');
  assert.ok(entry || caught, 'the player is settled by a catch or by the result');
  await c.notify('gameover');
  const after = await balanceOf(c);
  if (entry) assert.equal(after, before + (entry.status === 'winner' ? entry.total_amount : -entry.total_amount), 'balance follows the settlement');
});

test('shan: --banker makes the player the banker, who stands with "bankertawpi"', async (t) => {
  const s = await startServer(t, { accounts: ME, args: ['--banker', 'player'] });
  const c = await sitDown(s, 'shan');
  const start = await c.notify('gamestart', () => true, { timeout: 20000 });
  assert.equal(start.args.room.banker, 'player');
  assert.equal(start.args.room.pot, 10000);
  const since = c.events.length;
  c.rpc('bet', { args: '500,0' });
  assert.equal((await c.waitFor('rpc_ret', () => true, { since })).err, 409, 'the banker does not bet');
  await c.notify('deal_cards');
  await Promise.race([c.notify('state_countdown', (p) => p.args.state === 'banker_catch', { timeout: 20000 }), c.notify('result', () => true, { timeout: 20000 })]);
  const early = c.events.some((e) => e.event === 'notify' && e.payload.e === 'result');
  if (!early) c.rpc('bankertawpi', { is_draw: false });
  const result = await c.notify('result');
  assert.ok(!c.events.some((e) => e.event === 'notify' && e.payload.e === 'push_banker_third_card'), 'standing deals no banker card');
  const look = (await (async () => {
    const n = c.events.length;
    c.rpc('look');
    return c.notify('look', () => true, { since: n });
  })()).args;
  const potMoves = result.args.result.reduce((sum, r) => sum + (r.status === 'winner' ? -r.total_amount : r.total_amount), 0);
  const catches = c.events.filter((e) => e.event === 'notify' && e.payload.e === 'banker_catch').length;
  if (catches === 0) assert.equal(look.pot, 10000 + potMoves, 'the pot moved by the settlements');
});

test('bugyi: five cards with their grouping, then a result', async (t) => {
  const s = await startServer(t, { accounts: ME });
  const c = await sitDown(s, 'bugyi100');
  await c.notify('state_countdown', (p) => p.args.state === 'bet', { timeout: 20000 });
  c.rpc('bet', { args: '100,0' });
  const deal = await c.notify('deal_cards');
  const dealtAt = Date.now();
  for (const i of deal.args.info) {
    assert.equal(i.cards.length, 5);
    assert.ok(i.card_info.bugyi_rank >= 0 && i.card_info.bugyi_rank <= 13);
    if (i.card_info.is_buu) assert.equal(i.card_info.selected_cards.length, 3);
  }
  const result = await c.notify('result', () => true, { timeout: 40000 });
  // Fast mode does not shorten the deal: the client's five laps (0.5 s, then 0.425 s a card) and
  // its selection panel 0.25 s later all come before the result, with time left to look.
  const clientDeal = 0.5 + deal.args.info.length * 5 * 0.425 + 0.25;
  assert.ok((Date.now() - dealtAt) / 1000 >= clientDeal + 2, `the deal phase lasted ${(Date.now() - dealtAt) / 1000} s`);
  assert.ok(result.args.result.some((r) => r.uid === 'player'));
  assert.ok(!c.events.some((e) => e.event === 'notify' && e.payload.e === 'deal_third_card'), 'no third card at BuGyi');
});

test('tiger and dragon: bets with the fixed stakes, two cards and the trail', async (t) => {
  const s = await startServer(t, { accounts: ME });
  const c = await sitDown(s, 'tiger_and_dragon');
  await c.notify('gamestart', () => true, { timeout: 20000 });
  await c.notify('state_countdown', (p) => p.args.state === 'bet');
  // A repeated bet is the sum of the last round's stakes on a side (tiger,1500); a figure that no
  // sum of stakes makes is refused.
  const bets = [['tiger,500', null], ['dragon,500', 400], ['tiger,333', 400], ['tiger,0', 400], ['tiger,1500', null],
    ['draw,100', null], ['samesuit,100', null]];
  for (const [args, err] of bets) {
    const since = c.events.length;
    c.rpc('tigerdragonbet', { args });
    if (err) assert.equal((await c.waitFor('rpc_ret', () => true, { since })).err, err, args);
    else assert.equal((await c.notify('tigerdragonbet', (p) => p.args.uid === 'player', { since })).args.bet, Number(args.split(',')[1]));
  }
  const result = (await c.notify('result', () => true, { timeout: 20000 })).args;
  const afterResult = c.events.length;
  for (const side of ['tiger', 'dragon']) assert.ok(result[side].id >= 1 && result[side].id <= 52);
  assert.equal(result.tiger_win + result.dragon_win + result.draw, 1);
  const me = result.result_list.find((r) => r.uid === 'player');
  assert.ok(me);
  const next = await c.notify('gamestart', () => true, { timeout: 20000, since: afterResult });
  const outcome = result.tiger_win ? 'tiger' : result.dragon_win ? 'dragon' : 'draw';
  assert.equal(next.args.history[0], outcome, 'the trail starts with the last result');
  assert.equal(await balanceOf(c), 15000 - 2200 + me.total_win);
});

test('a reconnecting player gets his room in "look"; others see newcomers in "enter"', async (t) => {
  const s = await startServer(t, { accounts: [...ME, { user_id: 'second', password: 'second1', nickname: 'ဒုတိယ', avatar: 0, balance: 15000 }] });
  const c = await sitDown(s, 'shan');
  const other = await s.connect();
  await other.login('second', 'second1');
  other.rpc('entergame', { args: 'shan' });
  const enter = await c.notify('enter', (p) => p.args.gamer.uid === 'second');
  assert.ok(Number.isInteger(enter.args.seat));
  c.close();
  const again = await s.connect();
  const login = await again.login('player', 'player1');
  assert.equal(login.ret.room.type, 'shan');
  await again.notify('relogin');
  const look = await again.notify('look');
  assert.ok(look.args.gamers2.some((g) => g.uid === 'player'));
});

test('--eio3 serves the same protocol over socket.io 2', async (t) => {
  const s = await startServer(t, { accounts: ME, args: ['--eio3'] });
  const url = new URL(s.urls.socket);
  const r = await s.http('GET', `${url.origin}/socket.io/?EIO=3&transport=polling`);
  assert.equal(r.status, 200);
  assert.match(r.text, /^\d+:0\{"sid"/, 'an Engine.IO 3 open packet');
});
