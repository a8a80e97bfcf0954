// The service's storage: one SQLite file in the data folder. Balances live here and nowhere
// else; every change goes through `move()` inside a transaction and leaves a ledger row, so a
// round's settlement, a present or a cashier request either happens whole or not at all.

import Database from 'better-sqlite3';
import crypto from 'node:crypto';
import path from 'node:path';
import { seedDatabase } from './seed.js';

const SCHEMA = `
CREATE TABLE IF NOT EXISTS accounts (
  user_id TEXT PRIMARY KEY,
  password_hash TEXT NOT NULL,
  salt TEXT NOT NULL,
  nickname TEXT NOT NULL,
  avatar INTEGER NOT NULL DEFAULT 0,
  balance INTEGER NOT NULL DEFAULT 0 CHECK (balance >= 0),
  agent_id TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  is_bot INTEGER NOT NULL DEFAULT 0,
  wheel_at INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS ledger (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL,
  amount INTEGER NOT NULL,
  kind TEXT NOT NULL,
  ref TEXT NOT NULL DEFAULT '',
  balance_after INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS friend_requests (
  id TEXT PRIMARY KEY,
  from_id TEXT NOT NULL,
  to_id TEXT NOT NULL,
  status TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS friendships (
  id TEXT PRIMARY KEY,
  user1_id TEXT NOT NULL,
  user2_id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  UNIQUE (user1_id, user2_id)
);
CREATE TABLE IF NOT EXISTS presents (
  id TEXT PRIMARY KEY,
  sender_id TEXT NOT NULL,
  recipient_id TEXT NOT NULL,
  coin INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS mails (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL,
  sender_id TEXT NOT NULL,
  sender_nickname TEXT NOT NULL,
  sender_type TEXT NOT NULL,
  coin INTEGER NOT NULL,
  status TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS cash_requests (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL,
  type TEXT NOT NULL,
  amount INTEGER NOT NULL,
  status TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS jackpot_entries (
  user_id TEXT PRIMARY KEY,
  same_suit INTEGER NOT NULL,
  card_one INTEGER NOT NULL,
  card_two INTEGER NOT NULL,
  price INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS private_rooms (
  room_id INTEGER PRIMARY KEY,
  game_type TEXT NOT NULL,
  owner_id TEXT NOT NULL DEFAULT '',
  password_hash TEXT NOT NULL,
  salt TEXT NOT NULL,
  created_at TEXT NOT NULL,
  last_used_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS notices (
  list TEXT NOT NULL,
  position INTEGER NOT NULL,
  text TEXT NOT NULL,
  PRIMARY KEY (list, position)
);
CREATE TABLE IF NOT EXISTS settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
`;

export const NOTICE_LISTS = ['noti', 'rolling_hall', 'rolling_game', 'popup_hall'];

export function hashSecret(secret, salt = crypto.randomBytes(16).toString('hex')) {
  const hash = crypto.scryptSync(String(secret), salt, 32).toString('hex');
  return { hash, salt };
}

export function checkSecret(secret, hash, salt) {
  const got = crypto.scryptSync(String(secret), salt, 32);
  const want = Buffer.from(hash, 'hex');
  return got.length === want.length && crypto.timingSafeEqual(got, want);
}

export const nowIso = () => new Date().toISOString();
export const newId = () => crypto.randomBytes(12).toString('hex');

export class Store {
  constructor(dataDir, { startingBalance = 10000 } = {}) {
    this.file = path.join(dataDir, 'devserver.sqlite');
    this.db = new Database(this.file);
    this.db.pragma('journal_mode = WAL');
    this.db.pragma('foreign_keys = ON');
    this.db.exec(SCHEMA);
    this.startingBalance = startingBalance;
    this.listeners_ = new Set();
    if (!this.getSetting('seeded')) {
      this.db.transaction(() => {
        seedDatabase(this);
        this.setSetting('seeded', nowIso());
      })();
    }
  }

  close() {
    this.db.close();
  }

  /** Called with (userId, balance) after every committed balance change. */
  onBalance(fn) {
    this.listeners_.add(fn);
    return () => this.listeners_.delete(fn);
  }

  tx(fn) {
    const changed = new Map();
    this.pendingBalances_ = changed;
    try {
      return this.db.transaction(fn)();
    } catch (e) {
      changed.clear();
      throw e;
    } finally {
      this.pendingBalances_ = null;
      for (const [uid, bal] of changed) for (const l of this.listeners_) l(uid, bal);
    }
  }

  getSetting(key, fallback = null) {
    const row = this.db.prepare('SELECT value FROM settings WHERE key = ?').get(key);
    return row ? row.value : fallback;
  }

  setSetting(key, value) {
    this.db.prepare('INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value').run(key, String(value));
  }

  getInt(key, fallback = 0) {
    const v = Number.parseInt(this.getSetting(key, ''), 10);
    return Number.isFinite(v) ? v : fallback;
  }

  // Accounts

  account(userId) {
    return this.db.prepare('SELECT * FROM accounts WHERE user_id = ?').get(String(userId || '').toLowerCase()) || null;
  }

  createAccount({ user_id, password, nickname, avatar = 0, balance, agent_id = '', phone = '', is_bot = 0 }) {
    const uid = String(user_id).toLowerCase();
    const { hash, salt } = hashSecret(password);
    const now = nowIso();
    this.db
      .prepare(`INSERT INTO accounts (user_id, password_hash, salt, nickname, avatar, balance, agent_id, phone, is_bot, created_at, updated_at)
                VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)`)
      .run(uid, hash, salt, nickname, avatar | 0, agent_id, phone, is_bot ? 1 : 0, now, now);
    const start = balance ?? this.startingBalance;
    if (start > 0) this.move(uid, start, 'opening');
    return this.account(uid);
  }

  /** Creates the account or resets its password, profile and balance (for --accounts). */
  upsertAccount(a) {
    return this.tx(() => {
      const existing = this.account(a.user_id);
      if (!existing) return this.createAccount(a);
      const { hash, salt } = hashSecret(a.password);
      this.db
        .prepare('UPDATE accounts SET password_hash = ?, salt = ?, nickname = ?, avatar = ?, updated_at = ? WHERE user_id = ?')
        .run(hash, salt, a.nickname ?? existing.nickname, a.avatar ?? existing.avatar, nowIso(), existing.user_id);
      if (a.balance !== undefined) this.move(existing.user_id, a.balance - existing.balance, 'reset');
      return this.account(existing.user_id);
    });
  }

  checkPassword(userId, password) {
    const a = this.account(userId);
    return a && !a.is_bot && checkSecret(password, a.password_hash, a.salt) ? a : null;
  }

  setPassword(userId, password) {
    const { hash, salt } = hashSecret(password);
    this.db.prepare('UPDATE accounts SET password_hash = ?, salt = ?, updated_at = ? WHERE user_id = ?').run(hash, salt, nowIso(), userId);
  }

  setAvatar(userId, avatar) {
    this.db.prepare('UPDATE accounts SET avatar = ?, updated_at = ? WHERE user_id = ?').run(avatar, nowIso(), userId);
  }

  balance(userId) {
    const a = this.account(userId);
    return a ? a.balance : 0;
  }

  /**
   * Adds `amount` (negative to take) to a balance; throws when it would go below zero.
   * Must run inside tx() when it is part of a larger change.
   */
  move(userId, amount, kind, ref = '') {
    amount = Math.trunc(amount);
    const a = this.account(userId);
    if (!a) throw new Error(`no account ${userId}`);
    const after = a.balance + amount;
    if (after < 0) throw new Error(`balance of ${userId} would go below zero`);
    if (amount !== 0) {
      this.db.prepare('UPDATE accounts SET balance = ?, updated_at = ? WHERE user_id = ?').run(after, nowIso(), a.user_id);
      this.db
        .prepare('INSERT INTO ledger (user_id, amount, kind, ref, balance_after, created_at) VALUES (?, ?, ?, ?, ?, ?)')
        .run(a.user_id, amount, kind, ref, after, nowIso());
      if (this.pendingBalances_) this.pendingBalances_.set(a.user_id, after);
      else for (const l of this.listeners_) l(a.user_id, after);
    }
    return after;
  }

  /** Applies a list of [userId, amount] in one transaction. */
  moveMany(moves, kind, ref = '') {
    return this.tx(() => {
      for (const [uid, amount] of moves) this.move(uid, amount, kind, ref);
    });
  }

  ledgerFor(userId, limit = 50) {
    return this.db.prepare('SELECT * FROM ledger WHERE user_id = ? ORDER BY id DESC LIMIT ?').all(userId, limit);
  }

  totalCoins() {
    return this.db.prepare('SELECT COALESCE(SUM(balance), 0) AS s FROM accounts').get().s;
  }

  // Notices

  notices(list) {
    return this.db.prepare('SELECT text FROM notices WHERE list = ? ORDER BY position').all(list).map((r) => r.text);
  }

  setNotices(list, texts) {
    this.db.prepare('DELETE FROM notices WHERE list = ?').run(list);
    const ins = this.db.prepare('INSERT INTO notices (list, position, text) VALUES (?, ?, ?)');
    texts.forEach((t, i) => ins.run(list, i, t));
  }
}
