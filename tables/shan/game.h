// Game: the controller of the Shan Koe Mee table screen. The server runs the round and pushes
// every phase and event on "notify"; Game turns those pushes into seat updates (Player), panels
// (bet, catch result, peek and draw) and the timed deal, result and payout sequences, and
// answers with "rpc" commands. Around the round it offers the jackpot figure, emojis, leaving
// and changing room, the "bye" and "tein" notices, pause and resume with the "look"
// resynchronisation, and the table menu.
//
//   // The lobby stored the "look" answer in GameData::RoomLookData and shows the screen:
//   UIManager::Instance->ShowUi(UiType::UiGame);      // OnEnable: subscribe, build, "ready"
//   Game::Instance->OnNotify(payload);                 // what the "notify" handler does
//
// Sections of game.cpp: entry and building, seating, countdowns, round pushes, resync ("look"),
// commands; game_services.cpp: jackpot, emojis, leaving, notices, pause, keys; game_sequences.cpp:
// DealCard, DisplayWinLoseResult, PayToWinner and the peek panel opening.
//
// Layout (ui_game.json): the root "UiGame" carries this behaviour; under "CanvasGame" the seat
// views (myPlayer and players_0 .. players_6, instantiated from the seat template), the panels
// (betPanel, catchPanel, dragCardPanel from their templates; drawCheckPanel, catchAllPanel,
// pleaseWaitPanel, exitPanel, gameMenuPanel, emojiPanel), the pieces movableCard, cardPack,
// movableChips, imgTeinInfo, bankerAutoText, and the labels and buttons named in the members.
#pragma once

#include <cstdint>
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
#include "tables/shan/shan_types.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class Player;
class BetPanelController;
class CatchPanelController;
class DragPanel;
class GameMenuPanelScript;
class MoveChip;

class Game : public engine::Behaviour {
  public:
    static inline Game* Instance = nullptr;

    static constexpr float kLapSeconds = 0.5f;     ///< per seat of a lap
    static constexpr float kResultSeconds = 1.5f;  ///< between settled players and payouts
    static constexpr float kPeekDelay = 0.25f;     ///< after the second lap
    static constexpr float kPayoutDelay = 0.5f;    ///< before the first payout
    static constexpr float kEmojiLockSeconds = 3.f;
    static constexpr int kOtherSeats = 7;  ///< views in `players`
    /// `players` positions clockwise from the local seat: left bottom, middle and top, the top
    /// seat, right top, middle and bottom.
    static constexpr int kClockwise[kOtherSeats] = {3, 1, 5, 0, 6, 2, 4};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    /// Every "notify" payload of the table goes here.
    void OnNotify(std::string_view payload);

    // --- Operations the panels and seats call ---
    void OnClickBet(int32_t amount, int32_t doneAmount);
    void OnCatch(const std::string& playerId);
    void CatchAll(bool isCatchAll);
    void OnClickDrawCheckCard(bool draw);
    void OnDragCardFinish();
    void OnHideDragCards();
    void ShowBetPanel(bool show);
    void ShowDrawCheck(bool show);
    Player* GetBanker();
    Player* GetPlayerByUid(std::string_view uid);
    Player* GetPlayerFromAllPlayer(std::string_view uid);
    engine::SpritePtr GetCardSprite(Card& card);
    engine::SpritePtr GetProfileSprite(int id);

    // --- Services (game_services.cpp) ---
    void OnClickLeaveRoom();
    void OnClickCancelLeaveRoom();
    void OnClickChangeRoom();
    void OnClickEmoji();
    void SendEmoji(const std::string& name);
    void ShowMenu();
    int32_t JackpotCoin() const { return int32_t(jackpotLabel_.value()); }
    void SetJackpotCoin(int32_t value);
    void OnUpdateJackpot(std::string_view payload);
    void OnWinJackPot(std::string_view payload);

    // --- Building ---
    void InitGame();
    void CreatePlayers(const std::vector<Gamer>& gamers, const std::vector<std::string>& seats);
    void OnGameStart(const GameStartInternal& gameStart);
    void StartRound();
    void OnLook(std::string_view payload);

    GameState currentGameState = GameState::InitGame;
    Player* myPlayer = nullptr;
    std::vector<Player*> players;     ///< the other seats, in screen order
    std::vector<Player*> allPlayers;  ///< every seat in dealing order
    std::vector<Player*> curPlayers;  ///< the round's players, banker last
    Player* mBanker = nullptr;
    int32_t BankerPotCoin = 0;
    int64_t Pin = 0;
    std::string Uid;
    Token token;
    bool IsGameSetupFinish = false;
    float betCountDown = -1, lookCountDown = -1, catchCountDown = -1, pushCountDown = 0;
    float betCountDownGlobal = -1, lookCountDownGlobal = -1, catchCountDownGlobal = -1;
    bool isBetCountDown = false, isLookCountDown = false, isCatchCountDown = false, isPushCountDown = false,
         isBankerDrawCountDown = false;
    bool isDealCard = false, isDealThirdCard = false;
    bool isOnAppFocus = false;
    int32_t dealRoundCount = 0;
    std::vector<Player*> openCatchPlayerList;
    engine::RoutineHandle payWinnerCoroutine;
    bool isCanSendEmoji = true;

    // Scene references (bound in Awake).
    BetPanelController* betPanel = nullptr;
    CatchPanelController* catchPanel = nullptr;
    DragPanel* dragCardPanel = nullptr;
    engine::Node* drawCheckPanel = nullptr;
    engine::Node* catchAllPanel = nullptr;
    engine::Node* bankerAutoText = nullptr;
    engine::Node* pleaseWaitPanel = nullptr;
    engine::Node* movableCard = nullptr;
    engine::Node* cardPack = nullptr;
    MoveChip* movableChips = nullptr;
    engine::Node* imgTeinInfo = nullptr;
    engine::Text* tmpRoomId = nullptr;
    engine::Text* tmpMatchId = nullptr;
    engine::Text* tmpInfo = nullptr;
    engine::Text* txtCountDown = nullptr;
    engine::Text* txtLeaveRoomInfo = nullptr;
    engine::Button* btnLeaveRoom = nullptr;
    engine::Button* btnGameMenu = nullptr;
    GameMenuPanelScript* gameMenuPanel = nullptr;
    engine::Node* emojiPanel = nullptr;
    engine::Button* btnEmoji = nullptr;
    engine::Node* exitPanel = nullptr;
    engine::Text* rollingText = nullptr;
    engine::Text* tmpJackPot = nullptr;
    engine::Image* imgTable = nullptr;

  private:
    void BuildRouter();
    void Send(const CommonRequest& request, std::string_view logPrefix = {});
    void Send(const DrawCardRequest& request, std::string_view logPrefix = {});
    rpc::Identity Me() const { return {Uid, Pin}; }
    engine::Routine EntryRoutine();
    void ApplyTableDecoration();
    void StartRollingNotice(const std::string& text);
    void ShowRollingFor(const std::string& text, float seconds);
    void ResetForLook();
    void SetAndShowAllCard(const std::vector<Gamer>& gamers, bool showOther, float progress);
    void HideAllCatchButtons();
    void MoveChips(Player* from, Player* to);
    void FlyCard(Player* target, std::function<void()> arrived);
    void ResetMovableCard();

    // Push handlers.
    void OnStateCountdown(std::string_view payload);
    void OnGameStartPush(std::string_view payload);
    void OnEnter(std::string_view payload);
    void OnBetPush(std::string_view payload);
    void OnDealCards(std::string_view payload);
    void OnSeeCard(std::string_view payload, bool third);
    void OnGamerAuto(std::string_view payload);
    void OnDealThirdCard(std::string_view payload);
    void OnBankerCatch(std::string_view payload);
    void OnPushBankerThirdCard(std::string_view payload);
    void OnResult(std::string_view payload);
    void OnGameOver(std::string_view payload);
    void OnRoomLeave(std::string_view payload);
    void OnPreLeave(std::string_view payload, bool show);
    void OnSendAllEmoji(std::string_view payload);
    void OnBye();
    void OnTein(std::string_view payload);
    void OnJackpotNotify(std::string_view payload);
    void ShowBankerAutoIfAuto();

    // Sequences (game_sequences.cpp).
    engine::Routine DealCard(bool isThirdCard, bool isDelay);
    engine::Routine DisplayWinLoseResult(RoundResult curResult);
    engine::Routine PayToWinner(RoundResult winnerResult);
    void ShowCardToDrag();

    // Services' timers.
    engine::Routine UnlockEmojiAfter();
    engine::Routine HideExitPanelAfter();
    engine::Routine RestoreRollingAfter(float seconds);
    void HandleKeys();

    NotifyRouter router_;
    SocketSubscriptions socket_;
    std::string rollingNotice_;
    CountingLabel jackpotLabel_{kJackpotCounter};  ///< jackpotCoin and tmpJackPot
};

}  // namespace game
