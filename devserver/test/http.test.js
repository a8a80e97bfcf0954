// Every HTTP endpoint: its main path and a refusal.

import test from 'node:test';
import assert from 'node:assert/strict';
import { startServer } from './helpers.js';

test('start-up endpoints answer the version, the server mode and the notices', async (t) => {
  const s = await startServer(t, { args: ['--build-number', '7', '--maintenance', 'ပြုပြင်နေပါသည်'] });
  const v = await s.api('GET', '/velmo_get_apk_version');
  assert.equal(v.json.message.build_number, '7');
  const m = await s.api('GET', '/velmo_get_server_mode');
  assert.deepEqual([m.json.message.status, m.json.message.description], ['true', 'ပြုပြင်နေပါသည်']);
  for (const p of ['/velmo_get_noti', '/velmo_get_rolling_hall', '/velmo_get_rolling_game', '/velmo_get_popup_hall']) {
    const r = await s.api('GET', p);
    assert.ok(Array.isArray(r.json.message) && r.json.message.length > 0, p);
  }
  assert.equal((await s.api('GET', '/velmo_nothing')).status, 404);
});

test('account endpoints: register, change password, avatar', async (t) => {
  const s = await startServer(t);
  const reg = (over) => s.api('POST', '/velmo_do_register', { user_id: 'player9', avatar: '1', nickname: 'ကစားသူ', password: 'secret99', agent_id: 'demo01', phone: '', bank_name: 'velmo', bank_account_name: 'velmo user', bank_account_no: 'velmo', ...over });
  const cases = [
    [{ agent_id: 'ghost' }, 'false'],
    [{ user_id: 'ab' }, 'false'],
    [{ password: '123' }, 'false'],
    [{ nickname: 'abc' }, 'false'],
    [{}, 'true'],
    [{}, 'false'],
  ];
  for (const [over, status] of cases) assert.equal((await reg(over)).json.status, status, JSON.stringify(over));
  assert.equal((await reg({ user_id: 'player8' })).json.velmouser.balance, 10000, 'new accounts start with 10,000');
  const cp = (old_password) => s.api('POST', '/velmo_do_change_password', { user_id: 'player9', old_password, new_password: 'newpass1' });
  assert.equal((await cp('wrongold')).json.status, 'false');
  assert.equal((await cp('secret99')).json.status, 'true');
  const c = await s.connect();
  assert.equal((await c.login('player9', 'newpass1')).err, 0, 'the new password works');
  const av = await s.api('POST', '/velmo_edit_register', { user_id: 'player9', avatar: '6' });
  assert.equal(av.json.velmouser.avatar, 6);
  assert.equal((await s.api('POST', '/velmo_edit_register', { user_id: 'player9', avatar: '-1' })).json.status, 'false');
});

test('friends: lists, search, request, accept and presents', async (t) => {
  const s = await startServer(t);
  const friends = await s.api('GET', '/velmo_friends_list/demo01');
  assert.ok(friends.json.message.length >= 2);
  const requests = await s.api('GET', '/velmo_friend_request_list/demo01');
  assert.equal(requests.json.message[0].user1_id, 'demo03');
  const search = await s.api('GET', `/velmo_friend_search/demo01/${encodeURIComponent('demo0')}`);
  assert.ok(search.json.status === true && search.json.message.every((u) => u.user_id !== 'demo01'));
  assert.equal((await s.api('GET', `/velmo_friend_search/demo01/${encodeURIComponent('a/b')}`)).json.status, false, 'a slash stays one segment');

  const form = (p, body) => s.api('POST', p, body, { form: true });
  assert.equal((await form('/velmo_friend_request', { user_id: 'demo01', friend_id: 'ghost' })).json.status, false);
  assert.equal((await form('/velmo_friend_request', { user_id: 'demo01', friend_id: 'demo02' })).json.status, false, 'already friends');
  assert.equal((await form('/velmo_friend_request', { user_id: 'demo05', friend_id: 'demo01' })).json.status, true);
  assert.equal((await form('/velmo_friend_accept', { user_id: 'demo01', friend_request_id: 'nope', status: 'accept' })).json.status, false);
  const accept = await form('/velmo_friend_accept', { user_id: 'demo01', friend_request_id: requests.json.message[0]._id, status: 'accept' });
  assert.equal(accept.json.status, true);
  assert.ok((await s.api('GET', '/velmo_friends_list/demo01')).json.message.some((f) => [f.user1_id, f.user2_id].includes('demo03')));

  const c = await s.connect();
  await c.login('demo02', 'demo1234');
  const before = (await s.api('GET', '/velmo_present_list/demo01')).json.message.length;
  const presents = [
    [{ coin: '999999999' }, false],
    [{ coin: '12.5' }, false],
    [{ friend_id: 'demo05' }, false],
    [{}, true],
  ];
  for (const [over, status] of presents) assert.equal((await form('/velmo_friend_present', { user_id: 'demo01', friend_id: 'demo02', coin: '700', ...over })).json.status, status, JSON.stringify(over));
  const added = await c.waitFor('added_coins');
  assert.equal(added.coins, 50000 + 1000 + 700, 'the recipient is told his new balance');
  const history = (await s.api('GET', '/velmo_present_list/demo01')).json.message;
  assert.equal(history.length, before + 1);
  assert.deepEqual([history[0].recipient_id, history[0].coin], ['demo02', 700]);
});

test('mail: list and collect once', async (t) => {
  const s = await startServer(t);
  const list = (await s.api('GET', '/velmo_mail/demo04')).json.message;
  const pending = list.find((m) => m.status === 'pending');
  assert.ok(pending && list.some((m) => m.status !== 'pending'));
  const collect = () => s.api('POST', '/velmo_accept', { user_id: 'demo04', mail_id: pending._id }, { form: true });
  assert.equal((await collect()).json.status, true);
  assert.equal((await collect()).json.status, false, 'a collected mail pays once');
  const c = await s.connect();
  const login = await c.login('demo04', 'demo1234');
  assert.equal(login.ret.profile.coins, String(300000 - 2500 + pending.coin));
});

test('cashier: minimums, balance check and history', async (t) => {
  const s = await startServer(t);
  const tx = (type, amount) => s.api('POST', '/velmo_do_transaction', { user_id: 'demo01', type, amount });
  const cases = [
    ['deposit', '2999', false],
    ['deposit', '3000', true],
    ['withdraw', '9999', 'false'],
    ['withdraw', '9999999', 'false'],
    ['withdraw', '10000', 'true'],
  ];
  for (const [type, amount, status] of cases) assert.equal((await tx(type, amount)).json.status, status, `${type} ${amount}`);
  const last = await tx('deposit', '3000');
  assert.equal(last.json.balance, String(15000 - 1000 + 2500 + 3000 - 10000 + 3000));
  const hist = (await s.api('GET', '/velmo_get_transaction/demo01/withdraw')).json.message;
  assert.equal(hist[0].status, 'pending');
  assert.equal(hist[0].amount, 10000);
  assert.equal((await s.api('GET', '/velmo_get_transaction/demo01/loan')).json.status, false);
});

test('jackpot entries: play, refuse a second play, cancel', async (t) => {
  const s = await startServer(t);
  const get = async () => (await s.api('GET', '/velmo_get_user_jackpot/demo02')).json;
  assert.deepEqual((await get()).data, { jackpot: 0, same_suit: 0, card_one: 0, card_two: 0 });
  const play = (body) => s.api('POST', '/velmo_play_jackpot', { user_id: 'demo02', ...body });
  assert.equal((await play({ jackpot: 1, same_suit: 1, card_one: 12, card_two: 12 })).json.status, false, 'two different ranks');
  assert.equal((await play({ jackpot: 1, same_suit: 1, card_one: 12, card_two: 14 })).json.status, true);
  assert.equal((await play({ jackpot: 1, same_suit: 0, card_one: 10, card_two: 11 })).json.status, false, 'one entry at a time');
  assert.deepEqual((await get()).data, { jackpot: 1, same_suit: 1, card_one: 12, card_two: 14 });
  assert.equal((await play({ jackpot: 0, same_suit: 0, card_one: 0, card_two: 0 })).json.status, true);
  assert.equal((await get()).data.jackpot, 0);
});

test('private rooms: create, list, enter with the password', async (t) => {
  const s = await startServer(t);
  assert.equal((await s.room('POST', '/add_room', { game_type: 'shan_private', password: '12345' })).json.status, 400);
  assert.equal((await s.room('POST', '/add_room', { game_type: 'poker', password: '123456' })).json.status, 400);
  const made = (await s.room('POST', '/add_room', { game_type: 'shan5000_private', password: '123456' })).json;
  assert.equal(made.status, 200);
  assert.ok((await s.room('GET', '/api/private_rooms')).json.data.includes(made.room_id));
  const enter = (password, player_coin) => s.room('POST', '/enter_private_room', { room_id: made.room_id, password, player_coin });
  assert.equal((await enter('wrong1', 50000)).json.status, 401);
  assert.equal((await enter('123456', 1000)).json.status, 400, 'balance outside the stake band');
  const ok = (await enter('123456', 50000)).json;
  assert.deepEqual([ok.status, ok.message, ok.room_id], [200, 'shan5000_private', made.room_id]);

  const c = await s.connect();
  await c.login('demo02', 'demo1234');
  c.rpc('entergame', { args: ok.message, room_id: String(ok.room_id) });
  const seat = await c.notify('takeseat');
  assert.equal(seat.args.room_type, 'shan5000_private');
  const look = await c.notify('look');
  assert.equal(look.args.id, made.room_id);
});
