/*
 * Judges a balance against a table of inclusive bands, and separately maps a balance to a tier or
 * button through literal thresholds. Moving a boundary means changing the table, its message text
 * and both threshold chains together.
 */
#include "lobby/lobby_rules.h"

#include <array>

namespace game {

namespace {


struct Band {
    int32_t min;
    int32_t max;  // inclusive; INT32_MAX for "and more"
    const char* message;
};
constexpr std::array<Band, kTierCount> kBands{{
    {1000, 20000, "လက်ကျန်ငွေ 1,000 - 20,000 လောက်သာ အခန်းထဲ ဝင်ခွင့်ရှိပါမည်။"},
    {20000, 75000, "လက်ကျန်ငွေ 20,000 - 75,000 လောက်သာ အခန်းထဲ ဝင်ခွင့်ရှိပါမည်။"},
    {75000, 200000, "လက်ကျန်ငွေ 75,000 - 200,000 လောက်သာ အခန်းထဲ ဝင်ခွင့်ရှိပါမည်။"},
    {200000, 500000, "လက်ကျန်ငွေ 200,000 - 500,000 လောက်သာ အခန်းထဲ ဝင်ခွင့်ရှိပါမည်။"},
    {500000, INT32_MAX, "လက်ကျန်ငွေ အနည်းဆုံး 500,000 ကျပ် ရှိမှသာ ကစားခွင့်ရှိမည်။ "},
}};

}  // namespace

EntryCheck CheckEntry(int lvl, int32_t balance) {
    if (lvl == kPrivateRoomTier) return {EntryVerdict::PrivateRooms, {}};
    // Tier 6 has to be caught before this line, which would otherwise report it as Allowed.
    if (lvl < 1 || lvl > kTierCount) return {};
    const Band& band = kBands[lvl - 1];
    if (balance >= band.min && balance <= band.max) return {};
    return {EntryVerdict::Refused, band.message};
}

// A shared edge goes to the higher tier: 20,000 gives 2, though CheckEntry admits it to tier 1
// too. Anything below 1,000, negatives included, still gives 1.
int GetCurrentLevelByCoin(int32_t coin) {
    if (coin > 499999) return 5;
    if (coin > 199999) return 4;
    if (coin > 74999) return 3;
    if (coin < 20000) return 1;
    return 2;
}

int LevelButtonIndex(int32_t coin) {
    if (coin > 499999) return 4;
    if (coin > 199999) return 3;
    if (coin > 74999) return 2;
    if (coin > 19999) return 1;
    return 0;
}

}  // namespace game
