// TableServices: what every table screen offers around its round, written once: the jackpot
// figure and the jackpot wins, the emoji panel with its three-second lock, other players leaving
// and their pre-leave marks, the player's own leave back to the lobby, the "bye" and "tein"
// notices, and pause and resume with the "look" resynchronisation. A table holds one, points it
// at its layout's nodes in Awake and answers the few questions it asks through TableHost.
//
//   services_.emojiPanel = BindNode("CanvasGame/emojiPanel");  // Awake
//   services_.Subscribe(socket_);                              // OnEnable: "jackpot", ...
//   services_.Route(router_);                                  // the notices of "notify"
//   services_.OnApplicationPause(paused);
//
// The rules that differ between tables (who may leave when, the texts) stay with each table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/notify_router.h"
#include "core/rpc_requests.h"
#include "core/socket_manager.h"
#include "core/table_records.h"
#include "effects/counting_label.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Text;
}

namespace game {

class ScrollInfo;

/// What the services ask of their table.
class TableHost {
  public:
    virtual ~TableHost() = default;
    /// The local player as the table's commands name him.
    virtual rpc::Identity Me() const = 0;
    /// The local seat's coins, written back for the lobby when he leaves.
    virtual int32_t MyCoins() const = 0;
    virtual void ShowSeatEmoji(std::string_view uid, const std::string& emoji) = 0;
    virtual void ShowSeatPreLeave(std::string_view uid, bool shown) = 0;
    /// Another player left: his seat goes and he is out of the round. False when no seat shows him.
    virtual bool RemoveSeat(std::string_view uid) = 0;
    /// Coming back from the background: card and result pushes wait for the "look" answer.
    virtual void BeginResync() = 0;
};

class TableServices {
  public:
    static constexpr float kEmojiLockSeconds = 3.f;

    TableServices(engine::Behaviour& table, TableHost& host);

    // Scene references, set by the table (any may be missing from a layout).
    engine::Node* emojiPanel = nullptr;
    engine::Node* pleaseWaitPanel = nullptr;
    ScrollInfo* rollingText = nullptr;
    /// The jackpot figure's label; counts from one figure to the next.
    void AttachJackpotLabel(engine::Text* label) { jackpotLabel_.Attach(label); }

    /// Subscribes the jackpot events of the socket ("jackpot", "jackpotcoin", "winjackpot").
    void Subscribe(SocketSubscriptions& socket);
    /// Handles "room_leave", "preleave", "preleave_cancel", "send_all_emoji", "bye", "tein" and
    /// "jackpot" of the table's "notify".
    void Route(NotifyRouter& router);

    // --- Jackpot ---
    int32_t JackpotCoin() const { return jackpot_; }
    void SetJackpotCoin(int32_t value) {
        jackpot_ = value;
        jackpotLabel_.Set(value);
    }
    void OnUpdateJackpot(const SocketArgs& push);
    void OnWinJackPot(const SocketArgs& push);

    // --- Emojis ---
    bool isCanSendEmoji = true;
    void OnClickEmoji();
    void SendEmoji(const std::string& name);
    void OnSendAllEmoji(const EmojiArgs& args);
    /// Entering a table and a "look" answer end the lock of a send: a pause or leaving the table
    /// within its 3 s stops the timer that would have ended it.
    void UnlockEmojis() { isCanSendEmoji = true; }

    // --- Leaving and notices ---
    void OnRoomLeave(const std::string& uid);
    void OnBye();
    void OnTein(int32_t counter);

    /// Building the table and the fresh view of a "look": panels closed, emojis unlocked.
    void Reset();
    /// Pause stops the table's routines and tweens; resume shows the please-wait panel and asks
    /// for "look" (with `lookLogPrefix` on its log line).
    void OnApplicationPause(bool paused, std::string_view lookLogPrefix = "Look : ");

  private:
    engine::Routine UnlockEmojiAfter();

    engine::Behaviour& table_;
    TableHost& host_;
    CountingLabel jackpotLabel_{kJackpotCounter};
    int32_t jackpot_ = 0;  // the figure itself; the label only counts towards it
};

/// `text` with its first `mark` replaced by `value`.
std::string ReplaceFirst(std::string text, std::string_view mark, const std::string& value);

}  // namespace game
