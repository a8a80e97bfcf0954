// Bot players: accounts of their own (flagged is_bot, no password login) so their coins move
// through the same ledger as everybody's.

import crypto from 'node:crypto';

const NAMES = ['အောင်ကို', 'ဖိုးသား', 'မြင့်မြင့်', 'ကျော်ကျော်', 'ဝင်းနိုင်', 'နီလာ', 'သန်းထိုက်', 'စိုးမိုး', 'ခင်ခင်', 'ထွန်းထွန်း',
  'ဇင်မာ', 'လှိုင်', 'ဘိုဘို', 'ညီညီ', 'မိုးမိုး', 'ရဲရဲ', 'သူရ', 'ပြည့်ဖြိုး', 'အေးအေး', 'ငြိမ်း'];

export class BotPool {
  constructor(store, rng) {
    this.store = store;
    this.rng = rng;
    this.busy = new Set();
    this.count_ = store.db.prepare('SELECT COUNT(*) AS n FROM accounts WHERE is_bot = 1').get().n;
  }

  /** A bot account that is not seated anywhere, with a balance inside [min, max]. */
  take(min, max, want) {
    const free = this.store.db.prepare('SELECT user_id FROM accounts WHERE is_bot = 1 ORDER BY user_id').all().map((r) => r.user_id).filter((u) => !this.busy.has(u));
    let uid = free.length ? this.rng.pick(free) : null;
    if (!uid) {
      this.count_ += 1;
      uid = `bot${String(this.count_).padStart(3, '0')}`;
      this.store.createAccount({ user_id: uid, password: crypto.randomBytes(18).toString('hex'), nickname: NAMES[(this.count_ - 1) % NAMES.length], avatar: this.rng.int(0, 9), balance: 0, is_bot: 1 });
    }
    const bal = this.store.balance(uid);
    const target = Math.max(min, Math.min(max, want));
    if (bal < min || bal > max) this.store.tx(() => this.store.move(uid, target - bal, 'bot_topup'));
    this.busy.add(uid);
    return this.store.account(uid);
  }

  release(uid) {
    this.busy.delete(uid);
  }
}
