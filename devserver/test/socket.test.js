// Sign-in, the envelope check, coin and jackpot pushes, and the slot reports.

import { highestSpinWinOf } from '../lib/slot_bounds.js';
import test from 'node:test';
import assert from 'node:assert/strict';
import { startServer, settle } from './helpers.js';

const ACCOUNTS = [
  { user_id: 'alice', password: 'alice123', nickname: 'အလိစ်', avatar: 2, balance: 15000 },
  { user_id: 'bob', password: 'bob12345', nickname: 'ဘော့ဘ်', avatar: 4, balance: 50000 },
];

test('login answers with token and profile, and refuses wrong credentials', async (t) => {
  const s = await startServer(t, { accounts: ACCOUNTS });
  const c = await s.connect();
  const cases = [
    ['ALICE', 'alice123', 0],
    ['alice', 'wrong', 1],
    ['nobody', 'alice123', 1],
    ['alice', '', 1],
  ];
  for (const [uid, pw, err] of cases) {
    const r = await c.login(uid, pw);
    assert.equal(r.err, err, `${uid}/${pw}`);
    if (err === 0) {
      assert.equal(r.ret.token.uid, 'alice');
      assert.ok(Number.isInteger(r.ret.token.pin));
      assert.deepEqual(r.ret.profile, { uid: 'alice', name: 'အလိစ်', avatar: '2', coins: '15000' });
      assert.ok('cmds' in r.ret && 'room' in r.ret);
    } else {
      assert.equal(typeof r.ret, 'string');
      assert.match(r.ret, /[\u1000-\u109f]/, 'a Burmese message');
    }
  }
  assert.doesNotMatch(s.stderr, /alice123/, 'the password never reaches the log');
});

test('a second login of the same account says "bye" to the first connection', async (t) => {
  const s = await startServer(t, { accounts: ACCOUNTS });
  const first = await s.connect();
  const second = await s.connect();
  await first.login('alice', 'alice123');
  const oldPin = first.pin;
  await second.login('alice', 'alice123');
  const bye = await first.notify('bye');
  assert.equal(bye.uid, 'alice');
  assert.notEqual(second.pin, oldPin, 'each login has its own pin');
  const since = first.events.length;
  first.rpc('refreshcoin');
  const refused = await first.waitFor('rpc_ret', () => true, { since });
  assert.equal(refused.err, 401, 'the old connection is signed out');
  second.rpc('refreshcoin');
  assert.equal((await second.waitFor('refreshcoin')).coins, 15000);
});

test('jackpotcoin and refreshcoin answer with their pushes', async (t) => {
  const s = await startServer(t, { accounts: ACCOUNTS });
  const c = await s.connect();
  await c.login('bob', 'bob12345');
  c.rpc('jackpotcoin');
  const j = await c.waitFor('jackpotcoin');
  for (const k of ['jackpot', 'same_suit_price', 'different_suit_price', 'shan_status', 'slot_status', 'tiger_dragon_status', 'bugyi_status']) assert.ok(Number.isInteger(j[k]), k);
  assert.equal(j.shan_status, 1);
  c.rpc('refreshcoin');
  assert.deepEqual(await c.waitFor('refreshcoin'), { coins: 50000 });
});

test('bad envelopes and unknown commands get an error and change nothing', async (t) => {
  const s = await startServer(t, { accounts: ACCOUNTS });
  const c = await s.connect();
  const stranger = await s.connect();
  await c.login('alice', 'alice123');
  const cases = [
    ['wrong pin', c, { uid: 'alice', pin: 1, f: 'entergame', args: 'shan' }, 401],
    ['wrong uid', c, { uid: 'bob', pin: null, f: 'entergame', args: 'shan' }, 401],
    ['not signed in', stranger, { uid: 'alice', pin: null, f: 'entergame', args: 'shan' }, 401],
    ['unknown command', c, { uid: 'alice', pin: null, f: 'steal', args: '0' }, 404],
    ['out of place bet', c, { uid: 'alice', pin: null, f: 'bet', args: '500,0' }, 409],
    ['unknown room type', c, { uid: 'alice', pin: null, f: 'entergame', args: 'poker' }, 444],
    ['balance outside the band', c, { uid: 'alice', pin: null, f: 'entergame', args: 'shan100000' }, 444],
  ];
  for (const [name, client, env, err] of cases) {
    const since = client.events.length;
    client.emit('rpc', { room_id: '', emoji: '', recipient_id: '', ...env, pin: env.pin ?? c.pin });
    const r = await client.waitFor('rpc_ret', () => true, { since });
    assert.equal(r.err, err, name);
  }
  await settle(100);
  assert.ok(!c.events.some((e) => e.event === 'notify' && e.payload.e === 'takeseat'), 'nobody was seated');
  c.rpc('refreshcoin');
  assert.equal((await c.waitFor('refreshcoin')).coins, 15000);
});

test('slot reports move the balance and answer with the server balance', async (t) => {
  const s = await startServer(t, { accounts: ACCOUNTS });
  const c = await s.connect();
  await c.login('alice', 'alice123');
  const report = (over) => ({ uid: 'alice', slot_id: '1', player_coin: 0, win_amount: 0, bet_amount: 0, auto_spin: false, jackpot_win: 0, free_spin: 0, type: 'end', ...over });
  const cases = [
    ['a losing spin', 'slot_event', report({ bet_amount: 50 }), 200, 14950],
    ['a winning spin', 'slot_event', report({ bet_amount: 50, win_amount: 550 }), 200, 15450],
    ['a wrong slot id', 'slot_event', report({ slot_id: '9', bet_amount: 50 }), 400, 15450],
    ['a bet above the balance', 'slot_event', report({ bet_amount: 99999 }), 400, 15450],
    ['an impossible win', 'slot_event', report({ bet_amount: 1, win_amount: 9999999 }), 400, 15450],
    ['another player', 'slot_event', report({ uid: 'bob', bet_amount: 50 }), 401, 0],
    ['the daily wheel', 'fortunewheel_event', report({ type: 'wheel', win_amount: 1000 }), 200, 16450],
    ['the wheel twice', 'fortunewheel_event', report({ type: 'wheel', win_amount: 1000 }), 429, 16450],
    ['a free-spin win the pay table allows', 'slot_event', report({ win_amount: 2000000, report_id: 'a-1' }), 200, 2016450],
    ['that report sent again (after a lost link)', 'slot_event', report({ win_amount: 2000000, report_id: 'a-1' }), 200, 2016450],
    ['a free-spin win above the pay table', 'slot_event', report({ win_amount: highestSpinWinOf() + 1 }), 400, 2016450],
  ];
  for (const [name, event, payload, status, coins] of cases) {
    const since = c.events.length;
    c.emit(event, payload);
    const reply = JSON.parse(await c.waitFor(event === 'slot_event' ? 'slot_event_response' : 'fortunewheel_event_response', () => true, { since }));
    assert.equal(reply.status, status, name);
    assert.equal(reply.message.coins, coins, `${name}: coins`);
    assert.equal(reply.message.report_id, payload.report_id, `${name}: the report's id comes back`);
  }
  c.rpc('refreshcoin');
  assert.equal((await c.waitFor('refreshcoin')).coins, 2016450);
});
