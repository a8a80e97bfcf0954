// First-start data: demo accounts (their passwords are in the README, as befits a local
// service), friends, requests, mails, cashier history, notices and the jackpot.

import { newId } from './db.js';

export const DEMO_ACCOUNTS = [
  { user_id: 'demo01', password: 'demo1234', nickname: 'မောင်မောင်', avatar: 1, balance: 15000 },
  { user_id: 'demo02', password: 'demo1234', nickname: 'ဇော်ဇော်', avatar: 2, balance: 50000 },
  { user_id: 'demo03', password: 'demo1234', nickname: 'သီတာဝင်း', avatar: 3, balance: 120000 },
  { user_id: 'demo04', password: 'demo1234', nickname: 'ကိုကြီး', avatar: 4, balance: 300000 },
  { user_id: 'demo05', password: 'demo1234', nickname: 'သူဌေးကြီး', avatar: 5, balance: 800000 },
];

export const NOTICE_SEED = {
  noti: ['Velmo မှ ကြိုဆိုပါသည်။', 'ငွေသွင်း ငွေထုတ် ၂၄ နာရီ ဝန်ဆောင်မှု ပေးနေပါသည်။'],
  rolling_hall: ['ရှမ်းကိုးမီး၊ ဘူကြီး၊ ကျားနဲ့နဂါး ကစားနိုင်ပါပြီ။', 'Jackpot ကံစမ်းကြပါစို့။'],
  rolling_game: ['ကံကောင်းပါစေ။', 'ယဉ်ကျေးစွာ ကစားကြပါစို့။'],
  popup_hall: ['ယနေ့ ငွေသွင်းသူတိုင်း ဆုလက်ဆောင် ရရှိမည်။'],
};

const daysAgo = (d, h = 0) => new Date(Date.now() - (d * 24 + h) * 3600 * 1000).toISOString();

export function seedDatabase(store) {
  const db = store.db;
  for (const a of DEMO_ACCOUNTS) store.createAccount({ ...a, agent_id: 'demo01' });

  db.prepare('INSERT INTO friendships (id, user1_id, user2_id, created_at) VALUES (?, ?, ?, ?)').run(newId(), 'demo02', 'demo01', daysAgo(5));
  db.prepare('INSERT INTO friendships (id, user1_id, user2_id, created_at) VALUES (?, ?, ?, ?)').run(newId(), 'demo01', 'demo04', daysAgo(4));
  db.prepare('INSERT INTO friend_requests (id, from_id, to_id, status, created_at) VALUES (?, ?, ?, ?, ?)').run(newId(), 'demo03', 'demo01', 'pending', daysAgo(1));
  db.prepare('INSERT INTO friend_requests (id, from_id, to_id, status, created_at) VALUES (?, ?, ?, ?, ?)').run(newId(), 'demo05', 'demo02', 'pending', daysAgo(2));

  // Past presents, with their ledger rows, so the history panel has something to show.
  const present = (from, to, coin, when) => {
    store.move(from, -coin, 'present_sent', to);
    store.move(to, coin, 'present_received', from);
    db.prepare('INSERT INTO presents (id, sender_id, recipient_id, coin, created_at) VALUES (?, ?, ?, ?, ?)').run(newId(), from, to, coin, when);
  };
  present('demo01', 'demo02', 1000, daysAgo(3));
  present('demo04', 'demo01', 2500, daysAgo(2, 5));

  const mail = (uid, coin, status, when, sender = 'Velmo', type = 'admin') =>
    db
      .prepare('INSERT INTO mails (id, user_id, sender_id, sender_nickname, sender_type, coin, status, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)')
      .run(newId(), uid, sender.toLowerCase(), sender, type, coin, status, when);
  for (const a of DEMO_ACCOUNTS) {
    mail(a.user_id, 5000, 'pending', daysAgo(0, 2));
    mail(a.user_id, 2000, 'collected', daysAgo(6));
  }
  mail('demo01', 3000, 'pending', daysAgo(1), 'ဇော်ဇော်', 'friend');

  const cash = (uid, type, amount, status, when) =>
    db.prepare('INSERT INTO cash_requests (id, user_id, type, amount, status, created_at) VALUES (?, ?, ?, ?, ?, ?)').run(newId(), uid, type, amount, status, when);
  cash('demo01', 'deposit', 10000, 'success', daysAgo(7));
  cash('demo01', 'deposit', 5000, 'pending', daysAgo(0, 3));
  cash('demo01', 'withdraw', 20000, 'success', daysAgo(3));
  cash('demo02', 'withdraw', 15000, 'pending', daysAgo(1));

  for (const [list, texts] of Object.entries(NOTICE_SEED)) store.setNotices(list, texts);

  db.prepare('INSERT INTO jackpot_entries (user_id, same_suit, card_one, card_two, price, created_at) VALUES (?, ?, ?, ?, ?, ?)').run('demo03', 1, 12, 14, 0, daysAgo(0, 1));

  store.setSetting('jackpot', 1250000);
  store.setSetting('jackpot_seed', 1000000);
  store.setSetting('same_suit_price', 1000);
  store.setSetting('different_suit_price', 500);
  store.setSetting('file_url', 'https://127.0.0.1/download/casino.apk');
  store.setSetting('version', '1.0.0');
  for (const g of ['shan_status', 'slot_status', 'tiger_dragon_status', 'bugyi_status']) store.setSetting(g, 1);
}
