// Cards and hand rules of the three tables. The server scores every hand; the client only
// draws what these functions report. Card ids 1..52 run clubs, diamonds, hearts, spades, each
// ace to king: the same order as the client's 52 face pictures, so a Tiger and Dragon card id
// selects its picture directly.

export const SUITS = [
  { text: 'clubs', symbol: '♣', color: 'black', rank: 1 },
  { text: 'diamonds', symbol: '♦', color: 'red', rank: 2 },
  { text: 'hearts', symbol: '♥', color: 'red', rank: 3 },
  { text: 'spades', symbol: '♠', color: 'black', rank: 4 },
];
const NUMBER_TEXT = ['ace', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine', 'ten', 'jack', 'queen', 'king'];
const NUMBER_SYMBOL = ['A', '2', '3', '4', '5', '6', '7', '8', '9', '10', 'J', 'Q', 'K'];

/** Point value of a rank in each game. */
export const POINTS = {
  shan: (rank) => (rank >= 10 ? 0 : rank),
  bugyi: (rank) => (rank >= 10 ? 10 : rank),
  tiger: (rank) => rank,
};

/** The wire record of card `id` (1..52) with the point values of `game`. */
export function cardRecord(id, game = 'shan') {
  const suit = SUITS[Math.floor((id - 1) / 13)];
  const rank = ((id - 1) % 13) + 1;
  return {
    id,
    number_text: NUMBER_TEXT[rank - 1],
    number_symbol: NUMBER_SYMBOL[rank - 1],
    suit_symbol: suit.symbol,
    suit_text: suit.text,
    suit_color: suit.color,
    number_value: POINTS[game](rank),
    number_rank: rank,
    suit_rank: suit.rank,
    rank: (rank - 1) * 4 + suit.rank,
  };
}

export function cardId(rank, suitText) {
  const s = SUITS.findIndex((x) => x.text === suitText);
  return s * 13 + rank;
}

/** A shuffled deck of ids. */
export function shuffledDeck(rng) {
  return rng.shuffle(Array.from({ length: 52 }, (_, i) => i + 1));
}

const rankOf = (id) => ((id - 1) % 13) + 1;
const suitOf = (id) => Math.floor((id - 1) / 13);

function highestCard(ids) {
  // Rank first (king high, ace low), then suit order.
  return ids.reduce((best, id) => (cardStrength(id) > cardStrength(best) ? id : best), ids[0]);
}
const cardStrength = (id) => rankOf(id) * 4 + suitOf(id);

function emptyInfo(ids, game) {
  return {
    count: ids.length,
    total_number_value: 0,
    factor: 1,
    is_auto: false,
    is_buu: false,
    bugyi_rank: 0,
    should_draw: false,
    maximum_rank: ids.length ? cardRecord(highestCard(ids), game) : null,
    selected_cards: [],
    compare_cards: [],
  };
}

/**
 * Shan Koe Mee hand: value = last digit of the points; two cards of 8 or 9 are "auto".
 * Factor: two cards paired or suited x2; three of a kind or three picture cards x5;
 * three cards suited or in sequence x3.
 */
export function shanInfo(ids) {
  const info = emptyInfo(ids, 'shan');
  const ranks = ids.map(rankOf);
  const value = ranks.reduce((s, r) => s + POINTS.shan(r), 0) % 10;
  info.total_number_value = value;
  if (ids.length === 2) {
    const paired = ranks[0] === ranks[1];
    const suited = suitOf(ids[0]) === suitOf(ids[1]);
    info.factor = paired || suited ? 2 : 1;
    info.is_auto = value >= 8;
  } else if (ids.length === 3) {
    const sorted = [...ranks].sort((a, b) => a - b);
    const trips = sorted[0] === sorted[2];
    const pictures = sorted.every((r) => r >= 11);
    const suited = ids.every((id) => suitOf(id) === suitOf(ids[0]));
    const run =
      (sorted[1] === sorted[0] + 1 && sorted[2] === sorted[1] + 1) ||
      (sorted[0] === 1 && sorted[1] === 12 && sorted[2] === 13);
    info.factor = trips || pictures ? 5 : suited || run ? 3 : 1;
  }
  info.should_draw = !info.is_auto && ids.length === 2 && value <= 3;
  return info;
}

/** Strength used to compare Shan hands: an auto hand beats any other, then the value. */
export function shanStrength(info) {
  return (info.is_auto ? 10 : 0) + info.total_number_value;
}

/** The client's own draw-offer rule; a hand it refuses is decided by the server. */
export function clientOffersDraw(info, isBanker) {
  if (!info || info.count === 3 || info.is_auto) return false;
  if (isBanker) return info.factor === 2 && info.total_number_value >= 3;
  return info.total_number_value > 3 || (info.total_number_value === 3 && info.factor === 2);
}

export const BUGYI_RANK = { NONE: 0, BUGYI: 10, KALAR: 11, BOMB: 12, BULAY: 13 };
const BUGYI_FACTOR = [1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 5, 8, 8, 8];

/**
 * BuGyi hand of five cards: three whose points sum to a multiple of 10 are the "bu"; the other
 * two give the score (last digit). Score 0 with a bu is BuGyi (rank 10). Special hands rank
 * above: five picture cards (Kalar 11), four of a kind (Bomb 12), five small cards totalling
 * 10 or less (Bulay 13).
 */
export function bugyiInfo(ids) {
  const info = emptyInfo(ids, 'bugyi');
  const pts = ids.map((id) => POINTS.bugyi(rankOf(id)));
  let best = null;
  for (let a = 0; a < 5; a++)
    for (let b = a + 1; b < 5; b++)
      for (let c = b + 1; c < 5; c++) {
        if ((pts[a] + pts[b] + pts[c]) % 10 !== 0) continue;
        const rest = [0, 1, 2, 3, 4].filter((i) => i !== a && i !== b && i !== c);
        const score = (pts[rest[0]] + pts[rest[1]]) % 10;
        const rank = score === 0 ? BUGYI_RANK.BUGYI : score;
        if (!best || rank > best.rank) best = { rank, three: [a, b, c], two: rest };
      }
  let rank = best ? best.rank : BUGYI_RANK.NONE;
  const ranks = ids.map(rankOf);
  const counts = new Map();
  for (const r of ranks) counts.set(r, (counts.get(r) || 0) + 1);
  if (ranks.every((r) => r >= 11)) rank = BUGYI_RANK.KALAR;
  if ([...counts.values()].some((n) => n >= 4)) rank = BUGYI_RANK.BOMB;
  if (pts.reduce((s, p) => s + p, 0) <= 10) rank = BUGYI_RANK.BULAY;
  info.bugyi_rank = rank;
  info.factor = BUGYI_FACTOR[rank];
  if (best) {
    info.is_buu = true;
    info.selected_cards = best.three.map((i) => cardRecord(ids[i], 'bugyi'));
    info.compare_cards = best.two.map((i) => cardRecord(ids[i], 'bugyi'));
    info.total_number_value = best.rank === BUGYI_RANK.BUGYI ? 0 : best.rank;
  }
  return info;
}

/** Compares two BuGyi hands: positive when a is stronger. Equal ranks compare the highest
 * card of the two compared cards (or of the whole hand without a bu). */
export function bugyiCompare(aIds, aInfo, bIds, bInfo) {
  if (aInfo.bugyi_rank !== bInfo.bugyi_rank) return aInfo.bugyi_rank - bInfo.bugyi_rank;
  const side = (ids, info) => (info.compare_cards.length ? info.compare_cards.map((c) => c.id) : ids);
  return cardStrength(highestCard(side(aIds, aInfo))) - cardStrength(highestCard(side(bIds, bInfo)));
}

/** Tiger and Dragon card record. */
export function tgCard(id) {
  const c = cardRecord(id, 'tiger');
  return { id: c.id, number_symbol: c.number_symbol, number_value: c.number_rank, suit_rank: c.suit_rank, suit_text: c.suit_text };
}

export const tgRank = rankOf;
export const sameSuit = (a, b) => suitOf(a) === suitOf(b);
