// Seating: finds or opens a table for a room type, fills it with bots, and keeps the map
// from player to table. A table left without real players closes and gives back its pot.

import { BankerTable } from './tables/banker_table.js';
import { TigerDragonTable } from './tables/tiger_dragon.js';
import { tierOf, inBand } from './tiers.js';
import { BotPool } from './bots.js';

export const ENTER_ERR = 444; // the lobby shows these briefly

export class Lobby {
  constructor({ store, scheduler, rng, send, timing, bankerId, log, privateRooms }) {
    Object.assign(this, { store, scheduler, rng, send, timing, bankerId, log, privateRooms });
    this.tables = new Map();
    this.byUid = new Map();
    this.nextId = 1;
    this.bots = new BotPool(store, rng.fork('bots'));
    this.onRound = null;
  }

  tableOf(uid) {
    return this.byUid.get(uid) || null;
  }

  gameStatus(tier) {
    const key = { shan: 'shan_status', bugyi: 'bugyi_status', tiger_and_dragon: 'tiger_dragon_status' }[tier.game];
    return this.store.getInt(key, 1);
  }

  /** "entergame": returns null when seated, else { err, msg }. */
  enter(uid, roomType, roomId) {
    const account = this.store.account(uid);
    if (!account) return { err: 401, msg: 'unauthorized state' };
    const current = this.tableOf(uid);
    if (current) {
      // Already seated (a repeated request or a reconnect): show that table again.
      this.seatNotices(current, current.gamer(uid));
      return null;
    }
    let table;
    const rid = Number.parseInt(roomId, 10);
    if (roomId && String(roomId).trim() !== '' && String(roomId) !== '0') {
      if (!Number.isFinite(rid)) return { err: ENTER_ERR, msg: 'အခန်း မရှိပါ။' };
      const room = this.privateRooms.get(rid);
      if (!room) return { err: ENTER_ERR, msg: 'အခန်း မရှိပါ။' };
      const tier = tierOf(room.game_type);
      if (!inBand(tier, account.balance)) return { err: ENTER_ERR, msg: tier.band.message };
      table = this.tables.get(`p${rid}`) || this.open(tier, rid);
      if (!table.hasRoom()) return { err: ENTER_ERR, msg: 'အခန်း ပြည့်နေပါသည်။' };
      this.privateRooms.touch(rid);
    } else {
      const tier = tierOf(String(roomType || ''));
      if (!tier || tier.isPrivate) return { err: ENTER_ERR, msg: 'အခန်း အမျိုးအစား မှားယွင်းနေပါသည်။' };
      if (this.gameStatus(tier) !== 1) return { err: ENTER_ERR, msg: 'Cannot Play Now, Under Maintenance' };
      if (!inBand(tier, account.balance)) return { err: ENTER_ERR, msg: tier.band.message };
      table = [...this.tables.values()].find((t) => t.type === tier.type && !t.privateId && t.hasRoom()) || this.open(tier, null);
    }
    const g = table.sit(account);
    this.byUid.set(uid, table);
    this.seatNotices(table, g);
    for (const other of table.humans()) if (other.uid !== uid) table.notify(other.uid, 'enter', { gamer: table.gamerRecord(g), seat: g.seat });
    this.fillBots(table);
    table.maybeStart();
    return null;
  }

  seatNotices(table, g) {
    table.notify(g.uid, 'takeseat', { state: table.state, room_type: table.type, sec: 0, seat: g.seat });
    table.look(g.uid);
  }

  open(tier, privateId) {
    const id = privateId ?? this.nextId++;
    const Kind = tier.game === 'tiger_and_dragon' ? TigerDragonTable : BankerTable;
    const table = new Kind({
      id,
      tier,
      store: this.store,
      scheduler: this.scheduler,
      rng: this.rng.fork(`table${id}`),
      send: this.send,
      timing: this.timing,
      bankerId: this.bankerId,
      bots: this.bots,
      log: this.log,
      onEmpty: (t) => this.scheduler.after(0, () => this.closeIfEmpty(t)),
      onReady: (t) => this.betweenRounds(t),
      onRound: (r) => this.onRound && this.onRound(table, r),
    });
    table.privateId = privateId;
    table.afterRemove = (g) => {
      if (this.byUid.get(g.uid) === table) this.byUid.delete(g.uid);
    };
    this.tables.set(privateId ? `p${privateId}` : id, table);
    this.log(`opened table ${id} (${tier.type})`);
    return table;
  }

  botTarget(table) {
    return table.tier.game === 'tiger_and_dragon' ? 4 : 3;
  }

  botBalance(tier) {
    if (tier.game === 'tiger_and_dragon') return [1000, 1000000, 20000];
    const want = Math.max(tier.bank, Math.min(tier.band.max, Math.floor(tier.bank * 1.5)));
    return [tier.band.min, tier.band.max, want];
  }

  fillBots(table) {
    const [min, max, want] = this.botBalance(table.tier);
    let bots = table.gamers().filter((g) => g.isBot).length;
    while (bots < this.botTarget(table) && table.seats.filter((x) => x === null).length > 1) {
      const acc = this.bots.take(min, Math.min(max, 100000000), want);
      const g = table.sit(acc, { isBot: true });
      for (const h of table.humans()) table.notify(h.uid, 'enter', { gamer: table.gamerRecord(g), seat: g.seat });
      bots += 1;
    }
  }

  betweenRounds(table) {
    // Bots that ran low leave; now and then one leaves anyway, and the seats are refilled.
    for (const g of table.gamers()) {
      if (!g.isBot || g.uid === table.bankerUid) continue;
      const low = this.store.balance(g.uid) < Math.max(table.tier.betMin, table.tier.band.min);
      if (low || table.rng.chance(0.1)) table.removeGamer(g.uid);
    }
    this.fillBots(table);
  }

  closeIfEmpty(table) {
    if (table.closed || table.humans().length > 0) return;
    for (const g of table.gamers()) this.bots.release(g.uid);
    table.close();
    for (const [k, t] of this.tables) if (t === table) this.tables.delete(k);
    this.log(`closed table ${table.id}`);
  }

  closeAll() {
    for (const t of this.tables.values()) t.close();
    this.tables.clear();
  }
}
