// Seeded pseudo-random numbers (mulberry32). One generator per purpose keeps a table's
// shuffles independent of how many bots happen to think elsewhere, so a seed replays a round.

export class Rng {
  constructor(seed) {
    this.state_ = (Number(seed) >>> 0) || 0x9e3779b9;
  }

  /** A float in [0, 1). */
  next() {
    let t = (this.state_ = (this.state_ + 0x6d2b79f5) >>> 0);
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  }

  /** An integer in [lo, hi], both included. */
  int(lo, hi) {
    return lo + Math.floor(this.next() * (hi - lo + 1));
  }

  pick(list) {
    return list[Math.floor(this.next() * list.length)];
  }

  chance(p) {
    return this.next() < p;
  }

  /** Fisher-Yates in place; returns the list. */
  shuffle(list) {
    for (let i = list.length - 1; i > 0; i--) {
      const j = Math.floor(this.next() * (i + 1));
      [list[i], list[j]] = [list[j], list[i]];
    }
    return list;
  }

  /** A new generator whose sequence depends on this one's seed and a label. */
  fork(label) {
    let h = this.state_ ^ 0x85ebca6b;
    for (const ch of String(label)) h = Math.imul(h ^ ch.charCodeAt(0), 0x01000193) >>> 0;
    return new Rng(h);
  }
}
