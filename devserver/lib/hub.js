// The socket side: sign-in, the "rpc" envelope check, command dispatch to the lobby and the
// tables, the coin and jackpot pushes and the slot machine's reports. Works the same over
// socket.io 4 and 2 (the --eio3 mode), so it keeps its own session map instead of socket.data.

import crypto from 'node:crypto';
import { appendFileSync } from 'node:fs';
import { ENTER_ERR } from './lobby.js';
import { highestSpinWinOf } from './slot_bounds.js';

const WRONG_LOGIN = 'အိုင်ဒီ (သို့) လျှို့ဝှက်နံပါတ် မှားယွင်းနေပါသည်။';
const NOT_SIGNED_IN = 'ကျေးဇူးပြု၍ အကောင့်ပြန်ဝင်ပါ။';
const NO_MONEY = 'လက်ကျန်ငွေ မလုံလောက်ပါ။';
const SLOT_WIN_CAP = 5000; // times the bet
// Agrees with the pay table: a free spin may win whatever a spin at the highest bet can.
const FREE_SPIN_WIN_CAP = highestSpinWinOf() ?? 1000000;
const KEPT_REPORT_IDS = 500; // per player: a report sent again after a lost connection counts once
const WHEEL_WIN_CAP = 1000000;

const TABLE_COMMANDS = {
  leave: (t, uid) => t.leave(uid),
  preleave: (t, uid) => t.preleave(uid),
  preleave_cancel: (t, uid) => t.preleaveCancel(uid),
  look: (t, uid) => (t.look(uid), null),
  ready: (t, uid) => t.ready(uid),
  sendallemoji: (t, uid, req) => t.emoji(uid, req.emoji),
  bet: (t, uid, req) => (t.bet && t.game ? t.bet(uid, req.args) : stateErr()),
  tigerdragonbet: (t, uid, req) => (!t.game ? t.bet(uid, req.args) : stateErr()),
  seecard: (t, uid) => (t.seecard ? t.seecard(uid) : stateErr()),
  seethirdcard: (t, uid) => (t.seethirdcard ? t.seethirdcard(uid) : stateErr()),
  seebankerthirdcard: (t, uid) => (t.seebankerthirdcard ? t.seebankerthirdcard(uid) : stateErr()),
  draw: (t, uid, req) => (t.draw ? t.draw(uid, asBool(req.is_draw)) : stateErr()),
  bankerdraw: (t, uid, req) => (t.bankerChoice ? t.bankerChoice(uid, asBool(req.is_draw)) : stateErr()),
  bankertawpi: (t, uid) => (t.bankerChoice ? t.bankerChoice(uid, false) : stateErr()),
  bankerswalmaal: (t, uid) => (t.bankerChoice ? t.bankerChoice(uid, true) : stateErr()),
  bankercatch: (t, uid, req) => (t.bankercatch ? t.bankercatch(uid, req.args) : stateErr()),
};
const stateErr = () => ({ err: 409, msg: 'not allow this state' });
const asBool = (v) => v === true || v === 'true' || v === 'True' || v === 1;

function asObject(payload) {
  if (typeof payload === 'string') {
    try {
      return JSON.parse(payload);
    } catch {
      return null;
    }
  }
  return payload && typeof payload === 'object' ? payload : null;
}

export class Hub {
  constructor({ store, lobby, jackpot, options, log, now }) {
    Object.assign(this, { store, lobby, jackpot, options, log, now });
    this.sessions = new Map(); // uid -> socket
    this.state = new WeakMap(); // socket -> { uid, pin }
    this.sockets = new Set();
    this.reportIds = new Map(); // uid -> Set of "report_id"s already applied, oldest first
  }

  /** Sends an event to a signed-in player, if connected. */
  send(uid, event, payload) {
    const s = this.sessions.get(uid);
    if (s) s.emit(event, payload);
  }

  broadcast(event, payload) {
    for (const s of this.sessions.values()) s.emit(event, payload);
  }

  pushCoins(uid) {
    this.send(uid, 'added_coins', { coins: this.store.balance(uid) });
  }

  attach(socket) {
    this.sockets.add(socket);
    this.state.set(socket, { uid: null, pin: null });
    socket.on('rpc', (payload) => this.onRpc(socket, payload));
    socket.on(this.options.slotEvent, (payload) => this.onSlotReport(socket, payload, 'end'));
    socket.on(this.options.wheelEvent, (payload) => this.onSlotReport(socket, payload, 'wheel'));
    socket.on('disconnect', () => this.onDisconnect(socket));
  }

  reply(socket, seq, err, ret) {
    socket.emit('rpc_ret', { seq: Number.isFinite(Number(seq)) ? Number(seq) : 0, err, ret });
  }

  onRpc(socket, payload) {
    const req = asObject(payload);
    if (!req || typeof req.f !== 'string') return this.reply(socket, 0, 400, 'bad request');
    try {
      if (req.f === 'login') return this.login(socket, req);
      return this.command(socket, req);
    } catch (e) {
      this.log(`rpc ${req.f} failed: ${e.stack || e}`);
      return this.reply(socket, req.seq, 500, 'server error');
    }
  }

  login(socket, req) {
    const args = req.args && typeof req.args === 'object' ? req.args : {};
    const uid = String(args.uid || '').toLowerCase();
    const account = this.store.checkPassword(uid, String(args.passwd ?? ''));
    if (!account) {
      this.log(`login refused for "${uid}"`);
      return this.reply(socket, req.seq, 1, WRONG_LOGIN);
    }
    const older = this.sessions.get(uid);
    if (older && older !== socket) {
      older.emit('notify', { uid, e: 'bye', args: {} });
      this.state.set(older, { uid: null, pin: null });
    }
    const previous = this.state.get(socket);
    if (previous.uid && previous.uid !== uid && this.sessions.get(previous.uid) === socket) this.sessions.delete(previous.uid);
    const pin = crypto.randomInt(100000, 2 ** 31 - 1);
    this.state.set(socket, { uid, pin });
    this.sessions.set(uid, socket);
    const table = this.lobby.tableOf(uid);
    const room = table ? table.lookRecord() : null;
    this.log(`login ${uid}`);
    // Tests that check the client never logs a pin read the pins handed out here (never the log).
    if (this.options.pinsFile) appendFileSync(this.options.pinsFile, `${uid} ${pin}\n`);
    this.reply(socket, req.seq, 0, {
      token: { uid, pin },
      profile: { uid, name: account.nickname, avatar: String(account.avatar), coins: String(account.balance) },
      cmds: { fastsignup: false, signup: true, login: true, games: true, logout: true },
      room,
    });
    if (table && table.reconnected(uid)) {
      table.notify(uid, 'relogin', table.lookRecord());
      table.look(uid);
    }
  }

  /** The envelope's uid and pin must be this connection's; returns the uid or null. */
  authorised(socket, req) {
    const st = this.state.get(socket);
    if (!st || !st.uid) return null;
    if (String(req.uid || '').toLowerCase() !== st.uid) return null;
    if (Number(req.pin) !== st.pin) return null;
    return st.uid;
  }

  command(socket, req) {
    const known = req.f === 'entergame' || req.f === 'jackpotcoin' || req.f === 'refreshcoin' || Object.hasOwn(TABLE_COMMANDS, req.f);
    if (!known) return this.reply(socket, req.seq, 404, `unknown command ${req.f}`);
    const uid = this.authorised(socket, req);
    if (!uid) return this.reply(socket, req.seq, 401, NOT_SIGNED_IN);
    let e = null;
    if (req.f === 'entergame') {
      e = this.lobby.enter(uid, req.args, req.room_id);
    } else if (req.f === 'jackpotcoin') {
      socket.emit('jackpotcoin', this.jackpotcoin());
    } else if (req.f === 'refreshcoin') {
      socket.emit('refreshcoin', { coins: this.store.balance(uid) });
    } else {
      const table = this.lobby.tableOf(uid);
      if (!table) {
        if (req.f === 'leave' || req.f === 'preleave') return null; // nothing to leave
        e = { err: 409, msg: 'no in game' };
      } else {
        e = TABLE_COMMANDS[req.f](table, uid, req);
      }
    }
    if (e) this.reply(socket, req.seq, e.err ?? ENTER_ERR, e.msg);
    return null;
  }

  jackpotcoin() {
    const s = this.store;
    return {
      jackpot: this.jackpot.value(),
      same_suit_price: this.jackpot.prices().same,
      different_suit_price: this.jackpot.prices().different,
      shan_status: s.getInt('shan_status', 1),
      slot_status: s.getInt('slot_status', 1),
      tiger_dragon_status: s.getInt('tiger_dragon_status', 1),
      bugyi_status: s.getInt('bugyi_status', 1),
    };
  }

  onSlotReport(socket, payload, type) {
    const event = type === 'end' ? 'slot_event_response' : 'fortunewheel_event_response';
    const st = this.state.get(socket);
    const r = asObject(payload) || {};
    // "report_id" (optional) names the report: it is echoed, and a report already applied (sent
    // again after a lost connection) is answered with the balance and not applied twice.
    const reportId = typeof r.report_id === 'string' && r.report_id.length <= 64 ? r.report_id : '';
    const answer = (status, message, coins, winAmount) =>
      socket.emit(event, JSON.stringify({ status, message: { message, coins, winAmount, uid: st.uid || '', ...(reportId ? { report_id: reportId } : {}) } }));
    if (!st.uid || String(r.uid || '').toLowerCase() !== st.uid) return answer(401, NOT_SIGNED_IN, 0, 0);
    const uid = st.uid;
    const balance = this.store.balance(uid);
    const seen = this.reportIds.get(uid) || new Set();
    if (reportId && seen.has(reportId)) return answer(200, 'duplicate', balance, 0);
    const wantId = type === 'end' ? this.options.slotId : this.options.wheelId;
    const ints = ['win_amount', 'bet_amount', 'jackpot_win', 'free_spin'].map((k) => r[k] ?? 0);
    if (String(r.slot_id) !== String(wantId) || r.type !== type || !ints.every((v) => Number.isInteger(v) && v >= 0)) {
      return answer(400, 'bad report', balance, 0);
    }
    const [win, bet, jackpotWin] = ints;
    if (type === 'end') {
      if (bet > balance) return answer(400, NO_MONEY, balance, 0);
      const cap = bet > 0 ? bet * SLOT_WIN_CAP + jackpotWin : FREE_SPIN_WIN_CAP;
      if (win > cap || jackpotWin > win) return answer(400, 'bad report', balance, 0);
    } else {
      if (bet !== 0 || win > WHEEL_WIN_CAP) return answer(400, 'bad report', balance, 0);
      const acc = this.store.account(uid);
      const now = Math.floor(this.now());
      if (acc.wheel_at && now - acc.wheel_at < this.options.wheelPeriod) return answer(429, 'ယနေ့ လှည့်ပြီးပါပြီ။', balance, 0);
      this.store.db.prepare('UPDATE accounts SET wheel_at = ? WHERE user_id = ?').run(now, uid);
    }
    const coins = this.store.tx(() => this.store.move(uid, win - bet, type === 'end' ? 'slot' : 'wheel'));
    if (reportId) {
      seen.add(reportId);
      if (seen.size > KEPT_REPORT_IDS) seen.delete(seen.values().next().value);
      this.reportIds.set(uid, seen);
    }
    answer(200, 'success', coins, win - bet);
  }

  onDisconnect(socket) {
    this.sockets.delete(socket);
    const st = this.state.get(socket);
    if (!st || !st.uid) return;
    if (this.sessions.get(st.uid) === socket) {
      this.sessions.delete(st.uid);
      const table = this.lobby.tableOf(st.uid);
      if (table) table.disconnected(st.uid);
    }
  }
}
