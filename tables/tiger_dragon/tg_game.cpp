// Sections: entry and building; seating; countdowns; round pushes; chips and cards; resync
// ("look"); commands and lookups.
#include "tables/tiger_dragon/tg_game.h"

#include "core/figures.h"
#include "tables/common/table_support.h"

#include "effects/scroll_info.h"

#include <algorithm>
#include <charconv>

#include "core/game_data.h"
#include "core/json_parser.h"
#include "core/resources/game_resources.h"
#include "engine/platform/log.h"
#include "engine/platform/screen.h"
#include "engine/scene/layout.h"
#include "engine/scene/resources.h"
#include "engine/time/random.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "net/json/json_record.h"
#include "tables/tiger_dragon/tg_animations.h"
#include "core/game_shell.h"
#include "core/platform_services.h"
#include "tables/tiger_dragon/tg_player.h"
#include "text/number_format.h"

namespace game::tiger_dragon {

namespace tw = engine::tween;
namespace log = engine::log;

namespace {

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

// Formats a trail for the log: {"Tiger", "Draw"} gives [Tiger, Draw], and an empty list gives [].
std::string JoinList(const std::vector<std::string>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + list[i];
    return out + "]";
}

}  // namespace

// ---- Entry and building -------------------------------------------------------------------------

TGGame::TGGame()
    : TableScreen({.notifyAll = ScreenSpec::NotifyAllLog::Error,
                   .buildAtEndOfFrame = true,
                   .readyLogPrefix = "Player Ready : ",
                   .lookLogPrefix = "Look data : ",
                   .entryLookLogPrefix = "Look data : "}) {}

// Resolves the layout's parts by path and attaches the click handlers. A part can be absent from
// the layout, so many of these pointers are tested for null where they are used; a new use should
// do the same.
void TGGame::Awake() {
    const std::string c = "CanvasTG/";
    // Finds the seat component on a node and points it back at this table. A null node, or one
    // without a TGPlayer, gives null.
    auto seatView = [this](engine::Node* n) {
        TGPlayer* p = n ? n->GetComponent<TGPlayer>() : nullptr;
        if (p) p->table = this;
        return p;
    };
    players.clear();
    for (int i = 0; i < kOtherSeats; ++i) {
        // The component is looked up on the node that ReplaceWithTemplate returns, not on the
        // placeholder that was bound.
        engine::Node* seat =
            ReplaceWithTemplate(BindNode(c + "Seats/players_" + std::to_string(i)), "tiger_dragon_seat", false);
        // A missing seat is stored as null instead of being left out, so that players[i] keeps
        // matching players_i and the view index that CreatePlayers uses.
        players.push_back(seatView(seat));
    }
    engine::Node* mine = ReplaceWithTemplate(BindNode(c + "Seats/myPlayer"), "tiger_dragon_seat", true);
    myPlayer = seatView(mine);

    btnTigerBet = Bind<engine::Button>(c + "BetButtons/btnTigerBet");
    btnDragonBet = Bind<engine::Button>(c + "BetButtons/btnDragonBet");
    btnDrawBet = Bind<engine::Button>(c + "BetButtons/btnDrawBet");
    btnSameSuitBet = Bind<engine::Button>(c + "BetButtons/btnSameSuitBet");
    btnBetRepeat = Bind<engine::Button>(c + "btnBetRepeat");
    txtLastBetAmount = Bind<engine::Text>(c + "btnBetRepeat/txtLastBetAmount");
    txtLastBetType = Bind<engine::Text>(c + "btnBetRepeat/txtLastBetType");
    selectedChips.clear();
    // Ring i belongs to button i, and the handler keeps its own copy of i. The ring is pushed even
    // when it is null, which keeps the later ones at their index.
    for (int i = 0; i < 6; ++i) {
        const std::string button = c + "ChipButtons/OnSelectBetChip_" + std::to_string(i);
        selectedChips.push_back(BindNode(button + "/selectedChips_" + std::to_string(i)));
        if (auto* b = Bind<engine::Button>(button)) b->onClick.AddListener([this, i] { OnSelectBetChip(i); });
    }
    tigerCardImage = Bind<engine::Image>(c + "tiger_card");
    dragonCardImage = Bind<engine::Image>(c + "dragon_card");
    // The back is borrowed from a layout image, so that it can be put back after the two cards
    // have shown faces.
    if (auto* back = Bind<engine::Image>(c + "card_cover")) card_cover = back->sprite();
    // Faces keep the order of the layout's children, because OnResult picks one by index. A child
    // without a picture takes no index, so adding or moving children changes which face a card id
    // shows.
    cards.clear();
    if (engine::Node* faces = BindNode(c + "cards"))
        for (const auto& face : faces->children())
            if (auto* img = face->GetComponent<engine::Image>()) cards.push_back(img->sprite());
    chipBoundaryTiger = BindNode(c + "Areas/chipBoundaryTiger");
    chipBoundaryDragon = BindNode(c + "Areas/chipBoundaryDragon");
    chipBoundaryDraw = BindNode(c + "Areas/chipBoundaryDraw");
    chipBoundarySameSuit = BindNode(c + "Areas/chipBoundarySameSuit");
    tigerWinColor = BindNode(c + "Highlights/tigerWinColor");
    dragonWinColor = BindNode(c + "Highlights/dragonWinColor");
    drawWinColor = BindNode(c + "Highlights/drawWinColor");
    samesuitWinColor = BindNode(c + "Highlights/samesuitWinColor");
    targetCanvas = BindNode(c + "targetCanvas");
    // The number of children here sets how many past results the trail can show.
    history.clear();
    if (engine::Node* trail = BindNode(c + "history"))
        for (const auto& slot : trail->children()) history.push_back(slot.get());
    resultDimmer = BindNode(c + "resultDimmer");
    tigerWin = BindNode(c + "Banners/tigerWin");
    dragonWin = BindNode(c + "Banners/dragonWin");
    drawWin = BindNode(c + "Banners/drawWin");
    sameSuitWin = BindNode(c + "Banners/sameSuitWin");
    entranceDimmer = BindNode(c + "entranceDimmer");
    leftObject = BindNode(c + "leftObject");
    rightObject = BindNode(c + "rightObject");
    entranceVS = BindNode(c + "entranceVS");
    infoPanel = BindNode(c + "infoPanel");
    BindScreen({.countDown = c + "txtCountDown",
                .info = c + "infoPanel/tmpInfo",
                .jackpot = c + "JackpotBox/tmpJackPot",
                .menuButton = c + "btnGameMenu",
                .emojiButton = c + "btnEmoji",
                .emojiPanel = c + "emojiPanel",
                .pleaseWait = c + "pleaseWaitPanel",
                .rollingText = c + "rollingText"});
    gameMenuPanel = Bind<TGGameMenuPanelScript>(c + "gameMenuPanel");
    if (gameMenuPanel) gameMenuPanel->table = this;

    const std::pair<engine::Button*, const char*> bets[] = {
        {btnTigerBet, kTiger}, {btnDragonBet, kDragon}, {btnDrawBet, kDraw}, {btnSameSuitBet, kSameSuit}};
    // Each handler owns its side name as a string, which it hands to OnClickBet when pressed.
    for (const auto& [button, type] : bets)
        if (button) button->onClick.AddListener([this, t = std::string(type)] { OnClickBet(t); });
    if (btnBetRepeat) btnBetRepeat->onClick.AddListener([this] { OnClickLastBet(); });
    if (btnGameMenu) btnGameMenu->onClick.AddListener([this] {
        if (gameMenuPanel) gameMenuPanel->ShowMenu();
    });
    BuildRouter();
}

void TGGame::Start() {
    if (btnEmoji) btnEmoji->onClick.AddListener([this] { services_.OnClickEmoji(); });
    ShowCardBacks();
    CloseWinAndLoseResults();
}

// Shows both backs at once, without a flip. A running flip is killed first, or its callback could
// still put a face on the card; the scale is then reset because a killed flip may leave the card
// narrowed.
void TGGame::ShowCardBacks() {
    for (engine::Image* card : {tigerCardImage, dragonCardImage}) {
        if (!card) continue;
        tw::Kill(card->node());
        card->SetSprite(card_cover);
        card->node()->transform.scale = {1, 1};
    }
}

void TGGame::OnEnable() {
    EnterScreen();
    CloseWinAndLoseResults();
    // The screen is reused from room to room: the last room's cards, chips and round bets do not
    // come along (a "gameover" missed on a lost link would leave a side refused in the new room).
    isTigerBet = isDragonBet = false;
    currentBetAmount = 0;
    // Amount and type form one record of the round's bet and are cleared together, here and in
    // OnResult.
    currentBetType.clear();
    ShowCardBacks();
    ClearChips();
    UpdateHistoryDisplay({});
    // Hidden whatever the last bet was; ShowBetButtons decides on it again when betting opens.
    ShowC(btnBetRepeat, false);
    Show(infoPanel, false);
}

// Puts the chip choice back to the first one: the first ring and kChipStakes[0] have to agree,
// since the ring is what tells the player the stake. Without room options nothing is touched.
void TGGame::ApplyTableDecoration() {
    if (!GameData::RoomOptions) return;
    for (engine::Node* n : selectedChips) Show(n, false);
    if (!selectedChips.empty()) Show(selectedChips.front(), true);
    selectedBetAmount = kChipStakes[0];
    ShowBetButtons(false);
}

// Hides the entrance pieces along with the banners and highlights, so it clears whatever overlay
// the last round or the slide-in left showing.
void TGGame::CloseWinAndLoseResults() {
    for (engine::Node* n : {tigerWinColor, dragonWinColor, drawWinColor, samesuitWinColor, tigerWin, dragonWin, drawWin,
                            sameSuitWin, resultDimmer, entranceDimmer, entranceVS, leftObject, rightObject})
        Show(n, false);
}

void TGGame::InitGame() {
    BeginBuild();
    Show(pleaseWaitPanel, false);
    Show(emojiPanel, false);
    ShowC(btnGameMenu, true);
    ShowC(txtCountDown, false);

    ReadIdentity();
    // The local seat is named before anything else: the seat taken can open the table before the
    // room's "look" arrives, and that answer seats the players by this name.
    if (myPlayer) {
        myPlayer->PlayerSeadId = GameData::MySeatId;
        myPlayer->PlayerUid = Uid;
    }
    EnterRoom();
}

// ---- Seating --------------------------------------------------------------------------------------

void TGGame::CreatePlayers(const std::vector<Gamer>& gamers, const std::vector<std::string>& seats) {
    log::Info("enter create Player ");
    // The room is seated from scratch: the list is emptied and the other seats are hidden, then
    // the local player is placed first and the rest follow in the order of the gamers. Hiding them
    // first is what lets the loop below read an active seat as one already taken in this pass.
    curPlayers.clear();
    for (TGPlayer* p : players)
        if (p) p->node()->SetActive(false);
    // The local seat's own uid decides who "me" is; the controller's Uid serves only when the
    // layout has no local seat.
    const std::string& me = myPlayer ? myPlayer->PlayerUid : Uid;
    auto listed = std::find(seats.begin(), seats.end(), me);
    if (listed != seats.end()) log::Info("My Player Index : " + std::to_string(listed - seats.begin()));
    for (const Gamer& g : gamers) {
        if (g.Uid != me || !myPlayer) continue;
        myPlayer->CreatePlayer(g);
        curPlayers.push_back(myPlayer);
        break;
    }
    if (curPlayers.empty() && myPlayer) {
        // Not among the gamers: the local seat still leads the list so that the table's lookups
        // and the repeat button keep working; it takes no part in the round.
        log::Warning("The local player is not among the room's gamers.");
        myPlayer->IsInGame = false;
        curPlayers.push_back(myPlayer);
    }
    for (const Gamer& g : gamers) {
        if (g.Uid == me) continue;
        // The view depends on the local player's place in the seats list, so the same gamer can
        // sit elsewhere on another player's screen. No view, an index past the seats or a null
        // seat leaves the gamer out of curPlayers, and the others are still placed.
        std::optional<int> view = rules::SeatView(seats, me, g.Uid);
        if (!view || *view >= int(players.size()) || !players[*view]) {
            log::Warning("Player " + g.Uid + " has no seat view.");
            continue;
        }
        TGPlayer* p = players[*view];
        // Already filled in this pass, for instance by the same gamer listed twice: the first one
        // keeps the seat.
        if (p->node()->activeSelf()) {
            log::Warning("Player " + g.Uid + " has no seat view.");
            continue;
        }
        p->node()->SetActive(true);
        p->CreatePlayer(g);
        curPlayers.push_back(p);
    }
}

// The entrance plays and any popup closes before the seats are rebuilt. OnGameStartPush calls
// StartRound after this, so the player count logged there is that of the new round.
void TGGame::OnGameStart(const GameStartInternal& gameStart) {
    StartSlideInAnimation();
    GetGameShell().ClosePopUp();
    CreatePlayers(gameStart.Gamers, gameStart.Seats);
}

void TGGame::StartRound() {
    log::Info("Start Round");
    round_.currentGameState = GameState::InitRound;
    ShowC(btnGameMenu, true);
    Show(emojiPanel, false);
    services_.Reset();
    ShowC(txtCountDown, false);
    log::Info("Current Player Count : " + std::to_string(curPlayers.size()));
}

// Redraws the whole trail, so an empty list can be passed to wipe it. The marks are read by slot
// index, which needs TrailMarks to return at least one mark for each slot.
void TGGame::UpdateHistoryDisplay(const std::vector<std::string>& list) {
    std::vector<TrailMark> marks = TrailMarks(list, history.size());
    for (std::size_t i = 0; i < history.size(); ++i) {
        engine::Node* slot = history[i];
        if (!slot) continue;
        // The old mark is hidden first, since a slot holds all three pictures and two could
        // otherwise show at once.
        for (const char* child : {"Tiger", "Dragon", "Draw"}) Show(slot->Find(child), false);
        if (marks[i] != TrailMark::Blank) Show(slot->Find(TrailChild(marks[i])), true);
    }
}

// ---- Dispatch ---------------------------------------------------------------------------------------

void TGGame::BuildRouter() {
    using P = std::string_view;
    using N = const NotifyData&;
    // Both bet events end in OnBetPush and differ in its second argument: kBet also brings the
    // betting buttons back, kTigerDragonBet leaves them as they are.
    router_.On<CommonResult>(notify::kStateCountdown, [this](const CommonResult& r) { OnStateCountdown(r); })
        .On<GameStart>(notify::kGameStart, [this](const GameStart& r) { OnGameStartPush(r); })
        .On<TGBetResult>(notify::kBet, [this](const TGBetResult& r) { OnBetPush(r, true); })
        .On<TGBetResult>(notify::kTigerDragonBet,
                         [this](const TGBetResult& r, P text) {
                             log::Info(JsonParser::ForLog(text));
                             OnBetPush(r, false);
                         })
        .On<TGResultPush>(notify::kResult, [this](const TGResultPush& r) { OnResult(r); })
        .On<GameOverPush>(notify::kGameOver, [this](const GameOverPush& r) { OnGameOver(r); })
        .On<RoomLook>(notify::kLook, [this](const RoomLook& r, P text) { OnLook(r, text); })
        .On<EnterResult>(notify::kEnter, [this](const EnterResult& r) { OnEnter(r); })
        .On<EnterResult>(notify::kReLogin,
                         [](const EnterResult& r) { log::Info("Player re login : " + std::to_string(r.Args.Seat)); })
        .Handle(notify::kWinnerResult, [](P p, N) { log::Info("On Winner Result : " + JsonParser::ForLog(p)); })
        .Ignore(notify::kPrompt);
    services_.Route(router_);
    // The card tables' round counter has no meaning at this table.
    router_.Ignore(notify::kTein);
}

// ---- Countdowns -------------------------------------------------------------------------------------

void TGGame::OnStateCountdown(const CommonResult& r) {
    const std::string& state = r.Args.State;
    const std::string sec = std::to_string(r.Args.Second);
    if (txtCountDown) {
        // Just these two states show a countdown, such as "bet time 12s"; another state hides the
        // text.
        const bool shown = state == "bet" || state == "result";
        if (shown) txtCountDown->SetText(state + " time " + sec + "s");
        txtCountDown->node()->SetActive(shown);
    }
    log::Info(state + "\t: " + sec);
    // Until OnLook has finished the setup, a countdown changes no more than the text above: the
    // phase and the buttons wait for the seats to be known.
    if (!round_.IsGameSetupFinish) return;
    if (tmpInfo) tmpInfo->SetText("State : " + state + " : " + sec);
    if (state == "bet") {
        // While isOnAppFocus is set, this push neither opens the bet phase nor shows the buttons.
        if (round_.isOnAppFocus) return;
        round_.currentGameState = GameState::Bet;
        // A local player who is not in the round keeps the phase in step but gets no buttons.
        if (myPlayer && myPlayer->IsInGame) ShowBetButtons(true);
    } else if (state == "push" || state == "result" || state == "gameover") {
        ShowBetButtons(false);
    }
}

// The repeat button needs a bet to repeat as well: with lastBetAmount at 0 it stays hidden even
// while the four sides are shown.
void TGGame::ShowBetButtons(bool show) {
    for (engine::Button* b : {btnTigerBet, btnDragonBet, btnDrawBet, btnSameSuitBet}) ShowC(b, show);
    ShowC(btnBetRepeat, show && lastBetAmount != 0);
}

// ---- Round pushes -----------------------------------------------------------------------------------

void TGGame::OnGameStartPush(const GameStart& r) {
    // Both cards turn to their backs before the new round is seated, which removes the faces of
    // the last result.
    FlipCard(tigerCardImage, card_cover);
    FlipCard(dragonCardImage, card_cover);
    log::Info("Game Start : " + JoinList(r.Args.History));
    UpdateHistoryDisplay(r.Args.History);
    GameData::GameStartData = r;
    const Room& room = r.Args.Room;
    round_.BankerPotCoin = room.Pot;
    // The room is also stored whole next to the fields that Of takes from it.
    GameStartInternal start = GameStartInternal::Of(room);
    start.Room = room;
    OnGameStart(start);
    StartRound();
}

void TGGame::OnEnter(const EnterResult& r) {
    const Gamer& gamer = r.Args.EnterPlayer;
    if (!gamer.Uid.empty()) log::Info("New player " + gamer.Uid + " was enter.");
    SeatNewcomer(gamer);
}

// Handles a bet by any player, the local one included: chips move and the seat's bet grows on this
// push, not on the click that sent the command.
void TGGame::OnBetPush(const TGBetResult& r, bool showButtons) {
    const TGBetResultArgs& bet = r.Args;
    // AddToRound works on a copy of the round's bet and gets both the bettor's uid and the local
    // Uid; the result is then written back to the two fields.
    RepeatBet round{currentBetAmount, currentBetType};
    AddToRound(round, bet.Uid, Uid, bet.BetType, bet.BetAmount);
    currentBetAmount = round.amount;
    currentBetType = round.type;
    log::Error("bet amount = " + std::to_string(bet.BetAmount) + " bet type = " + bet.BetType +
               " bet player = " + bet.Uid + " lastBet = " + std::to_string(currentBetAmount) +
               " lastBetType = " + currentBetType);
    if (showButtons && myPlayer && myPlayer->IsInGame) ShowBetButtons(true);
    TGPlayer* seat = GetPlayerByUid(bet.Uid);
    // A bettor without a seat, such as an unknown uid, gets no chips and no sound.
    if (!seat) return;
    MakeBetAnimation(bet.BetType, bet.BetAmount, seat);
    seat->OnBet(bet.BetAmount);
    seat->PlaySound(TGPlayer::SoundType::ChipMoveSound, 0.4f);
}

void TGGame::OnResult(const TGResultPush& r) {
    // The round's bet becomes the repeat bet before the arguments are checked, so this happens
    // even for a result that is then dropped. A round without a bet stores 0, which keeps the
    // repeat button hidden in the next one.
    lastBetAmount = currentBetAmount;
    lastBetType = currentBetType;
    if (txtLastBetAmount) txtLastBetAmount->SetText(text::FormatMoney(lastBetAmount));
    if (txtLastBetType) txtLastBetType->SetText(lastBetType);
    currentBetAmount = 0;
    currentBetType.clear();

    // The router hands on only a payload that is a JSON object; what may still be missing is its
    // "args" and the cards in it.
    if (!r.Sent) {
        log::Error("resultArgs.Args is null.");
        return;
    }
    log::Info("Entered Result event UID: " + r.Uid + ", Event: " + r.E);
    const TGArgs& a = r.Args;
    round_.currentGameState = GameState::Result;
    const std::pair<bool, const TGCard*> sides[] = {{true, &a.Tiger}, {false, &a.Dragon}};
    for (const auto& [tiger, card] : sides) {
        // Sent tells whether each card was in the payload at all. A missing card costs only its
        // own flip; the other card, the banners and the seats are still handled.
        if (!(tiger ? r.Sent->Tiger : r.Sent->Dragon)) {
            log::Warning(tiger ? "Tiger card details are missing." : "Dragon card details are missing.");
            continue;
        }
        log::Info(std::string(tiger ? "Tiger's Card: " : "Dragon's Card: ") + card->NumberSymbol + " of " +
                  card->SuitText);
        std::optional<int> face = FaceIndexOf(card->Id);
        // An id without a face, or with one beyond the faces found in the layout, leaves the card
        // as it is.
        if (face && *face < int(cards.size())) FlipCard(tiger ? tigerCardImage : dragonCardImage, cards[*face]);
    }
    log::Info(a.DragonWin < a.TigerWin ? "Tiger wins!" : "Dragon wins!");
    // Both arrays are indexed by the value of Side, so their order must follow that enum.
    engine::Node* banners[kSideCount] = {tigerWin, dragonWin, drawWin, sameSuitWin};
    engine::Node* highlights[kSideCount] = {tigerWinColor, dragonWinColor, drawWinColor, samesuitWinColor};
    // Each side that WinningSides returns gets its own banner and highlight. The banner leaves by
    // itself after its hold, while the highlight stays until CloseWinAndLoseResults.
    for (Side s : WinningSides(a)) {
        ShowWithAnimation(banners[int(s)], kBannerSeconds);
        Show(highlights[int(s)], true);
    }
    for (const TGResultListItem& item : a.ResultList) {
        TGPlayer* seat = GetPlayerByUid(item.Uid);
        // A result for a player who has no seat here is skipped, and the remaining entries still
        // pay out.
        if (!seat) continue;
        seat->ShowWinLose(item.IsWin, item.TotalWin);
        seat->AddWinCoins(item.TotalWin);
    }
    ShowBetButtons(false);
}

void TGGame::OnGameOver(const GameOverPush& r) {
    round_.currentGameState = GameState::GameOver;
    // With a single gamer left the menu is made available and the local seat transfers its coins.
    if (r.Args.GamersCount == 1) {
        ShowC(btnGameMenu, true);
        if (myPlayer) myPlayer->TransferCoins();
    }
    if (!round_.isOnAppFocus)
        for (TGPlayer* p : curPlayers) p->CloseWinLose();
    if (myPlayer) myPlayer->PlaySound(TGPlayer::SoundType::RematchState, 0.8f);
    CloseWinAndLoseResults();
    ClearChips();
    // Both sides are free to be bet on again; OnClickBet passes these flags to the check that can
    // refuse a bet.
    isTigerBet = false;
    isDragonBet = false;
}

// ---- Chips and cards --------------------------------------------------------------------------------

engine::Node* TGGame::AreaOf(std::string_view type) const {
    // Knows the same four names as ChipListOf. The two must stay in step, because MakeBetAnimation
    // tests only the area before it uses the list.
    if (type == kTiger) return chipBoundaryTiger;
    if (type == kDragon) return chipBoundaryDragon;
    if (type == kSameSuit) return chipBoundarySameSuit;
    if (type == kDraw) return chipBoundaryDraw;
    return nullptr;
}

std::vector<engine::Node*>* TGGame::ChipListOf(std::string_view type) {
    // The returned pointer is to a member, so a landing chip can use it after the call that
    // started the flight has ended.
    if (type == kTiger) return &tigerBetChipsList;
    if (type == kDragon) return &dragonBetChipsList;
    if (type == kSameSuit) return &samesuitBetChipsList;
    if (type == kDraw) return &drawBetChipsList;
    return nullptr;
}

// Splits a bet into chips and flies each from the seat to a random spot in the side's area. A chip
// is in chipsInFlight until it lands and in the side's list afterwards, so ClearChips finds it in
// exactly one of them.
void TGGame::MakeBetAnimation(const std::string& type, int64_t amount, TGPlayer* seat) {
    engine::Node* anchor = seat ? seat->GetChipPosition() : nullptr;
    if (!anchor || !targetCanvas) return;
    engine::Node* area = AreaOf(type);
    // Entries whose node is already gone are dropped here, so that they do not pile up.
    std::erase_if(chipsInFlight, [](const engine::Weak<engine::Node>& w) { return !w.Get(); });
    // A bet of 500, for example, becomes one chip. A value whose layout cannot be created is
    // skipped and the others still fly.
    for (int32_t value : SplitIntoChips(amount)) {
        engine::Node* chip = engine::InstantiateLayout(ChipTemplateFor(value), targetCanvas);
        if (!chip) continue;
        // The chip starts on the seat's anchor, wherever the two sit in the hierarchy.
        chip->transform.rotation = 0;
        chip->SetWorldPosition(anchor->WorldPosition());
        if (!area) {
            // An unknown side: the chip stays where it was made, and goes at the end of the round.
            chipsInFlight.emplace_back(chip);
            continue;
        }
        const engine::Vec2 size = area->Size();
        engine::Random& random = engine::Random::Shared();
        // The offset reaches half the area's size each way: in an area 200 wide, x lies between
        // -100 and 100 from its position.
        const engine::Vec2 target = area->WorldPosition() + engine::Vec2{random.Range(-size.x / 2, size.x / 2),
                                                                         random.Range(-size.y / 2, size.y / 2)};
        chipsInFlight.emplace_back(chip);
        // The callback holds the chip weakly, as the node may be destroyed before the flight ends.
        engine::Weak<engine::Node> weak = chip;
        tw::Move(chip, target, kChipFlightSeconds)
            .SetEase(tw::Ease::InOutQuad)
            .OnComplete([this, weak, list = ChipListOf(type)] {
                engine::Node* landed = weak.Get();
                if (!landed) return;
                // The list is not null here: a known area means one of the four names that
                // ChipListOf also accepts.
                list->push_back(landed);
                std::erase_if(chipsInFlight, [landed](const engine::Weak<engine::Node>& w) { return w.Get() == landed; });
            });
    }
}

// Removes landed and flying chips alike. The lists hold plain pointers, so they are emptied in the
// same step that destroys the nodes.
void TGGame::ClearChips() {
    for (auto* list : {&tigerBetChipsList, &dragonBetChipsList, &samesuitBetChipsList, &drawBetChipsList}) {
        for (engine::Node* chip : *list) engine::Destroy(chip);
        list->clear();
    }
    for (const auto& w : chipsInFlight)
        if (engine::Node* chip = w.Get()) {
            // The flight is stopped before the chip goes, so that its landing callback cannot add
            // it to a list that was just cleared.
            tw::Kill(chip);
            engine::Destroy(chip);
        }
    chipsInFlight.clear();
}

// Turns a card by narrowing it to nothing, changing the picture while it has no width, and
// widening it again. The whole flip takes twice kFlipHalfSeconds.
void TGGame::FlipCard(engine::Image* card, engine::SpritePtr face) {
    if (!card) return;
    engine::Node* n = card->node();
    // An earlier flip must not run on, or its callback could put the old picture over the new one.
    // The new flip begins from whatever width the card has now.
    tw::Kill(n);
    engine::Weak<engine::Image> weak = card;
    // The sequence is tied to the card's node as its target, the same node that the kill calls
    // here and in ShowCardBacks name.
    tw::NewSequence()
        .Append(tw::To([n] { return n->transform.scale.x; }, [n](float x) { n->transform.scale.x = x; }, 0.f,
                       kFlipHalfSeconds))
        .AppendCallback([weak, face] {
            if (engine::Image* c = weak.Get()) c->SetSprite(face);
        })
        .Append(tw::To([n] { return n->transform.scale.x; }, [n](float x) { n->transform.scale.x = x; }, 1.f,
                       kFlipHalfSeconds))
        .SetTarget(n);
}

// ---- Resync ("look") --------------------------------------------------------------------------------

void TGGame::OnLook(const RoomLook& look, std::string_view text) {
    BeginLook(look, text);
    // A pause killed the strip's tween with the rest; the notice starts over.
    StartRollingNotice(GameData::NotiGame.value_or(""));
    if (myPlayer) myPlayer->PlaySound(TGPlayer::SoundType::BetState, 0.8f);
    // Hidden first and shown again below if betting is open, so a resync into another phase leaves
    // no stale buttons.
    ShowBetButtons(false);
    Show(infoPanel, false);
    const RoomLookArgs& room = look.Args;
    const std::string& state = room.CurrentGameState;
    log::Info("Current game state is : " + state);
    round_.BankerPotCoin = room.Pot;
    // Seating comes before the phase is handled, since the bet branch needs the local seat's
    // IsInGame and the rebuilt curPlayers.
    CreatePlayers(room.Gamers, room.Seats);
    if (state == "ready") {
        round_.currentGameState = GameState::Ready;
    } else if (state == "bet") {
        round_.currentGameState = GameState::Bet;
        // A resync in the middle of betting opens the buttons at once and restores each seat's bet
        // from the room's gamers, matched by uid; it makes no chips for those bets.
        if (myPlayer && myPlayer->IsInGame) ShowBetButtons(true);
        for (TGPlayer* p : curPlayers)
            for (const Gamer& g : room.Gamers)
                if (g.Uid == p->PlayerUid) p->SetBetCoin(ParseFigure(g.BetAmount));
    } else if (state == "result") {
        round_.currentGameState = GameState::Result;
    }
    // Set last: from here on OnStateCountdown may change the phase and the buttons, which needs
    // the seats placed above.
    round_.IsGameSetupFinish = true;
}

// ---- Commands and lookups ---------------------------------------------------------------------------

void TGGame::OnClickBet(const std::string& type) {
    log::Info("tyope is " + type + " ====== tigerbet is  " + TrueFalse(isTigerBet) + " and dragonbet is " +
              TrueFalse(isDragonBet));
    // The check works on a copy of the two flags. A refused bet returns before they are written
    // back, so it changes nothing and sends nothing.
    LocalBetFlags flags{isTigerBet, isDragonBet};
    if (!AcceptLocalBet(type, flags)) return;
    isTigerBet = flags.isTigerBet;
    isDragonBet = flags.isDragonBet;
    // The bet is only requested here; the round's amount and the chips follow when the push
    // arrives in OnBetPush.
    SocketManagerInstance::Send(rpc::TigerDragonBet(Me(), type, selectedBetAmount), "Bet : ");
}

// Moves the ring and sets the stake for the next bets. An index outside the rings leaves none lit,
// and StakeForChip is given the present stake along with the index.
void TGGame::OnSelectBetChip(int index) {
    for (engine::Node* n : selectedChips) Show(n, false);
    if (index >= 0 && index < int(selectedChips.size())) Show(selectedChips[std::size_t(index)], true);
    selectedBetAmount = StakeForChip(index, selectedBetAmount);
}

void TGGame::OnClickLastBet() {
    // OnClickBet sends selectedBetAmount, so the repeated amount has to be in place before the
    // call. If the last bet was 1500, then 1500 is what goes out, even when no chip has that
    // value.
    selectedBetAmount = lastBetAmount;
    OnClickBet(lastBetType);
    // Afterwards the choice returns to the first chip, so that the repeated amount does not remain
    // the stake for a bet made by hand.
    OnSelectBetChip(0);
}

void TGGame::OnClickChangeTable() {
    log::Info("user click change room !!!!!!!!");
}

}  // namespace game::tiger_dragon
