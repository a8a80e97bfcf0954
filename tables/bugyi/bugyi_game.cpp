#include "tables/bugyi/bugyi_game.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/game_data.h"
#include "core/game_shell.h"
#include "core/platform_services.h"
#include "core/resources/game_resources.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "tables/bugyi/bugyi_panels.h"
#include "tables/bugyi/bugyi_player.h"
#include "tables/bugyi/bugyi_rules.h"
#include "tables/bugyi/card_select_panel.h"
#include "tables/common/seat.h"
#include "tables/common/table_support.h"

namespace game::bugyi {

namespace tw = engine::tween;
namespace log = engine::log;

namespace {
// The notices in Unicode: the table's labels draw Zawgyi, and every notice passes through
// LegacyText on its way there. The banker's exit notice then reads as the table has always
// written it, "ဒိုင္ျဖစ္ေနပါသျဖင့္ ထြက္မရပါ" (a test holds it to that).
constexpr const char* kBankerCannotLeave = "ဒိုင်ဖြစ်နေပါသဖြင့် ထွက်မရပါ";
constexpr const char* kBankerCannotChangeRoom = "ဒိုင်ဖြစ်နေပါသဖြင့် အခန်းပြောင်းမရပါ";
constexpr const char* kLeaveText = "ထွက်မယ်";
constexpr const char* kChangeRoomText = "အခန်းချိန်းမယ်";

/// A countdown's seconds as the log shows them: whole seconds without decimals.
std::string Seconds(float s) {
    // A whole number takes the integer route, so 3 is logged as "3" and the trimming below never
    // sees it.
    if (std::floor(s) == s) return std::to_string(int64_t(s));
    // std::to_string writes six decimals: 2.5 becomes "2.500000", and dropping the trailing zeros
    // leaves "2.5".
    std::string t = std::to_string(s);
    while (!t.empty() && t.back() == '0') t.pop_back();
    return t;
}
}  // namespace

TableSpec BuGyiSpec() {
    return {.seatTemplate = "bugyi_seat",
            .catchPanelTemplate = "panel_catch",
            .otherSeats = 7,
            .clockwise = {3, 1, 5, 0, 6, 2, 4},
            .handSize = kHandSize,
            .dealtCards = kHandSize,
            .thirdCards = kHandSize,
            .bankerCannotLeave = kBankerCannotLeave,
            .leaveText = kLeaveText,
            .changeRoomText = kChangeRoomText,
            .logNotifyAll = false,
            .offersThirdCard = false,
            .catchCountdowns = false,
            .sounds = {.gameOver = SoundType::RematchState,
                       .bankerAuto = SoundType::AutoSound,
                       .catchAll = SoundType::TawPi,
                       .letGo = SoundType::SwelMal,
                       .draw = SoundType::SwelMal},
            .soundVolume = kSoundVolume};
}

BuGyiGame::BuGyiGame() : BankerTable(BuGyiSpec()) {}

void BuGyiGame::AwakeTable() {
    ReplaceWithTemplate(node()->Find("CanvasGame/betPanel"), "bugyi_panel_bet", false);
    ReplaceWithTemplate(node()->Find("CanvasGame/CardSelectPanel"), "bugyi_panel_select", false);
    ReplaceWithTemplate(node()->Find("CanvasGame/gameMenuPanel"), "bugyi_panel_menu", true);
    betPanel = Bind<BuGyiBetPanelController>("CanvasGame/betPanel");
    cardSelectPanel = Bind<CardSelectPanelController>("CanvasGame/CardSelectPanel");
    btnShowInfo = Bind<engine::Button>("CanvasGame/btnShowInfo");
    infoPanel = BindNode("CanvasGame/infoPanel");
    tableObjects.clear();
    for (int i = 0; i < kTableLooks; ++i) tableObjects.push_back(BindNode("CanvasGame/tableObjects/look_" + std::to_string(i)));
    if (betPanel) betPanel->onBet = [this](int32_t main, int32_t done) { OnClickBet(main, done); };
    if (cardSelectPanel) {
        cardSelectPanel->onUncovered = [this] { OnHideDragCards(); };
        cardSelectPanel->onClosed = [this] { OnDragCardFinish(); };
    }
    if (btnShowInfo) btnShowInfo->onClick.AddListener([this] { OnClickInfoShow(); });
    for (int n = 1; n <= kTableLooks; ++n)
        if (auto* b = Bind<engine::Button>("CanvasGame/infoPanel/Looks/OnChangeTable_" + std::to_string(n)))
            b->onClick.AddListener([this, n] { OnChangeTable(n); });
    if (infoPanel)
        if (auto* close = infoPanel->GetComponent<engine::Button>())
            close->onClick.AddListener([this] { Show(infoPanel, false); });
    ShowC(betPanel, false);
}

void BuGyiGame::ResetTablePanels() {
    ShowC(betPanel, false);
    HideCardPanel();
}

void BuGyiGame::PlayLocal(SoundType type) {
    if (myPlayer) myPlayer->PlaySound(type, kSoundVolume);
}

void BuGyiGame::ShowBetPanel(bool show) {
    PlayLocal(SoundType::BetState);
    if (!betPanel) return;
    betPanel->betCountDown = round_.betCountDown;
    betPanel->node()->SetActive(show);
}

void BuGyiGame::HideCardPanel() {
    // A panel left open from an earlier deal would show cards the fresh view no longer has.
    if (cardSelectPanel && cardSelectPanel->node()->activeSelf()) CloseCardSelectPanel();
}

void BuGyiGame::OnDealBegins() {
    // A bet panel still open closes without betting: the deal has begun without the bet.
    if (betPanel && betPanel->node()->activeSelf()) ShowBetPanel(false);
}

engine::Routine BuGyiGame::DealCard(bool isDelay) {
    log::Info("Call Deal Card. Round Index : " + std::to_string(round_.dealRoundCount));
    OnDealBegins();
    if (isDelay) co_await engine::Wait(kDealDelay);
    round_.isPushCountDown = false;
    round_.isLookCountDown = false;
    log::Info("Delay Second : 0.85");
    // Laps run until five have been dealt; a deal that finds them dealt runs one lap and ends.
    const int laps = round_.dealRoundCount < kHandSize ? kHandSize - round_.dealRoundCount : 1;
    co_await DealLaps({.secondsPerSeat = kLapSeconds,
                       .ease = tw::Ease::OutQuart,
                       .laps = laps,
                       .frameBetweenLaps = true,
                       .openDelay = kSelectPanelDelay,
                       .afterLap = [](int count) { log::Warning("deal round count down is " + std::to_string(count)); }});
}

void BuGyiGame::OpenCardPanel() {
    PrepareCardSelectPanel();
}

void BuGyiGame::PrepareCardSelectPanel() {
    // A seated player who did not bet is dealt nothing: no cards to show, no verdict to give.
    if (!myPlayer || !myPlayer->State().IsInGame || !cardSelectPanel || myPlayer->PlacedCount() == 0) return;
    cardSelectPanel->PrepareCardSelectPanel(myPlayer->GetCards(), myPlayer->State().CardsInfo.BugyiRank);
}

namespace {
bool SameCards(const std::vector<Card>& a, const std::vector<Card>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Card& x, const Card& y) {
        return x.SuitText == y.SuitText && x.NumberRank == y.NumberRank;
    });
}
}  // namespace

void BuGyiGame::ResyncCardPanel(std::string_view state) {
    // In the look phase the panel is the player's own reckoning: it stays as he left it over the
    // same hand, and opens when a pause cut the deal short before it did; a hand he has closed it
    // on stays closed. Any other phase has no panel.
    if (!cardSelectPanel) return;
    const bool lookPhase = state == "deal" || state == "push";
    if (!lookPhase || !myPlayer || !myPlayer->State().IsInGame || myPlayer->PlacedCount() == 0) {
        HideCardPanel();
        return;
    }
    if (SameCards(cardSelectPanel->tmpCards, myPlayer->GetCards()) &&
        (cardSelectPanel->node()->activeSelf() || cardSelectPanel->cardDragfinish))
        return;
    PrepareCardSelectPanel();
}

void BuGyiGame::CloseCardSelectPanel() {
    if (cardSelectPanel) cardSelectPanel->CloseCardSelectPanel();
}

void BuGyiGame::CardPanelAtDealCountdown() {
    log::Error("count down is " + Seconds(round_.lookCountDownGlobal));
    bool finished = !cardSelectPanel || cardSelectPanel->cardDragfinish;
    if (!DealCountdownClosesPanel(round_.lookCountDownGlobal, finished)) return;
    CloseCardSelectPanel();
    if (myPlayer) myPlayer->ShowCards();
}

void BuGyiGame::CardPanelAtResult() {
    CloseCardSelectPanel();
}

void BuGyiGame::ApplyTableDecoration() {
    // Counted only for the log; without a GameResources instance it reports 0.
    int looks = GameResources::Instance ? int(GameResources::Instance->tables.size()) : 0;
    log::Info("Tables are " + std::to_string(looks));
    BankerTable::ApplyTableDecoration();
    Show(infoPanel, false);
    CloseCardSelectPanel();
}

void BuGyiGame::OnClickChangeRoom() {
    if (myPlayer && myPlayer->State().IsBanker && curPlayers.size() > 1) {
        ShowExitNotice(LegacyText(kBankerCannotChangeRoom));
        return;
    }
    GameData::IsChangeRoom = true;
    if (curPlayers.size() < 2)
        Send(rpc::Leave(Me()), "Leave Room : ");
    else if (myPlayer && myPlayer->State().IsInGame)
        Send(rpc::PreLeave(Me()), "Pre Leave Room : ");
    else
        Send(rpc::Leave(Me()), "Leave Room : ");
    if (txtLeaveRoomInfo) txtLeaveRoomInfo->SetText(LegacyText(spec().changeRoomText));
}

void BuGyiGame::OnClickInfoShow() {
    Show(infoPanel, true);
}

void BuGyiGame::CloseAllTables() {
    for (engine::Node* n : tableObjects) Show(n, false);
}

void BuGyiGame::OnChangeTable(int n) {
    // Hiding comes first, so a number without a look leaves none showing. The size test also
    // covers a vector that holds fewer looks than TableLookFor allows.
    CloseAllTables();
    if (std::optional<int> i = TableLookFor(n); i && *i < int(tableObjects.size())) Show(tableObjects[*i], true);
}

void BuGyiGame::OnClickChangeTable() {
    log::Info("user click change room !!!!!!!!");
}

}  // namespace game::bugyi
