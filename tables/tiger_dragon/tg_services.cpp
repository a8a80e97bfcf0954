// The table's services around the round: jackpot figure and wins, emojis, leaving and changing
// room, other players leaving, pre-leave marks, "bye", pause and resume, the test keys.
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
#include "tables/tiger_dragon/tg_animations.h"
#include "tables/tiger_dragon/tg_game.h"
#include "core/game_shell.h"
#include "core/platform_services.h"
#include "tables/tiger_dragon/tg_player.h"

namespace game::tiger_dragon {

namespace tw = engine::tween;
namespace log = engine::log;

namespace {
constexpr const char* kPleaseWaitText = "cPapmifhyg...";

std::string Replace(std::string text, std::string_view mark, const std::string& value) {
    auto at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), value);
    return text;
}
}  // namespace

// ---- Jackpot ---------------------------------------------------------------------------------------

void TGGame::SetJackpotCoin(int32_t value) {
    jackpotLabel_.Set(value);
}

void TGGame::OnUpdateJackpot(std::string_view payload) {
    log::Info("Jack pot is calling: " + JsonParser::ForLog(payload));
    auto push = JsonParser::ParseObject<JackpotPush>(payload);
    if (!push) return;
    SetJackpotCoin(push->jackpot);
    GameData::CurJackPotCoin = push->jackpot;
}

void TGGame::OnJackpotNotify(std::string_view payload) {
    auto obj = JsonParser::ParseJObject(payload);
    if (!obj) return;
    SetJackpotCoin(JsonParser::ParseInt(obj->GetIgnoreCase("args"), "jackpot"));
}

void TGGame::OnWinJackPot(std::string_view payload) {
    log::Info("Win Jackpot: " + JsonParser::ForLog(payload));
    auto win = JsonParser::ParseObject<WinJackpotPush>(payload);
    if (!win) return;
    const std::string coins = std::to_string(win->coins);
    if (win->uid == Uid)
        GetGameShell().ShowPopupAutoClose(Replace("Congratulations!\nသင် Jackpot {0} ကံထူးသွားပါပြီ", "{0}", coins), 3.f);
    ShowRollingFor(Replace(Replace("{0} မှ jackpot {1} ပေါက်သွားပါသည်။", "{0}", win->nickname), "{1}", coins), 3.f);
}

void TGGame::ShowRollingFor(const std::string& text, float seconds) {
    if (rollingText) rollingText->SetText(text);
    if (isActiveAndEnabled()) StartRoutine(RestoreRollingAfter(seconds));
}

engine::Routine TGGame::RestoreRollingAfter(float seconds) {
    co_await engine::Wait(seconds);
    if (rollingText) rollingText->SetText(rollingNotice_);
}

// ---- Emojis ----------------------------------------------------------------------------------------

void TGGame::OnClickEmoji() {
    log::Info(std::string("Clicked Emoji : ") + (isCanSendEmoji ? "True" : "False"));
    if (!isCanSendEmoji || !emojiPanel) return;
    const bool open = !emojiPanel->activeSelf();
    emojiPanel->SetActive(open);
    if (!open) return;
    engine::Node* group = emojiPanel->Find("EmojiGroup");
    if (!group) return;
    for (const auto& child : group->children()) {
        auto* button = child->GetComponent<engine::Button>();
        if (!button) continue;
        auto* picture = child->GetComponent<engine::Image>();
        const std::string path = picture ? picture->spritePath() : "";
        const std::string name = path.rfind("Emojis/", 0) == 0 ? path.substr(7) : child->name();
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this, name] {
            SendEmoji(name);
            if (emojiPanel) emojiPanel->SetActive(false);
        });
    }
}

void TGGame::SendEmoji(const std::string& name) {
    SocketManagerInstance::Send(rpc::SendAllEmoji(rpc::Identity::FromGameData(), name), "Send Emoji : ");
    isCanSendEmoji = false;
    if (isActiveAndEnabled()) StartRoutine(UnlockEmojiAfter());
}

engine::Routine TGGame::UnlockEmojiAfter() {
    co_await engine::Wait(kEmojiLockSeconds);
    isCanSendEmoji = true;
}

void TGGame::OnSendAllEmoji(std::string_view payload) {
    auto obj = JsonParser::ParseJObject(payload);
    if (!obj) return;
    const auto& args = obj->GetIgnoreCase("args");
    const std::string emoji = JsonParser::ParseString(args, "emoji");
    if (emoji.empty()) return;
    if (TGPlayer* p = GetPlayerByUid(JsonParser::ParseString(args, "uid"))) p->ShowEmoji(emoji);
}

// ---- Leaving -----------------------------------------------------------------------------------------

void TGGame::OnClickLeaveRoom() {
    GameData::IsChangeRoom = false;
    SocketManagerInstance::Send(rpc::PreLeave(Me()), "Pre Leave Room : ");
}

void TGGame::OnClickCancelLeaveRoom() {
    SocketManagerInstance::Send(rpc::PreLeaveCancel(Me()));
    log::Info("Call Room Leave.");
}

void TGGame::OnClickChangeRoom() {
    GameData::IsChangeRoom = true;
    const bool preleave = curPlayers.size() >= 2 && myPlayer && myPlayer->IsInGame;
    if (preleave)
        SocketManagerInstance::Send(rpc::PreLeave(Me()), "Pre Leave Room : ");
    else
        SocketManagerInstance::Send(rpc::Leave(Me()), "Leave Room : ");
}

void TGGame::OnRoomLeave(std::string_view payload) {
    auto obj = JsonParser::ParseJObject(payload);
    if (!obj) return;
    const std::string uid = JsonParser::ParseString(obj->GetIgnoreCase("args"), "uid");
    log::Info("Leave player Id : " + uid);
    if (uid.empty()) return;
    if (uid == Uid) {
        if (myPlayer) GameData::PlayerCoin = myPlayer->PlayerCoin();
        if (GameData::IsChangeRoom) {
            log::Info("Show Cover");
            GetGameShell().ShowCover(true);
        }
        GetGameShell().ShowUi(UiType::UiLobby);
        return;
    }
    TGPlayer* p = GetPlayerFromAllPlayer(uid);
    if (!p) {
        log::Warning("Player " + uid + "  is Null : Sequence contains no matching element");
        return;
    }
    std::erase(curPlayers, p);
    p->node()->SetActive(false);
}

void TGGame::OnPreLeave(std::string_view payload, bool show) {
    auto obj = JsonParser::ParseJObject(payload);
    if (!obj) return;
    if (TGPlayer* p = GetPlayerByUid(JsonParser::ParseString(obj->GetIgnoreCase("args"), "uid"))) p->ShowPreLeave(show);
}

void TGGame::OnBye() {
    GetGameShell().ShowPopUpWithOk("သည်အကောင့်ကို တခြားသူစ်ယောက်မှ ဝင်ရောက်အသုံးပြုနေပါသည်။", [] { GetGameShell().ShowUi(UiType::UiLogin); });
}

// ---- Pause, keys -------------------------------------------------------------------------------------

void TGGame::OnApplicationPause(bool paused) {
    // A table that is not shown (the player is in the lobby) has nothing to stop or resynchronise.
    if (!isActiveAndEnabled()) return;
    log::Info(std::string("Application pause : ") + (paused ? "True" : "False"));
    StopAllRoutines();
    if (tw::TweenManager::HasCurrent()) tw::KillAll();
    SocketConnection* socket = SocketManagerInstance::SocketManager;
    if (paused || !socket || !socket->IsOpen()) return;
    isOnAppFocus = true;
    if (engine::Runtime* rt = Platform().runtime) rt->SetTimeScale(1);
    if (pleaseWaitPanel) {
        pleaseWaitPanel->SetActive(true);
        if (engine::Node* first = pleaseWaitPanel->Child(0))
            if (auto* t = first->GetComponent<engine::Text>()) t->SetText(kPleaseWaitText);
    }
    IsGameSetupFinish = false;
    SocketManagerInstance::Send(rpc::Look(rpc::Identity::FromGameData()), "Look data : ");
}

void TGGame::Update() {
    HandleKeys();
}

void TGGame::HandleKeys() {
    engine::Keyboard* kb = Platform().keyboard;
    if (!kb) return;
    engine::Keyboard& keys = *kb;
    if (keys.WasPressed("A") && myPlayer) myPlayer->IsInGame = false;
    const bool more = keys.WasPressed("F"), less = keys.WasPressed("B");
    if (!more && !less) return;
    std::vector<TGPlayer*> seats(players);
    seats.push_back(myPlayer);
    for (TGPlayer* p : seats) {
        if (!p || !p->node()->activeInHierarchy()) continue;
        p->SetPlayerCoin(p->PlayerCoin() + (more ? 1000 : -1000));
    }
}

}  // namespace game::tiger_dragon
