// BankerTable: the round of a table where one banker plays against every other seated player
// (Shan Koe Mee, BuGyi). The server runs the round and pushes every phase and event on "notify";
// the table applies each push to its BankerRound, draws the seat views (Player) from it, runs the
// timed deal, result and payout sequences, and answers with "rpc" commands. What every table
// screen does around its round (entry, identity, services, seat lookups, pause, keys) is its
// TableScreen base; the slide-in menu is the same at both banker tables.
//
// A table is this class with its differences: each table module derives from it, names its
// layouts, rules and moment sounds in a TableSpec and overrides the hooks below (its bet panel,
// its card panel, its deal). Seats and panels reach their table through the pointer the table
// gives them when it wakes, not through a global.
//
//   class Game final : public BankerTable { ... };   // tables/shan
//   table.OnNotify(payload);                         // what the "notify" handler does
//
// Sections of banker_table.cpp: entry and building, seating, countdowns, round pushes, resync
// ("look"), commands; banker_table_services.cpp: the table's rules of leaving and changing room;
// banker_table_sequences.cpp: the deal laps, DisplayWinLoseResult and PayToWinner.
//
// Layout (under "CanvasGame"): the seat views (myPlayer and players_0 .. players_N-1, from the
// table's seat template), catchPanel, drawCheckPanel, catchAllPanel, pleaseWaitPanel, exitPanel,
// emojiPanel, the pieces movableCard, cardPack, movableChips, imgTeinInfo, bankerAutoText, and the
// labels and buttons named in the members. A table without a leave button leaves btnLeaveRoom out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/account_records.h"
#include "core/notify_router.h"
#include "core/socket_manager.h"
#include "core/table_records.h"
#include "effects/counting_label.h"
#include "engine/render/draw_list.h"
#include "engine/scene/behaviour.h"
#include "engine/tween/tween.h"
#include "tables/common/banker_round.h"
#include "tables/common/round_state.h"
#include "tables/common/seat.h"
#include "tables/common/table_screen.h"
#include "tables/common/table_services.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class Player;
class CatchPanelController;
class MoveChip;
class GameMenuPanelScript;
class ScrollInfo;

/// What a table names and counts differently.
struct TableSpec {
    const char* seatTemplate = "shan_seat";
    const char* catchPanelTemplate = "panel_catch";
    int otherSeats = 7;  ///< views in `players`
    /// `players` positions clockwise from the local seat (dealing order after the local seat).
    std::vector<int> clockwise = {3, 1, 5, 0, 6, 2, 4};
    int handSize = 3;    ///< card slots of a seat
    int dealtCards = 2;  ///< cards of the first deal, one a lap
    int thirdCards = 3;  ///< cards after the third-card lap (0 at a table without one)
    /// The banker's exit notice when he may not leave while others play.
    std::string bankerCannotLeave;
    std::string leaveText;       ///< the leave-room text while a leave is pending
    std::string changeRoomText;  ///< the same for a change of room
    bool logNotifyAll = true;    ///< a table may keep "notify-all" subscribed but silent
    /// Whether the local player is offered a third card (by GameUtil::IsCanDraw).
    bool offersThirdCard = true;
    /// Whether the banker's catch countdowns show buttons and rings.
    bool catchCountdowns = true;
    /// What the local seat plays at moments of the round (none: nothing), at `soundVolume`.
    struct MomentSounds {
        std::optional<SoundType> gameOver, bankerAuto, catchAll, letGo, draw;
    } sounds;
    float soundVolume = 0.8f;
};

/// Registers the behaviours every banker table's layouts name: the seat, the catch panel and its
/// button, the chip stack. Each table's install calls it (registering the same type again is
/// harmless).
void RegisterBankerTableBehaviours();

/// One deal of card laps: each lap runs from the seat after the banker round to the banker.
struct DealPlan {
    float secondsPerSeat = 0.5f;
    engine::tween::Ease ease = engine::tween::Ease::OutQuart;
    int laps = 2;
    bool frameBetweenLaps = false;  ///< one frame between two laps
    float openDelay = 0.25f;        ///< from the last lap to the local player's card panel
    std::function<void(int lap)> afterLap;  ///< called with `dealRoundCount` after each lap
};

class BankerTable : public TableScreen<Player, BankerRound> {
  public:
    static constexpr float kResultSeconds = 1.5f;  ///< between settled players and payouts
    static constexpr float kPayoutDelay = 0.5f;    ///< before the first payout

    explicit BankerTable(TableSpec spec);
    ~BankerTable() override;

    void Awake() override;
    void OnEnable() override;

    // --- Operations the panels and seats call ---
    void OnClickBet(int32_t amount, int32_t doneAmount);
    void OnCatch(const std::string& playerId);
    void CatchAll(bool isCatchAll);
    void OnClickDrawCheckCard(bool draw);
    void OnDragCardFinish();
    void OnHideDragCards();
    /// Shows or hides the table's bet panel with the current `betCountDown`.
    virtual void ShowBetPanel(bool show) = 0;
    /// Opens the table's menu (the keyboard's menu key, the menu button).
    void ShowMenu();
    void CloseMenu();
    void ShowDrawCheck(bool show);
    Player* GetBanker();
    engine::SpritePtr GetCardSprite(const Card& card);
    const TableSpec& spec() const { return spec_; }
    /// The round's state of a seat view: what the table changes before the view draws it.
    SeatState& StateOf(Player* seat);
    /// The seat's next held card placed in the round, and shown.
    void PlaceNextCard(Player* seat);
    /// The seat's result held in the round (a player's, not the banker's), and its stamp shown.
    void ShowResultAt(Player* seat, bool isWin, int32_t factor);
    /// The seat's bets to its coins in the round (the seat's delayed transfer).
    void TransferBets(Player& seat);
    /// The seat's placed cards in `order` (a hand shown grouped).
    void ArrangeHand(Player& seat, const std::vector<Card>& order);

    // --- Services (banker_table_services.cpp) ---
    void OnClickLeaveRoom();
    void OnClickCancelLeaveRoom();
    virtual void OnClickChangeRoom();

    // --- Building ---
    void InitGame();
    void CreatePlayers(const std::vector<Gamer>& gamers, const std::vector<std::string>& seats);
    void OnGameStart(const GameStartInternal& gameStart) override;
    void StartRound();
    /// A "look" answer (`text` for the log): the table rebuilt from the room as it is now.
    void OnLook(const RoomLook& look, std::string_view text);

    std::vector<Player*> allPlayers;  ///< every seat in dealing order (`curPlayers`: banker last)
    Player* mBanker = nullptr;
    std::vector<Player*> openCatchPlayerList;
    engine::RoutineHandle payWinnerCoroutine;

    // Scene references (bound in Awake).
    CatchPanelController* catchPanel = nullptr;
    engine::Node* drawCheckPanel = nullptr;
    engine::Node* catchAllPanel = nullptr;
    engine::Node* bankerAutoText = nullptr;
    engine::Node* movableCard = nullptr;
    engine::Node* cardPack = nullptr;
    MoveChip* movableChips = nullptr;
    engine::Node* imgTeinInfo = nullptr;
    engine::Text* tmpRoomId = nullptr;
    engine::Text* tmpMatchId = nullptr;
    engine::Text* txtLeaveRoomInfo = nullptr;
    engine::Button* btnLeaveRoom = nullptr;  ///< null at a table without one
    engine::Node* exitPanel = nullptr;
    engine::Image* imgTable = nullptr;
    GameMenuPanelScript* gameMenuPanel = nullptr;  ///< the slide-in menu (leave, change room, music)

  protected:
    // --- Hooks of the table modules ---
    /// After the common binding: copy the table's own panels into place and bind them.
    virtual void AwakeTable() {}
    /// Building the table and the fresh view of a "look": the table's own panels to their
    /// starting state (bet panel hidden, card panel closed).
    virtual void ResetTablePanels() {}
    void ShowMenuButton(bool show);
    void ToggleMenu() override;
    /// The card panel (peek, selection) closes for good at game over and on a fresh view.
    virtual void HideCardPanel() {}
    /// After a "look" answer has seated everybody: the card panel for the phase it reports
    /// (closed, unless the table keeps its own panel through a resynchronisation).
    virtual void ResyncCardPanel(std::string_view state) { HideCardPanel(); }
    /// A draw choice was made: the local non-banker's card panel closes.
    virtual void CloseCardPanelAfterDraw() {}
    /// The deal begins: what happens to a bet panel still open.
    virtual void OnDealBegins() = 0;
    /// The deal started by "deal_cards" (two cards at Shan, five at BuGyi) or, `third`, the
    /// third-card lap ("deal_third_card", "push_banker_third_card").
    virtual engine::Routine Deal(bool third) = 0;
    /// Whether the local player may draw a third card with these cards.
    bool CanDraw(const CardsInfo& info, bool localIsBanker) const;
    /// The card panel at the steps of a push the table treats differently, run where noted.
    virtual void CardPanelAtResult() {}
    virtual void CardPanelAtDealCountdown() {}
    /// The local player's own card panel after the first deal (peek, selection).
    virtual void OpenCardPanel() = 0;
    /// The table picture for the room's ante, when the table is shown.
    void ApplyTableDecoration() override;
    /// The entry: the table built from the room.
    void BuildTable() override;

    /// The laps of a deal: each player in the round gets the flying card and places his next
    /// held card on arrival; after the last lap of the first deal the card panel opens.
    engine::Routine DealLaps(DealPlan plan);
    /// Index in `allPlayers` of the shown banker seat, -1 without one.
    int BankerSeatIndex() const;
    /// Whether a third-card push fits the round so far (logs and refuses one that does not).
    bool ThirdCardInPhase(const char* what) const;
    void FlyCard(Player* target, float seconds, engine::tween::Ease ease, std::function<void()> arrived);
    void Send(const CommonRequest& request, std::string_view logPrefix = {});
    void Send(const DrawCardRequest& request, std::string_view logPrefix = {});
    void HideAllCatchButtons();
    /// The exit panel with `text` for 1.8 s.
    void ShowExitNotice(const std::string& text);
    void MoveChips(Player* from, Player* to);
    void ResetMovableCard();

  private:
    void BuildRouter();
    void ResetForLook();
    /// The seat views of the round's players as the round seated them.
    void DrawSeats(const std::vector<Gamer>& gamers, const std::vector<std::string>& seats);
    /// The view of round seat `slot` (0: the local one), or none.
    Player* ViewOf(int slot) const;
    /// A "look" answer's hands and figures, as the round took them, on the seats.
    void DrawLookHands(const std::vector<Gamer>& gamers, bool showOther, float progress);

    // Push handlers.
    void OnStateCountdown(const CommonResult& r);
    void OnGameStartPush(const GameStart& r);
    void OnEnter(const EnterResult& r);
    void OnBetPush(const BetResult& r);
    void OnDealCards(const CardData& r);
    void OnSeeCard(const SeeCardData& r, bool third);
    void OnGamerAuto(const PlayerPush& r);
    void OnDealThirdCard(const CardData& r);
    void OnBankerCatch(const BankerCatchResult& r);
    void OnPushBankerThirdCard(const BankerThirdCardPush& r);
    void OnResult(const RoundResult& r);
    void OnGameOver(const GameOverPush& r);
    void ShowBankerAutoIfAuto();
    void BindMenu();
    /// A moment's sound at the local seat, where the table has one.
    void PlayMoment(const std::optional<SoundType>& sound);

    // Sequences (banker_table_sequences.cpp).
    engine::Routine DisplayWinLoseResult(RoundResult curResult);
    engine::Routine PayToWinner(RoundResult winnerResult);

    // Services' timers.
    engine::Routine HideExitPanelAfter();

    TableSpec spec_;

    /// Another player left: out of the round too.
    bool RemoveSeat(std::string_view uid) override;
};

}  // namespace game
