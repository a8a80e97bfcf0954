// The JSON HTTPS API (base path /api/app/v1) and the room service. Paths, request bodies and
// replies are the client's; refusals carry Burmese messages for the player.

import { NOTICE_LISTS, newId, nowIso } from './db.js';
import { PRIVATE_TYPES, tierOf, inBand } from './tiers.js';

export const API_BASE = '/api/app/v1';
const MAX_BODY = 1 << 20;
const USER_ID_RE = /^[a-z0-9_]{4,12}$/;
const MAX_AVATAR = 99;

const M = {
  noUser: 'အကောင့် မရှိပါ။',
  userExists: 'ဤအိုင်ဒီ ရှိပြီးသား ဖြစ်ပါသည်။',
  badUserId: 'အိုင်တီကို ၄ လုံးမှ ၁၂ လုံးကြား (a-z, 0-9) ဖြည့်ပေးပါ',
  badNick: 'Nick Name ကို ၄ လုံးမှ 12 လုံးအတွင်း ဖြည့်ပေးပါ ',
  badPassword: 'လျှို့ဝှက်နံပါတ်ကို ၆ လုံးမှ ၁၂ လုံးကြား ဖြည့်ပေးပါ ',
  noAgent: 'မိတ်ဆက်ပေးသူ id မရှိပါ။',
  registered: 'Register အောင်မြင်ပါသည်...',
  wrongOld: 'လျှို့ဝှက်နံပါတ် အဟောင်း မှားယွင်းနေပါသည်။',
  passwordChanged: 'လျှို့ဝှက်နံပါတ် ပြောင်းပြီးပါပြီ။',
  badAvatar: 'ပုံ မှားယွင်းနေပါသည်။',
  avatarChanged: 'ပုံ ပြောင်းပြီးပါပြီ။',
  unknownFriend: 'သူငယ်ချင်း id မရှိပါ။',
  self: 'ကိုယ့်ကိုယ်ကို သူငယ်ချင်း ထည့်၍ မရပါ။',
  alreadyFriends: 'သူငယ်ချင်း ဖြစ်ပြီးသား ဖြစ်ပါသည်။',
  alreadyRequested: 'သူငယ်ချင်း တောင်းဆိုပြီးသား ဖြစ်ပါသည်။',
  requestSent: 'သူငယ်ချင်း တောင်းဆိုပြီးပါပြီ။',
  noRequest: 'တောင်းဆိုချက် မရှိပါ။',
  accepted: 'သူငယ်ချင်း ဖြစ်သွားပါပြီ။',
  cancelled: 'ပယ်ဖျက်ပြီးပါပြီ။',
  notFound: 'ရှာမတွေ့ပါ။',
  notFriend: 'သူငယ်ချင်း မဟုတ်ပါ။',
  badAmount: 'ငွေပမာဏ မှားယွင်းနေပါသည်။',
  noMoney: 'လက်ကျန်ငွေ မလုံလောက်ပါ။',
  presentSent: 'လက်ဆောင် ပို့ပြီးပါပြီ။',
  noMail: 'စာ မရှိပါ။',
  mailCollected: 'ငွေ လက်ခံရရှိပါပြီ။',
  depositMin: 'အနည်းဆုံး ငွေ ၃,၀၀၀ ကျပ်ဖြည့်ပေးပါရန်',
  withdrawMin: 'အနည်းဆုံး ငွေ ၁၀,၀၀၀ ကျပ်ထုတ်ပေးပါရန်',
  deposited: 'ငွေသွင်းခြင်း အောင်မြင်ပါသည်။',
  withdrawFiled: 'ငွေထုတ်ရန် တောင်းဆိုပြီးပါပြီ။',
  badType: 'အမျိုးအစား မှားယွင်းနေပါသည်။',
  atTable: 'ကစားဝိုင်းတွင် ရှိနေစဉ် မလုပ်ဆောင်နိုင်ပါ။',
  roomCreated: 'အခန်း ဖွင့်ပြီးပါပြီ။',
  noRoom: 'အခန်း မရှိပါ။',
  wrongRoomPassword: 'လျှို့ဝှက်နံပါတ် မှားယွင်းနေပါသည်။',
  shortRoomPassword: 'လျှို့ဝှက်နံပါတ် ၆ လုံးမှ ၁၂ လုံးကြား ဖြည့်ပေးပါ။',
};

class HttpError extends Error {
  constructor(status, body) {
    super(`http ${status}`);
    this.status = status;
    this.body = body;
  }
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (c) => {
      size += c.length;
      if (size > MAX_BODY) {
        reject(new HttpError(413, { status: 'false', message: 'too large' }));
        req.destroy();
      } else chunks.push(c);
    });
    req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
    req.on('error', reject);
  });
}

/** JSON or URL-encoded form, whichever the request carries. */
function parseBody(text, contentType = '') {
  if (!text) return {};
  if (contentType.includes('application/x-www-form-urlencoded')) return Object.fromEntries(new URLSearchParams(text));
  try {
    const v = JSON.parse(text);
    return v && typeof v === 'object' ? v : {};
  } catch {
    if (contentType.includes('json')) throw new HttpError(400, { status: 'false', message: 'bad json' });
    return Object.fromEntries(new URLSearchParams(text));
  }
}

const str = (v) => (v === undefined || v === null ? '' : String(v));
const uidOf = (v) => str(v).trim().toLowerCase();
const bool = (ok, message, extra = {}) => ({ status: ok, message, ...extra });

function velmoUser(a) {
  return {
    user_id: a.user_id,
    nickname: a.nickname,
    password: '',
    agent_id: a.agent_id,
    phone: a.phone,
    bank_name: 'velmo',
    bank_account_name: 'velmo user',
    bank_account_no: 'velmo',
    balance: a.balance,
    avatar: a.avatar,
    email: '',
    updated_at: a.updated_at,
    created_at: a.created_at,
    _id: a.user_id,
  };
}

/** Builds the request handler of the API server. */
export function apiHandler(ctx) {
  const { store, hub, lobby, jackpot, options, log } = ctx;
  const routes = [];
  const get = (pattern, fn) => routes.push({ method: 'GET', pattern, fn });
  const post = (pattern, fn) => routes.push({ method: 'POST', pattern, fn });
  const requireAccount = (uid) => {
    const a = store.account(uid);
    if (!a || a.is_bot) throw new HttpError(200, bool(false, M.noUser));
    return a;
  };

  // Start-up checks and notices.
  get(/^\/velmo_get_apk_version$/, () => {
    const build = options.buildNumber ?? store.getInt('build_number', 1);
    return { message: { _id: '1', file_url: store.getSetting('file_url', ''), version: store.getSetting('version', '1.0.0'), build_number: String(build) } };
  });
  get(/^\/velmo_get_server_mode$/, () => {
    const text = options.maintenance ?? store.getSetting('maintenance', null);
    return { message: { _id: '1', status: text ? 'true' : 'false', description: text || '' } };
  });
  const noticePaths = { velmo_get_noti: 'noti', velmo_get_rolling_hall: 'rolling_hall', velmo_get_rolling_game: 'rolling_game', velmo_get_popup_hall: 'popup_hall' };
  for (const [p, list] of Object.entries(noticePaths)) get(new RegExp(`^/${p}$`), () => ({ message: store.notices(list) }));

  // Registration and account.
  post(/^\/velmo_do_register$/, (b) => {
    const uid = uidOf(b.user_id);
    const refuse = (message) => ({ status: 'false', message, velmouser: null });
    const nick = str(b.nickname);
    const password = str(b.password);
    if (!USER_ID_RE.test(uid)) return refuse(M.badUserId);
    if (nick.length < 4 || nick.length > 12) return refuse(M.badNick);
    if (password.length < 6 || password.length > 12) return refuse(M.badPassword);
    const agent = store.account(uidOf(b.agent_id));
    if (!agent || agent.is_bot) return refuse(M.noAgent);
    if (store.account(uid)) return refuse(M.userExists);
    const avatar = Number.parseInt(b.avatar, 10);
    const a = store.tx(() =>
      store.createAccount({ user_id: uid, password, nickname: nick, avatar: Number.isInteger(avatar) && avatar >= 0 && avatar <= MAX_AVATAR ? avatar : 0, agent_id: agent.user_id, phone: str(b.phone) }),
    );
    log(`registered ${uid}`);
    return { status: 'true', message: M.registered, velmouser: velmoUser(a) };
  });
  post(/^\/velmo_do_change_password$/, (b) => {
    const uid = uidOf(b.user_id);
    const a = store.account(uid);
    if (!a || a.is_bot) return { status: 'false', message: M.noUser };
    if (!store.checkPassword(uid, str(b.old_password))) return { status: 'false', message: M.wrongOld };
    const np = str(b.new_password);
    if (np.length < 6 || np.length > 12) return { status: 'false', message: M.badPassword };
    store.setPassword(uid, np);
    return { status: 'true', message: M.passwordChanged };
  });
  post(/^\/velmo_edit_register$/, (b) => {
    const a = requireAccount(uidOf(b.user_id));
    const avatar = Number(str(b.avatar));
    if (!Number.isInteger(avatar) || avatar < 0 || avatar > MAX_AVATAR) return { status: 'false', message: M.badAvatar, velmouser: velmoUser(a) };
    store.setAvatar(a.user_id, avatar);
    return { status: 'true', message: M.avatarChanged, velmouser: velmoUser(store.account(a.user_id)) };
  });

  // Friends.
  const friendRecord = (id, u1, u2, status) => {
    const a1 = store.account(u1);
    const a2 = store.account(u2);
    return { _id: id, user1_id: u1, user2_id: u2, user1_nickname: a1?.nickname ?? '', user2_nickname: a2?.nickname ?? '', user1_avatar: a1?.avatar ?? 0, user2_avatar: a2?.avatar ?? 0, status };
  };
  const areFriends = (x, y) => !!store.db.prepare('SELECT 1 FROM friendships WHERE (user1_id = ? AND user2_id = ?) OR (user1_id = ? AND user2_id = ?)').get(x, y, y, x);
  get(/^\/velmo_friends_list\/([^/]+)$/, (_, [uid]) => {
    requireAccount(uid);
    const rows = store.db.prepare('SELECT * FROM friendships WHERE user1_id = ? OR user2_id = ? ORDER BY created_at').all(uid, uid);
    return { status: 'true', message: rows.map((r) => friendRecord(r.id, r.user1_id, r.user2_id, 'accepted')) };
  });
  get(/^\/velmo_friend_request_list\/([^/]+)$/, (_, [uid]) => {
    requireAccount(uid);
    const rows = store.db.prepare("SELECT * FROM friend_requests WHERE to_id = ? AND status = 'pending' ORDER BY created_at").all(uid);
    return { status: 'true', message: rows.map((r) => friendRecord(r.id, r.from_id, r.to_id, r.status)) };
  });
  get(/^\/velmo_present_list\/([^/]+)$/, (_, [uid]) => {
    requireAccount(uid);
    const rows = store.db.prepare('SELECT * FROM presents WHERE sender_id = ? ORDER BY created_at DESC').all(uid);
    return {
      status: true,
      message: rows.map((r) => {
        const to = store.account(r.recipient_id);
        return { _id: r.id, recipient_id: r.recipient_id, recipient_id_nickname: to?.nickname ?? '', sender_id: r.sender_id, coin: r.coin, created_at: r.created_at, avatar: to?.avatar ?? 0 };
      }),
    };
  });
  get(/^\/velmo_friend_search\/([^/]+)\/([^/]+)$/, (_, [uid, text]) => {
    requireAccount(uid);
    const needle = text.trim().toLowerCase();
    if (!needle) return bool(false, M.notFound);
    const like = `%${needle.replace(/[\\%_]/g, (c) => '\\' + c)}%`;
    const rows = store.db
      .prepare("SELECT user_id, nickname, avatar FROM accounts WHERE is_bot = 0 AND user_id != ? AND (user_id LIKE ? ESCAPE '\\' OR lower(nickname) LIKE ? ESCAPE '\\') ORDER BY user_id LIMIT 20")
      .all(uid, like, like);
    if (!rows.length) return bool(false, M.notFound);
    return bool(true, rows);
  });
  post(/^\/velmo_friend_request$/, (b) => {
    const me = requireAccount(uidOf(b.user_id));
    const fid = uidOf(b.friend_id);
    const friend = store.account(fid);
    if (!friend || friend.is_bot) return bool(false, M.unknownFriend);
    if (fid === me.user_id) return bool(false, M.self);
    if (areFriends(me.user_id, fid)) return bool(false, M.alreadyFriends);
    if (store.db.prepare("SELECT 1 FROM friend_requests WHERE status = 'pending' AND ((from_id = ? AND to_id = ?) OR (from_id = ? AND to_id = ?))").get(me.user_id, fid, fid, me.user_id)) {
      return bool(false, M.alreadyRequested);
    }
    store.db.prepare("INSERT INTO friend_requests (id, from_id, to_id, status, created_at) VALUES (?, ?, ?, 'pending', ?)").run(newId(), me.user_id, fid, nowIso());
    return bool(true, M.requestSent);
  });
  post(/^\/velmo_friend_accept$/, (b) => {
    const me = requireAccount(uidOf(b.user_id));
    const r = store.db.prepare("SELECT * FROM friend_requests WHERE id = ? AND to_id = ? AND status = 'pending'").get(str(b.friend_request_id), me.user_id);
    if (!r) return bool(false, M.noRequest);
    const accept = str(b.status) === 'accept';
    store.tx(() => {
      store.db.prepare('UPDATE friend_requests SET status = ? WHERE id = ?').run(accept ? 'accepted' : 'cancelled', r.id);
      if (accept && !areFriends(r.from_id, r.to_id)) store.db.prepare('INSERT INTO friendships (id, user1_id, user2_id, created_at) VALUES (?, ?, ?, ?)').run(newId(), r.from_id, r.to_id, nowIso());
    });
    return accept ? bool(true, M.accepted) : bool(false, M.cancelled);
  });
  post(/^\/velmo_friend_present$/, (b) => {
    const me = requireAccount(uidOf(b.user_id));
    const fid = uidOf(b.friend_id);
    const friend = store.account(fid);
    if (!friend || friend.is_bot) return bool(false, M.unknownFriend);
    if (!areFriends(me.user_id, fid)) return bool(false, M.notFriend);
    const text = str(b.coin).trim();
    if (!/^\d+$/.test(text) || Number(text) <= 0) return bool(false, M.badAmount);
    const coin = Number(text);
    if (coin > me.balance) return bool(false, M.noMoney);
    store.tx(() => {
      store.move(me.user_id, -coin, 'present_sent', fid);
      store.move(fid, coin, 'present_received', me.user_id);
      store.db.prepare('INSERT INTO presents (id, sender_id, recipient_id, coin, created_at) VALUES (?, ?, ?, ?, ?)').run(newId(), me.user_id, fid, coin, nowIso());
    });
    hub.pushCoins(me.user_id);
    hub.pushCoins(fid);
    return bool(true, M.presentSent);
  });

  // Mail.
  get(/^\/velmo_mail\/([^/]+)$/, (_, [uid]) => {
    requireAccount(uid);
    const rows = store.db.prepare('SELECT * FROM mails WHERE user_id = ? ORDER BY created_at DESC').all(uid);
    return { status: true, message: rows.map((r) => ({ _id: r.id, sender_id: r.sender_id, sender_id_nickname: r.sender_nickname, coin: r.coin, status: r.status, sender_type: r.sender_type, created_at: r.created_at })) };
  });
  post(/^\/velmo_accept$/, (b) => {
    const me = requireAccount(uidOf(b.user_id));
    const mail = store.db.prepare("SELECT * FROM mails WHERE id = ? AND user_id = ? AND status = 'pending'").get(str(b.mail_id), me.user_id);
    if (!mail) return bool(false, M.noMail);
    store.tx(() => {
      store.db.prepare("UPDATE mails SET status = 'collected' WHERE id = ?").run(mail.id);
      store.move(me.user_id, mail.coin, 'mail', mail.id);
    });
    hub.pushCoins(me.user_id);
    return bool(true, M.mailCollected);
  });

  // Cashier.
  get(/^\/velmo_get_transaction\/([^/]+)\/([^/]+)$/, (_, [uid, type]) => {
    requireAccount(uid);
    if (!['deposit', 'withdraw'].includes(type)) return bool(false, M.badType);
    const rows = store.db.prepare('SELECT * FROM cash_requests WHERE user_id = ? AND type = ? ORDER BY created_at DESC').all(uid, type);
    return { status: true, message: rows.map((r) => ({ _id: r.id, user_id: r.user_id, type: r.type, amount: r.amount, status: r.status, created_at: r.created_at })) };
  });
  post(/^\/velmo_do_transaction$/, (b) => {
    const uid = uidOf(b.user_id);
    const type = str(b.type);
    // The deposit panel reads "status" as a boolean, the withdraw panel as the text "true".
    const answer = (ok, message, a) => ({
      status: type === 'deposit' ? ok : String(ok),
      message,
      deposit: type === 'deposit' ? str(b.amount) : '',
      withdraw: type === 'withdraw' ? str(b.amount) : '',
      balance: String(a ? store.balance(a.user_id) : 0),
    });
    const a = store.account(uid);
    if (!a || a.is_bot) return answer(false, M.noUser, null);
    if (!['deposit', 'withdraw'].includes(type)) return answer(false, M.badType, a);
    const text = str(b.amount).replace(/,/g, '').trim();
    if (!/^\d+$/.test(text)) return answer(false, M.badAmount, a);
    const amount = Number(text);
    if (type === 'deposit') {
      if (amount < 3000) return answer(false, M.depositMin, a);
      store.tx(() => {
        store.db.prepare("INSERT INTO cash_requests (id, user_id, type, amount, status, created_at) VALUES (?, ?, 'deposit', ?, 'success', ?)").run(newId(), uid, amount, nowIso());
        store.move(uid, amount, 'deposit');
      });
      hub.pushCoins(uid);
      return answer(true, M.deposited, a);
    }
    if (amount < 10000) return answer(false, M.withdrawMin, a);
    if (lobby.tableOf(uid)) return answer(false, M.atTable, a);
    if (amount > a.balance) return answer(false, M.noMoney, a);
    // The coins are held at once; paying them out is the operator's part, so it stays pending.
    store.tx(() => {
      store.db.prepare("INSERT INTO cash_requests (id, user_id, type, amount, status, created_at) VALUES (?, ?, 'withdraw', ?, 'pending', ?)").run(newId(), uid, amount, nowIso());
      store.move(uid, -amount, 'withdraw');
    });
    hub.pushCoins(uid);
    return answer(true, M.withdrawFiled, a);
  });

  // Jackpot game.
  get(/^\/velmo_get_user_jackpot\/([^/]+)$/, (_, [uid]) => {
    const a = store.account(uid);
    if (!a || a.is_bot) return { status: false, data: { jackpot: 0, same_suit: 0, card_one: 0, card_two: 0 }, message: M.noUser };
    const e = jackpot.entry(uid);
    return { status: true, data: e ? { jackpot: 1, same_suit: e.same_suit, card_one: e.card_one, card_two: e.card_two } : { jackpot: 0, same_suit: 0, card_one: 0, card_two: 0 }, message: '' };
  });
  post(/^\/velmo_play_jackpot$/, (b) => {
    const uid = uidOf(b.user_id);
    const r = jackpot.play(uid, b);
    if (r.ok) hub.pushCoins(uid);
    return { status: r.ok, message: r.message };
  });

  return async (req, res) => {
    const url = new URL(req.url, 'https://localhost');
    if (!url.pathname.startsWith(API_BASE + '/')) return sendJson(res, 404, { status: 'false', message: 'not found' });
    const rest = url.pathname.slice(API_BASE.length);
    return dispatch(routes, rest, req, res, log);
  };
}

/** The room service's handler: private rooms. */
export function roomHandler(ctx) {
  const { store, privateRooms, log } = ctx;
  const routes = [];
  routes.push({
    method: 'GET',
    pattern: /^\/api\/private_rooms$/,
    fn: () => ({ status: 200, message: '', data: privateRooms.list() }),
  });
  routes.push({
    method: 'POST',
    pattern: /^\/add_room$/,
    fn: (b) => {
      const type = str(b.game_type);
      const password = str(b.password);
      if (!PRIVATE_TYPES.includes(type)) return { status: 400, message: M.badType, room_id: 0 };
      if (password.length < 6 || password.length > 12) return { status: 400, message: M.shortRoomPassword, room_id: 0 };
      const roomId = privateRooms.create(type, password);
      log(`private room ${roomId} (${type})`);
      return { status: 200, message: M.roomCreated, room_id: roomId };
    },
  });
  routes.push({
    method: 'POST',
    pattern: /^\/enter_private_room$/,
    fn: (b) => {
      const roomId = Number(b.room_id);
      const room = Number.isInteger(roomId) ? privateRooms.get(roomId) : null;
      if (!room) return { status: 404, message: M.noRoom, room_id: 0 };
      if (!privateRooms.checkPassword(room, str(b.password))) return { status: 401, message: M.wrongRoomPassword, room_id: roomId };
      const tier = tierOf(room.game_type);
      const coin = Number(b.player_coin);
      if (!Number.isFinite(coin) || !inBand(tier, coin)) return { status: 400, message: tier.band.message, room_id: roomId };
      return { status: 200, message: room.game_type, room_id: roomId };
    },
  });
  void store;
  return async (req, res) => {
    const url = new URL(req.url, 'https://localhost');
    return dispatch(routes, url.pathname, req, res, log);
  };
}

async function dispatch(routes, pathname, req, res, log) {
  try {
    const candidates = routes.filter((r) => r.pattern.test(pathname));
    if (!candidates.length) return sendJson(res, 404, { status: 'false', message: 'not found' });
    const route = candidates.find((r) => r.method === req.method);
    if (!route) return sendJson(res, 405, { status: 'false', message: 'method not allowed' });
    const params = pathname.match(route.pattern).slice(1).map((p) => decodeURIComponent(p));
    const body = req.method === 'POST' ? parseBody(await readBody(req), req.headers['content-type'] || '') : {};
    const lowered = params.map((p, i) => (i === 0 ? p.toLowerCase() : p));
    return sendJson(res, 200, await route.fn(body, lowered));
  } catch (e) {
    if (e instanceof HttpError) return sendJson(res, e.status, e.body);
    if (e instanceof URIError) return sendJson(res, 400, { status: 'false', message: 'bad path' });
    log(`http ${req.method} ${pathname} failed: ${e.stack || e}`);
    return sendJson(res, 500, { status: 'false', message: 'server error' });
  }
}

function sendJson(res, status, body) {
  if (res.headersSent) return;
  const text = JSON.stringify(body);
  res.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8', 'Content-Length': Buffer.byteLength(text) });
  res.end(text);
}

export { NOTICE_LISTS };
