/*
 * Turns socket events and notify pushes into visible changes on a table screen: popups, seat
 * marks, the jackpot figure and the running strip. Subscribe takes raw socket events and Route
 * takes parsed notify records, and both paths end in SetJackpotCoin for the figure. Work on seats
 * goes out through host_, while popups and screen changes go to the shell. The flag isCanSendEmoji
 * ties the emoji methods together: SendEmoji clears it, and UnlockEmojiAfter, Reset or
 * UnlockEmojis sets it again.
 */
#include "tables/common/table_services.h"

#include "core/game_data.h"
#include "core/game_shell.h"
#include "core/json_parser.h"
#include "core/platform_services.h"
#include "core/push_records.h"
#include "effects/scroll_info.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/runtime.h"
#include "tables/common/table_support.h"

namespace game {

namespace tw = engine::tween;
namespace log = engine::log;

namespace {
// Legacy-encoded, so it has to pass through LegacyText before it reaches a label.
constexpr const char* kPleaseWaitText = "cPapmifhyg...";
}  // namespace

// Works on its own copy of `text`; when `mark` is absent the copy comes back unchanged. Later
// occurrences stay, so a text with two placeholders needs two nested calls, as in OnWinJackPot.
std::string ReplaceFirst(std::string text, std::string_view mark, const std::string& value) {
    auto at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), value);
    return text;
}

TableServices::TableServices(engine::Behaviour& table, TableHost& host) : table_(table), host_(host) {}

// The handlers hold a plain `this`, so this object must stay alive and in place for as long as the
// socket can call them.
void TableServices::Subscribe(SocketSubscriptions& socket) {
    socket.On(events::kJackpot, [this](const SocketArgs& a) { OnUpdateJackpot(a); });
    socket.On(events::kJackpotCoin, [this](const SocketArgs& a) { OnUpdateJackpot(a); });
    socket.On(events::kWinJackpot, [this](const SocketArgs& a) { OnWinJackPot(a); });
}

void TableServices::Route(NotifyRouter& router) {
    router.On<PlayerPush>(notify::kRoomLeave, [this](const PlayerPush& r) { OnRoomLeave(r.Args.Uid); })
        .On<PlayerPush>(notify::kPreLeave, [this](const PlayerPush& r) { host_.ShowSeatPreLeave(r.Args.Uid, true); })
        .On<PlayerPush>(notify::kPreLeaveCancel,
                        [this](const PlayerPush& r) { host_.ShowSeatPreLeave(r.Args.Uid, false); })
        .On<EmojiPush>(notify::kSendAllEmoji, [this](const EmojiPush& r) { OnSendAllEmoji(r.Args); })
        .On<NotifyData>(notify::kBye, [this](const NotifyData&) { OnBye(); })
        .On<TeinPush>(notify::kTein, [this](const TeinPush& r) { OnTein(r.Args.Counter); })
        .On<JackpotNotify>(notify::kJackpot, [this](const JackpotNotify& r) { SetJackpotCoin(r.Args.jackpot); });
}

// ---- Jackpot ---------------------------------------------------------------------------------------

namespace {
// An event may arrive without arguments, and indexing an empty list would be undefined. The view
// borrows from `a`, so use it only while `a` lives.
std::string_view Payload(const SocketArgs& a) {
    return a.empty() ? std::string_view{} : std::string_view(a[0]);
}
}  // namespace

void TableServices::OnUpdateJackpot(const SocketArgs& a) {
    // Logged before parsing, so a payload that ReadPush rejects still leaves a trace.
    log::Info("Jack pot is calling: " + JsonParser::ForLog(Payload(a)));
    auto push = ReadPush<JackpotPush>(a);
    if (!push) return;
    SetJackpotCoin(push->jackpot);
    GameData::CurJackPotCoin = push->jackpot;
}

void TableServices::OnWinJackPot(const SocketArgs& a) {
    log::Info("Win Jackpot: " + JsonParser::ForLog(Payload(a)));
    auto win = ReadPush<WinJackpotPush>(a);
    if (!win) return;
    const std::string coins = std::to_string(win->coins);
    // Only the winner gets the popup; the strip below runs for everyone at the table, the winner
    // included.
    if (win->uid == host_.Me().uid)
        GetGameShell().ShowPopupAutoClose(ReplaceFirst("Congratulations!\nသင် Jackpot {0} ကံထူးသွားပါပြီ", "{0}", coins),
                                          3.f);
    // Three passes of the strip, then the tables' standing notice again.
    if (rollingText)
        rollingText->ShowTemporaryText(
            ReplaceFirst(ReplaceFirst("{0} မှ jackpot {1} ပေါက်သွားပါသည်။", "{0}", win->nickname), "{1}", coins), 3);
}

// ---- Emojis ----------------------------------------------------------------------------------------

void TableServices::OnClickEmoji() {
    log::Info(std::string("Clicked Emoji : ") + (isCanSendEmoji ? "True" : "False"));
    // While the lock holds, the click is ignored altogether, for closing the panel as well as
    // opening it.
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
        // Cuts the 7 characters of "Emojis/", so "Emojis/smile" is sent as "smile". A path without
        // that prefix, or a button without a picture, falls back to the node's name.
        const std::string name = path.rfind("Emojis/", 0) == 0 ? path.substr(7) : child->name();
        // Buttons are wired again on each opening. Without this, a second opening would leave two
        // listeners and one click would send twice.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this, name] {
            SendEmoji(name);
            if (emojiPanel) emojiPanel->SetActive(false);
        });
    }
}

void TableServices::SendEmoji(const std::string& name) {
    SocketManagerInstance::Send(rpc::SendAllEmoji(rpc::Identity::FromGameData(), name), "Send Emoji : ");
    isCanSendEmoji = false;
    // The lock is already set here. On an inactive table no timer starts, and the flag waits for
    // Reset or UnlockEmojis.
    if (table_.isActiveAndEnabled()) table_.StartRoutine(UnlockEmojiAfter());
}

engine::Routine TableServices::UnlockEmojiAfter() {
    co_await engine::Wait(kEmojiLockSeconds);
    isCanSendEmoji = true;
}

void TableServices::OnSendAllEmoji(const EmojiArgs& args) {
    if (args.Emoji.empty()) return;
    host_.ShowSeatEmoji(args.Uid, args.Emoji);
}

// ---- Leaving and notices ---------------------------------------------------------------------------

void TableServices::OnRoomLeave(const std::string& uid) {
    log::Info("Leave player Id : " + uid);
    // An empty uid must not reach the comparison below, where it could match an unset local uid
    // and send the player to the lobby.
    if (uid.empty()) return;
    if (uid == host_.Me().uid) {
        // Written back before ShowUi, so the lobby opens with the coins already stored.
        GameData::PlayerCoin = host_.MyCoins();
        if (GameData::IsChangeRoom) {
            log::Info("Show Cover");
            GetGameShell().ShowCover(true);
        }
        GetGameShell().ShowUi(UiType::UiLobby);
        return;
    }
    if (!host_.RemoveSeat(uid)) log::Warning("Player " + uid + "  is Null : no seat view");
}

void TableServices::OnBye() {
    // The callback captures nothing, so it can run even after this table is gone.
    GetGameShell().ShowPopUpWithOk("သည်အကောင့်ကို တခြားသူစ်ယောက်မှ ဝင်ရောက်အသုံးပြုနေပါသည်။",
                                   [] { GetGameShell().ShowUi(UiType::UiLogin); });
}

void TableServices::OnTein(int32_t counter) {
    // Counter 1 gives the "first" text and 2 the "second"; every other value, 0 included, gives
    // the "last" one.
    const char* text = counter == 1   ? "ပထမတိန် ဖြစ်ပါသည်။"
                       : counter == 2 ? "ဒုတိယတိန် ဖြစ်ပါသည်။"
                                      : "နောက်ဆုံးတိန် ဖြစ်ပါသည်။";
    GetGameShell().ShowPopupAutoClose(text, 2.f);
    log::Info("Tein Start! Tein counter is : " + std::to_string(counter));
}

void TableServices::Reset() {
    Show(emojiPanel, false);
    Show(pleaseWaitPanel, false);
    isCanSendEmoji = true;
}

// ---- Pause and resume --------------------------------------------------------------------------------

void TableServices::OnApplicationPause(bool paused, std::string_view lookLogPrefix) {
    // A table that is not shown (the player is in the lobby) has nothing to stop or resynchronise.
    if (!table_.isActiveAndEnabled()) return;
    log::Info(std::string("Application pause : ") + (paused ? "True" : "False"));
    // Done on resume as well as on pause, so nothing from before the break runs on into the
    // resynchronised table.
    table_.StopAllRoutines();
    if (tw::TweenManager::HasCurrent()) tw::KillAll();
    SocketConnection* socket = SocketManagerInstance::SocketManager;
    // A pause ends here. So does a resume without an open socket: no "look" could go out, and the
    // please-wait panel would have no answer to wait for.
    if (paused || !socket || !socket->IsOpen()) return;
    // Must precede the "look" request, so that pushes arriving before its answer are already held
    // back.
    host_.BeginResync();
    if (engine::Runtime* rt = Platform().runtime) rt->SetTimeScale(1);
    if (pleaseWaitPanel) {
        pleaseWaitPanel->SetActive(true);
        // The caption is expected on the panel's first child; if it is missing, the panel still
        // shows.
        if (engine::Node* first = pleaseWaitPanel->Child(0))
            if (auto* t = first->GetComponent<engine::Text>()) t->SetText(LegacyText(kPleaseWaitText));
    }
    SocketManagerInstance::Send(rpc::Look(rpc::Identity::FromGameData()), lookLogPrefix);
}

}  // namespace game
