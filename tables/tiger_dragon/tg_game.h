// TGGame: the controller of the Tiger and Dragon table screen. The server runs the round and
// pushes every phase on "notify"; TGGame seats the players (TGPlayer), sends the local player's
// bets, throws chip pictures into the four betting areas, flips the two cards at the result,
// raises the winning sides' banners and highlights, keeps the result trail, and keeps the seats'
// figures in step. Around the round (its TableScreen base, shared with the banker tables): the
// jackpot figure, emojis, leaving and changing room, the pre-leave marks, "bye", pause and resume
// with the "look" resynchronisation, and the test keys.
//
//   // The lobby stored the "look" answer in GameData::RoomLookData and shows the screen:
//   UIManager::Instance->ShowUi(UiType::UiTigerAndDragon);   // OnEnable: subscribe, build, "ready"
//   table->OnNotify(payload);                                 // what the "notify" handler does
//   table->OnSelectBetChip(1);                                // stake 500
//   table->OnClickBet("tiger");                               // sends "tiger,500"
//
// Sections of tg_game.cpp: entry and building, seating, countdowns, round pushes, chips and
// cards, resync ("look"), commands; tg_services.cpp: the table's rules of leaving and changing
// room; tg_animations.cpp: the pop-in/hold/pop-out routine, WinningImageAnimator, the menu.
//
// Layout (ui_tiger_and_dragon.json, landscape 1280x720): the root "UiTigerAndDragon" carries this
// behaviour; under "CanvasTG" the felt, the betting areas (the pictures areaTiger... and, a chip
// narrower, the spots chipBoundary... chips are thrown into), the bet buttons, the chip buttons
// (OnSelectBetChip_0..5 with selectedChips_0..5), the cards, targetCanvas, the seats (myPlayer,
// players_0..players_8 from the seat template), the trail `history`, banners, highlights, dimmers,
// the entrance pieces, and the panels and labels named by the members.
#pragma once

#include <array>
#include <cstdint>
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
#include "tables/common/round_state.h"
#include "tables/common/table_screen.h"
#include "tables/common/table_services.h"
#include "tables/tiger_dragon/tg_player.h"
#include "tables/tiger_dragon/tg_rules.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game::tiger_dragon {

class TGGameMenuPanelScript;

/// A "result" push with what of it was sent at all: its "args" and either card in them may be
/// missing (or not objects), and each is told apart from one sent with default figures.
struct TGResultPush {
    struct CardsSent {
        std::optional<TGCard> Tiger, Dragon;
        static constexpr auto JsonFields() {
            using R = CardsSent;
            return std::tuple{F("tiger", &R::Tiger), F("dragon", &R::Dragon)};
        }
    };
    std::string Uid, E;
    TGArgs Args;
    std::optional<CardsSent> Sent;  ///< none when "args" is not an object
    static constexpr auto JsonFields() {
        using R = TGResultPush;
        return std::tuple{F("uid", &R::Uid), F("e", &R::E), F("args", &R::Args), F("args", &R::Sent)};
    }
};

class TGGame : public TableScreen<TGPlayer, RoundState> {
  public:
    /// The round phases, shared with the banker tables (the server names them alike).
    using GameState = game::GameState;

    static constexpr int kOtherSeats = 9;           ///< views in `players`
    static constexpr float kChipFlightSeconds = 0.5f;
    static constexpr float kFlipHalfSeconds = 0.5f;  ///< to edge-on, and back
    static constexpr float kBannerSeconds = 2.f;     ///< a banner's hold
    static constexpr float kEntranceSeconds = 1.f;   ///< the entrance pieces' hold
    static constexpr int kTrailSlots = 20;

    TGGame();
    void Awake() override;
    void Start() override;
    void OnEnable() override;

    // --- Screen callbacks ---
    void OnClickBet(const std::string& type);
    void OnSelectBetChip(int index);
    void OnClickLastBet();
    void OnClickChangeTable();

    // --- Operations of the other pieces ---
    void ShowBetButtons(bool show);
    /// Pops `obj` in, holds it `displayTime` s and pops it out (tg_animations.cpp).
    void ShowWithAnimation(engine::Node* obj, float displayTime);
    void StartSlideInAnimation();

    // --- Services (tg_services.cpp) ---
    void OnClickLeaveRoom();
    void OnClickCancelLeaveRoom();
    void OnClickChangeRoom();

    // --- Building ---
    void InitGame();
    void CreatePlayers(const std::vector<Gamer>& gamers, const std::vector<std::string>& seats);
    void OnGameStart(const GameStartInternal& gameStart) override;
    void UpdateHistoryDisplay(const std::vector<std::string>& history);
    void CloseWinAndLoseResults();

    int32_t selectedBetAmount = 100;
    int32_t currentBetAmount = 0;
    std::string currentBetType;
    int32_t lastBetAmount = 0;
    std::string lastBetType;
    bool isTigerBet = false;
    bool isDragonBet = false;
    std::vector<engine::Node*> tigerBetChipsList, dragonBetChipsList, samesuitBetChipsList, drawBetChipsList;
    /// Chips in no area's list: thrown and not landed yet (a pause kills their flights) or made
    /// for an unknown side. The end of the round removes them with the landed ones.
    std::vector<engine::Weak<engine::Node>> chipsInFlight;

    // Animation settings.
    float animationDuration = 0.5f;
    bool useFadeEffect = true;

    // Scene references (bound in Awake).
    engine::Button* btnTigerBet = nullptr;
    engine::Button* btnDragonBet = nullptr;
    engine::Button* btnDrawBet = nullptr;
    engine::Button* btnSameSuitBet = nullptr;
    engine::Button* btnBetRepeat = nullptr;
    engine::Text* txtLastBetAmount = nullptr;
    engine::Text* txtLastBetType = nullptr;
    std::vector<engine::Node*> selectedChips;
    engine::Image* tigerCardImage = nullptr;
    engine::Image* dragonCardImage = nullptr;
    engine::SpritePtr card_cover;
    std::vector<engine::SpritePtr> cards;  ///< the 52 faces in card-id order
    engine::Node* chipBoundaryTiger = nullptr;
    engine::Node* chipBoundaryDragon = nullptr;
    engine::Node* chipBoundaryDraw = nullptr;
    engine::Node* chipBoundarySameSuit = nullptr;
    engine::Node* targetCanvas = nullptr;
    std::vector<engine::Node*> history;  ///< trail slots with "Tiger", "Dragon", "Draw"
    engine::Node* tigerWinColor = nullptr;
    engine::Node* dragonWinColor = nullptr;
    engine::Node* drawWinColor = nullptr;
    engine::Node* samesuitWinColor = nullptr;
    engine::Node* tigerWin = nullptr;
    engine::Node* dragonWin = nullptr;
    engine::Node* drawWin = nullptr;
    engine::Node* sameSuitWin = nullptr;
    engine::Node* resultDimmer = nullptr;
    engine::Node* entranceDimmer = nullptr;
    engine::Node* leftObject = nullptr;
    engine::Node* rightObject = nullptr;
    engine::Node* entranceVS = nullptr;
    engine::Node* infoPanel = nullptr;
    TGGameMenuPanelScript* gameMenuPanel = nullptr;

  private:
    void BuildRouter();
    void ApplyTableDecoration() override;
    void BuildTable() override { InitGame(); }
    void StartRound();
    void ClearChips();
    /// Both cards on their back at full width, any flip stopped.
    void ShowCardBacks();

    // Push handlers.
    void OnStateCountdown(const CommonResult& r);
    void OnGameStartPush(const GameStart& r);
    void OnEnter(const EnterResult& r);
    void OnBetPush(const TGBetResult& r, bool showButtons);
    /// The result: its figures, and which of its parts were sent at all.
    void OnResult(const TGResultPush& r);
    void OnGameOver(const GameOverPush& r);
    void OnLook(const RoomLook& look, std::string_view text);

    // Chips and cards.
    void MakeBetAnimation(const std::string& type, int64_t amount, TGPlayer* seat);
    engine::Node* AreaOf(std::string_view type) const;
    std::vector<engine::Node*>* ChipListOf(std::string_view type);
    void FlipCard(engine::Image* card, engine::SpritePtr face);

    // Timers.
    engine::Routine PopInHoldOut(engine::Node* obj, bool fade, float displayTime);
};

}  // namespace game::tiger_dragon
