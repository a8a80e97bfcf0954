// Shan Koe Mee and BuGyi: one banker with a pot against every other seated player.
//
// Round: "gamestart" -> bet countdown -> "deal_cards" -> look countdown ("deal") -> "push" ->
// Shan only: "deal_third_card" and its countdown -> "push_third_card" -> the banker's catch
// countdown ("banker_catch") with single catches, then the banker stands ("bankertawpi") or draws
// ("bankerswalmaal", "push_banker_third_card" and the "banker_deal_third_card" countdown) ->
// "result" with its countdown -> "gameover". Each "push" is a short pause after the look phase
// before it, and the client reads it as part of that phase (a player resynchronised there still
// looks, and his "seecard" or "seethirdcard" is taken). Stakes leave the balance when the bet is accepted; each settlement is
// one transaction that returns the stake and moves the win or loss against the pot.

import { shuffledDeck, cardRecord, shanInfo, shanStrength, bugyiInfo, bugyiCompare } from '../cards.js';
import { Table, ERR, refuse } from './table.js';

export class BankerTable extends Table {
  constructor(deps) {
    super(deps);
    this.game = this.tier.game; // 'shan' or 'bugyi'
    this.handSize = this.game === 'bugyi' ? 5 : 2;
    this.bankStart = 0;
    this.lastBankerSeat = -1;
    this.deck = [];
    this.roundLedger = null;
    this.starting_ = null;
  }

  cardRecord(id) {
    return cardRecord(id, this.game);
  }

  info(ids) {
    return this.game === 'bugyi' ? bugyiInfo(ids) : shanInfo(ids);
  }

  banker() {
    return this.bankerUid ? this.gamer(this.bankerUid) : null;
  }

  players() {
    return this.gamers().filter((g) => g.inGame && g.uid !== this.bankerUid);
  }

  // ---- starting a round

  eligible(g) {
    if (!g.ready || (!g.isBot && !g.connected) || g.preleave) return false;
    return g.uid === this.bankerUid || this.store.balance(g.uid) >= this.tier.betMin;
  }

  maybeStart() {
    if (this.closed || this.state !== 'ready' || this.starting_) return;
    const ready = this.gamers().filter((g) => this.eligible(g));
    if (ready.length < 2) return;
    if (this.requireHuman && !ready.some((g) => !g.isBot)) return;
    this.starting_ = this.after(this.timing.ready, () => {
      this.starting_ = null;
      this.startRound();
    });
  }

  endBank(reason) {
    const b = this.banker();
    if (this.bankerUid && this.pot > 0) this.store.tx(() => this.store.move(this.bankerUid, this.pot, 'bank_return', `${this.id}:${reason}`));
    if (b) this.lastBankerSeat = b.seat;
    this.log(`room ${this.id}: bank of ${this.bankerUid} ends (${reason}), pot ${this.pot}`);
    this.pot = 0;
    this.bankStart = 0;
    this.bankerUid = '';
    this.teinCount = 0;
  }

  takeBank(g) {
    const pot = Math.min(this.tier.bank, this.store.balance(g.uid));
    this.store.tx(() => this.store.move(g.uid, -pot, 'bank', String(this.id)));
    this.bankerUid = g.uid;
    this.pot = pot;
    this.bankStart = pot;
    this.teinCount = 0;
    this.log(`room ${this.id}: ${g.uid} takes the bank with ${pot}`);
  }

  chooseBanker() {
    const forced = this.forcedBanker && this.gamer(this.forcedBanker);
    if (forced && this.eligible(forced) && this.bankerUid !== forced.uid && this.store.balance(forced.uid) + (this.bankerUid === forced.uid ? this.pot : 0) >= this.tier.betMin) {
      if (this.bankerUid) this.endBank('forced');
      this.takeBank(forced);
      return;
    }
    const current = this.banker();
    if (current && this.eligible(current) && this.pot >= this.tier.betMin) return;
    if (this.bankerUid) this.endBank(current ? 'pot' : 'gone');
    // The first bank of a new table goes to a bot (the house opens the table); after that the
    // bank passes round the seats to the next player who can put up the full pot.
    const n = this.seats.length;
    const firstBank = this.lastBankerSeat < 0;
    for (const botsOnly of firstBank ? [true, false] : [false]) {
      for (let k = 1; k <= n; k++) {
        const g = this.seats[(this.lastBankerSeat + k + n) % n];
        if (g && (!botsOnly || g.isBot) && this.eligible(g) && this.store.balance(g.uid) >= this.tier.bank) {
          this.takeBank(g);
          return;
        }
      }
    }
  }

  startRound() {
    if (this.closed || this.state !== 'ready') return;
    this.chooseBanker();
    const banker = this.banker();
    for (const g of this.gamers()) {
      Object.assign(g, this.freshRound());
      g.inGame = !!banker && this.eligible(g);
    }
    if (!banker || this.players().length === 0) {
      for (const g of this.gamers()) g.inGame = false;
      this.state = 'ready';
      return;
    }
    this.newMatch();
    this.roundLedger = { matchId: this.matchId, potBefore: this.pot, settlements: [] };
    this.deck = shuffledDeck(this.rng);
    if (this.teinCount > 0) this.broadcast('tein', { counter: this.teinCount });
    this.state = 'bet';
    this.broadcast('gamestart', { room: this.roomRecord(), seats: this.gamers().filter((g) => g.inGame).map((g) => g.seat), history: [] });
    this.runPhase('bet', this.timing.bet, () => this.closeBets());
    for (const g of this.players()) if (g.isBot) this.after(this.botDelay(), () => this.botBet(g.uid));
  }

  botDelay() {
    const [lo, hi] = this.timing.botThink;
    return lo + this.rng.next() * (hi - lo);
  }

  // ---- betting

  maxBet(uid) {
    return Math.min(this.pot, this.store.balance(uid));
  }

  bet(uid, args) {
    const g = this.gamer(uid);
    if (!g || !g.inGame) return ERR.NOT_IN_GAME;
    if (uid === this.bankerUid) return ERR.STATE;
    if (!this.inPhase('bet')) return ERR.STATE;
    if (g.isBet) return ERR.ALREADY_BET;
    const m = /^\s*(\d+)\s*,\s*(\d+)\s*$/.exec(String(args ?? ''));
    if (!m) return refuse(400, 'လောင်းကြေး မှားယွင်းနေပါသည်။');
    const main = Number(m[1]);
    const second = Number(m[2]);
    if (main < this.tier.betMin) return refuse(400, `အနည်းဆုံး ${this.tier.betMin.toLocaleString('en-US')} လောင်းရပါမည်။`);
    if (main > this.pot || second > this.pot) return refuse(400, 'ဒိုင်ကြေးထက် ပိုလောင်း၍ မရပါ။');
    if (main + second > this.store.balance(uid)) return refuse(400, 'လက်ကျန်ငွေ မလုံလောက်ပါ။');
    this.store.tx(() => this.store.move(uid, -(main + second), 'bet', this.matchId));
    g.bet = main;
    g.betDone = second;
    g.isBet = true;
    this.broadcast('bet', { seat: g.seat, uid, bet: main, bet_done: second });
    if (this.players().every((p) => p.isBet)) this.endPhase();
    return null;
  }

  botBet(uid) {
    const g = this.gamer(uid);
    if (!g || g.isBet || !this.inPhase('bet')) return;
    const max = this.maxBet(uid);
    if (max < this.tier.betMin) return;
    const steps = Math.max(1, Math.floor(Math.min(max, this.tier.betMin * 10) / this.tier.betMin));
    const amount = this.tier.betMin * this.rng.int(1, steps);
    this.bet(uid, `${amount},0`);
  }

  closeBets() {
    for (const g of this.players()) if (!g.isBet) g.inGame = false; // no bet: sits this round out
    if (this.players().length === 0) return this.finishRound([]);
    this.deal();
  }

  /** Runs look phase `state` for `seconds` (`options` as runPhase's), then its push phase `push`, then `next`. */
  lookThenPush(state, seconds, push, next, options) {
    this.runPhase(state, seconds, () => this.runPhase(push, this.timing.push, next), options);
  }

  /**
   * Seconds the client's third-card lap takes: 0.5 s, then every seat in the round 0.5 s, or
   * 1.0 s at a seat where it shows the standing player's check mark (`showsCheck`).
   */
  thirdCardLapSeconds(showsCheck) {
    let seconds = 0.5;
    for (const g of this.gamers()) if (g.inGame) seconds += showsCheck(g) ? 1.0 : 0.5;
    return seconds;
  }

  // ---- dealing and looking

  dealAnimSeconds(laps) {
    const n = this.gamers().filter((g) => g.inGame).length;
    return Math.ceil(0.5 + n * laps * this.timing.dealPerCard);
  }

  deal() {
    const inGame = this.gamers().filter((g) => g.inGame);
    for (let lap = 0; lap < this.handSize; lap++) for (const g of inGame) g.cards.push(this.deck.pop());
    for (const g of inGame) g.info = this.info(g.cards);
    this.state = 'deal';
    this.broadcast('deal_cards', { info: inGame.map((g) => ({ seat: g.seat, uid: g.uid, cards: g.cards.map((id) => this.cardRecord(id)), card_info: g.info })) });
    const banker = this.banker();
    if (this.game === 'shan') {
      for (const g of inGame) if (g.info.is_auto) {
        g.decided = true;
        this.broadcast('gamer_auto', { uid: g.uid });
      }
      if (banker.info.is_auto) {
        // A banker's auto hand settles the round at once.
        return this.lookThenPush('deal', this.dealAnimSeconds(2) + 1, 'push', () => this.result());
      }
    }
    // A BuGyi client deals five laps and then opens its card-selection panel at its own pace, so
    // the phase keeps the client's seconds in fast mode too; otherwise the result would come mid-deal.
    this.lookThenPush('deal', this.dealAnimSeconds(this.handSize) + this.timing.deal, 'push',
      () => (this.game === 'shan' ? this.dealThird() : this.result()), { clientTime: this.game === 'bugyi' });
    if (this.game === 'shan') {
      for (const g of this.players()) if (g.isBot && !g.decided) this.after(this.botDelay(), () => this.botLook(g.uid));
      if (banker.isBot) banker.seen = true;
    }
  }

  seecard(uid) {
    const g = this.gamer(uid);
    if (!g || !g.inGame) return ERR.NOT_IN_GAME;
    if (!['deal', 'push', 'deal_third_card', 'push_third_card', 'banker_catch'].includes(this.state)) return ERR.STATE;
    if (!g.seen) {
      g.seen = true;
      this.broadcast('seecard', { seat: String(g.seat), uid, cards: g.cards.slice(0, 2).map((id) => this.cardRecord(id)), card_info: this.game === 'shan' ? shanInfo(g.cards.slice(0, 2)) : g.info });
    }
    return null;
  }

  draw(uid, isDraw) {
    const g = this.gamer(uid);
    if (!g || !g.inGame) return ERR.NOT_IN_GAME;
    // A choice made as the peek panel's countdown ends may arrive in the push after the look.
    if (this.game !== 'shan' || !(this.inPhase('deal') || this.inPhase('push'))) return ERR.STATE;
    if (uid === this.bankerUid) return ERR.STATE;
    if (g.decided) return ERR.STATE;
    g.decided = true;
    g.drew = !!isDraw;
    if (!g.seen) this.seecard(uid);
    if (this.inPhase('deal') && this.players().every((p) => p.decided)) this.endPhase();
    return null;
  }

  botLook(uid) {
    const g = this.gamer(uid);
    if (!g || g.decided || !this.inPhase('deal')) return;
    const v = g.info.total_number_value;
    this.draw(uid, v <= 4 || (v === 5 && this.rng.chance(0.5)));
  }

  dealThird() {
    // A hand that gave no answer draws when it is 3 or less: the client offers no choice there.
    for (const g of this.players()) {
      if (!g.decided) {
        g.decided = true;
        g.drew = !g.info.is_auto && g.info.total_number_value <= 3;
      }
      if (!g.seen) g.seen = true;
    }
    const drawers = this.players().filter((g) => g.drew);
    for (const g of drawers) {
      g.cards.push(this.deck.pop());
      g.info = shanInfo(g.cards);
    }
    this.state = 'deal_third_card';
    this.broadcast('deal_third_card', { deals: drawers.map((g) => ({ seat: g.seat, uid: g.uid, cards: g.cards.map((id) => this.cardRecord(id)), card_info: g.info })) });
    for (const g of drawers) if (g.isBot) g.thirdSeen = true;
    // The client's lap shows the check mark of every player who stands; a drawer's peek panel
    // opens 0.25 s after the lap and closes on its countdown, when "seethirdcard" is sent at the
    // latest. 0.5 s to spare for the way there.
    const lap = this.thirdCardLapSeconds((g) => g.uid !== this.bankerUid && !g.drew && !g.info.is_auto && !g.caught);
    const waitHumans = drawers.some((g) => !g.isBot);
    const seconds = Math.ceil(lap + (waitHumans ? 0.25 + this.timing.dealThird : 0) + 0.5);
    this.lookThenPush('deal_third_card', seconds, 'push_third_card', () => this.bankerCatchPhase(), { clientTime: waitHumans });
  }

  seethirdcard(uid) {
    const g = this.gamer(uid);
    if (!g || !g.inGame) return ERR.NOT_IN_GAME;
    // The banker whose two cards failed the client's value test looks at his third card with
    // "seethirdcard" instead of "seebankerthirdcard".
    if (uid === this.bankerUid) return this.seebankerthirdcard(uid);
    if (!['deal_third_card', 'push_third_card'].includes(this.state) || g.cards.length !== 3) return ERR.STATE;
    if (!g.thirdSeen) {
      g.thirdSeen = true;
      this.broadcast('seethirdcard', { seat: String(g.seat), uid, cards: g.cards.map((id) => this.cardRecord(id)), card_info: g.info });
    }
    if (this.inPhase('deal_third_card') && this.players().filter((p) => p.drew).every((p) => p.thirdSeen)) this.endPhase();
    return null;
  }

  // ---- the banker's turn

  bankerCatchPhase() {
    const banker = this.banker();
    if (!banker || this.players().every((g) => g.settled)) return this.result();
    this.runPhase('banker_catch', this.timing.catch, () => this.bankerDecides(this.bankerRule()));
    if (banker.isBot) this.after(this.botDelay(), () => this.botBanker());
  }

  bankerRule() {
    return this.banker().info.total_number_value <= 4;
  }

  botBanker() {
    if (!this.inPhase('banker_catch')) return;
    const v = this.banker().info.total_number_value;
    if (v >= 4 && v <= 6) {
      // Catch the players who drew: their third card is as likely to hurt them as help.
      for (const g of this.players()) if (g.drew && !g.settled && !g.info.is_auto) this.bankercatch(this.bankerUid, g.uid);
    }
    if (this.inPhase('banker_catch')) this.bankerDecides(v <= 4);
  }

  requireBanker(uid) {
    const g = this.gamer(uid);
    if (!g) return ERR.NOT_IN_GAME;
    if (uid !== this.bankerUid) return ERR.UNAUTHORIZED;
    return null;
  }

  bankercatch(uid, target) {
    const e = this.requireBanker(uid);
    if (e) return e;
    if (!this.inPhase('banker_catch')) return ERR.STATE;
    const p = this.gamer(String(target || '').toLowerCase());
    if (!p || !p.inGame || p.uid === this.bankerUid) return refuse(400, 'ကစားသမား မရှိပါ။');
    if (p.settled || p.info.is_auto) return ERR.STATE;
    p.caught = true;
    const s = this.settle(p);
    this.broadcast('banker_catch', { seat: p.seat, uid: p.uid, is_banker_winner: !s.playerWins, amount: s.amount });
    if (this.players().every((g) => g.settled)) this.endPhase(); // nobody left: the banker's rule decides
    return null;
  }

  bankerChoice(uid, draw) {
    const e = this.requireBanker(uid);
    if (e) return e;
    if (this.inPhase('banker_catch')) {
      this.phase_.ended = true;
      if (this.phase_.cancel) this.phase_.cancel();
      this.phase_ = null;
      this.bankerDecides(draw);
      return null;
    }
    return ERR.STATE;
  }

  bankerDecides(draw) {
    const banker = this.banker();
    if (this.phase_) {
      this.phase_.ended = true;
      if (this.phase_.cancel) this.phase_.cancel();
      this.phase_ = null;
    }
    if (!draw || this.players().every((g) => g.settled)) return this.result();
    banker.cards.push(this.deck.pop());
    banker.info = shanInfo(banker.cards);
    banker.drew = true;
    this.state = 'banker_push_third_card';
    this.broadcast('push_banker_third_card', { cards: banker.cards.map((id) => this.cardRecord(id)), card_info: banker.info });
    // The banker's lap shows the check mark of every player who drew (it was not shown in the
    // players' lap); a client that missed that lap shows the standing players' too, so every
    // player who can show one is counted. A real banker's peek panel opens 0.25 s after the lap.
    const lap = this.thirdCardLapSeconds((g) => g.uid !== this.bankerUid && !g.info.is_auto && !g.caught);
    const seconds = Math.ceil(lap + (banker.isBot ? 0 : 0.25 + this.timing.bankerThird) + 0.5);
    this.runPhase('banker_deal_third_card', seconds, () => this.result(), { clientTime: !banker.isBot });
  }

  seebankerthirdcard(uid) {
    const e = this.requireBanker(uid);
    if (e) return e;
    if (!this.inPhase('banker_deal_third_card')) return ERR.STATE;
    const b = this.banker();
    b.thirdSeen = true;
    this.broadcast('seethirdcard', { seat: String(b.seat), uid, cards: b.cards.map((id) => this.cardRecord(id)), card_info: b.info });
    this.endPhase();
    return null;
  }

  // ---- settling

  /** Does the player beat the banker? Ties go to the banker. */
  playerWins(p) {
    const b = this.banker();
    if (this.game === 'bugyi') return bugyiCompare(p.cards, p.info, b.cards, b.info) > 0;
    return shanStrength(p.info) > shanStrength(b.info);
  }

  /** Settles one player against the pot in one transaction. */
  settle(p) {
    const b = this.banker();
    const stake = p.bet + p.betDone;
    const playerWins = this.playerWins(p);
    let amount;
    if (playerWins) {
      amount = Math.min(stake * p.info.factor, this.pot);
      this.store.tx(() => this.store.move(p.uid, stake + amount, 'win', this.matchId));
      this.pot -= amount;
    } else {
      const owed = stake * b.info.factor;
      amount = Math.min(owed, stake + this.store.balance(p.uid));
      this.store.tx(() => this.store.move(p.uid, stake - amount, 'loss', this.matchId));
      this.pot += amount;
    }
    p.settled = true;
    p.result = { winner: !playerWins, factor: playerWins ? p.info.factor : b.info.factor };
    const entry = { uid: p.uid, seat: p.seat, status: playerWins ? 'winner' : 'loser', bet_amount: stake, total_amount: amount };
    this.roundLedger.settlements.push(entry);
    return { playerWins, amount, entry };
  }

  result() {
    if (this.state === 'result' || this.state === 'gameover') return;
    const open = this.players().filter((g) => !g.settled);
    // Losers pay into the pot first, so the pot can cover the winners after them.
    const losers = open.filter((p) => !this.playerWins(p));
    const winners = open.filter((p) => this.playerWins(p));
    const result = [];
    const winnerResult = [];
    for (const p of losers) result.push(this.settle(p).entry);
    for (const p of winners) {
      const { entry } = this.settle(p);
      result.push(entry);
      winnerResult.push(entry);
    }
    result.sort((a, b) => a.seat - b.seat);
    winnerResult.sort((a, b) => a.seat - b.seat);
    this.state = 'result';
    for (const g of this.gamers()) if (g.inGame) g.seen = g.thirdSeen = true;
    this.broadcast('result', { result, winner_result: winnerResult });
    const seconds = this.timing.result + Math.ceil(1.5 * result.length);
    this.runPhase('result', seconds, () => this.finishRound(result));
  }

  finishRound(result) {
    const inGame = this.gamers().filter((g) => g.inGame).length;
    this.state = 'gameover';
    this.broadcast('gameover', { gamers_count: inGame });
    if (this.roundLedger && this.onRound) this.onRound({ ...this.roundLedger, potAfter: this.pot, result });
    this.roundLedger = null;
    this.afterRound();
    this.readyAfterGameover();
  }

  /** Bank rules after a round: a broken pot ends the bank; a pot grown to three times its
   * start begins three "tein" rounds, after which the banker takes his pot. */
  afterRound() {
    const b = this.banker();
    if (!b) return;
    if (b.preleave || (!b.isBot && !b.connected) || this.pot < this.tier.betMin) return this.endBank(b.preleave ? 'leave' : 'pot');
    if (this.teinCount > 0) {
      this.teinCount += 1;
      if (this.teinCount > 3) this.endBank('tein');
    } else if (this.pot >= 3 * this.bankStart) {
      this.teinCount = 1;
    }
  }

  beforeRemove(g) {
    if (g.uid === this.bankerUid) this.endBank('leave');
  }

  leave(uid) {
    const g = this.gamer(uid);
    if (g && uid === this.bankerUid && this.running()) return this.preleave(uid);
    return super.leave(uid);
  }

  close() {
    if (this.running()) {
      // Give back stakes still on the table before the bank is returned.
      this.store.tx(() => {
        for (const g of this.players()) if (!g.settled && g.bet + g.betDone > 0) this.store.move(g.uid, g.bet + g.betDone, 'refund', this.matchId);
      });
    }
    if (this.bankerUid) this.endBank('close');
    super.close();
  }
}
