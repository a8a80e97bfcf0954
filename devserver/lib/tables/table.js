// What every table shares: seats, the room record the client reads, pushes to seated players,
// phase countdowns, leaving and pre-leaving. A table owns its timers through the scheduler it
// is given, so a unit test can run whole rounds on a virtual clock.

export const ERR = {
  STATE: { err: 409, msg: 'not allow this state' },
  NOT_IN_GAME: { err: 409, msg: 'no in game' },
  ALREADY_BET: { err: 409, msg: 'already bet' },
  ALREADY_READY: { err: 409, msg: 'you already ready' },
  UNAUTHORIZED: { err: 409, msg: 'unauthorized state' },
};

export const refuse = (err, msg) => ({ err, msg });

let matchCounter = 0;

export class Table {
  /**
   * deps: { id, tier, store, scheduler, rng, send(uid, event, payload), timing, bankerId,
   *         bots (BotPool or null), botTarget: [min, max] }
   */
  constructor(deps) {
    Object.assign(this, {
      id: deps.id,
      tier: deps.tier,
      store: deps.store,
      clock: deps.scheduler,
      rng: deps.rng,
      send_: deps.send || (() => {}),
      timing: deps.timing,
      forcedBanker: deps.bankerId || null,
      bots: deps.bots || null,
      botTarget: deps.botTarget || [0, 0],
      log: deps.log || (() => {}),
    });
    this.type = this.tier.type;
    this.seats = new Array(this.tier.maxSeats).fill(null);
    this.state = 'ready';
    this.matchId = '';
    this.phase_ = null;
    this.timers_ = new Set();
    this.closed = false;
    this.pot = 0;
    this.bankerUid = '';
    this.teinCount = 0;
    this.onRound = deps.onRound || null; // test hook: called with a settlement summary
    this.onEmpty = deps.onEmpty || null;
    this.onReady = deps.onReady || null; // between rounds: the lobby tops bots up here
    this.requireHuman = deps.requireHuman ?? true; // a room of bots alone does not play
  }

  // ---- timers owned by the table

  after(seconds, fn) {
    let cancel = null;
    const wrapped = () => {
      this.timers_.delete(cancel);
      if (!this.closed) fn();
    };
    cancel = this.clock.after(seconds, wrapped);
    this.timers_.add(cancel);
    return cancel;
  }

  cancelTimers() {
    for (const c of this.timers_) c();
    this.timers_.clear();
    this.phase_ = null;
  }

  /**
   * Enters phase `state` for `seconds`, pushing "state_countdown" once a second (seconds, ...,
   * 1) and calling onEnd afterwards or when endPhase() cuts it short. With `clientTime` the
   * seconds are the client's: its animations and countdowns run in real time whatever the
   * service's pace, so under --fast such a phase still ticks once a real second.
   */
  runPhase(state, seconds, onEnd, { clientTime = false } = {}) {
    const step = clientTime ? 1 / (this.clock.scale ?? 1) : 1;
    const phase = { state, remaining: Math.max(1, Math.round(seconds)), onEnd, cancel: null, ended: false };
    this.phase_ = phase;
    this.state = state;
    const tick = () => {
      if (phase.ended) return;
      if (phase.remaining <= 0) return this.endPhase(phase);
      this.broadcast('state_countdown', { state, room_type: this.type, sec: phase.remaining });
      phase.remaining -= 1;
      phase.cancel = this.after(step, tick);
    };
    tick();
    return phase;
  }

  endPhase(phase = this.phase_) {
    if (!phase || phase.ended) return;
    phase.ended = true;
    if (phase.cancel) phase.cancel();
    if (this.phase_ === phase) this.phase_ = null;
    phase.onEnd();
  }

  inPhase(state) {
    return this.phase_ && !this.phase_.ended && this.phase_.state === state;
  }

  // ---- seats

  gamers() {
    return this.seats.filter(Boolean);
  }

  humans() {
    return this.gamers().filter((g) => !g.isBot);
  }

  gamer(uid) {
    return this.gamers().find((g) => g.uid === uid) || null;
  }

  freeSeat() {
    return this.seats.findIndex((s) => s === null);
  }

  hasRoom() {
    return this.freeSeat() >= 0;
  }

  /** Seats an account; returns the gamer. The caller checked the band and the free seat. */
  sit(account, { isBot = false } = {}) {
    const seat = this.freeSeat();
    if (seat < 0) return null;
    const g = this.newGamer(account, seat, isBot);
    this.seats[seat] = g;
    return g;
  }

  newGamer(account, seat, isBot) {
    return {
      uid: account.user_id,
      name: account.nickname,
      avatar: String(account.avatar),
      seat,
      isBot,
      ready: isBot,
      connected: !isBot,
      inGame: false,
      preleave: false,
      leaveAt: null,
      ...this.freshRound(),
    };
  }

  /** Round fields of a gamer; tables extend it. */
  freshRound() {
    return { bet: 0, betDone: 0, isBet: false, cards: [], info: null, seen: false, thirdSeen: false, decided: false, drew: false, caught: false, settled: false, result: null };
  }

  /** Removes a gamer now and tells the others. */
  removeGamer(uid) {
    const g = this.gamer(uid);
    if (!g) return;
    this.beforeRemove(g);
    this.broadcast('room_leave', { uid });
    this.seats[g.seat] = null;
    if (g.isBot && this.bots) this.bots.release(uid);
    this.afterRemove(g);
    if (this.humans().length === 0 && this.onEmpty) this.onEmpty(this);
  }

  beforeRemove() {}
  afterRemove() {}

  /** True while a round is being played. */
  running() {
    return !['ready', 'gameover'].includes(this.state);
  }

  // ---- what the client reads

  options() {
    const t = this.timing;
    return {
      max_seats: this.tier.maxSeats,
      auto_ready: true,
      no_joker: true,
      no_color: [],
      no_number: [],
      bet_countdown: t.bet,
      push_countdown: t.push,
      deal_countdown: t.deal,
      push_third_card_countdown: t.push,
      deal_third_card_countdown: t.dealThird,
      banker_catch_countdown: t.catch,
      banker_deal_third_card_countdown: t.bankerThird,
      result_countdown: t.result,
      ante: this.tier.ante,
      bet_min: this.tier.betMin,
      bet_max: this.tier.bank || 10000,
      rake_percent: 0,
      ready_countdown: t.ready,
      turn_countdown: t.deal,
      raise_min: this.tier.betMin,
      raise_multiple: false,
      pot_cap: this.tier.bank * 3,
    };
  }

  gamerRecord(g) {
    return {
      uid: g.uid,
      name: g.name,
      avatar: g.avatar,
      is_ingame: g.inGame,
      coins: String(this.store.balance(g.uid)),
      is_banker: g.uid === this.bankerUid,
      bet_amount: String(g.bet),
      bet_amount_done: String(g.betDone),
      cards: g.cards.map((id) => this.cardRecord(id)),
      card_info: g.info,
      result: g.result,
      is_bet: g.isBet,
      is_cardseen: g.seen,
      is_thirdcardseen: g.thirdSeen,
      is_draw: g.drew,
      is_catch: g.caught,
      waiting_tein: this.teinCount > 0,
    };
  }

  cardRecord(id) {
    return { id };
  }

  roomRecord() {
    const gamers = this.gamers();
    return {
      id: this.id,
      match_id: this.matchId,
      type: this.type,
      name: this.type,
      casino: 1,
      options: this.options(),
      seats_count: this.seats.length,
      seats_taken: gamers.length,
      gamers_count: gamers.length,
      gamers2: gamers.map((g) => this.gamerRecord(g)),
      seats: this.seats.map((g) => (g ? g.uid : '')),
      banker: this.bankerUid,
      pot: this.pot,
      pot_chips: [],
      last_raise: 0,
      tein_count: this.teinCount,
    };
  }

  lookRecord() {
    const r = this.roomRecord();
    delete r.pot_chips;
    delete r.last_raise;
    return { ...r, state: this.state };
  }

  newMatch() {
    matchCounter += 1;
    this.matchId = `${this.id}-${Date.now().toString(36)}-${matchCounter}`;
  }

  // ---- pushes

  sendTo(uid, event, payload) {
    const g = this.gamer(uid);
    if (g && !g.isBot) this.send_(uid, event, payload);
  }

  notify(uid, e, args) {
    this.sendTo(uid, 'notify', { uid, e, args });
  }

  broadcast(e, args) {
    for (const g of this.humans()) this.notify(g.uid, e, args);
  }

  look(uid) {
    this.notify(uid, 'look', this.lookRecord());
  }

  // ---- commands every table knows

  ready(uid) {
    const g = this.gamer(uid);
    if (!g) return ERR.NOT_IN_GAME;
    if (g.ready) return ERR.ALREADY_READY;
    g.ready = true;
    this.broadcast('ready', { uid });
    this.maybeStart();
    return null;
  }

  /** "leave": at once when the player is not in a running round, else as a pre-leave. */
  leave(uid) {
    const g = this.gamer(uid);
    if (!g) return null;
    if (this.running() && g.inGame) return this.preleave(uid);
    this.removeGamer(uid);
    this.maybeStart();
    return null;
  }

  preleave(uid) {
    const g = this.gamer(uid);
    if (!g) return ERR.NOT_IN_GAME;
    if (!this.running() || !g.inGame) {
      this.removeGamer(uid);
      this.maybeStart();
      return null;
    }
    g.preleave = true;
    this.broadcast('preleave', { uid });
    return null;
  }

  preleaveCancel(uid) {
    const g = this.gamer(uid);
    if (!g || !g.preleave) return null;
    g.preleave = false;
    this.broadcast('preleave_cancel', { uid });
    return null;
  }

  emoji(uid, emoji) {
    if (!this.gamer(uid)) return ERR.NOT_IN_GAME;
    this.broadcast('send_all_emoji', { uid, emoji: String(emoji || '') });
    return null;
  }

  disconnected(uid) {
    const g = this.gamer(uid);
    if (!g) return;
    g.connected = false;
    g.leaveAt = this.clock.now() + this.timing.disconnectGrace;
    if (!this.running()) this.after(this.timing.disconnectGrace, () => this.sweepDisconnected());
  }

  reconnected(uid) {
    const g = this.gamer(uid);
    if (!g) return false;
    g.connected = true;
    g.leaveAt = null;
    return true;
  }

  /** The pause after "gameover", then "ready": every gamer out of the round with fresh round
   * state, the disconnected swept, and the next round started when it can be. */
  readyAfterGameover() {
    this.after(this.timing.gameover, () => {
      this.state = 'ready';
      for (const g of this.gamers()) {
        Object.assign(g, this.freshRound());
        g.inGame = false;
      }
      this.sweepDisconnected();
      if (this.onReady) this.onReady(this);
      this.maybeStart();
    });
  }

  /** After a round (or the grace time): removes pre-leavers and players gone too long. */
  sweepDisconnected() {
    const now = this.clock.now();
    for (const g of this.gamers()) {
      if (this.running() && g.inGame) continue;
      if (g.preleave || (!g.connected && !g.isBot && g.leaveAt !== null && now >= g.leaveAt - 1e-9)) this.removeGamer(g.uid);
    }
  }

  close() {
    this.closed = true;
    this.cancelTimers();
  }

  maybeStart() {}
}
