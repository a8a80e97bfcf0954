// The table's services around the round: jackpot figure and wins, emojis, leaving and changing
// room, other players leaving, the "bye" and "tein" notices, pause and resume, the test keys.
#include <string>

#include "core/game_data.h"
#include "core/json_parser.h"
#include "core/push_records.h"
#include "engine/platform/keyboard.h"
#include "engine/platform/log.h"
#include "engine/scene/resources.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/runtime.h"
#include "tables/shan/game.h"
#include "tables/shan/panels.h"
#include "tables/shan/player.h"
#include "core/game_shell.h"
#include "core/platform_services.h"

namespace game {

namespace tw = engine::tween;
namespace log = engine::log;

namespace {
constexpr const char* kExitBankerText = "'dkif jzpfaeygojzifh xGufvdkhr&yg";
constexpr const char* kLeavingText = "xGufr,f";
constexpr const char* kChangingText = "tcef; ajymif;r,f";
constexpr const char* kPleaseWaitText = "cPapmifhyg...";

// Swaps only the first occurrence of the mark and returns the text unchanged if the mark is
// absent. Messages with two marks therefore nest two calls.
std::string Replace(std::string text, std::string_view mark, const std::string& value) {
    auto at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), value);
    return text;
}
}  // namespace

// ---- Jackpot ---------------------------------------------------------------------------------------

void Game::SetJackpotCoin(int32_t value) {
    jackpotLabel_.Set(value);
}

// Updates both the label and the figure kept in GameData, while OnJackpotNotify touches only the
// label. A payload that does not parse leaves both as they were.
void Game::OnUpdateJackpot(std::string_view payload) {
    log::Info("Jack pot is calling: " + JsonParser::ForLog(payload));
    auto push = JsonParser::ParseObject<JackpotPush>(payload);
    if (!push) return;
    SetJackpotCoin(push->jackpot);
    GameData::CurJackPotCoin = push->jackpot;
}

void Game::OnJackpotNotify(std::string_view payload) {
    auto obj = JsonParser::ParseJObject(payload);
    if (!obj) return;
    SetJackpotCoin(JsonParser::ParseInt((*obj)["args"], "jackpot"));
}

void Game::OnWinJackPot(std::string_view payload) {
    log::Info("Win Jackpot: " + JsonParser::ForLog(payload));
    auto win = JsonParser::ParseObject<WinJackpotPush>(payload);
    if (!win) return;
    std::string coins = std::to_string(win->coins);
    // The winner gets a popup as well; the rolling line below is shown whoever won.
    if (win->uid == Uid)
        GetGameShell().ShowPopupAutoClose(Replace("Congratulations!\nသင် Jackpot {0} ကံထူးသွားပါပြီ", "{0}", coins), 3.f);
    ShowRollingFor(Replace(Replace("{0} မှ jackpot {1} ပေါက်သွားပါသည်။", "{0}", win->nickname), "{1}", coins), 3.f);
}

// Replaces the rolling text at once and leaves it to RestoreRollingAfter to bring the standing
// notice back.
void Game::ShowRollingFor(const std::string& text, float seconds) {
    if (rollingText) rollingText->SetText(text);
    if (isActiveAndEnabled()) StartRoutine(RestoreRollingAfter(seconds));
}

engine::Routine Game::RestoreRollingAfter(float seconds) {
    co_await engine::Wait(seconds);
    // rollingNotice_ is read after the wait, so a notice that changed in the meantime is the one
    // that returns.
    if (rollingText) rollingText->SetText(rollingNotice_);
}

// ---- Emojis ----------------------------------------------------------------------------------------

void Game::OnClickEmoji() {
    log::Info(std::string("Clicked Emoji : ") + (isCanSendEmoji ? "True" : "False"));
    // Nothing opens or closes while the lock set by SendEmoji is still running.
    if (!isCanSendEmoji || !emojiPanel) return;
    bool open = !emojiPanel->activeSelf();
    emojiPanel->SetActive(open);
    if (!open) return;
    engine::Node* group = emojiPanel->Find("EmojiGroup");
    if (!group) return;
    for (const auto& child : group->children()) {
        auto* button = child->GetComponent<engine::Button>();
        auto* picture = child->GetComponent<engine::Image>();
        if (!button) continue;
        std::string path = picture ? picture->spritePath() : "";
        // The name sent comes from the picture: "Emojis/smile" loses its seven-character prefix
        // and becomes "smile". A child without such a path is sent under its node name.
        std::string name = path.rfind("Emojis/", 0) == 0 ? path.substr(7) : child->name();
        // The listeners are rebuilt at every opening. Without this removal they would pile up, and
        // one click would send the emoji several times.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this, name] {
            SendEmoji(name);
            if (emojiPanel) emojiPanel->SetActive(false);
        });
    }
}

void Game::SendEmoji(const std::string& name) {
    SocketManagerInstance::Send(rpc::SendAllEmoji(rpc::Identity::FromGameData(), name), "Send Emoji : ");
    // Closes the lock that OnClickEmoji checks; UnlockEmojiAfter opens it again after
    // kEmojiLockSeconds.
    isCanSendEmoji = false;
    if (isActiveAndEnabled()) StartRoutine(UnlockEmojiAfter());
}

engine::Routine Game::UnlockEmojiAfter() {
    co_await engine::Wait(kEmojiLockSeconds);
    isCanSendEmoji = true;
}

void Game::OnSendAllEmoji(std::string_view payload) {
    auto obj = JsonParser::ParseJObject(payload);
    if (!obj) return;
    const auto& args = (*obj)["args"];
    std::string emoji = JsonParser::ParseString(args, "emoji");
    if (emoji.empty()) return;
    if (Player* p = GetPlayerByUid(JsonParser::ParseString(args, "uid"))) p->ShowEmoji(emoji);
}

// ---- Leaving -----------------------------------------------------------------------------------------

void Game::OnClickLeaveRoom() {
    // Cleared first because OnRoomLeave reads it later: a plain leave goes to the lobby without
    // the cover.
    GameData::IsChangeRoom = false;
    // A banker with other players at the table may not leave. He sees the exit panel for 1.8 s and
    // no request is sent.
    if (myPlayer && myPlayer->IsBanker && curPlayers.size() > 1) {
        if (exitPanel) {
            exitPanel->SetActive(true);
            if (engine::Node* window = exitPanel->Find("Window"))
                if (engine::Node* first = window->Child(0))
                    if (auto* t = first->GetComponent<engine::Text>()) t->SetText(kExitBankerText);
            StartRoutine(HideExitPanelAfter());
        }
        return;
    }
    // The head count is tested before IsInGame, so a player alone at the table leaves at once even
    // if still marked as in the round. With others present, a player in the round only announces
    // the leave with PreLeave, and a watcher leaves directly.
    if (curPlayers.size() <= 1) {
        Send(rpc::Leave(Me()), "Leave Room : ");
    } else if (myPlayer && myPlayer->IsInGame) {
        Send(rpc::PreLeave(Me()), "Pre Leave Room : ");
    } else {
        log::Info("Game is start and I'm not in game.");
        Send(rpc::Leave(Me()), "Leave Room : ");
    }
    if (txtLeaveRoomInfo) txtLeaveRoomInfo->SetText(kLeavingText);
}

engine::Routine Game::HideExitPanelAfter() {
    co_await engine::Wait(1.8);
    // The panel pointer is tested again because the wait lies between showing and hiding it.
    if (exitPanel) exitPanel->SetActive(false);
}

// Withdraws a PreLeave and clears the info text. It does not touch GameData::IsChangeRoom, so a
// caller that cancels a room change has to reset that itself, as the table menu does.
void Game::OnClickCancelLeaveRoom() {
    Send(rpc::PreLeaveCancel(Me()));
    if (txtLeaveRoomInfo) txtLeaveRoomInfo->SetText("");
    log::Info("Call Room Leave.");
}

void Game::OnClickChangeRoom() {
    if (myPlayer && myPlayer->IsBanker && curPlayers.size() > 1) {
        GetGameShell().ShowPopupAutoClose("ဒိုင်ဖြစ်နေပါသဖြင့် အခန်းပြောင်း၍ မရပါ", 2.f);
        return;
    }
    // Set only after the banker check, so a refused change leaves the flag alone. OnRoomLeave uses
    // it to tell a room change from a plain leave.
    GameData::IsChangeRoom = true;
    // In the middle of a round the change is only announced and the popup says so; otherwise the
    // leave goes out immediately.
    if (curPlayers.size() > 1 && myPlayer && myPlayer->IsInGame) {
        GetGameShell().ShowPopupAutoClose("ယခုအလှည့်ပြီးလျှင် အခန်းပြောင်းပါမည်", 2.f);
        Send(rpc::PreLeave(Me()), "Pre Leave Room : ");
    } else {
        Send(rpc::Leave(Me()), "Leave Room : ");
    }
    if (txtLeaveRoomInfo) txtLeaveRoomInfo->SetText(kChangingText);
}

void Game::OnRoomLeave(std::string_view payload) {
    auto obj = JsonParser::ParseJObject(payload);
    if (!obj) return;
    std::string uid = JsonParser::ParseString((*obj)["args"], "uid");
    log::Info("Leave player Id : " + uid);
    if (uid.empty()) return;
    // For the local player the push ends the table: the coins are stored before the lobby opens,
    // and the cover is raised first if a room change was asked for.
    if (uid == Uid) {
        GameData::PlayerCoin = myPlayer ? myPlayer->PlayerCoin() : GameData::PlayerCoin;
        if (GameData::IsChangeRoom) {
            log::Info("Show Cover");
            GetGameShell().ShowCover(true);
        }
        GetGameShell().ShowUi(UiType::UiLobby);
        return;
    }
    Player* p = GetPlayerFromAllPlayer(uid);
    if (!p) {
        log::Warning("Player " + uid + "  is Null : no seat view");
        return;
    }
    // The player leaves curPlayers, but the seat view stays in allPlayers and is only switched
    // off. Loops over allPlayers therefore have to test activeInHierarchy, as DealCard does.
    std::erase(curPlayers, p);
    p->node()->SetActive(false);
}

// One handler serves both directions: show tells whether the seat's leave mark is put up or taken
// down.
void Game::OnPreLeave(std::string_view payload, bool show) {
    auto obj = JsonParser::ParseJObject(payload);
    if (!obj) return;
    if (Player* p = GetPlayerByUid(JsonParser::ParseString((*obj)["args"], "uid"))) p->ShowPreLeave(show);
}

// ---- Notices -----------------------------------------------------------------------------------------

void Game::OnBye() {
    GetGameShell().ShowPopUpWithOk("သည်အကောင့်ကို တခြားသူစ်ယောက်မှ ဝင်ရောက်အသုံးပြုနေပါသည်။",
                                   [] { GetGameShell().ShowUi(UiType::UiLogin); });
}

void Game::OnTein(std::string_view payload) {
    auto obj = JsonParser::ParseJObject(payload);
    int32_t counter = obj ? JsonParser::ParseInt((*obj)["args"], "counter") : 0;
    // Counters 1 and 2 pick the first two texts and any other value picks the last.
    const char* text = counter == 1 ? "ပထမတိန် ဖြစ်ပါသည်။" : counter == 2 ? "ဒုတိယတိန် ဖြစ်ပါသည်။" : "နောက်ဆုံးတိန် ဖြစ်ပါသည်။";
    GetGameShell().ShowPopupAutoClose(text, 2.f);
    log::Info("Tein Start! Tein counter is : " + std::to_string(counter));
}

// ---- Pause, menu, keys -------------------------------------------------------------------------------

void Game::OnApplicationPause(bool paused) {
    log::Info(std::string("Application pause : ") + (paused ? "True" : "False"));
    // Routines and tweens are dropped on pause and on resume alike, so a half-finished deal or
    // payout does not carry on from where it stood.
    StopAllRoutines();
    if (tw::TweenManager::HasCurrent()) tw::KillAll();
    SocketConnection* socket = SocketManagerInstance::SocketManager;
    // The rest is for a resume with an open socket; on a pause, or without a connection, the work
    // ends here.
    if (paused || !socket || !socket->IsOpen()) return;
    isOnAppFocus = true;
    if (engine::Runtime* rt = Platform().runtime) rt->SetTimeScale(1);
    if (pleaseWaitPanel) {
        pleaseWaitPanel->SetActive(true);
        if (engine::Node* first = pleaseWaitPanel->Child(0))
            if (auto* t = first->GetComponent<engine::Text>()) t->SetText(kPleaseWaitText);
    }
    // Cleared before the look request goes out, so the table counts as not set up from the moment
    // it asks.
    IsGameSetupFinish = false;
    Send(rpc::Look(rpc::Identity::FromGameData()), "Look : ");
}

void Game::ShowMenu() {
    if (gameMenuPanel) gameMenuPanel->ShowMenu();
}

void Game::Update() {
    HandleKeys();
}

// Acts on local state only: O toggles the menu, A takes the local player out of the round, and F
// and B change the coins of each active seat by 1000. None of these keys sends a request from
// here.
void Game::HandleKeys() {
    engine::Keyboard* kb = Platform().keyboard;
    if (!kb) return;
    engine::Keyboard& keys = *kb;
    if (keys.WasPressed("O") && gameMenuPanel) {
        if (gameMenuPanel->isMenuShow)
            gameMenuPanel->CloseMenu();
        else
            gameMenuPanel->ShowMenu();
    }
    if (keys.WasPressed("A") && myPlayer) myPlayer->IsInGame = false;
    for (Player* p : allPlayers) {
        if (!p || !p->node()->activeInHierarchy()) continue;
        if (keys.WasPressed("F")) p->SetPlayerCoin(p->PlayerCoin() + 1000);
        if (keys.WasPressed("B")) p->SetPlayerCoin(p->PlayerCoin() - 1000);
    }
}

}  // namespace game
