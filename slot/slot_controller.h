// The slot machine's scene controllers: the spin road from the press to the balance update.
//
//   SlotController   the machine (one per slot scene, on the scene's root): RunSlots / the spin
//                    routine, the win show, the spin report and the server's reply
//   SlotControls     line bet, lines, free spins, auto spins, the three jackpot amounts, buttons
//   SlotPlayer       the balance (`Coins`, never below 0) and the shown win; its events
//   BalanceGUIController  mirrors the balance into GameData::PlayerCoin and counts its label
//   SlotWindow       a message window: shown with a text, closed by time or by its button
//
// The road of one spin (SlotController.cpp follows it step by step): a press runs RunSlots, which
// takes the bet (or a free spin) and starts RunSlotsAsync; the reels turn to the stops drawn
// this frame; the model evaluates and settles the spin (slot_settlement.h: line win, jackpot,
// free spins, big win), and the controller only sequences what it answers: the spin is
// reported at once ("player_coin" is the balance after the bet, before the win); the jackpot
// window (5 s with free spins or auto mode, else 3 s), the line win, the big-win window at 10 x
// the total bet (3 s), the free spins, and then auto or free spins continue.
//
// Reports: one JSON object in the key order "uid", "slot_id", "player_coin", "win_amount",
// "bet_amount", "auto_spin", "jackpot_win", "free_spin", "type" on the spin report event ("type"
// "end") or the wheel report event ("type" "wheel"). The event names and ids are settings
// (Settings/SlotEvent, WheelEvent, SlotId, WheelId, else the build's). Replies
// ("slot_event_response", "fortunewheel_event_response") can only lower the balance.
//
// A reply is refused (logged, nothing changes) when it is not JSON, has no "message", or its
// "coins" is not a whole number from 0 to 2^31 - 1: a server balance outside what a balance can be
// is a broken reply, not a reason to zero the player's coins. Every report carries a "report_id"
// and goes through core/slot_reports.h, which keeps it until answered (sent again after the next
// sign-in when the link was lost) and tells which report a reply answers: a reply to an older
// report than the newest never moves the balance (its figure lacks the newer spins). A refused
// report (status not 200) is logged, shown (kReportRefusedText) and settled: the balance becomes
// the service's figure, which never counted that spin.
//
//   auto* slot = root->GetComponent<SlotController>();
//   slot->data = std::make_shared<SlotData>(...);     // before the root is shown (the scene does it)
//   slot->SpinPress();
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/slot_reports.h"
#include "core/socket_connection.h"
#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/time/random.h"
#include "net/json/json_record.h"
#include "slot/slot_model.h"
#include "slot/slot_settlement.h"

namespace engine {
class Button;
class Image;
class Text;
class AudioPlayer;
}  // namespace engine

namespace game::slot {

class SlotGroupBehavior;
class WinSymbolBehavior;

// ---- wire records --------------------------------------------------------------------------------

struct emitEndSpinDataRequest {
    std::string uid;
    std::string slot_id;
    int32_t player_coin = 0;
    int32_t win_amount = 0;
    int32_t bet_amount = 0;
    bool auto_spin = false;
    int32_t jackpot_win = 0;
    int32_t free_spin = 0;
    std::string type;
    std::string report_id;  ///< names the report, so a report sent again after a lost link counts once
    static constexpr auto JsonFields() {
        using R = emitEndSpinDataRequest;
        using net::json::Field;
        return net::json::Fields(Field("uid", &R::uid), Field("slot_id", &R::slot_id),
                                 Field("player_coin", &R::player_coin), Field("win_amount", &R::win_amount),
                                 Field("bet_amount", &R::bet_amount), Field("auto_spin", &R::auto_spin),
                                 Field("jackpot_win", &R::jackpot_win), Field("free_spin", &R::free_spin),
                                 Field("type", &R::type), Field("report_id", &R::report_id));
    }
};

/// What the slot reports go out as, and on which events.
struct SlotReportSettings {
    std::string slotEvent;
    std::string wheelEvent;
    std::string slotId;
    std::string wheelId;
    /// Settings/... when the app published them, else the build's defaults.
    static SlotReportSettings Current();
};

using game::kFortuneWheelEventResponse;
using game::kSlotEventResponse;
inline constexpr const char* kNoLineText = "Please select a any line.";
inline constexpr const char* kNoMoneyText = "You have no money.";
/// Shown (3 s) when the service refuses a report; the balance becomes the service's.
inline constexpr const char* kReportRefusedText = "The server did not accept this spin. Your balance is the server's.";

/// A reply as read: `read` false when it is not JSON or has no "message" (logged); `coins` set
/// when "coins" is a whole number in 0..INT32_MAX. Logs as the machine's rules say.
struct SlotReply {
    bool read = false;
    int64_t status = 0;
    std::optional<int32_t> coins;
};
SlotReply ReadSlotReply(const SocketArgs& args);

// ---- the player's balance ------------------------------------------------------------------------

class SlotPlayer : public engine::Behaviour {
  public:
    static inline SlotPlayer* Instance = nullptr;
    int32_t Coins = 0;     ///< never below 0
    int32_t WinCoins = 0;  ///< the win shown for the last spin
    bool saveData = true;  ///< scene setting: load GameData::PlayerCoin at start
    engine::Event<int> ChangeCoinsEvent;
    engine::Event<int> LoadCoinsEvent;

    void Awake() override { Instance = this; }
    void Start() override;
    void OnDestroy() override;
    void SetCoinsCount(int64_t count);
    void AddCoins(int64_t n) { SetCoinsCount(int64_t(Coins) + n); }
    void SetWinCoinsCount(int32_t n);
    engine::Event<int> ChangeWinCoinsEvent;  ///< the shown win changed (for the win label)
};

/// The balance label: GameData::PlayerCoin follows every change; the label counts to it.
class BalanceGUIController : public engine::Behaviour {
  public:
    static constexpr double kUnitsPerSecond = 100;
    double minCountSeconds = 0.3;  ///< the count's duration is kept within these
    double maxCountSeconds = 1.0;
    bool countUpOnly = false;  ///< a lower balance is shown at once

    void Awake() override;
    /// Listens to `player` (the controller connects them).
    void Attach(SlotPlayer* player);
    void Refresh();
    static std::string Format(int64_t balance);  ///< thousands separators above 0, else "0"

  private:
    void OnLoad(int balance);
    void OnChange(int balance);
    engine::Text* text_ = nullptr;
    int64_t shown_ = 0;
};

// ---- windows -----------------------------------------------------------------------------------

/// A window of the machine (message, big win, jackpot, wheel result): `txtMessage`, optional
/// `txtCaption` and `btnClose` below its node. Shown, it closes itself after its show time (when
/// one is given) or by its button.
class SlotWindow : public engine::Behaviour {
  public:
    void Awake() override;
    void Show(const std::string& text, const std::string& caption = "", float showTime = 0,
              std::function<void()> onClosed = {});
    void Close();
    bool isOpen() const;
    const std::string& text() const { return text_; }

  private:
    engine::Routine CloseAfter(float seconds, int generation);
    engine::Text* message_ = nullptr;
    engine::Text* caption_ = nullptr;
    std::string text_;
    std::function<void()> onClosed_;
    int generation_ = 0;
};

// ---- controls ------------------------------------------------------------------------------------

class SlotController;

class SlotControls : public engine::Behaviour {
  public:
    int32_t LineBet = 0;
    int32_t SelectedLinesCount = 0;
    int32_t FreeSpins = 0;  ///< never below 0
    bool Auto = false;
    int32_t AutoSpinsCounter = 0;
    int32_t AutoSpinCount = 10;
    int32_t MiniJackPot = 0, MaxiJackPot = 0, MegaJackPot = 0;
    int32_t miniStart = 0, maxiStart = 0, megaStart = 0;
    bool autoPlayFreeSpins = true;
    int32_t holdMultiplier = 1;
    bool saveData = true;
    std::vector<int32_t> lineBets;
    int32_t maxLines = 20;
    int32_t maxAutoSpins = 100;
    SlotController* slot = nullptr;

    engine::Event<int> ChangeFreeSpinsEvent;
    engine::Event<int, int> ChangeAutoSpinsCounterEvent;
    engine::Event<bool> ChangeAutoStateEvent;

    void Awake() override;
    /// Takes the machine's numbers and the stored jackpots and run length.
    void Configure(const SlotData& data, const std::string& keyPrefix);

    void Spin_Click();
    void AutoSpin_Click();
    void ResetAutoSpinsMode();
    bool ApplyBet();
    int64_t TotalBet() const { return int64_t(LineBet) * SelectedLinesCount * holdMultiplier; }

    /// The jackpots' amounts by type, as a spin is settled against them (None's is 0).
    JackPotAmounts JackPots() const;
    /// Takes grown amounts (each kept from its start to the 32-bit limit) and stores them.
    void SetJackPots(const JackPotAmounts& amounts);
    /// A jackpot that was paid goes back to its start.
    void ResetJackPot(JackPotType type);

    void SetFreeSpins(int32_t n);
    void AddAutoSpin();
    void LinesPlus(int step);
    void BetPlus(int step);
    void SetInputEnabled(bool enabled);
    void SaveJackPots();
    void Refresh();

  private:
    struct JackPotField;
    static const JackPotField kJackPotFields[3];
    engine::Button* Btn(const char* path, std::function<void()> click);
    engine::Text* txtLineBet_ = nullptr;
    engine::Text* txtLines_ = nullptr;
    engine::Text* txtTotalBet_ = nullptr;
    engine::Text* txtFreeSpins_ = nullptr;
    engine::Text* txtAutoSpins_ = nullptr;
    std::array<engine::Text*, 3> txtJackPots_{};  // mini, maxi, mega
    engine::Image* autoImage_ = nullptr;
    std::vector<engine::Button*> inputButtons_;
    std::string keyPrefix_;
};

// ---- the machine ---------------------------------------------------------------------------------

/// The sounds of the machine, by name; the scene plays them, tests record them. The music is the
/// process's one player, reached through the shell.
struct SlotSounds {
    std::function<void(const std::string& name, bool loop)> play;
    std::function<void()> stopAll;
};

class SlotController : public engine::Behaviour {
  public:
    static inline SlotController* Instance = nullptr;

    std::shared_ptr<const SlotData> data;  ///< set before the node is shown
    /// The picture put on each winning symbol, with its highlights and their counts (the
    /// scene's win picture layout); set before the node is shown.
    std::shared_ptr<const engine::Node> winPicture;
    SocketConnection* socketManager = nullptr;
    SlotControls* controls = nullptr;
    SlotPlayer* player = nullptr;
    bool slotsRunned = false;
    bool isFreeSpin = false;
    bool playFreeSpins = false;
    bool currentSlotIsFree = false;
    int32_t playerSlotBetAmount = 0;
    int32_t playerSlotWinAmount = 0;
    SlotReportSettings reports;
    SlotSounds sounds;
    engine::Random* random = &engine::Random::Shared();  ///< the draw's generator
    float spinSeconds = 1.2f;  ///< the first reel's turn; each next one turns addRotateTime longer
    float winShowSeconds = 0;  ///< set by each win show: its length

    engine::Event<> SpinPressEvent, StartSpinEvent, EndSpinEvent, BeginWinCalcEvent, EndWinCalcEvent,
        StartFreeGamesEvent, EndFreeGamesEvent;

    SlotWindow* messageWindow = nullptr;
    SlotWindow* bigWinWindow = nullptr;
    SlotWindow* jackpotWindow = nullptr;
    engine::Node* wheelPanel = nullptr;  ///< the fortune wheel: counted among the open windows while shown
    std::vector<SlotGroupBehavior*> slotGroupsBeh;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    /// The player's music switch ("STR_MUSIC"; a missing key is on, as in the lobby).
    static bool MusicOn();

    void SpinPress();
    void RunSlots();
    engine::Routine RunSlotsAsync();
    void emitEndSpinData(int32_t playerCoin, int32_t betAmount, int32_t winAmount, int32_t jackPotWin, int32_t freeSpin,
                         bool isAutoSpin);
    /// `latest`: the reply answers the newest report (see core/slot_reports.h); only then is its
    /// balance taken: a lower one after a success, the service's own after a refusal.
    void HandleSlotEventResponse(const SocketArgs& response, bool latest = true);
    void HandleFortuneWheelEventResponse(const SocketArgs& response, bool latest = true);

    /// The stops the next spin uses (drawn anew every frame).
    const Stops& nextStops() const { return nextStops_; }
    /// Tests: the stops of every following spin instead of the draw (nullopt: the draw again).
    void ForceNextStops(std::optional<Stops> stops) { forced_ = stops; }
    /// The symbols shown now, from the stopped reels.
    Window Visible() const;
    const SpinResult& lastResult() const { return last_; }
    bool AnyWindowOpen() const;
    /// A spin's reels turn and its report is not made yet: leaving now would lose the spin.
    bool ReportDue() const { return reportDue_; }
    /// Runs `then` once no report is due (at once when none is): the way out after a lost link.
    void WhenReported(std::function<void()> then);
    /// Every picture of the last win show (tests look at their timing).
    const std::vector<WinSymbolBehavior*>& winPictures() const { return winPictures_; }

  private:
    void CancelWinShow();
    void ShowWinLines();
    void PlayWinSymbols();
    bool WinSymbolsPlaying() const;
    engine::Routine PlayLate(std::string sound, float seconds);
    void Sound(const std::string& name, bool loop = false);
    void ResumeMusic();

    std::unique_ptr<Evaluator> eval_;
    Stops nextStops_{};
    std::optional<Stops> forced_;
    SpinResult last_;
    std::vector<engine::Node*> lineMarkers_;
    std::vector<WinSymbolBehavior*> winPictures_;
    std::vector<engine::Weak<engine::Node>> winNodes_;
    engine::Text* txtWin_ = nullptr;
    engine::Node* winLayer_ = nullptr;
    std::string keyPrefix_;
    int spinGeneration_ = 0;  // counts spins; a routine continues only while its spin is the latest
    bool reportDue_ = false;
    engine::Routine AfterReport(std::function<void()> then);
};

/// Registers the machine's behaviour names for its layouts (idempotent).
void RegisterSlotBehaviours();

}  // namespace game::slot
