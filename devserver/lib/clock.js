// Timers behind one small interface, so table rounds run on real time in the service and on
// a virtual clock in unit tests. `scale` shrinks every delay (--fast uses 0.1).

export class RealScheduler {
  constructor(scale = 1) {
    this.scale = scale;
    this.timers_ = new Set();
  }

  /** Runs fn after `seconds` (nominal, before scaling); returns a cancel function. */
  after(seconds, fn) {
    const t = setTimeout(() => {
      this.timers_.delete(t);
      fn();
    }, Math.max(0, seconds * this.scale * 1000));
    this.timers_.add(t);
    return () => {
      clearTimeout(t);
      this.timers_.delete(t);
    };
  }

  now() {
    return Date.now() / 1000 / this.scale;
  }

  cancelAll() {
    for (const t of this.timers_) clearTimeout(t);
    this.timers_.clear();
  }
}

/** Deterministic clock for tests: nothing runs until advance() passes its time. */
export class VirtualScheduler {
  constructor() {
    this.time_ = 0;
    this.seq_ = 0;
    this.queue_ = [];
  }

  after(seconds, fn) {
    const entry = { at: this.time_ + Math.max(0, seconds), seq: this.seq_++, fn, live: true };
    this.queue_.push(entry);
    return () => {
      entry.live = false;
    };
  }

  now() {
    return this.time_;
  }

  /** Runs every timer due within `seconds`, in time order (ties in creation order). */
  advance(seconds) {
    const end = this.time_ + seconds;
    for (;;) {
      this.queue_ = this.queue_.filter((e) => e.live);
      this.queue_.sort((a, b) => a.at - b.at || a.seq - b.seq);
      const next = this.queue_[0];
      if (!next || next.at > end) break;
      this.queue_.shift();
      this.time_ = next.at;
      next.live = false;
      next.fn();
    }
    this.time_ = end;
  }

  /** Advances until pred() holds or the limit passes; returns whether it held. */
  runUntil(pred, limitSeconds = 600, step = 0.05) {
    const end = this.time_ + limitSeconds;
    while (!pred()) {
      if (this.time_ >= end) return false;
      this.advance(step);
    }
    return true;
  }

  pending() {
    return this.queue_.filter((e) => e.live).length;
  }

  cancelAll() {
    this.queue_ = [];
  }
}
