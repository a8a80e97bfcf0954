// Sections: entry and building; seating; countdowns; round pushes; resync ("look"); commands.
#include "tables/common/banker_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/figures.h"
#include "core/game_data.h"
#include "core/json_parser.h"
#include "core/resources/game_resources.h"
#include "effects/effects_install.h"
#include "effects/move_chip.h"
#include "effects/scroll_info.h"
#include "engine/platform/log.h"
#include "engine/platform/screen.h"
#include "engine/scene/layout.h"
#include "engine/scene/resources.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "tables/common/cards.h"
#include "tables/common/catch_panel.h"
#include "tables/common/draggable.h"
#include "tables/common/menu_panel.h"
#include "tables/common/rules.h"
#include "tables/common/seat.h"
#include "tables/common/table_support.h"
#include "core/game_shell.h"
#include "core/platform_services.h"

namespace game {

// Runs the client side of a card table where one seat is the banker. It binds the scene, routes
// server pushes to handlers and has the seat views draw the round. Handlers generally apply a
// message to round_ first and draw second, because the views show the state held in their slot of
// round_. Seating must come before the rest, since it assigns the slots and rebuilds curPlayers,
// the list that the countdown, catch and result steps walk. A "look" rebuilds the same picture
// from a room snapshot, and local clicks go out as requests.
void RegisterBankerTableBehaviours() {
    engine::RegisterBehaviour<Player>("Player");
    engine::RegisterBehaviour<CatchPanelController>("CatchPanelController");
    engine::RegisterBehaviour<BtnCatchScript>("BtnCatchScript");
    RegisterEffectsBehaviours();  // the chip stack and the rolling notice, named by the layouts
    engine::RegisterBehaviour<Draggable>("Draggable");  // the card panels' cover card
    engine::RegisterBehaviour<GameMenuPanelScript>("GameMenuPanelScript");
}

namespace tw = engine::tween;
namespace log = engine::log;

// ---- Entry and building -------------------------------------------------------------------------

namespace {
// Turns the table's logging choice into the option the base screen takes. It is a free function,
// so it can run while the base is being built and no member exists yet.
ScreenSpec BankerScreen(const TableSpec& spec) {
    return {.notifyAll = spec.logNotifyAll ? ScreenSpec::NotifyAllLog::Info : ScreenSpec::NotifyAllLog::Silent};
}
}  // namespace

// The base class is constructed before the members, so BankerScreen has finished reading spec by
// the time it is moved into spec_.
BankerTable::BankerTable(TableSpec spec) : TableScreen(BankerScreen(spec)), spec_(std::move(spec)) {}
BankerTable::~BankerTable() = default;

// Order matters here. Templates replace their placeholders before anything is bound by path inside
// them, and the round is sized before the views attach to it. Button listeners are added once
// their buttons are bound. The router and the menu come last, when the common bindings exist.
void BankerTable::Awake() {
    // The seat views and the panels are templates, copied into their placeholders once.
    ReplaceWithTemplate(node()->Find("CanvasGame/catchPanel"), spec_.catchPanelTemplate, false);
    // Both lists are filled with push_back below, so they start empty to keep a second run from
    // appending duplicates.
    players.clear();
    allPlayers.clear();
    // Returns null when the placeholder is missing or its template carries no Player. The null is
    // stored like a real view, because a seat's index in players decides its slot.
    auto seatView = [this](engine::Node* n) {
        Player* p = n ? n->GetComponent<Player>() : nullptr;
        if (p) p->table = this;
        return p;
    };
    // The view at index i belongs to slot i + 1. With otherSeats at 5, the loop makes indexes 0 to
    // 4 for slots 1 to 5, and SetSeats is told 6 to include the local seat.
    for (int i = 0; i < spec_.otherSeats; ++i)
        players.push_back(seatView(ReplaceWithTemplate(BindNode("CanvasGame/Seats/players_" + std::to_string(i)),
                                                       spec_.seatTemplate, false)));
    myPlayer = seatView(ReplaceWithTemplate(BindNode("CanvasGame/Seats/myPlayer"), spec_.seatTemplate, true));
    // The seats' round state lives in the round: slot 0 the local seat, then `players` in order.
    round_.SetSeats(spec_.otherSeats + 1, spec_.handSize, spec_.dealtCards, spec_.thirdCards);
    // Views attach after SetSeats, which is given the seat count that these slot numbers rely on.
    if (myPlayer) myPlayer->AttachRound(round_, 0);
    for (std::size_t i = 0; i < players.size(); ++i)
        if (players[i]) players[i]->AttachRound(round_, int(i) + 1);
    // Dealing order around the table: the local seat at the bottom, then clockwise (the seats
    // are numbered in the order they fill, alternating sides; see the table's layout).
    allPlayers.push_back(myPlayer);
    // Indexes outside players are skipped, so a clockwise list longer than otherSeats does no
    // harm. Entries can still be null when a seat's layout has no Player.
    for (int i : spec_.clockwise)
        if (i >= 0 && i < int(players.size())) allPlayers.push_back(players[i]);

    catchPanel = Bind<CatchPanelController>("CanvasGame/catchPanel");
    if (catchPanel) catchPanel->table = this;
    drawCheckPanel = BindNode("CanvasGame/drawCheckPanel");
    catchAllPanel = BindNode("CanvasGame/catchAllPanel");
    bankerAutoText = BindNode("CanvasGame/bankerAutoText");
    movableCard = BindNode("CanvasGame/movableCard");
    cardPack = BindNode("CanvasGame/cardPack");
    movableChips = Bind<MoveChip>("CanvasGame/movableChips");
    imgTeinInfo = BindNode("CanvasGame/imgTeinInfo");
    tmpRoomId = Bind<engine::Text>("CanvasGame/tmpRoomId");
    tmpMatchId = Bind<engine::Text>("CanvasGame/tmpMatchId");
    txtLeaveRoomInfo = Bind<engine::Text>("CanvasGame/txtLeaveRoomInfo");
    // This button is looked up before it is bound, so a layout without it leaves the pointer null.
    // The listener below checks for that.
    if (node()->Find("CanvasGame/btnLeaveRoom")) btnLeaveRoom = Bind<engine::Button>("CanvasGame/btnLeaveRoom");
    exitPanel = BindNode("CanvasGame/exitPanel");
    BindScreen({.countDown = "CanvasGame/txtCountDown",
                .info = "CanvasGame/tmpInfo",
                .jackpot = "CanvasGame/tmpJackPot",
                .menuButton = "CanvasGame/btnGameMenu",
                .emojiButton = "CanvasGame/btnEmoji",
                .emojiPanel = "CanvasGame/emojiPanel",
                .pleaseWait = "CanvasGame/pleaseWaitPanel",
                .rollingText = "CanvasGame/rollingText"});
    imgTable = Bind<engine::Image>("CanvasGame/imgTable");

    if (btnLeaveRoom) btnLeaveRoom->onClick.AddListener([this] { OnClickLeaveRoom(); });
    if (btnGameMenu) btnGameMenu->onClick.AddListener([this] { ShowMenu(); });
    if (btnEmoji) btnEmoji->onClick.AddListener([this] { services_.OnClickEmoji(); });
    if (auto* b = Bind<engine::Button>("CanvasGame/drawCheckPanel/OnClickDrawCheckCard_1"))
        b->onClick.AddListener([this] { OnClickDrawCheckCard(true); });
    if (auto* b = Bind<engine::Button>("CanvasGame/drawCheckPanel/OnClickDrawCheckCard_0"))
        b->onClick.AddListener([this] { OnClickDrawCheckCard(false); });
    if (auto* b = Bind<engine::Button>("CanvasGame/catchAllPanel/CatchAll_1"))
        b->onClick.AddListener([this] { CatchAll(true); });
    if (auto* b = Bind<engine::Button>("CanvasGame/catchAllPanel/CatchAll_0"))
        b->onClick.AddListener([this] { CatchAll(false); });
    BuildRouter();
    AwakeTable();
    BindMenu();
}

// Needs the panel from the layout. Without one the menu calls below do nothing, because each tests
// gameMenuPanel first.
void BankerTable::BindMenu() {
    gameMenuPanel = Bind<GameMenuPanelScript>("CanvasGame/gameMenuPanel");
    if (!gameMenuPanel) return;
    gameMenuPanel->onLeave = [this] { OnClickLeaveRoom(); };
    gameMenuPanel->onCancelLeave = [this] { OnClickCancelLeaveRoom(); };
    gameMenuPanel->onChangeRoom = [this] { OnClickChangeRoom(); };  // where the layout has the button
    // Clears the change-room flag before using the ordinary cancel path, so the cancelled request
    // leaves neither a pending room change nor a pending leave.
    gameMenuPanel->onCancelChangeRoom = [this] {
        GameData::IsChangeRoom = false;
        OnClickCancelLeaveRoom();
    };
    gameMenuPanel->onMusic = [](bool on) { GetGameShell().PlayMusic(on); };
    gameMenuPanel->preferences = Platform().preferences;
}

void BankerTable::ShowMenu() {
    if (gameMenuPanel) gameMenuPanel->ShowMenu();
}

void BankerTable::CloseMenu() {
    if (gameMenuPanel) gameMenuPanel->CloseMenu();
}

void BankerTable::ToggleMenu() {
    if (!gameMenuPanel) return;
    if (gameMenuPanel->isMenuShow)
        gameMenuPanel->CloseMenu();
    else
        gameMenuPanel->ShowMenu();
}

// A table names only the sounds it has. An empty optional stays silent, and so does a table
// without a local seat, since that seat plays the sound.
void BankerTable::PlayMoment(const std::optional<SoundType>& sound) {
    if (sound && myPlayer) myPlayer->PlaySound(*sound, spec_.soundVolume);
}

// A table that offers no third card answers false before the rule is consulted, which also keeps
// the draw prompt from opening after a drag or a look.
bool BankerTable::CanDraw(const CardsInfo& info, bool localIsBanker) const {
    return spec_.offersThirdCard && GameUtil::IsCanDraw(&info, localIsBanker);
}

void BankerTable::OnEnable() {
    EnterScreen();
}

void BankerTable::BuildTable() {
    ShowC(catchPanel, false);
    InitGame();
}

// Picks the table picture by the ante's position in the list: an ante of 10000 matches index 2 and
// takes tables[2]. An ante not listed, or an index past the loaded pictures, leaves the present
// picture in place.
void BankerTable::ApplyTableDecoration() {
    if (!GameData::RoomOptions) return;
    int64_t ante = GameData::RoomOptions->Ante;
    log::Info("Ante : " + std::to_string(ante));
    static constexpr int64_t kAntes[] = {1000, 5000, 10000, 30000, 100000};
    for (int i = 0; i < 5; ++i)
        if (ante == kAntes[i] && imgTable && GameResources::Instance && i < int(GameResources::Instance->tables.size()))
            imgTable->SetSprite(GameResources::Instance->tables[i]);
}

// The running tween is killed before the card is put back on the pack. Otherwise it would go on
// moving the card away from its starting place.
void BankerTable::ResetMovableCard() {
    if (!movableCard || !cardPack) return;
    tw::Kill(movableCard);
    movableCard->SetWorldPosition(cardPack->WorldPosition());
    movableCard->transform.scale = {0.6f, 0.6f};
    movableCard->SetActive(false);
}

// Brings the table to its empty state and then enters the room. EnterRoom stays last, so that
// whatever it brings is not wiped by the clearing above it.
void BankerTable::InitGame() {
    BeginBuild();
    // The lap count and the dealing flag are reset beside ClearRound. A stale flag would make the
    // router drop the next deal as one already under way, and would let a third card pass as in
    // phase.
    round_.ClearRound();
    round_.dealRoundCount = 0;
    round_.isDealCard = false;
    if (tmpRoomId) tmpRoomId->SetText("");
    if (tmpMatchId) tmpMatchId->SetText("");
    ShowC(catchPanel, false);
    for (engine::Node* n : {pleaseWaitPanel, bankerAutoText, drawCheckPanel, catchAllPanel, emojiPanel, imgTeinInfo})
        Show(n, false);
    ShowC(movableChips, false);
    ShowMenuButton(true);
    if (txtLeaveRoomInfo) txtLeaveRoomInfo->SetText("");
    ShowC(txtCountDown, false);
    ResetTablePanels();
    ShowC(gameMenuPanel, true);
    CloseMenu();

    // Must run before the local seat is filled in, since Uid is copied from here into the seat's
    // state.
    ReadIdentity();
    if (myPlayer) {
        StateOf(myPlayer).PlayerSeadId = GameData::MySeatId;
        StateOf(myPlayer).PlayerUid = Uid;
    }
    // A running round's counter of rounds shows until the local player is in one.
    if (GameData::RoomLookData && GameData::RoomLookData->Args.GamersCount >= 3)
        Show(imgTeinInfo, GameData::RoomLookData->Args.TeinCount > 0);
    EnterRoom();
}

// ---- Seating --------------------------------------------------------------------------------------

void BankerTable::CreatePlayers(const std::vector<Gamer>& gamers, const std::vector<std::string>& seats) {
    // SeatRoom gives each uid its slot, which DrawSeats then reads through SlotOf. Drawing first
    // would use the previous seating.
    round_.SeatRoom(gamers, seats, Uid);
    DrawSeats(gamers, seats);
}

// Maps a round slot to its view: slot 0 is the local seat and slot 3 is players[2]. Negative slots
// and slots past the last seat give null, and so can a seat whose layout has no view.
Player* BankerTable::ViewOf(int slot) const {
    if (slot == 0) return myPlayer;
    if (slot < 1 || slot > int(players.size())) return nullptr;
    return players[std::size_t(slot - 1)];
}

// Rebuilds curPlayers as the local seat, then the others in the order of gamers, with the banker
// held back to the end. If the local seat is A and gamers are B (banker), A, C, the result is A,
// C, B.
void BankerTable::DrawSeats(const std::vector<Gamer>& gamers, const std::vector<std::string>& seats) {
    curPlayers.clear();
    for (Player* p : players)
        if (p) p->node()->SetActive(false);
    Player* banker = nullptr;
    // Gives the place of a uid in the room's seat list, or -1 when it is not seated. The result is
    // used for logging and to skip gamers without a seat, while the view itself comes from the
    // round's slot.
    auto pos = [&seats](const std::string& uid) -> int {
        for (std::size_t i = 0; i < seats.size(); ++i)
            if (seats[i] == uid) return int(i);
        return -1;
    };
    if (const int myIndex = pos(Uid); myIndex >= 0) log::Info("My Player Index : " + std::to_string(myIndex));
    for (const Gamer& g : gamers) {
        // The local seat gets its own pass so that it leads the list wherever it stands in gamers.
        // It is drawn only when the round has put it in slot 0; a viewer not seated there is left
        // out of curPlayers.
        if (g.Uid != Uid || !myPlayer || round_.SlotOf(g.Uid) != 0) continue;
        myPlayer->DrawSeat(g);
        if (!myPlayer->State().IsBanker)
            curPlayers.push_back(myPlayer);
        else
            banker = myPlayer;
    }
    for (const Gamer& g : gamers) {
        if (g.Uid == Uid) continue;
        if (pos(g.Uid) < 0) {
            log::Warning("Player " + g.Uid + " has no seat.");
            continue;
        }
        const int slot = round_.SlotOf(g.Uid);
        // Slot 0 is refused here because it belongs to the local seat. Another gamer must not be
        // drawn over it, so such a gamer is logged and skipped like one with no slot.
        Player* view = slot > 0 ? ViewOf(slot) : nullptr;
        if (!view) {
            log::Warning("Player " + g.Uid + " has no seat view.");
            continue;
        }
        view->node()->SetActive(true);
        view->DrawSeat(g);
        if (view->State().IsBanker)
            banker = view;
        else
            curPlayers.push_back(view);
    }
    if (myPlayer && myPlayer->State().IsInGame) Show(imgTeinInfo, false);
    // With no banker among the drawn seats, mBanker keeps its earlier value at this point.
    // OnGameStart and OnLook both set it again from GetBanker afterwards.
    if (banker) {
        curPlayers.push_back(banker);
        mBanker = banker;
    }
}

// The way this class changes a seat's round state; reads in the handlers mostly go through the
// view's own State(). The seat must not be null, as its slot is taken without a test.
SeatState& BankerTable::StateOf(Player* seat) {
    return round_.Seat(seat->Slot());
}

// The state moves first and reports which place the card took, and only that place is drawn. When
// the hand has no further card to place, there is no slot and nothing is drawn.
void BankerTable::PlaceNextCard(Player* seat) {
    if (std::optional<std::size_t> slot = StateOf(seat).PlaceNextHeld()) seat->DrawPlaced(*slot);
}

void BankerTable::ShowResultAt(Player* seat, bool isWin, int32_t factor) {
    // A banker's seat has no result of its own.
    if (!seat->State().IsBanker) StateOf(seat).isWinner = isWin;
    seat->ShowWinLose(isWin, factor);
}

void BankerTable::TransferBets(Player& seat) {
    StateOf(&seat).Transfer();
}

void BankerTable::ArrangeHand(Player& seat, const std::vector<Card>& order) {
    StateOf(&seat).Arrange(order);
}

// Seats the room, then shows hands that came with the start message. CreatePlayers has to run
// before the loop, which walks the curPlayers it builds.
void BankerTable::OnGameStart(const GameStartInternal& gameStart) {
    if (tmpRoomId) tmpRoomId->SetText("Room : " + gameStart.RoomId);
    if (tmpMatchId) tmpMatchId->SetText(gameStart.MatchId);
    GetGameShell().ClosePopUp();
    CreatePlayers(gameStart.Gamers, gameStart.Seats);
    if (myPlayer && !myPlayer->State().IsInGame && gameStart.TeinCount > 0) Show(imgTeinInfo, true);
    // The first gamer's hand decides whether the message carries cards at all. When it is empty no
    // hand is placed here, and the cards come with the deal push.
    if (!gameStart.Gamers.empty() && !gameStart.Gamers.front().Cards.empty()) {
        for (Player* p : curPlayers) {
            const Gamer* g = nullptr;
            for (const Gamer& x : gameStart.Gamers)
                if (x.Uid == p->State().PlayerUid) g = &x;
            if (!g) continue;
            // Other seats get their cards placed but only the covers drawn, while the local hand
            // is shown open together with its auto mark.
            if (p != myPlayer) {
                StateOf(p).CardsInfo = g->CardsInfo;
                StateOf(p).PlaceAll(g->Cards);
                p->ShowCardCover();
                p->ShowCardState();
            } else if (!g->Cards.empty()) {
                StateOf(p).CardsInfo = g->CardsInfo;
                StateOf(p).PlaceAll(g->Cards);
                p->ShowCards();
                p->ShowAuto();
                round_.dealRoundCount = int32_t(g->Cards.size());
                log::Info("Round Index : " + std::to_string(round_.dealRoundCount));
            }
        }
    }
    mBanker = GetBanker();
    // The banker places no bet, so the seat's bet is set to the pot the round holds before it is
    // drawn.
    if (myPlayer && myPlayer->State().IsBanker) {
        StateOf(myPlayer).SetBet(round_.BankerPotCoin);
        myPlayer->DrawBet(true);
    }
}

// Clears what the last round left in flags, panels and moving pieces. It runs after the seats are
// drawn, because its last loop looks for the banker in curPlayers.
void BankerTable::StartRound() {
    log::Info("Start Round");
    round_.currentGameState = GameState::InitRound;
    ShowC(btnLeaveRoom, true);
    ShowMenuButton(true);
    for (engine::Node* n : {drawCheckPanel, catchAllPanel}) Show(n, false);
    services_.Reset();
    // The countdown and third-card flags fall together. If isDealThirdCard stayed set,
    // OnDealThirdCard would take the new round's third-card push for a repeat and never start its
    // deal.
    round_.isBetCountDown = round_.isLookCountDown = round_.isCatchCountDown = round_.isBankerDrawCountDown = round_.isDealThirdCard = false;
    round_.dealRoundCount = 0;
    if (movableChips) {
        movableChips->RoundStart();
        movableChips->node()->SetActive(false);
    }
    ShowC(txtCountDown, false);
    Show(bankerAutoText, false);
    ResetMovableCard();
    mBanker = nullptr;
    for (Player* p : curPlayers)
        if (p->State().IsBanker) mBanker = p;
}

// ---- Dispatch ---------------------------------------------------------------------------------------

void BankerTable::BuildRouter() {
    using P = std::string_view;
    using N = const NotifyData&;
    router_.On<CommonResult>(notify::kStateCountdown, [this](const CommonResult& r) { OnStateCountdown(r); })
        .On<GameStart>(notify::kGameStart, [this](const GameStart& r) { OnGameStartPush(r); })
        .On<EnterResult>(notify::kEnter, [this](const EnterResult& r) { OnEnter(r); })
        .On<BetResult>(notify::kBet, [this](const BetResult& r) { OnBetPush(r); })
        .On<CardData>(notify::kDealCards,
                      [this](const CardData& r) {
                          // Dropped when it cannot apply, as a deal already under way.
                          if (round_.isDealCard || round_.isOnAppFocus) return;
                          OnDealCards(r);
                      })
        .On<SeeCardData>(notify::kSeeCard,
                         [this](const SeeCardData& r) {
                             // While isOnAppFocus is set, a seen card is neither applied nor
                             // drawn. The result push below differs: it is applied first and only
                             // its drawing is skipped.
                             if (round_.isOnAppFocus) return;
                             OnSeeCard(r, false);
                         })
        .On<PlayerPush>(notify::kGamerAuto, [this](const PlayerPush& r) { OnGamerAuto(r); })
        .On<CardData>(notify::kDealThirdCard,
                      [this](const CardData& r) {
                          // The phase test comes before any change, so an early push leaves the
                          // prompt, the fans and the lap count untouched.
                          if (!ThirdCardInPhase("deal_third_card")) return;
                          ShowDrawCheck(false);
                          for (Player* pl : curPlayers) pl->ExpandCards(0.5f);
                          // Sets the lap count to a finished first deal, so the third-card lap
                          // starts from there. It comes before the focus test, so the count is
                          // right even when the animation is skipped.
                          round_.dealRoundCount = spec_.dealtCards;
                          if (round_.isOnAppFocus) return;
                          OnDealThirdCard(r);
                      })
        .On<SeeCardData>(notify::kSeeThirdCard, [this](const SeeCardData& r) { OnSeeCard(r, true); })
        .On<BankerCatchResult>(notify::kBankerCatch,
                [this](const BankerCatchResult& r) {
                    // Applied before the drawing because OnBankerCatch checks isCaught on the
                    // seats to decide whether the catch-all panel can close.
                    round_.Apply(r);
                    for (Player* pl : curPlayers) {
                        pl->ShowCatchButton(false, 0);
                        pl->HideProgress();
                    }
                    OnBankerCatch(r);
                })
        .On<BankerThirdCardPush>(notify::kPushBankerThirdCard,
                                 [this](const BankerThirdCardPush& r) { OnPushBankerThirdCard(r); })
        .On<RoundResult>(notify::kResult,
                      [this](const RoundResult& r) {
                          // The result enters the round before the focus test, so the state is
                          // kept even when no result animation runs.
                          round_.Apply(r);
                          if (round_.isOnAppFocus) return;
                          OnResult(r);
                      })
        .On<GameOverPush>(notify::kGameOver, [this](const GameOverPush& r) { OnGameOver(r); })
        .On<RoomLook>(notify::kLook, [this](const RoomLook& r, P text) { OnLook(r, text); })
        .On<EnterResult>(notify::kReLogin,
                         [](const EnterResult& r) { log::Info("Player re login : " + std::to_string(r.Args.Seat)); })
        .Handle(notify::kWinnerResult, [](P p, N) { log::Info("winner_result " + JsonParser::ForLog(p)); })
        .Handle(notify::kPushCard, [](P p, N) { log::Info("push_card " + JsonParser::ForLog(p)); })
        .Ignore(notify::kPrompt)
        ;
    // The routes are handed over once the table of handlers is complete.
    services_.Route(router_);
}

// ---- Countdowns -------------------------------------------------------------------------------------

void BankerTable::OnStateCountdown(const CommonResult& r) {
    using Phase = BankerRound::Countdown::Phase;
    const std::string& state = r.Args.State;
    if (state == "deal" || state == "push" || state == "deal_third_card" || state == "push_third_card")
        log::Info("Look cd global : " + std::to_string(int64_t(r.Args.Second)));
    // The round works out the phase and whether this is its first tick. Most of the work below is
    // done on that first tick, so that rings and panels are not restarted each second.
    const BankerRound::Countdown step = round_.Apply(r, spec_.catchCountdowns);
    // The round has already taken the tick, but the view waits until OnLook has drawn the room and
    // set this flag. Before that, curPlayers may not match the room.
    if (!round_.IsGameSetupFinish) return;
    if (tmpInfo) tmpInfo->SetText("State : " + state + " : " + std::to_string(r.Args.Second));
    if (step.phase == Phase::Bet) {
        if (!step.first) return;
        // The bet panel opens only for a local player who takes part, is not the banker and has
        // not bet yet. The loop below rings the other seats that still owe a bet as well.
        if (myPlayer && myPlayer->State().IsInGame && !myPlayer->State().IsBanker && !myPlayer->State().IsBet) ShowBetPanel(true);
        for (Player* p : curPlayers)
            if (!p->State().IsBanker && !p->State().IsBet) p->ShowProgress(round_.betCountDown);
    } else if (step.phase == Phase::Deal) {
        if (step.first) {
            for (Player* p : curPlayers) {
                // The ring runs one second less than the countdown, so a look time of 10 gives a
                // ring of 9.
                p->ShowProgress(round_.lookCountDown - 1);
                p->CollapseCards();
            }
        }
        // Called on each tick of the deal phase, not only the first one as the rings above are.
        CardPanelAtDealCountdown();
    } else if (step.phase == Phase::ThirdCard) {
        if (!step.first) return;
        for (Player* p : curPlayers)
            if (p->State().IsInGame && p->PlacedCount() == 3 && !p->State().IsThirdCardSeen) p->ShowProgress(round_.lookCountDown - 1);
    } else if (step.phase == Phase::Catch) {
        if (!step.first) return;
        log::Info("Banker is catching.");
        log::Info("Count down : " + std::to_string(int64_t(r.Args.Second)));
        // Rebuilt at the start of each catching phase. It holds the seats the banker can still
        // catch, and OnBankerCatch and CatchAll work from it.
        openCatchPlayerList.clear();
        if (myPlayer && myPlayer->State().IsBanker) {
            Show(catchAllPanel, true);
            for (Player* p : curPlayers) {
                // The banker's own seat and auto hands are not offered for catching, so they get
                // no button and never enter the list.
                if (p == myPlayer || p->State().CardsInfo.IsAuto) continue;
                p->ShowCatchButton(true, round_.catchCountDown);
                if (p->State().IsInGame && !p->State().isCaught) openCatchPlayerList.push_back(p);
            }
        } else if (Player* b = GetBanker()) {
            // A viewer who is not the banker gets no buttons, only a ring on the banker's seat
            // showing the time left.
            b->ShowProgress(round_.catchCountDown);
        }
    } else if (step.phase == Phase::BankerDraw) {
        Show(catchAllPanel, false);
        HideAllCatchButtons();
        ShowC(movableChips, false);
    }
}

// Also drops the catching flag, so hiding the buttons ends the catching phase for the round as
// well as for the view.
void BankerTable::HideAllCatchButtons() {
    for (Player* p : curPlayers) p->ShowCatchButton(false, 0);
    round_.isCatchCountDown = false;
}

// ---- Round pushes -----------------------------------------------------------------------------------

void BankerTable::OnGameStartPush(const GameStart& r) {
    GameData::GameStartData = r;
    const Room& room = r.Args.Room;
    // The order is fixed: the round takes the message, OnGameStart seats and draws the room, and
    // StartRound then finds the banker among the freshly built curPlayers.
    round_.Apply(r);
    GameStartInternal start = GameStartInternal::Of(room);
    start.Room = room;
    OnGameStart(start);
    StartRound();
}

void BankerTable::OnEnter(const EnterResult& r) {
    SeatNewcomer(r.Args.EnterPlayer);
}

void BankerTable::OnBetPush(const BetResult& r) {
    // A bet from a uid without a view is dropped before it reaches the round. For a known seat the
    // round is updated first, so DrawBetPlaced shows the new bet.
    Player* p = GetPlayerByUid(r.Args.Uid);
    if (!p) return;
    round_.Apply(r);
    p->DrawBetPlaced();
    p->HideProgress();
    p->PlaySound(SoundType::ChipMoveSound, 0.4f);
}

// The round receives the whole message before the deal routine starts. The rings are stopped at
// once, while the cards appear as the routine proceeds.
void BankerTable::OnDealCards(const CardData& r) {
    round_.Apply(r);
    for (const Info& info : r.Args.Info) {
        Player* p = GetPlayerByUid(info.Uid);
        if (!p) continue;
        p->HideProgress();
        if (!p->isLocalPlayer && p->State().IsInGame && info.CardsInfo.IsAuto) {
            log::Info(p->PlayerName() + " is auto");
            log::Info(std::string("This player is banker? ") + (p->State().IsBanker ? "True" : "False"));
        }
    }
    StartRoutine(Deal(false));
}

// Opens the banker's hand to the table when it is an auto hand, and does nothing otherwise. Both
// the see-card and the gamer-auto pushes come here, since either may be the first to reveal it.
void BankerTable::ShowBankerAutoIfAuto() {
    Player* b = GetBanker();
    if (!b || !b->State().CardsInfo.IsAuto) return;
    Show(bankerAutoText, true);
    b->ShowCards();
    b->ShowAuto();
}

void BankerTable::OnSeeCard(const SeeCardData& r, bool third) {
    Player* p = GetPlayerByUid(r.Args.Uid);
    if (!p) return;
    round_.Apply(r, third);
    p->HideProgress();
    p->ExpandCards(0.5f);
    // Only the look at the first cards can announce a banker's auto, so a third-card look stops
    // after the fan is opened.
    if (!third && p->State().IsBanker && p->State().CardsInfo.IsAuto) {
        PlayMoment(spec_.sounds.bankerAuto);
        ShowBankerAutoIfAuto();
    }
}

void BankerTable::OnGamerAuto(const PlayerPush& r) {
    Player* p = GetPlayerByUid(r.Args.Uid);
    if (!p) return;
    round_.Apply(r);
    p->ShowCards();
    p->ShowAuto();
    if (Player* b = GetBanker(); b && b->State().CardsInfo.IsAuto) PlayMoment(spec_.sounds.bankerAuto);
    ShowBankerAutoIfAuto();
}

/// A third card can only follow the two-card deal of this round (or a "look" that put the table
/// past it); one that comes earlier is out of phase and would run a lap over hands not dealt.
bool BankerTable::ThirdCardInPhase(const char* what) const {
    // A "look" in the banker's phase finds the hands dealt without touching the lap count, which
    // the fan of the seats reads.
    if (round_.isDealCard || round_.dealRoundCount >= spec_.dealtCards || round_.currentGameState == GameState::BankerLookThirdCard)
        return true;
    log::Warning(std::string(what) + " before the two-card deal: ignored.");
    return false;
}

void BankerTable::OnDealThirdCard(const CardData& r) {
    round_.ApplyThirdCards(r);
    for (const Info& info : r.Args.Deals) {
        Player* p = GetPlayerByUid(info.Uid);
        if (!p || !p->State().IsInGame) continue;
        // Cards[2] is read just below, so a hand with fewer than three cards must leave the loop
        // here. The other gamers in the message are still handled.
        if (info.Cards.size() < 3) {
            log::Warning("Third card missing for " + info.Uid);
            continue;
        }
        log::Info("Draw Third Card Player : " + p->PlayerName());
        log::Info("Third card value : " + std::to_string(info.Cards[2].NumberValue));
    }
    // The flag lets one third-card lap run per round. A second push still updates the round above
    // but starts no second routine, and StartRound clears the flag.
    if (!round_.isDealThirdCard) {
        log::Info("Deal Round Count : " + std::to_string(round_.dealRoundCount));
        round_.isDealThirdCard = true;
        StartRoutine(Deal(true));
    }
}

// The same catch is drawn in three ways: for the banker, for the caught player and for onlookers.
// Each viewer has its own amount rule, and coins move here only when the banker wins.
void BankerTable::OnBankerCatch(const BankerCatchResult& r) {
    Player* caught = GetPlayerByUid(r.Arg.Uid);
    if (!caught) return;
    caught->OnCaught();
    // The empty test is needed because all_of is true for an empty list. Without it the first
    // catch would close the panel even if no seat had been listed.
    if (!openCatchPlayerList.empty() &&
        std::all_of(openCatchPlayerList.begin(), openCatchPlayerList.end(), [](Player* p) { return p->State().isCaught; }))
        Show(catchAllPanel, false);
    Player* banker = GetBanker();
    bool bankerWon = r.Arg.IsBankerWin;
    // The caught seat pays what its viewer's rule says, to the banker.
    auto pay = [this](Player* from, Player* to, int64_t amount) {
        // The round settles first and returns a step for each side, which the seats then draw. A
        // null banker view still lets the loser's side be settled and drawn. The lambda is copied
        // into the later callback, so it captures only this.
        const BankerRound::Step step = round_.SettleLoser(StateOf(from), amount);
        from->DrawSettled(step.seat, amount);
        if (to) to->DrawSettled(step.banker, amount);
    };
    if (myPlayer && myPlayer->State().IsBanker) {
        if (!bankerWon) {
            ShowResultAt(caught, true, caught->State().CardsInfo.Factor);
        } else {
            ShowResultAt(caught, false, caught->State().CardsInfo.Factor);
            MoveChips(caught, banker);
            pay(caught, banker, round_.CatchAmount(caught->State(), rules::CatchViewer::Banker));
        }
    } else if (caught == myPlayer) {
        if (catchPanel) {
            catchPanel->node()->SetActive(true);
            catchPanel->ShowResult(r);
        }
        if (banker) banker->ShowCards();
        ShowResultAt(caught, !bankerWon, caught->State().CardsInfo.Factor);
        if (bankerWon) {
            MoveChips(caught, banker);
            if (banker) banker->PlaySound(SoundType::DealSound, 0.8f);
            pay(caught, banker, round_.CatchAmount(caught->State(), rules::CatchViewer::Caught));
        }
    } else {
        // The callback runs after the catch stamp, when either view may be gone. Weak references
        // let it stop if the caught seat no longer exists; a missing banker is accepted by both
        // MoveChips and pay.
        engine::Weak<Player> weakCaught = caught;
        engine::Weak<Player> weakBanker = banker;
        // What moves is fixed now; the seats show it when the catch stamp has shown.
        const int64_t amount = round_.CatchAmount(caught->State(), rules::CatchViewer::Other);
        caught->ShowCatch([this, weakCaught, weakBanker, bankerWon, amount, pay] {
            Player* c = weakCaught.Get();
            if (!c) return;
            c->ShowCards();
            ShowResultAt(c, !bankerWon, c->State().CardsInfo.Factor);
            if (bankerWon) {
                Player* bk = weakBanker.Get();
                MoveChips(c, bk);
                pay(c, bk, amount);
            }
        });
    }
}

void BankerTable::OnPushBankerThirdCard(const BankerThirdCardPush& r) {
    if (!ThirdCardInPhase("push_banker_third_card")) return;
    // Apply reports false when the banker or the card is missing, and then no lap is started.
    if (!round_.Apply(r)) {
        // GetBanker logs a missing banker.
        if (GetBanker()) log::Warning("Banker's third card missing.");
        return;
    }
    StartRoutine(Deal(true));
}

// Closes whatever the player could still press before the result routine starts. The leave and
// menu buttons come back in StartRound, or in OnGameOver when one gamer remains.
void BankerTable::OnResult(const RoundResult& r) {
    ShowDrawCheck(false);
    // Hidden directly as well, because ShowDrawCheck returns early for some hands and would leave
    // an open panel as it is.
    Show(drawCheckPanel, false);
    Show(catchAllPanel, false);
    ShowC(btnLeaveRoom, false);
    ShowMenuButton(false);
    CloseMenu();
    ShowC(movableChips, true);
    HideAllCatchButtons();
    StartRoutine(DisplayWinLoseResult(r));
    CardPanelAtResult();
}

void BankerTable::OnGameOver(const GameOverPush& r) {
    round_.Apply(r);
    ShowC(catchPanel, false);
    Show(bankerAutoText, false);
    // With one gamer left no new round is there to restore the buttons, so they are shown here.
    // The chips are placed at the local seat before its coins are transferred.
    if (r.Args.GamersCount == 1) {
        ShowC(btnLeaveRoom, true);
        ShowMenuButton(true);
        if (movableChips && myPlayer) movableChips->node()->SetWorldPosition(myPlayer->GetChipPosition());
        if (myPlayer) myPlayer->TransferCoins();
    }
    if (!round_.isOnAppFocus)
        for (Player* p : curPlayers) p->FoldCards();
    HideCardPanel();
    // The payout routine is stopped so it cannot go on paying into a finished table, and the
    // handle is emptied so that it no longer refers to a stopped routine.
    if (payWinnerCoroutine) StopRoutine(payWinnerCoroutine);
    payWinnerCoroutine = {};
    PlayMoment(spec_.sounds.gameOver);
}

// ---- Resync ("look") --------------------------------------------------------------------------------

void BankerTable::ResetForLook() {
    Show(bankerAutoText, false);
    ShowBetPanel(false);
    if (movableChips) {
        movableChips->RoundStart();
        movableChips->node()->SetActive(false);
    }
    ResetMovableCard();
}

// Redraws the table from one room snapshot. Moving pieces are reset, the round takes the snapshot,
// the seats are rebuilt from it, and the phase decides which hands, rings and prompts are added.
void BankerTable::OnLook(const RoomLook& look, std::string_view text) {
    using Phase = BankerRound::LookPhase;
    BeginLook(look, text);
    // The lobby may show the table on "takeseat", before the entry's "look" reaches it; the
    // answer is the room view either way, and the bet panel reads its options from here.
    GameData::RoomOptions = look.Args.Options;
    ResetForLook();
    const RoomLookArgs& room = look.Args;
    const std::string& state = room.CurrentGameState;
    log::Info("Current game state is : " + state);
    if (BankerRound::LookPhaseOf(state) == Phase::ThirdCard)
        log::Info("State : " + state + " CD : " + std::to_string(int64_t(round_.lookCountDownGlobal)));
    const Phase phase = round_.Apply(look, Uid);
    // DrawSeats deactivates only the other seats, so the local one has to be cleared of its old
    // picture by itself.
    if (myPlayer) myPlayer->DrawCleared();
    DrawSeats(room.Gamers, room.Seats);
    mBanker = GetBanker();
    const Gamer* mine = nullptr;
    for (const Gamer& g : room.Gamers)
        if (g.Uid == Uid) mine = &g;
    auto ringAll = [&](float seconds) { DrawLookHands(room.Gamers, false, seconds); };
    switch (phase) {
        case Phase::Result:
            DrawLookHands(room.Gamers, true, 0);
            break;
        case Phase::GameOver:
            break;
        case Phase::Ready:
            Show(bankerAutoText, false);
            break;
        case Phase::Bet:
            Show(bankerAutoText, false);
            // Repeats the checks of the first bet tick, so a player who returns in the middle of
            // betting gets the panel only while a bet is still owed.
            if (myPlayer && myPlayer->State().IsInGame && !myPlayer->State().IsBanker && !myPlayer->State().IsBet)
                ShowBetPanel(true);
            for (Player* p : curPlayers) {
                if (!p->State().IsBet && !p->State().IsBanker) p->ShowProgress(round_.betCountDownGlobal - 1);
                if (p->State().IsBanker) p->DrawBet(true);
            }
            for (const Gamer& g : room.Gamers)
                if (Player* p = GetPlayerByUid(g.Uid); p && !p->State().IsBanker) p->DrawBet(false);
            break;
        case Phase::Deal: {
            log::Info("Deal cards in look state.");
            ringAll(round_.lookCountDownGlobal - 1);
            bool canDraw = mine && CanDraw(mine->CardsInfo, myPlayer && myPlayer->State().IsBanker);
            // The draw prompt needs more than four seconds: with 5 left it opens, while with 4
            // left the hand is reported as seen at once, as it is for a hand that cannot draw.
            if (canDraw && round_.lookCountDownGlobal > 4)
                ShowDrawCheck(true);
            else
                Send(rpc::SeeCard(Me()));
            if (mine && mine->CardsInfo.IsAuto) Send(rpc::SeeCard(Me()));
            if (Player* b = GetBanker()) b->DrawBet(true);
            break;
        }
        case Phase::ThirdCard:
            Send(rpc::SeeThirdCard(Me()));
            ringAll(round_.lookCountDownGlobal - 1);
            break;
        case Phase::BankerTurn:
            ringAll(round_.lookCountDownGlobal - 1);
            break;
        case Phase::Other:
            ringAll(0);
            break;
    }
    ResyncCardPanel(state);
    // Set last, so countdown ticks start to draw only when the seats and hands are in place.
    round_.IsGameSetupFinish = true;
}

// Draws the hands of a snapshot on the seats that DrawSeats kept. Gamers without a view and those
// not in the game are passed over. The progress value is the ring time for hands not yet seen.
void BankerTable::DrawLookHands(const std::vector<Gamer>& gamers, bool showOther, float progress) {
    for (const Gamer& g : gamers) {
        Player* p = nullptr;
        for (Player* c : curPlayers)
            if (c->State().PlayerUid == g.Uid) p = c;
        if (!p) {
            log::Info("Player is null");
            continue;
        }
        if (!g.IsInGame) continue;
        p->DrawCleared();
        p->ShowCardCover();
        p->ShowCardState();
        if (g.IsBanker) {
            p->DrawBanker(g);
        } else if (!g.BetAmount.empty()) {
            p->DrawBet(false);
            p->DrawCoins();
            if (round_.currentGameState == GameState::Result) ShowResultAt(p, !g.Result.IsWinner, g.Result.Factor);
        }
        int held = int(g.Cards.size());
        // Hands outside the plain first deal are fanned open. With dealtCards at 2, a gamer
        // holding 2 while the lap count is 2 goes to the branch below, which folds the hand and
        // rings it if it is unseen.
        if (held != spec_.dealtCards || round_.dealRoundCount != spec_.dealtCards) {
            p->ExpandCards(0.5f);
            if (g.CardsInfo.IsAuto) {
                p->ShowCards();
                p->ShowAuto();
            }
        } else if (!g.IsCardSeen) {
            p->ShowProgress(progress);
            p->CollapseCards();
        }
        // Overrides the fan opened above. With dealtCards at 2 and thirdCards at 3, a hand of 3 is
        // first expanded, then folded again with a ring while its third card is unseen.
        if (held == spec_.thirdCards && !g.IsThirdCardSeen) {
            p->ShowProgress(progress);
            p->CollapseCards();
        }
        if (showOther) {
            p->ShowCards();
            p->ExpandCards(0.5f);
        } else if (p == myPlayer) {
            p->ShowCards();
            p->ShowAuto();
        }
    }
}

// ---- Commands and lookups ---------------------------------------------------------------------------

void BankerTable::Send(const CommonRequest& request, std::string_view logPrefix) {
    SocketManagerInstance::Send(request, logPrefix);
}
void BankerTable::Send(const DrawCardRequest& request, std::string_view logPrefix) {
    SocketManagerInstance::Send(request, logPrefix);
}

// Only sends the request. The bet appears on the table when the bet push comes back and OnBetPush
// applies it, so nothing is drawn ahead of the server's answer.
void BankerTable::OnClickBet(int32_t amount, int32_t doneAmount) {
    Send(rpc::Bet(Me(), amount, doneAmount), "Bet : ");
}

void BankerTable::OnCatch(const std::string& playerId) {
    Send(rpc::BankerCatch(Me(), playerId));
}

// Answers for the whole catching phase with one request, either catching the remaining seats or
// letting them go. Only the banker gets past the sound; the buttons of the listed seats and the
// panel close before the request is sent.
void BankerTable::CatchAll(bool isCatchAll) {
    PlayMoment(isCatchAll ? spec_.sounds.catchAll : spec_.sounds.letGo);
    if (!myPlayer || !myPlayer->State().IsBanker) return;
    for (Player* p : openCatchPlayerList) p->ShowCatchButton(false, 0);
    Show(catchAllPanel, false);
    StateOf(myPlayer).IsDrawThirdCard = true;
    if (isCatchAll)
        Send(rpc::BankerTawPi(Me()));
    else
        Send(rpc::BankerSwalMaal(Me()));
}

// Sends the answer even when the player declines, since the choice is a parameter of the request.
// Banker and player use different requests, and the card panel is closed here only for a player
// who is not the banker.
void BankerTable::OnClickDrawCheckCard(bool draw) {
    if (myPlayer && !myPlayer->State().IsBanker && draw) PlayMoment(spec_.sounds.draw);
    if (!myPlayer) return;
    if (myPlayer->State().IsBanker) {
        StateOf(myPlayer).IsDrawThirdCard = true;
        Send(rpc::BankerDraw(Me(), draw));
    } else {
        Send(rpc::Draw(Me(), draw));
    }
    StateOf(myPlayer).IsDrawThirdCard = draw;
    Show(drawCheckPanel, false);
    if (!myPlayer->State().IsBanker) CloseCardPanelAfterDraw();
}

void BankerTable::OnDragCardFinish() {
    if (!myPlayer) return;
    // A banker is not prompted while the lap count is 2, even with a hand that may draw. Other
    // players are prompted as soon as their cards have been turned.
    if (CanDraw(myPlayer->State().CardsInfo, myPlayer->State().IsBanker) && !(myPlayer->State().IsBanker && round_.dealRoundCount == 2))
        ShowDrawCheck(true);
}

// Closing the card panel counts as having seen the cards, and the number of placed cards picks the
// command. With three cards, a banker whose IsValuePass is set sends the banker's own command, and
// anyone else holding three sends the ordinary one.
void BankerTable::OnHideDragCards() {
    ShowDrawCheck(false);
    if (!myPlayer) return;
    int n = myPlayer->PlacedCount();
    // Two cards were seen, or three; a hand of five (BuGyi) is seen without a command.
    if (n <= 2)
        Send(rpc::SeeCard(Me()));
    else if (n == 3 && myPlayer->State().IsBanker && myPlayer->State().IsValuePass)
        Send(rpc::SeeBankerThirdCard(Me()));
    else if (n == 3)
        Send(rpc::SeeThirdCard(Me()));
    myPlayer->ShowCards();
    myPlayer->ShowAuto();
}

void BankerTable::ShowMenuButton(bool show) {
    ShowC(btnGameMenu, show);
}

// The guard covers hiding as well as showing: for a player not in the game, or an auto hand with a
// total of 3 or less, the panel is left as it is. An auto hand with a total of 4 passes the guard.
void BankerTable::ShowDrawCheck(bool show) {
    if (!myPlayer || !drawCheckPanel) return;
    const CardsInfo& info = myPlayer->State().CardsInfo;
    if (!myPlayer->State().IsInGame || (info.IsAuto && info.TotalNumberValue <= 3)) return;
    drawCheckPanel->SetActive(show);
}

// Searches the drawn seats, so it finds nothing before the room is seated. It logs an error and
// returns null then, and callers test the result before using it.
Player* BankerTable::GetBanker() {
    for (Player* p : curPlayers)
        if (p->State().IsBanker) return p;
    log::Error("Get Banker : Banker Not Found.");
    return nullptr;
}

// The lookup gets a pointer to a local copy, so the caller's const card cannot be changed through
// it. Without loaded resources the result is null.
engine::SpritePtr BankerTable::GetCardSprite(const Card& card) {
    if (!GameResources::Instance) return nullptr;
    Card face = card;
    return GameUtil::GetCardSprite(&face, GameResources::Instance->gameRes.cardSprites);
}

// A missing seat or chip group makes this do nothing, so callers can pass the result of GetBanker
// untested. The group is activated and put at the payer's chips before the flight starts, so that
// it leaves from there.
void BankerTable::MoveChips(Player* from, Player* to) {
    if (!from || !to || !movableChips) return;
    movableChips->node()->SetActive(true);
    movableChips->node()->SetWorldPosition(from->GetChipPosition());
    // While the table itself is hidden the group stays hidden too: then nothing flies.
    if (movableChips->isActiveAndEnabled()) movableChips->Move(to->GetChipPosition());
}

}  // namespace game
