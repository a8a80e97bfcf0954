#include "tables/bugyi/bugyi_player.h"

#include <algorithm>

#include "core/platform_services.h"
#include "core/resources/game_resources.h"
#include "engine/audio/audio.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"
#include "tables/common/banker_table.h"
#include "tables/common/table_support.h"

namespace game::bugyi {

using engine::Vec2;
namespace tw = engine::tween;

void BuGyiPlayer::Awake() {
    Player::Awake();
    for (int i = 3; i < kHandSize; ++i) {
        auto* img = Bind<engine::Image>("Cards/cards_" + std::to_string(i));
        cards.push_back(img);
        cardPos.push_back(img ? img->node()->transform.anchoredPosition : Vec2{});
        if (img) img->node()->SetActive(false);
    }
    for (int r = 0; r < kRankCount; ++r) imgRank[r] = BindNode("Cards/imgRank" + std::to_string(r));
    imgx8 = BindNode("Cards/imgx8");
    imgAuto8 = BindNode("Cards/imgAuto8");
    // The local seat shows its five cards side by side at full size; the others gather them at
    // the end nearest the avatar until they are fanned. The hand's pivot is its avatar side, so a
    // seat right of the centre (whose hand the shared seat has moved to the left) turns it over.
    engine::Node* hand = node()->Find("Cards");
    if (isLocalPlayer) {
        const auto fan = FanPositions(false);
        for (int i = 0; i < kHandSize; ++i) cardPos[i] = fan[i];
        if (hand) hand->transform.scale = {1, 1};
    } else {
        for (Vec2& p : cardPos) p = CollapsePosition(IsLeftSeat());
        if (hand && !IsLeftSeat()) hand->transform.pivot.x = 1 - hand->transform.pivot.x;
    }
    HideSecondBet();
}

std::array<std::optional<Card>*, kHandSize> BuGyiPlayer::Placed() {
    return {&cardOne, &cardTwo, &cardThree, &cardFour, &cardFive};
}
std::array<const std::optional<Card>*, kHandSize> BuGyiPlayer::Placed() const {
    return {&cardOne, &cardTwo, &cardThree, &cardFour, &cardFive};
}
std::array<std::optional<Card>*, kHandSize> BuGyiPlayer::Held() {
    return {&holdCard1, &holdCard2, &holdCard3, &holdCard4, &holdCard5};
}

void BuGyiPlayer::HideRanks() {
    for (engine::Node* n : imgRank) Show(n, false);
}

void BuGyiPlayer::HideSecondBet() {
    if (txtBetDone) {
        txtBetDone->SetText("");
        txtBetDone->node()->SetActive(false);
    }
}

int BuGyiPlayer::ShownRank() const {
    for (int r = 0; r < kRankCount; ++r)
        if (imgRank[r] && imgRank[r]->activeSelf()) return r;
    return -1;
}

void BuGyiPlayer::InitRound() {
    Player::InitRound();  // the first three slots, the pictures, the shared badges
    cardFour.reset();
    cardFive.reset();
    holdCard4.reset();
    holdCard5.reset();
    Show(imgx8, false);
    Show(imgAuto8, false);
    HideRanks();
}

void BuGyiPlayer::OnAppFocus() {
    Player::OnAppFocus();
    cardFour.reset();
    cardFive.reset();
    holdCard4.reset();
    holdCard5.reset();
    HideRanks();
}

void BuGyiPlayer::CreatePlayer(const Gamer& gamer) {
    Player::CreatePlayer(gamer);
    HideSecondBet();
}

void BuGyiPlayer::AddHoldCards(const std::vector<Card>& dealt, const game::CardsInfo& info) {
    Player::AddHoldCards({}, info);  // the hand's figures and value test
    auto held = Held();
    for (const Card& c : dealt) {
        auto slot = std::find_if(held.begin(), held.end(), [](auto* h) { return !h->has_value(); });
        if (slot == held.end()) break;  // a sixth card has no place
        **slot = c;
    }
}

void BuGyiPlayer::AddHoldThirdCard(const Card& card, const game::CardsInfo& info) {
    for (std::optional<Card>* h : {&holdCard3, &holdCard4, &holdCard5})
        if (!*h) *h = card;
    CardsInfo = info;
}

void BuGyiPlayer::AddCardToDesk() {
    auto held = Held();
    auto next = std::find_if(held.begin(), held.end(), [](auto* h) { return h->has_value(); });
    if (next == held.end()) return;
    auto placed = Placed();
    for (int i = 0; i < kHandSize; ++i) {
        if (*placed[i]) continue;
        *placed[i] = ***next;
        (*next)->reset();
        if (i < int(cards.size()) && cards[i]) cards[i]->node()->SetActive(true);
        return;
    }
}

void BuGyiPlayer::AddAllCards(const std::vector<Card>& list) {
    if (list.empty()) return;
    if (list.size() != std::size_t(kHandSize))
        engine::log::Warning(PlayerName() + ": a hand of " + std::to_string(list.size()) + " cards");
    allCards = list;
    auto placed = Placed();
    for (std::size_t i = 0; i < list.size() && i < placed.size(); ++i) *placed[i] = list[i];
}

std::vector<Card> BuGyiPlayer::GetCards() const {
    std::vector<Card> out;
    for (const std::optional<Card>* c : Placed())
        if (*c) out.push_back(**c);
    return out;
}

int BuGyiPlayer::PlacedCount() const {
    int n = 0;
    for (const std::optional<Card>* c : Placed()) n += c->has_value();
    return n;
}

Vec2 BuGyiPlayer::GetCardPos() const {
    std::array<bool, kHandSize> placed{};
    auto slots = Placed();
    for (int i = 0; i < kHandSize; ++i) placed[i] = slots[i]->has_value();
    int i = NextCardPicture(placed) - 1;
    if (i >= int(cards.size()) || !cards[i]) return node()->WorldPosition();
    return cards[i]->node()->WorldPosition();
}

engine::SpritePtr BuGyiPlayer::GetCardSpriteByIndex(int n) {
    auto slots = Placed();
    if (n < 1 || n > kHandSize || !*slots[n - 1] || !table) return nullptr;
    return table->GetCardSprite(**slots[n - 1]);
}

void BuGyiPlayer::ShowCardCover() {
    auto slots = Placed();
    for (int i = 0; i < kHandSize && i < int(cards.size()); ++i)
        if (cards[i] && *slots[i]) cards[i]->node()->SetActive(true);
}

void BuGyiPlayer::ShowFaces() {
    auto slots = Placed();
    for (int i = 0; i < kHandSize && i < int(cards.size()); ++i) {
        if (!cards[i] || !*slots[i] || !table) continue;
        cards[i]->SetSprite(table->GetCardSprite(**slots[i]));
        cards[i]->node()->SetActive(true);
    }
}

void BuGyiPlayer::ShowCards() {
    GameState s = table ? table->currentGameState : GameState::InitGame;
    if (s == GameState::Bet || s == GameState::GameOver) return;
    for (engine::Node* n : {imgx2, imgx3, imgx5, imgx8}) Show(n, false);
    HideRanks();
    // A grouped hand is shown as the server grouped it: the three, then the compared pair.
    std::vector<Card> order = FaceUpOrder(GetCards(), CardsInfo);
    if (order.size() == std::size_t(kHandSize)) {
        auto slots = Placed();
        for (int i = 0; i < kHandSize; ++i) *slots[i] = order[i];
    }
    ShowFaces();
    if (std::optional<int> r = RankBadgeIndex(CardsInfo.BugyiRank)) Show(imgRank[*r], true);
    FactorBadge f = FactorBadgeFor(CardsInfo.Factor);
    Show(imgx2, f == FactorBadge::X2);
    Show(imgx3, f == FactorBadge::X3);
    Show(imgx5, f == FactorBadge::X5);
    Show(imgx8, f == FactorBadge::X8);
}

void BuGyiPlayer::ExpandCards(float duration) {
    if (isLocalPlayer) return;
    const auto fan = FanPositions(CardsInfo.IsBuu);
    for (int i = 0; i < kHandSize && i < int(cards.size()); ++i)
        if (cards[i]) tw::LocalMove(cards[i]->node(), fan[i], duration);
}

void BuGyiPlayer::CollapseCards() {
    if (isLocalPlayer) return;
    const Vec2 to = CollapsePosition(IsLeftSeat());
    for (engine::Image* c : cards)
        if (c) tw::LocalMove(c->node(), to, 0.5f);
}

void BuGyiPlayer::FoldCards() {
    // The cards stay where they lie; only the badges go.
    for (engine::Node* n : {imgx2, imgx3, imgx5, imgx8, imgWin, imgLose, imgAuto, imgAuto8, imgCheck}) Show(n, false);
    HideRanks();
}

void BuGyiPlayer::ShowWinLose(bool isWin, int32_t factor) {
    if (IsBanker) return;
    Player::ShowWinLose(isWin, factor);
    Show(imgAuto8, false);
    if (isLocalPlayer) PlaySound(isWin ? SoundType::WinnerState : SoundType::LoserState, kSoundVolume);
}

void BuGyiPlayer::PlaySound(SoundType type, float volume) {
    if (type != SoundType::AutoSound) {
        Player::PlaySound(type, volume);
        return;
    }
    if (!SoundEffectOn()) return;
    lastSound = type;
    ++soundsPlayed;
    engine::AudioPlayer* player = Sound();
    if (!player || !GameResources::Instance) return;
    player->SetVolume(volume);
    player->SetClip(GameResources::Instance->gameRes.sndBankerAuto);
    player->Play();
}

}  // namespace game::bugyi
