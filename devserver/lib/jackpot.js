// The jackpot game: a player registers a suit mode and two ranks (10 to 14, 14 being the ace)
// for the entry price of that mode, which goes into the jackpot. At every draw two cards are
// turned; an entry wins when its ranks are the two cards' ranks and its mode matches whether
// the cards share a suit. Winners share the jackpot, which then restarts from its seed.

import { nowIso } from './db.js';
import { shuffledDeck, tgRank, sameSuit } from './cards.js';

const VALID_RANKS = [10, 11, 12, 13, 14];

export class Jackpot {
  constructor(store, onChange = () => {}) {
    this.store = store;
    this.onChange = onChange;
  }

  value() {
    return this.store.getInt('jackpot', 0);
  }

  prices() {
    return { same: this.store.getInt('same_suit_price', 1000), different: this.store.getInt('different_suit_price', 500) };
  }

  entry(uid) {
    return this.store.db.prepare('SELECT * FROM jackpot_entries WHERE user_id = ?').get(uid) || null;
  }

  /** Registers (jackpot 1) or cancels (jackpot 0) an entry; returns { ok, message }. */
  play(uid, body) {
    const account = this.store.account(uid);
    if (!account) return { ok: false, message: 'အကောင့် မရှိပါ။' };
    const existing = this.entry(uid);
    if (Number(body.jackpot) !== 1) {
      if (!existing) return { ok: false, message: 'Jackpot ကစားထားခြင်း မရှိပါ။' };
      this.store.tx(() => {
        if (existing.price > 0) {
          this.store.move(uid, existing.price, 'jackpot_cancel');
          this.store.setSetting('jackpot', this.value() - existing.price);
        }
        this.store.db.prepare('DELETE FROM jackpot_entries WHERE user_id = ?').run(uid);
      });
      this.onChange(this.value(), [uid]);
      return { ok: true, message: 'Jackpot ပယ်ဖျက်ပြီးပါပြီ။' };
    }
    if (existing) return { ok: false, message: 'Jackpot ကစားထားပြီး ဖြစ်ပါသည်။' };
    const one = Number(body.card_one);
    const two = Number(body.card_two);
    if (!VALID_RANKS.includes(one) || !VALID_RANKS.includes(two) || one === two) return { ok: false, message: 'ကတ်နှစ်ချပ် ရွေးပေးပါ။' };
    const same = Number(body.same_suit) === 1 ? 1 : 0;
    const price = same ? this.prices().same : this.prices().different;
    if (account.balance < price) return { ok: false, message: 'လက်ကျန်ငွေ မလုံလောက်ပါ။' };
    this.store.tx(() => {
      this.store.move(uid, -price, 'jackpot_entry');
      this.store.setSetting('jackpot', this.value() + price);
      this.store.db.prepare('INSERT INTO jackpot_entries (user_id, same_suit, card_one, card_two, price, created_at) VALUES (?, ?, ?, ?, ?, ?)').run(uid, same, one, two, price, nowIso());
    });
    this.onChange(this.value(), [uid]);
    return { ok: true, message: 'Jackpot ကစားပြီးပါပြီ။' };
  }

  static matches(entry, a, b) {
    const r = (id) => (tgRank(id) === 1 ? 14 : tgRank(id));
    const ranks = [r(a), r(b)].sort((x, y) => x - y).join(',');
    const want = [entry.card_one, entry.card_two].sort((x, y) => x - y).join(',');
    return ranks === want && (entry.same_suit === 1) === sameSuit(a, b);
  }

  /** Turns two cards and pays the winners; returns { cards, winners: [{uid, coins, nickname}] }. */
  draw(rng, cards = null) {
    const [a, b] = cards || shuffledDeck(rng).slice(0, 2);
    const entries = this.store.db.prepare('SELECT * FROM jackpot_entries').all();
    const winners = entries.filter((e) => Jackpot.matches(e, a, b));
    const paid = [];
    if (winners.length) {
      this.store.tx(() => {
        const pool = this.value();
        const share = Math.floor(pool / winners.length);
        for (const w of winners) {
          this.store.move(w.user_id, share, 'jackpot_win');
          paid.push({ uid: w.user_id, coins: share, nickname: this.store.account(w.user_id).nickname });
        }
        const seed = this.store.getInt('jackpot_seed', 1000000);
        this.store.setSetting('jackpot', seed + (pool - share * winners.length));
        this.store.db.prepare('DELETE FROM jackpot_entries').run();
      });
      this.onChange(this.value(), paid.map((p) => p.uid));
    }
    return { cards: [a, b], winners: paid };
  }
}
