// Hand values, multipliers and payouts: the rules the README promises.

import test from 'node:test';
import assert from 'node:assert/strict';
import { shanInfo, shanStrength, bugyiInfo, bugyiCompare, cardId, cardRecord, clientOffersDraw } from '../lib/cards.js';
import { TigerDragonTable } from '../lib/tables/tiger_dragon.js';
import { Jackpot } from '../lib/jackpot.js';

// "7h" = seven of hearts; T J Q K A.
const R = { A: 1, T: 10, J: 11, Q: 12, K: 13 };
const S = { c: 'clubs', d: 'diamonds', h: 'hearts', s: 'spades' };
const c = (t) => cardId(R[t[0]] ?? Number(t[0]), S[t[1]]);
const hand = (s) => s.split(' ').map(c);

test('card ids follow the client picture order', () => {
  assert.deepEqual([cardRecord(1).suit_text, cardRecord(1).number_rank], ['clubs', 1]);
  assert.deepEqual([cardRecord(52).suit_text, cardRecord(52).number_rank], ['spades', 13]);
  assert.equal(c('Ah'), 27);
});

test('shan hand values, auto hands and factors', () => {
  const cases = [
    ['7h 8c', 5, 1, false],
    ['Th 9c', 9, 1, true],
    ['4h 4c', 8, 2, true],
    ['2h 5h', 7, 2, false],
    ['Kh Qc', 0, 1, false],
    ['3h 3c 3d', 9, 5, false],
    ['Jh Qc Kd', 0, 5, false],
    ['2s 7s 9s', 8, 3, false],
    ['4h 5c 6d', 5, 3, false],
    ['Qh Kc Ad', 1, 3, false],
    ['2h 7c 9d', 8, 1, false],
  ];
  for (const [cards, value, factor, auto] of cases) {
    const info = shanInfo(hand(cards));
    assert.deepEqual([info.total_number_value, info.factor, info.is_auto], [value, factor, auto], cards);
  }
  assert.ok(shanStrength(shanInfo(hand('4h 4c'))) > shanStrength(shanInfo(hand('2h 7c 9d'))), 'an auto 8 beats a drawn 8');
});

test('the draw offer the client makes', () => {
  const cases = [
    [{ count: 2, total_number_value: 4, factor: 1, is_auto: false }, false, true],
    [{ count: 2, total_number_value: 3, factor: 1, is_auto: false }, false, false],
    [{ count: 2, total_number_value: 3, factor: 2, is_auto: false }, false, true],
    [{ count: 2, total_number_value: 9, factor: 1, is_auto: true }, false, false],
    [{ count: 3, total_number_value: 5, factor: 1, is_auto: false }, false, false],
    [{ count: 2, total_number_value: 5, factor: 1, is_auto: false }, true, false],
    [{ count: 2, total_number_value: 3, factor: 2, is_auto: false }, true, true],
  ];
  for (const [info, banker, want] of cases) assert.equal(clientOffersDraw(info, banker), want, JSON.stringify(info));
});

test('bugyi groupings, ranks and factors', () => {
  const cases = [
    ['3h 7c Ts 4c 5h', 9, 3, true],
    ['3h 7c Ts 4c 6h', 10, 5, true],
    ['Jh Qc Ks Jc Qh', 11, 8, true],
    ['9h 9c 9s 9d 2h', 12, 8, true],
    ['Ah 2c Ac 3s 2d', 13, 8, false],
    ['Ah 2c 4s 6d 8h', 0, 1, false],
    ['2h 8c Ts 3c 3h', 6, 2, true],
  ];
  for (const [cards, rank, factor, buu] of cases) {
    const info = bugyiInfo(hand(cards));
    assert.deepEqual([info.bugyi_rank, info.factor, info.is_buu], [rank, factor, buu], cards);
    if (info.is_buu) {
      const three = info.selected_cards.reduce((s, x) => s + x.number_value, 0);
      assert.equal(three % 10, 0, `${cards}: the three grouped cards make a bu`);
      assert.equal(info.selected_cards.length + info.compare_cards.length, 5);
    }
  }
  const a = hand('3h 7c Ts 4c 5s');
  const b = hand('2h 8c Tc 4d 5h');
  assert.ok(bugyiCompare(a, bugyiInfo(a), b, bugyiInfo(b)) > 0, 'equal scores: the higher compared card wins');
});

test('tiger and dragon payouts', () => {
  const none = { tiger: 0, dragon: 0, draw: 0, samesuit: 0 };
  const cases = [
    ['tiger wins', { ...none, tiger: 500 }, 'Kh', '2c', 1000],
    ['dragon loses', { ...none, dragon: 500 }, 'Kh', '2c', 0],
    ['tie halves tiger', { ...none, tiger: 500 }, '7h', '7c', 250],
    ['tie pays draw 8:1', { ...none, draw: 100 }, '7h', '7c', 900],
    ['same suit pays 3:1', { ...none, samesuit: 100 }, '2h', '9h', 400],
    ['same suit misses', { ...none, samesuit: 100, dragon: 100 }, '2h', '9c', 200],
  ];
  for (const [name, bets, t, d, back] of cases) assert.equal(TigerDragonTable.payout(bets, c(t), c(d)), back, name);
});

test('jackpot entries match two ranks and the suit mode', () => {
  const cases = [
    [{ same_suit: 1, card_one: 12, card_two: 14 }, 'Ah', 'Qh', true],
    [{ same_suit: 1, card_one: 12, card_two: 14 }, 'Ah', 'Qc', false],
    [{ same_suit: 0, card_one: 10, card_two: 11 }, 'Jd', 'Tc', true],
    [{ same_suit: 0, card_one: 10, card_two: 11 }, 'Jd', 'Kc', false],
  ];
  for (const [entry, a, b, want] of cases) assert.equal(Jackpot.matches(entry, c(a), c(b)), want, `${a} ${b}`);
});
