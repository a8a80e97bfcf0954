// Sections: 1. settings and replies  2. the player and the balance mirror  3. windows
//           4. controls  5. the machine: entering, the draw, RunSlots  6. the spin routine
//           7. reports and replies  8. the win show
#include "slot/slot_controller.h"

#include <algorithm>
#include <climits>

#include "core/figures.h"
#include "core/game_data.h"
#include "core/game_shell.h"
#include "core/internet_checker.h"
#include "core/platform_services.h"
#include "core/socket_manager.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "net/json/json_value.h"
#include "settings/build_settings.h"
#include "slot/slot_reels.h"
#include "slot/wheel_controller.h"
#include "slot/win_symbol.h"
#include "text/number_format.h"

namespace game::slot {

namespace {

// Returns the named setting, or the fallback when it is absent or empty, so an empty setting
// cannot blank an event name or id.
std::string Setting(const char* name, const char* fallback) {
    if (const auto* s = engine::Resources::Find<std::string>(std::string("Settings/") + name); s && !s->empty())
        return *s;
    return fallback;
}

}  // namespace

// ---- 1. settings and replies --------------------------------------------------------------------

SlotReportSettings SlotReportSettings::Current() {
    return {Setting("SlotEvent", settings::kSlotEvent), Setting("WheelEvent", settings::kWheelEvent),
            Setting("SlotId", settings::kSlotId), Setting("WheelId", settings::kWheelId)};
}

// Yields three outcomes: `read` false when there is no usable message, `read` true without coins
// when the balance is unusable, and both set otherwise. Callers must check `coins` before using
// it, whatever the status.
SlotReply ReadSlotReply(const SocketArgs& args) {
    constexpr const char* kNull = "Parsed response or message is null.";
    SlotReply reply;
    if (args.empty()) {
        engine::log::Error(kNull);
        return reply;
    }
    // The server sends the reply as a JSON text inside a string; an object is taken as well.
    auto value = net::json::JsonValue::Parse(args[0]);
    if (value && value->IsString()) value = net::json::JsonValue::Parse(value->StringView());
    if (!value || !value->IsObject() || !(*value)["message"].IsObject()) {
        engine::log::Error(kNull);
        return reply;
    }
    reply.read = true;
    const net::json::JsonValue& message = (*value)["message"];
    const net::json::JsonValue& status = (*value)["status"];
    // A missing or non-integer status becomes 0, which is not 200 and so counts as a refusal.
    reply.status = status.IsInteger() ? status.AsInt64() : 0;
    const net::json::JsonValue& coins = message["coins"];
    // The -1 stands for a value that cannot be read and fails the range check below.
    const int64_t c = coins.AsInt64(-1);
    if (reply.status != 200) {
        engine::log::Error("Slot end failed: " + message.ToJson());
    } else {
        engine::log::Info("Slot end successful! Updated coins: " + coins.AsText() +
                          ", Win/Loss: " + message["winAmount"].AsText());
    }
    // Coins must fit a non-negative int32_t: 2147483647 is taken, 2147483648 and -1 are not. A
    // refused report was already logged in full, so only a successful one warns here.
    if (!coins.IsInteger() || c < 0 || c > INT32_MAX) {
        if (reply.status == 200)
            engine::log::Warning("Slot reply balance is not a balance, ignored: " + coins.AsText());
        return reply;
    }
    reply.coins = int32_t(c);
    return reply;
}

// ---- 2. the player and the balance mirror -------------------------------------------------------

void SlotPlayer::Start() {
    // A negative stored balance starts as 0, and so does a player with saveData off. Listeners get
    // the load event, which sets the label without counting.
    Coins = saveData ? std::max<int32_t>(0, GameData::PlayerCoin) : 0;
    LoadCoinsEvent.Invoke(Coins);
}

void SlotPlayer::OnDestroy() {
    // A newer scene's player may already have taken Instance, and it must not be cleared by the
    // old one's end.
    if (Instance == this) Instance = nullptr;
}

// Clamps to 0 and the int32_t range, and raises no event when the result equals the present
// balance, so listeners do not restart a count for nothing.
void SlotPlayer::SetCoinsCount(int64_t count) {
    const int32_t c = std::max(0, ClampFigure(count));
    if (c == Coins) return;
    Coins = c;
    ChangeCoinsEvent.Invoke(Coins);
}

// Raises the event even for an unchanged figure, unlike SetCoinsCount.
void SlotPlayer::SetWinCoinsCount(int32_t n) {
    WinCoins = n;
    ChangeWinCoinsEvent.Invoke(n);
}

void BalanceGUIController::Awake() {
    text_ = node()->GetComponent<engine::Text>();
}

void BalanceGUIController::Attach(SlotPlayer* player) {
    // The listeners hold a weak handle, so an event after this label is destroyed does nothing.
    engine::Weak<BalanceGUIController> self(this);
    player->LoadCoinsEvent.AddListener([self](int b) {
        if (auto* s = self.Get()) s->OnLoad(b);
    });
    player->ChangeCoinsEvent.AddListener([self](int b) {
        if (auto* s = self.Get()) s->OnChange(b);
    });
}

std::string BalanceGUIController::Format(int64_t balance) {
    return balance > 0 ? text::FormatMoney(balance) : "0";
}

void BalanceGUIController::Refresh() {
    shown_ = GameData::PlayerCoin;
    if (text_) text_->SetText(Format(GameData::PlayerCoin));
}

void BalanceGUIController::OnLoad(int balance) {
    // GameData is written before the label is looked at, so the shared balance is right even when
    // there is no text. The running count is stopped, or it would overwrite the loaded figure.
    GameData::PlayerCoin = balance;
    engine::tween::Kill(node());
    shown_ = balance;
    if (text_) text_->SetText(Format(balance));
}

// Mirrors the balance first, then animates the label from the last target to the new one.
void BalanceGUIController::OnChange(int balance) {
    GameData::PlayerCoin = balance;
    if (!text_) return;
    engine::tween::Kill(node());
    // With countUpOnly a bet shows at once and only gains are counted: 1000 to 900 jumps, 900 to
    // 1200 runs.
    if (countUpOnly && balance < shown_) {
        shown_ = balance;
        text_->SetText(Format(balance));
        return;
    }
    // The time grows with the size of the change but stays between the two limits, so a tiny
    // change is still visible and a huge one does not drag on.
    const double seconds =
        std::clamp(double(std::llabs(balance - shown_)) / kUnitsPerSecond, minCountSeconds, maxCountSeconds);
    engine::tween::Counter(*text_, shown_, balance, float(seconds), [](int64_t v) {
        return Format(v);
    }).SetEase(engine::tween::Ease::Linear);
    // Holds the target and not the figure on screen, so a change during a count starts from where
    // that count was heading.
    shown_ = balance;
}

// ---- 3. windows ---------------------------------------------------------------------------------

void SlotWindow::Awake() {
    // The parts are optional: each is looked for before Bind, so a window without one does not ask
    // Bind for a missing node.
    message_ = node()->Find("txtMessage") ? Bind<engine::Text>("txtMessage") : nullptr;
    caption_ = node()->Find("txtCaption") ? Bind<engine::Text>("txtCaption") : nullptr;
    if (node()->Find("btnClose"))
        if (auto* b = Bind<engine::Button>("btnClose")) b->onClick.AddListener([this] { Close(); });
}

// Activating comes first because that can run Awake, which binds the labels. The window also moves
// to the end of its siblings so it is drawn over them.
void SlotWindow::Show(const std::string& text, const std::string& caption, float showTime,
                      std::function<void()> onClosed) {
    text_ = text;
    onClosed_ = std::move(onClosed);
    node()->SetActive(true);
    node()->SetAsLastSibling();
    // Without Awake there are no labels to fill, and the close timer is not started either; the
    // text and the callback are kept.
    if (!awoken()) return;
    if (message_) message_->SetText(text);
    if (caption_) caption_->SetText(caption);
    // Each showing gets a new number, so a timer left from an earlier showing finds a mismatch and
    // does not close this one early.
    ++generation_;
    if (showTime > 0) StartRoutine(CloseAfter(showTime, generation_));
}

engine::Routine SlotWindow::CloseAfter(float seconds, int generation) {
    co_await engine::Wait(seconds);
    if (generation == generation_) Close();
}

void SlotWindow::Close() {
    // Closing a closed window does nothing, so the callback runs once even if the button and the
    // timer both ask.
    if (!node()->activeSelf()) return;
    node()->SetActive(false);
    // Moved to a local before the call, so a callback that shows this window again can install its
    // own without replacing the one that is running.
    if (auto done = std::move(onClosed_)) done();
}

bool SlotWindow::isOpen() const {
    return node() && node()->activeSelf();
}

// ---- 4. controls --------------------------------------------------------------------------------

// The three jackpots of the controls, by type: their amounts, starts, stored keys and labels.
struct SlotControls::JackPotField {
    JackPotType type;
    int32_t SlotControls::*amount;
    int32_t SlotControls::*start;
    const char* key;
    const char* label;
};

// The order here is also the order of txtJackPots_, which Awake and Refresh walk by the same
// index. The keys are appended to the scene's prefix to form the stored names.
const SlotControls::JackPotField SlotControls::kJackPotFields[3] = {
    {JackPotType::Mini, &SlotControls::MiniJackPot, &SlotControls::miniStart, "_MiniJackPot",
     "JackPots/txtMiniJackPot"},
    {JackPotType::Maxi, &SlotControls::MaxiJackPot, &SlotControls::maxiStart, "_MaxiJackPot",
     "JackPots/txtMaxiJackPot"},
    {JackPotType::Mega, &SlotControls::MegaJackPot, &SlotControls::megaStart, "_MegaJackPot",
     "JackPots/txtMegaJackPot"},
};

// Returns null when the button is missing, so callers test the result before keeping it.
engine::Button* SlotControls::Btn(const char* path, std::function<void()> click) {
    auto* b = Bind<engine::Button>(path);
    if (b) b->onClick.AddListener(std::move(click));
    return b;
}

void SlotControls::Awake() {
    Btn("btnSpin", [this] { Spin_Click(); });
    if (auto* a = Btn("btnAuto", [this] { AutoSpin_Click(); })) autoImage_ = a->node()->GetComponent<engine::Image>();
    // Only these buttons and the way back are locked during a spin. Spin and auto stay live, since
    // pressing either one is how the player ends auto play.
    for (auto [path, fn] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"btnLinesMinus", [this] { LinesPlus(-1); }},
             {"btnLinesPlus", [this] { LinesPlus(1); }},
             {"btnBetMinus", [this] { BetPlus(-1); }},
             {"btnBetPlus", [this] { BetPlus(1); }}})
        if (auto* b = Btn(path, fn)) inputButtons_.push_back(b);
    // The way back waits for the spin: leaving mid-spin would drop its report with the bet taken.
    if (auto* back = Bind<engine::Button>("LoadOrgSceneAdditively")) inputButtons_.push_back(back);
    txtLineBet_ = Bind<engine::Text>("txtLineBet");
    txtLines_ = Bind<engine::Text>("txtLines");
    txtTotalBet_ = Bind<engine::Text>("txtTotalBet");
    txtFreeSpins_ = Bind<engine::Text>("txtFreeSpins");
    txtAutoSpins_ = Bind<engine::Text>("txtAutoSpins");
    for (std::size_t i = 0; i < txtJackPots_.size(); ++i) txtJackPots_[i] = Bind<engine::Text>(kJackPotFields[i].label);
    // The machine (the parent, awake first) configured the figures before these labels were bound.
    Refresh();
}

// Takes the defaults from the data, then lets stored values replace them. It runs from
// SlotController::Awake, before the labels are bound, so Refresh must tolerate null labels.
void SlotControls::Configure(const SlotData& data, const std::string& keyPrefix) {
    keyPrefix_ = keyPrefix;
    lineBets = data.lineBets;
    LineBet = data.defaultLineBet;
    maxLines = int32_t(data.lines.size());
    // Defaults beyond the table are cut to it: 30 lines wanted with 20 defined gives 20.
    SelectedLinesCount = std::clamp<int32_t>(data.defaultLines, 0, maxLines);
    autoPlayFreeSpins = data.autoPlayFreeSpins;
    maxAutoSpins = std::max<int32_t>(1, data.maxAutoSpins);
    for (const JackPotField& f : kJackPotFields) this->*f.amount = this->*f.start = data.JackPot(f.type)->start;
    AutoSpinCount = data.autoSpinCount;
    if (engine::Preferences* p = Platform().preferences; p && saveData) {
        // A stored jackpot never goes under its start: a stored 500 with a start of 1000 loads as
        // 1000.
        for (const JackPotField& f : kJackPotFields)
            this->*f.amount = std::max(this->*f.start, int32_t(p->GetInt(keyPrefix_ + f.key, this->*f.start)));
        AutoSpinCount = p->GetInt(keyPrefix_ + "_AutoSpinCount", AutoSpinCount);
    }
    // Clamped after the stored value is read, so neither the data nor an old preference can leave
    // the count outside 1 to maxAutoSpins.
    AutoSpinCount = std::clamp(AutoSpinCount, 1, maxAutoSpins);
    Refresh();
}

// Lifts each amount to its start before writing, so SetJackPots and ResetJackPot can rely on it
// for that floor. The auto spin count is saved along with them.
void SlotControls::SaveJackPots() {
    for (const JackPotField& f : kJackPotFields) this->*f.amount = std::max(this->*f.amount, this->*f.start);
    if (engine::Preferences* p = Platform().preferences; p && saveData) {
        for (const JackPotField& f : kJackPotFields) p->SetInt(keyPrefix_ + f.key, this->*f.amount);
        p->SetInt(keyPrefix_ + "_AutoSpinCount", AutoSpinCount);
    }
    Refresh();
}

// Indexed by the JackPotType value, not by table position, to match what SettleSpin and
// IncreaseJackPots take.
JackPotAmounts SlotControls::JackPots() const {
    JackPotAmounts amounts{};
    for (const JackPotField& f : kJackPotFields) amounts[std::size_t(f.type)] = this->*f.amount;
    return amounts;
}

void SlotControls::SetJackPots(const JackPotAmounts& amounts) {
    for (const JackPotField& f : kJackPotFields) this->*f.amount = ClampFigure(amounts[std::size_t(f.type)]);
    SaveJackPots();
}

void SlotControls::ResetJackPot(JackPotType type) {
    for (const JackPotField& f : kJackPotFields)
        if (f.type == type) this->*f.amount = this->*f.start;
    SaveJackPots();
}

// Redraws every label from the fields, so each change of a field ends with a call here. Parts not
// bound yet are skipped.
void SlotControls::Refresh() {
    if (txtLineBet_) txtLineBet_->SetText(text::FormatMoney(LineBet));
    if (txtLines_) txtLines_->SetText(std::to_string(SelectedLinesCount));
    // Multiplied in 64 bits, because a large line bet times the lines could pass the int32_t
    // range.
    if (txtTotalBet_) txtTotalBet_->SetText(text::FormatMoney(int64_t(LineBet) * SelectedLinesCount));
    if (txtFreeSpins_) txtFreeSpins_->SetText(FreeSpins > 0 ? "FREE " + std::to_string(FreeSpins) : "");
    if (txtAutoSpins_)
        txtAutoSpins_->SetText(Auto ? std::to_string(AutoSpinsCounter) + "/" + std::to_string(AutoSpinCount) : "");
    for (std::size_t i = 0; i < txtJackPots_.size(); ++i)
        if (txtJackPots_[i]) txtJackPots_[i]->SetText(text::FormatMoney(this->*kJackPotFields[i].amount));
    if (autoImage_)
        autoImage_->SetColor(Auto ? engine::Color{0xFF, 0xB0, 0x40, 0xFF} : engine::Color{0xFF, 0xFF, 0xFF, 0xFF});
}

// During auto play this button stops the series instead of starting a spin; the spin under way
// still finishes.
void SlotControls::Spin_Click() {
    if (Auto) {
        ResetAutoSpinsMode();
        return;
    }
    if (slot) slot->SpinPress();
}

void SlotControls::AutoSpin_Click() {
    if (Auto) {
        ResetAutoSpinsMode();
        return;
    }
    // A new series counts from zero, and listeners hear of it only if the counter really changes.
    if (AutoSpinsCounter != 0) {
        AutoSpinsCounter = 0;
        ChangeAutoSpinsCounterEvent.Invoke(0, AutoSpinCount);
    }
    // Set before the press, because the spin routine reads it to decide whether this spin counts
    // towards the series.
    Auto = true;
    Refresh();
    if (slot) slot->SpinPress();
    ChangeAutoStateEvent.Invoke(true);
}

// Stops no reels. The running routine finds Auto false at its end and does not start another spin.
void SlotControls::ResetAutoSpinsMode() {
    Auto = false;
    Refresh();
    ChangeAutoStateEvent.Invoke(false);
}

// Takes the whole bet at once or nothing: at 20 a line on 10 lines, a player with 200 pays and is
// left with 0, while one with 199 is refused.
bool SlotControls::ApplyBet() {
    SlotPlayer* player = slot ? slot->player : SlotPlayer::Instance;
    if (!player) return false;
    const int64_t total = TotalBet();
    if (player->Coins < total) return false;
    player->AddCoins(-total);
    return true;
}

// Negative counts become 0, which also blanks the label.
void SlotControls::SetFreeSpins(int32_t n) {
    FreeSpins = std::max(0, n);
    ChangeFreeSpinsEvent.Invoke(FreeSpins);
    Refresh();
}

void SlotControls::AddAutoSpin() {
    ++AutoSpinsCounter;
    ChangeAutoSpinsCounterEvent.Invoke(AutoSpinsCounter, AutoSpinCount);
    Refresh();
}

// Zero lines can be chosen; RunSlots then refuses the spin with a message.
void SlotControls::LinesPlus(int step) {
    SelectedLinesCount = std::clamp(SelectedLinesCount + step, 0, maxLines);
    Refresh();
}

// Steps through the allowed bets and stops at the ends: with 10, 20, 50 a step up from 20 gives
// 50, and another stays there. A bet not in the list counts as the first entry.
void SlotControls::BetPlus(int step) {
    if (lineBets.empty()) return;
    auto it = std::find(lineBets.begin(), lineBets.end(), LineBet);
    int i = it == lineBets.end() ? 0 : int(it - lineBets.begin());
    i = std::clamp(i + step, 0, int(lineBets.size()) - 1);
    LineBet = lineBets[std::size_t(i)];
    Refresh();
}

void SlotControls::SetInputEnabled(bool enabled) {
    for (engine::Button* b : inputButtons_) b->interactable = enabled;
}

// ---- 5. the machine: entering, the draw, RunSlots -----------------------------------------------

void SlotController::Awake() {
    // Binds the parts first, then configures the controls and fills the reels. This runs before
    // the children's labels are bound, so work done here must not count on them.
    Instance = this;
    controls = Bind<SlotControls>("Controls");
    player = Bind<SlotPlayer>("Player");
    messageWindow = Bind<SlotWindow>("Windows/MessageWindow");
    bigWinWindow = Bind<SlotWindow>("Windows/BigWinWindow");
    jackpotWindow = Bind<SlotWindow>("Windows/JackpotWindow");
    wheelPanel = BindNode("WheelPanel");
    txtWin_ = Bind<engine::Text>("Controls/txtWin");
    winLayer_ = BindNode("Machine/WinLayer");
    if (auto* balance = Bind<BalanceGUIController>("Controls/tmpBalance"); balance && player) balance->Attach(player);
    if (player) {
        // The handle is weak so that a win event after the machine is gone finds nothing to
        // update.
        engine::Weak<SlotController> self(this);
        player->ChangeWinCoinsEvent.AddListener([self](int win) {
            if (auto* s = self.Get(); s && s->txtWin_) s->txtWin_->SetText(win > 0 ? text::FormatMoney(win) : "");
        });
    }
    for (SlotWindow* w : {messageWindow, bigWinWindow, jackpotWindow})
        if (w) w->node()->SetActive(false);
    // Without data eval_ stays null, and RunSlots refuses to run on that.
    if (!data) {
        engine::log::Error("SlotController: no slot data; the machine does not run");
        return;
    }
    eval_ = std::make_unique<Evaluator>(*data);
    engine::Scene* scene = node()->scene();
    // The prefix keeps each scene's stored figures apart: scene "2_Slot_3X5" at build index 1
    // gives "2_Slot_3X5_1", the same text as the fallback.
    keyPrefix_ = (scene ? scene->name() + "_" + std::to_string(scene->buildIndex()) : std::string("2_Slot_3X5_1"));
    if (controls) {
        controls->slot = this;
        controls->Configure(*data, keyPrefix_);
    }
    for (std::size_t r = 0; r < data->reels.size(); ++r) {
        engine::Node* reelNode = BindNode("Machine/Reels/reel_" + std::to_string(r));
        if (!reelNode) continue;
        auto* reel = reelNode->GetComponent<SlotGroupBehavior>();
        if (!reel) reel = reelNode->AddComponent<SlotGroupBehavior>();
        // Staggers the reels' first pictures: with 20 symbols a reel, reels 0, 1 and 2 begin at 0,
        // 7 and 14. The remainder keeps the position inside a shorter strip.
        reel->CurrOrderPosition = int(r * 7 % data->reels[r].size());
        reel->Setup(data->reels[r], data->rows, 150, 6);
        slotGroupsBeh.push_back(reel);
    }
    for (std::size_t i = 0; i < data->lines.size(); ++i)
        if (engine::Node* m = node()->Find("Machine/Lines/line_" + std::to_string(i))) {
            // ShowWinLines uses the pay line's number as the index here, so the layout's markers
            // must run from line_0 without a gap.
            m->SetActive(false);
            lineMarkers_.push_back(m);
        }
    // Drawn once here so that a spin started before the first Update has stops to go to.
    nextStops_ = DrawStops(*data, *random);
}

void SlotController::Start() {
    // The lobby stopped its music before the machine opened; the machine's music is the same
    // player, on by the player's switch.
    if (MusicOn())
        GetGameShell().PlayMusic(true);
    else
        GetGameShell().PlayMusic(false);
}

// A player who never touched the switch has no key, and that counts as on. Without a preferences
// store the answer is off.
bool SlotController::MusicOn() {
    engine::Preferences* p = Platform().preferences;
    return p && (!p->HasKey(prefs::kMusic) || p->GetInt(prefs::kMusic) == 1);
}

void SlotController::ResumeMusic() {
    if (MusicOn()) GetGameShell().PlayMusic(true);
}

void SlotController::OnEnable() {
    socketManager = SocketManagerInstance::SocketManager;
    // Taken on every enable and before the socket check, so the balance is current even when spins
    // cannot be reported.
    if (player) player->SetCoinsCount(GameData::PlayerCoin);
    if (!socketManager) {
        engine::log::Warning("SlotController: no socket; spins are not reported");
        return;
    }
    // Both reply events come through the reports' book, which outlives the scene.
    engine::Weak<SlotController> self(this);
    SlotReports::SetListener([self](const SocketArgs& a, bool latest) {
        if (auto* s = self.Get()) s->HandleSlotEventResponse(a, latest);
    });
}

// The reports outlive this scene, so the listener is withdrawn when the machine is switched off.
void SlotController::OnDisable() {
    SlotReports::SetListener({});
}

void SlotController::OnDestroy() {
    if (controls) controls->SaveJackPots();
    if (Instance == this) Instance = nullptr;
}

void SlotController::Update() {
    // A fresh draw every frame, so the result depends on the frame in which the spin reads it. The
    // reels only travel to stops already chosen.
    if (data) nextStops_ = DrawStops(*data, *random);
    // Ends the series while the checker holds the slot; a spin already turning is left to finish.
    if (GlobalInternetChecker::stopSlot && controls && controls->Auto) controls->ResetAutoSpinsMode();
}

// The event is raised for every press, including one RunSlots then ignores.
void SlotController::SpinPress() {
    SpinPressEvent.Invoke();
    RunSlots();
}

// Decides whether a spin may start and who pays for it. Free spins are used before money, and a
// spin that cannot start ends auto play so that it does not keep retrying.
void SlotController::RunSlots() {
    // A press during a spin must not touch the running spin's figures: they are reported when its
    // reels stop, and a zeroed "bet_amount" would leave the service a bet behind the client.
    if (slotsRunned || !eval_ || !controls || !player) return;
    playerSlotWinAmount = 0;
    playerSlotBetAmount = 0;
    // The previous win show may still be running, since the machine is released before it ends.
    CancelWinShow();
    if (controls->SelectedLinesCount <= 0) {
        if (messageWindow) messageWindow->Show(kNoLineText, "", 1.5f);
        controls->ResetAutoSpinsMode();
        return;
    }
    // No bet is taken on this path, so the reported bet stays at the 0 set above.
    if (controls->FreeSpins >= 1) {
        controls->SetFreeSpins(controls->FreeSpins - 1);
        // Raised for the first free spin of a series only; a paid spin clears the flag again.
        if (!isFreeSpin) StartFreeGamesEvent.Invoke();
        isFreeSpin = true;
        StartRoutine(RunSlotsAsync());
        return;
    }
    isFreeSpin = false;
    if (controls->ApplyBet()) {
        // Recorded only after ApplyBet has taken the coins, so the report never names a bet the
        // player did not pay.
        playerSlotBetAmount = ClampFigure(int64_t(controls->LineBet) * controls->SelectedLinesCount);
        StartRoutine(RunSlotsAsync());
    } else {
        if (messageWindow) messageWindow->Show(kNoMoneyText, "", 1.5f);
        controls->ResetAutoSpinsMode();
    }
}

// Reads the symbols from the reels as they stand, so it gives the result only once they have
// stopped. Cells beyond the data's rows or the reels present stay 0.
Window SlotController::Visible() const {
    Window w{};
    for (std::size_t r = 0; r < slotGroupsBeh.size() && r < std::size_t(kReels); ++r)
        for (int row = 0; row < data->rows && row < kMaxRows; ++row)
            w[r][std::size_t(row)] = slotGroupsBeh[r]->SymbolAt(row);
    return w;
}

// The wheel's panel counts as a window too, so the spin routine waits for it as well.
bool SlotController::AnyWindowOpen() const {
    for (const SlotWindow* w : {messageWindow, bigWinWindow, jackpotWindow})
        if (w && w->isOpen()) return true;
    return wheelPanel && wheelPanel->activeSelf();
}

void SlotController::Sound(const std::string& name, bool loop) {
    if (sounds.play) sounds.play(name, loop);
}

// The name is taken by value because the coroutine outlives the caller's argument.
engine::Routine SlotController::PlayLate(std::string sound, float seconds) {
    co_await engine::Wait(seconds);
    Sound(sound);
}

// ---- 6. the spin routine --------------------------------------------------------------------------

engine::Routine SlotController::RunSlotsAsync() {
    // One spin from start to continuation: turn the reels, evaluate, report, credit the win, show
    // it, then perhaps start the next spin. It gives way to the frame loop at each co_await, so
    // fields can change across those points.
    StartSpinEvent.Invoke();
    // From here RunSlots turns away further presses until one of the branches below clears it.
    slotsRunned = true;
    // Holds back actions passed to WhenReported until this spin's report has gone out.
    reportDue_ = true;
    // Numbers the spin, so that at the end the routine can tell whether a newer one has started.
    const int generation = ++spinGeneration_;
    // Kept locally because the next spin overwrites isFreeSpin while this routine may still be
    // showing its win.
    const bool freeSpin = isFreeSpin;
    // Free spins won during auto play do not use up the series.
    if (controls->Auto && !freeSpin) controls->AddAutoSpin();
    player->SetWinCoinsCount(0);
    controls->SetInputEnabled(false);
    for (engine::Node* m : lineMarkers_) m->SetActive(false);
    // Every clip stops for the reels, the music too (held, to go on where it was).
    if (sounds.stopAll) sounds.stopAll();
    GetGameShell().PauseMusic();
    Sound("spinSound", true);

    // The reels turn in parallel, each after its own randomised start delay.
    const Stops stops = forced_.value_or(nextStops_);
    // Forced stops, when set, replace the draw. All reels must have an entry in `stops`.
    for (std::size_t r = 0; r < slotGroupsBeh.size(); ++r) {
        SlotGroupBehavior* reel = slotGroupsBeh[r];
        // The spread is a percentage capped at 20: a setting of 50 becomes 0.2, so a delay of 1 s
        // lands between 0.8 and 1.2 s.
        const float spread = std::min(reel->spinStartRandomize, 20.f) / 100.f;
        const double delay = reel->spinStartDelay * (1.0 + double(random->Range(-spread, spread)));
        // Each reel turns longer than the one before by its addRotateTime, so they tend to stop
        // from left to right.
        reel->RotateTo(stops[r], delay, spinSeconds + reel->addRotateTime * float(r));
    }
    while (std::any_of(slotGroupsBeh.begin(), slotGroupsBeh.end(), [](auto* r) { return r->isRunning(); }))
        co_await engine::NextFrame();
    if (sounds.stopAll) sounds.stopAll();

    EndSpinEvent.Invoke();
    BeginWinCalcEvent.Invoke();
    // Evaluated from the symbols on the stopped reels, so the win matches what the player sees.
    last_ = eval_->Evaluate(Visible(), controls->SelectedLinesCount);
    // A local: a later spin settles anew while this one still shows its win.
    const SpinSettlement s = SettleSpin(*data, last_,
                                        {controls->LineBet, controls->SelectedLinesCount, controls->JackPots(),
                                         freeSpin, controls->FreeSpins, controls->autoPlayFreeSpins});
    playerSlotWinAmount = s.ReportedWin();
    // Sent before the win is credited and before any window, so leaving during the show does not
    // lose the report. The balance in it has the bet taken off but not the win added.
    emitEndSpinData(player->Coins, playerSlotBetAmount, playerSlotWinAmount, s.ReportedJackPot(), s.ReportedFreeSpins(),
                    controls->Auto);
    reportDue_ = false;

    // The jackpots grow after settlement, so a jackpot won by this spin pays the amount shown
    // while it turned.
    JackPotAmounts grown = controls->JackPots();
    IncreaseJackPots(*data, grown);
    controls->SetJackPots(grown);

    if (!s.anyWin) {
        Sound("looseSound");
        // Without a win there is nothing to show, so the machine is released and the controls
        // unlocked at once.
        playFreeSpins = s.playFreeSpins;
        if (s.endFreeGames) EndFreeGamesEvent.Invoke();
        slotsRunned = false;
        controls->SetInputEnabled(true);
        ResumeMusic();
    } else {
        ShowWinLines();
        while (AnyWindowOpen()) co_await engine::Wait(0.1);
        if (s.PaysJackPot()) {
            player->SetWinCoinsCount(s.ReportedJackPot());
            // Jackpot coins are credited here and line coins further down, each once.
            player->AddCoins(s.jackpotCoins);
            // Indexed by the JackPotType value; the first name belongs to no jackpot and is not
            // reached here.
            static constexpr const char* kNames[] = {"", "MINI JACKPOT", "MAXI JACKPOT", "MEGA JACKPOT"};
            if (jackpotWindow)
                jackpotWindow->Show(text::FormatMoney(s.ReportedJackPot()), kNames[std::size_t(s.jackpot)]);
            // When spins follow by themselves, the window is closed after 5 s so it cannot hold up
            // the series. Otherwise it stays after the 3 s for the player to close.
            if (controls->FreeSpins > 0 || controls->Auto) {
                co_await engine::Wait(5);
                if (jackpotWindow) jackpotWindow->Close();
            } else {
                co_await engine::Wait(3);
            }
            // Back to the start amount only now that the win has been paid, which also discards
            // the growth added above.
            controls->ResetJackPot(s.jackpot);
        }
        player->SetWinCoinsCount(s.ReportedWin());
        // Only the line win is added, because the jackpot was credited already.
        player->AddCoins(s.lineWin);
        if (s.bigWin) {
            while (AnyWindowOpen()) co_await engine::Wait(0.1);
            if (bigWinWindow) bigWinWindow->Show(text::FormatMoney(ClampFigure(s.lineWin)), "BIG WIN", 3.f);
        } else if (s.lineWin >= 1) {
            Sound("winCoinsSound");
        }
        if (s.freeSpinsWon >= 1) {
            // Delayed after a coin or jackpot win so that its sound is heard first.
            if (s.lineWin >= 1 || s.jackpotCoins >= 1)
                StartRoutine(PlayLate("winFreeSpinSound", 1.5f));
            else
                Sound("winFreeSpinSound");
            // Replaces the count with the settled figure, which was worked out from the spins left
            // when the reels stopped.
            controls->SetFreeSpins(ClampFigure(s.freeSpinsLeft));
        }
        playFreeSpins = s.playFreeSpins;
        if (s.endFreeGames) EndFreeGamesEvent.Invoke();
        EndWinCalcEvent.Invoke();
        while (AnyWindowOpen()) co_await engine::Wait(0.1);
        // Released before the symbols play, so a new press can cut the win show short.
        slotsRunned = false;
        // The controls stay locked while free spins are due, since those follow without a press.
        if (!playFreeSpins) controls->SetInputEnabled(true);
        ResumeMusic();
        PlayWinSymbols();
        while (WinSymbolsPlaying()) co_await engine::NextFrame();
    }

    // Continuation; only the latest spin's routine goes on (an older one, whose win show a new
    // spin cut short, would otherwise start a second spin beside it).
    while (AnyWindowOpen()) co_await engine::Wait(0.1);
    if (generation != spinGeneration_) co_return;
    // Checked after the spin has been counted: a series of 10 ends when the counter reaches 10.
    if (controls->Auto && controls->AutoSpinsCounter >= controls->AutoSpinCount) controls->ResetAutoSpinsMode();
    if (controls->Auto || playFreeSpins) {
        currentSlotIsFree = playFreeSpins;
        // Goes through the normal checks again, so a free spin is used or the next bet taken
        // there.
        RunSlots();
    }
}

// ---- 7. reports and replies -----------------------------------------------------------------------

void SlotController::WhenReported(std::function<void()> then) {
    // Runs at once when no report is pending. A machine that is not active cannot run the waiting
    // routine, so it does not wait either.
    if (!reportDue_ || !isActiveAndEnabled()) return then();
    StartRoutine(AfterReport(std::move(then)));
}

// Looks once a frame; the flag falls right after the report is handed over, well before the win
// show ends.
engine::Routine SlotController::AfterReport(std::function<void()> then) {
    while (reportDue_) co_await engine::NextFrame();
    then();
}

void SlotController::emitEndSpinData(int32_t playerCoin, int32_t betAmount, int32_t winAmount, int32_t jackPotWin,
                                     int32_t freeSpin, bool isAutoSpin) {
    emitEndSpinDataRequest r;
    r.uid = GameData::PlayerUid.value_or("");
    r.slot_id = reports.slotId;
    r.player_coin = playerCoin;
    r.win_amount = winAmount;
    r.bet_amount = betAmount;
    r.auto_spin = isAutoSpin;
    r.jackpot_win = jackPotWin;
    r.free_spin = freeSpin;
    r.type = "end";
    // The same id goes into the JSON body and to SlotReports, so both name the same report.
    r.report_id = SlotReports::NewId();
    SlotReports::Send(r.report_id, r.uid, reports.slotEvent, net::json::Write(r));
}

// Brings the local balance in line with the server's without undoing later spins. A refusal is
// shown to the player even if the reply carries no balance or belongs to an older report.
void SlotController::HandleSlotEventResponse(const SocketArgs& response, bool latest) {
    const SlotReply reply = ReadSlotReply(response);
    if (!reply.read || !player) return;
    if (reply.status != 200 && messageWindow) messageWindow->Show(kReportRefusedText, "", 3.f);
    if (!reply.coins) return;
    // An older reply does not know of the bets and wins since, so its balance would turn the
    // player's back.
    if (!latest) {
        engine::log::Info("Slot reply to an older report; its balance is not taken: " + std::to_string(*reply.coins));
        return;
    }
    if (reply.status != 200) {
        engine::log::Warning("Slot balance set to the server's after a refused report: " +
                             std::to_string(player->Coins) + " -> " + std::to_string(*reply.coins));
        // After a refusal the server's figure is taken whether it is higher or lower.
        player->SetCoinsCount(*reply.coins);
    } else if (player->Coins > *reply.coins) {
        engine::log::Info("Slot balance lowered to the server's: " + std::to_string(player->Coins) + " -> " +
                          std::to_string(*reply.coins));
        // After a success the balance is only lowered: with 900 here and 1000 there it stays 900.
        // The higher figure may already hold the win that the spin routine has yet to credit,
        // which would then count twice.
        player->SetCoinsCount(*reply.coins);
    }
}

void SlotController::HandleFortuneWheelEventResponse(const SocketArgs& response, bool latest) {
    HandleSlotEventResponse(response, latest);
}

// ---- 8. the win show --------------------------------------------------------------------------------

void SlotController::CancelWinShow() {
    // Handles are used because a picture may have gone with its tile. The highlights are cancelled
    // before their node is destroyed, so no animation is left working on it.
    for (auto& n : winNodes_)
        if (engine::Node* node = n.Get()) {
            for (auto* b : {static_cast<WinSymbolBehavior*>(node->GetComponent<WinSpriteBlinkBehavior>()),
                            static_cast<WinSymbolBehavior*>(node->GetComponent<WinSpriteScaleBehavior>())})
                if (b) b->Cancel();
            engine::Destroy(node);
        }
    winNodes_.clear();
    // These are plain pointers into the nodes just destroyed, so they are dropped together.
    winPictures_.clear();
    for (engine::Node* m : lineMarkers_) m->SetActive(false);
    if (jackpotWindow) jackpotWindow->Close();
}

void SlotController::ShowWinLines() {
    for (const LineWin& w : last_.lineWins)
        if (w.line >= 0 && std::size_t(w.line) < lineMarkers_.size())
            lineMarkers_[std::size_t(w.line)]->SetActive(true);
}

// Marks the winning cells first and creates the pictures second, so a cell shared by several lines
// gets one picture.
void SlotController::PlayWinSymbols() {
    // Every winning position once: the symbols of winning lines (their required positions), the
    // scatters of a scatter win, and the jackpot symbols.
    bool mark[kReels][kMaxRows] = {};
    const auto& full = eval_->payTableFull();
    for (const LineWin& w : last_.lineWins) {
        const PayLine& entry = full[std::size_t(w.entry)];
        const auto& rows = data->lines[std::size_t(w.line)];
        // A negative entry means the pay line does not require that reel: an entry of {2, 2, 2,
        // -1, -1} marks reels 0 to 2 in the rows the line passes through.
        for (int r = 0; r < kReels; ++r)
            if (r < int(entry.line.size()) && entry.line[std::size_t(r)] >= 0) mark[r][rows[std::size_t(r)]] = true;
    }
    const Window win = Visible();
    for (int r = 0; r < kReels; ++r)
        for (int row = 0; row < data->rows; ++row) {
            const int s = win[std::size_t(r)][std::size_t(row)];
            // Scatters and jackpot symbols count wherever they stand, so they are found by symbol
            // and not by line.
            if (last_.scatterEntry >= 0 && s == data->scatter_id) mark[r][row] = true;
            if (last_.jackpot.type != JackPotType::None && s == last_.jackpot.symbol) mark[r][row] = true;
        }
    winShowSeconds = 0;
    for (int r = 0; r < kReels && r < int(slotGroupsBeh.size()); ++r)
        for (int row = 0; row < data->rows; ++row) {
            if (!mark[r][row]) continue;
            engine::Node* tile = slotGroupsBeh[std::size_t(r)]->TileAt(row);
            if (!tile) continue;
            // The win picture and its highlights' counts are the layout's.
            if (!winPicture) {
                engine::log::Warning("SlotController: no win picture; wins are not highlighted");
                return;
            }
            // A child of the tile, so it sits where the symbol is.
            engine::Node* pic = engine::Instantiate(*winPicture, tile);
            winNodes_.push_back(pic->Handle());
            // Either highlight, or both; the show lasts as long as the longest (its count as played).
            const auto play = [&](auto* highlight, float halfSeconds) {
                if (!highlight) return;
                highlight->Slot = this;
                highlight->PlayWin();
                winPictures_.push_back(highlight);
                // One repeat is two halves, there and back: a count of 3 with halves of 0.25 s
                // lasts 1.5 s. The longest highlight sets the length of the show.
                winShowSeconds = std::max(winShowSeconds, float(highlight->count) * 2 * halfSeconds);
            };
            play(pic->GetComponent<WinSpriteBlinkBehavior>(), WinSpriteBlinkBehavior::kHalfBlinkSeconds);
            play(pic->GetComponent<WinSpriteScaleBehavior>(), WinSpriteScaleBehavior::kHalfPulseSeconds);
        }
}

// A picture that is gone, or whose sequences are finished or broken, counts as done. CancelWinShow
// empties the list, so a routine waiting on this goes on in the next frame.
bool SlotController::WinSymbolsPlaying() const {
    for (std::size_t i = 0; i < winNodes_.size(); ++i)
        if (engine::Node* n = winNodes_[i].Get()) {
            auto* b = n->GetComponent<WinSpriteBlinkBehavior>();
            auto* p = n->GetComponent<WinSpriteScaleBehavior>();
            if ((b && b->tweenSeq && !b->tweenSeq->finished() && !b->tweenSeq->broken()) ||
                (p && p->tweenSeq && !p->tweenSeq->finished() && !p->tweenSeq->broken()))
                return true;
        }
    return false;
}

// The names are what layouts refer to, so this has to run before a layout that uses them is
// loaded.
void RegisterSlotBehaviours() {
    RegisterWinSymbolBehaviours();
    engine::RegisterBehaviour<SlotController>("SlotController");
    engine::RegisterBehaviour<SlotControls>("SlotControls");
    engine::RegisterBehaviour<SlotPlayer>("SlotPlayer");
    engine::RegisterBehaviour<BalanceGUIController>("BalanceGUIController");
    engine::RegisterBehaviour<SlotWindow>("SlotWindow");
    engine::RegisterBehaviour<SlotGroupBehavior>("SlotGroupBehavior");
    engine::RegisterBehaviour<WheelController>("WheelController");
}

}  // namespace game::slot
