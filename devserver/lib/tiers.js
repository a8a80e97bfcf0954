// Room types, their stakes and the balance band of each tier. The bands are the lobby's own
// entry rule, enforced here too so a client cannot skip it.

const band = (min, max, message) => ({ min, max, message });
const BANDS = [
  band(1000, 20000, 'လက်ကျန်ငွေ 1,000 - 20,000 လောက်သာ အခန်းထဲ ဝင်ခွင့်ရှိပါမည်။'),
  band(20000, 75000, 'လက်ကျန်ငွေ 20,000 - 75,000 လောက်သာ အခန်းထဲ ဝင်ခွင့်ရှိပါမည်။'),
  band(75000, 200000, 'လက်ကျန်ငွေ 75,000 - 200,000 လောက်သာ အခန်းထဲ ဝင်ခွင့်ရှိပါမည်။'),
  band(200000, 500000, 'လက်ကျန်ငွေ 200,000 - 500,000 လောက်သာ အခန်းထဲ ဝင်ခွင့်ရှိပါမည်။'),
  band(500000, Infinity, 'လက်ကျန်ငွေ အနည်းဆုံး 500,000 ကျပ် ရှိမှသာ ကစားခွင့်ရှိမည်။ '),
];

const SHAN_ANTES = [1000, 5000, 10000, 30000, 100000];
const SHAN_TYPES = ['shan', 'shan5000', 'shan10000', 'shan30000', 'shan100000'];
const BUGYI_ANTES = [100, 500, 1000, 5000, 10000];
const BUGYI_TYPES = ['bugyi100', 'bugyi500', 'bugyi1000', 'bugyi5000', 'bugyi10000'];

export const TIERS = {};
SHAN_TYPES.forEach((type, i) => {
  const t = { type, game: 'shan', level: i + 1, ante: SHAN_ANTES[i], betMin: SHAN_ANTES[i] / 10, bank: SHAN_ANTES[i] * 10, band: BANDS[i], maxSeats: 8 };
  TIERS[type] = t;
  TIERS[`${type}_private`] = { ...t, type: `${type}_private`, isPrivate: true };
});
BUGYI_TYPES.forEach((type, i) => {
  TIERS[type] = { type, game: 'bugyi', level: i + 1, ante: BUGYI_ANTES[i], betMin: BUGYI_ANTES[i], bank: BUGYI_ANTES[i] * 100, band: BANDS[i], maxSeats: 8 };
});
TIERS.tiger_and_dragon = { type: 'tiger_and_dragon', game: 'tiger_and_dragon', level: 1, ante: 100, betMin: 100, bank: 0, band: band(0, Infinity, ''), maxSeats: 10 };

export const PRIVATE_TYPES = SHAN_TYPES.map((t) => `${t}_private`);
export const TIGER_DRAGON_STAKES = [100, 500, 1000, 2000, 5000, 10000];

export function tierOf(type) {
  return Object.hasOwn(TIERS, type) ? TIERS[type] : null;
}

export function inBand(tier, balance) {
  return balance >= tier.band.min && balance <= tier.band.max;
}
