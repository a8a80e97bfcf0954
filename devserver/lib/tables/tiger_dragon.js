// Tiger and Dragon: no banker; every round one card to Tiger and one to Dragon from a freshly
// shuffled deck. Ace is low, king high. Tiger or Dragon pays 1:1; on equal ranks "draw" pays
// 8:1 and Tiger/Dragon bets get half their stake back; "samesuit" (both cards one suit) pays
// 3:1. A player may back Tiger or Dragon in a round, not both.

import { shuffledDeck, tgCard, tgRank, sameSuit } from '../cards.js';
import { TIGER_DRAGON_STAKES } from '../tiers.js';
import { Table, ERR, refuse } from './table.js';

const BET_TYPES = ['tiger', 'dragon', 'draw', 'samesuit'];
const MIN_STAKE = Math.min(...TIGER_DRAGON_STAKES);
const isStakeSum = (stake) => Number.isSafeInteger(stake) && stake > 0 && stake % MIN_STAKE === 0;
const HISTORY_LENGTH = 20;

export class TigerDragonTable extends Table {
  constructor(deps) {
    super(deps);
    this.history = [];
    this.last = null;
  }

  freshRound() {
    return { ...super.freshRound(), bets: { tiger: 0, dragon: 0, draw: 0, samesuit: 0 } };
  }

  gamerRecord(g) {
    const r = super.gamerRecord(g);
    const total = Object.values(g.bets || {}).reduce((s, v) => s + v, 0);
    r.bet_amount = String(total);
    r.is_bet = total > 0;
    return r;
  }

  eligible(g) {
    return g.ready && (g.isBot || g.connected) && !g.preleave;
  }

  maybeStart() {
    if (this.closed || this.state !== 'ready' || this.starting_) return;
    if (!this.gamers().some((g) => this.eligible(g) && (!g.isBot || !this.requireHuman))) return;
    this.starting_ = this.after(this.timing.ready, () => {
      this.starting_ = null;
      this.startRound();
    });
  }

  startRound() {
    if (this.closed || this.state !== 'ready') return;
    for (const g of this.gamers()) {
      Object.assign(g, this.freshRound());
      g.inGame = this.eligible(g);
    }
    this.newMatch();
    this.roundLedger = { matchId: this.matchId, potBefore: 0, settlements: [] };
    this.state = 'bet';
    this.broadcast('gamestart', { room: this.roomRecord(), seats: this.gamers().filter((g) => g.inGame).map((g) => g.seat), history: [...this.history] });
    this.runPhase('bet', this.timing.tgBet, () => this.runPhase('push', this.timing.push, () => this.result()));
    for (const g of this.gamers()) if (g.isBot && g.inGame) {
      const n = this.rng.int(0, 2);
      for (let i = 0; i < n; i++) this.after(this.botDelay(), () => this.botBet(g.uid));
    }
  }

  botDelay() {
    const [lo, hi] = this.timing.botThink;
    return lo + this.rng.next() * (hi - lo);
  }

  botBet(uid) {
    const g = this.gamer(uid);
    if (!g || !this.inPhase('bet')) return;
    const side = g.bets.tiger ? 'tiger' : g.bets.dragon ? 'dragon' : this.rng.pick(['tiger', 'dragon', 'tiger', 'dragon', 'draw', 'samesuit']);
    const stake = this.rng.pick(TIGER_DRAGON_STAKES.slice(0, 3));
    if (this.store.balance(uid) >= stake) this.bet(uid, `${side},${stake}`);
  }

  bet(uid, args) {
    const g = this.gamer(uid);
    if (!g) return ERR.NOT_IN_GAME;
    if (!this.inPhase('bet')) return ERR.STATE;
    if (!g.inGame) return ERR.NOT_IN_GAME;
    const m = /^\s*([a-z]+)\s*,\s*(\d+)\s*$/.exec(String(args ?? ''));
    if (!m || !BET_TYPES.includes(m[1])) return refuse(400, 'လောင်းကြေး မှားယွင်းနေပါသည်။');
    const [type, stake] = [m[1], Number(m[2])];
    // Any sum of chip stakes: the repeat button sends the whole of the previous round's bet on a
    // side (500 and 1000 repeat as 1500), and every stake is a multiple of the smallest one.
    if (!isStakeSum(stake)) return refuse(400, 'လောင်းကြေး မှားယွင်းနေပါသည်။');
    if ((type === 'tiger' && g.bets.dragon) || (type === 'dragon' && g.bets.tiger)) return refuse(400, 'ကျားနှင့် နဂါး နှစ်ဖက်လုံး လောင်း၍ မရပါ။');
    if (stake > this.store.balance(uid)) return refuse(400, 'လက်ကျန်ငွေ မလုံလောက်ပါ။');
    this.store.tx(() => this.store.move(uid, -stake, 'bet', this.matchId));
    g.bets[type] += stake;
    g.isBet = true;
    this.broadcast('tigerdragonbet', { seat: g.seat, uid, bet: stake, type });
    return null;
  }

  /** Money returned to a player for his bets, given the two cards. */
  static payout(bets, tiger, dragon) {
    const t = tgRank(tiger);
    const d = tgRank(dragon);
    let back = 0;
    if (t === d) {
      back += Math.floor(bets.tiger / 2) + Math.floor(bets.dragon / 2) + bets.draw * 9;
    } else {
      back += t > d ? bets.tiger * 2 : bets.dragon * 2;
    }
    if (sameSuit(tiger, dragon)) back += bets.samesuit * 4;
    return back;
  }

  result() {
    const deck = shuffledDeck(this.rng);
    const tiger = deck.pop();
    const dragon = deck.pop();
    const t = tgRank(tiger);
    const d = tgRank(dragon);
    const outcome = t === d ? 'draw' : t > d ? 'tiger' : 'dragon';
    this.history.unshift(outcome);
    this.history.length = Math.min(this.history.length, HISTORY_LENGTH);
    const list = [];
    this.store.tx(() => {
      for (const g of this.gamers()) {
        const staked = Object.values(g.bets).reduce((s, v) => s + v, 0);
        if (!staked) continue;
        const back = TigerDragonTable.payout(g.bets, tiger, dragon);
        if (back) this.store.move(g.uid, back, 'win', this.matchId);
        list.push({ uid: g.uid, is_win: back > 0, total_win: back, seat: g.seat });
        this.roundLedger.settlements.push({ uid: g.uid, staked, back });
      }
    });
    this.state = 'result';
    this.last = { tiger, dragon, outcome };
    this.broadcast('result', {
      tiger: tgCard(tiger),
      dragon: tgCard(dragon),
      tiger_win: outcome === 'tiger' ? 1 : 0,
      dragon_win: outcome === 'dragon' ? 1 : 0,
      draw: outcome === 'draw' ? 1 : 0,
      same_suit: sameSuit(tiger, dragon) ? 1 : 0,
      result_list: list,
    });
    this.runPhase('result', this.timing.tgResult, () => this.finishRound());
  }

  finishRound() {
    this.state = 'gameover';
    this.broadcast('gameover', { gamers_count: this.gamers().filter((g) => g.inGame).length });
    if (this.onRound) this.onRound({ ...this.roundLedger, potAfter: 0 });
    this.roundLedger = null;
    this.readyAfterGameover();
  }

  close() {
    if (this.running() && this.state !== 'result') {
      this.store.tx(() => {
        for (const g of this.gamers()) {
          const staked = Object.values(g.bets || {}).reduce((s, v) => s + v, 0);
          if (staked) this.store.move(g.uid, staked, 'refund', this.matchId);
        }
      });
    }
    super.close();
  }
}
