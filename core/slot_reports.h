// SlotReports: the slot machine's spin and wheel reports from the moment they are sent until the
// server answers them, for the life of the process (the slot scene closes on a lost connection,
// its reports must not go with it).
//
//   const std::string id = SlotReports::NewId();
//   SlotReports::Send(id, uid, "slot_event", reportText);           // the text carries "report_id": id
//   SlotReports::SetListener([](const SocketArgs& reply, bool latest) { ... });   // the machine
//   SlotReports::ResendAfterSignIn(uid);                              // the login screen, signed in
//
// Which report a reply answers: the one whose id the reply's "message" echoes ("report_id"), else
// the oldest report sent on the open connection and not answered yet (one connection keeps the
// order of reports and replies). `latest` says the reply answers the newest report made: only
// such a reply holds a balance that counts every spin; an older one's figure lacks the newer
// spins. A report unanswered when the connection goes (lost, or never sent while it was down) is
// kept and sent again, same id, after the next sign-in of its player; the service applies an id
// once. Replies are subscribed once per connection, here, so they are heard in the lobby too.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/socket_connection.h"

namespace game {

inline constexpr const char* kSlotEventResponse = "slot_event_response";
inline constexpr const char* kFortuneWheelEventResponse = "fortunewheel_event_response";

class SlotReports {
  public:
    using ReplyListener = std::function<void(const SocketArgs& reply, bool latest)>;

    /// A report id unique to this process and run ("<random>-<n>").
    static std::string NewId();
    /// The ids go on from `id` ("<prefix>-<n>": the next one made is `id` itself). A replay hands
    /// it the first report id its record sent, so the replayed reports carry the recorded ids.
    static void ContinueIdsFrom(std::string_view id);
    /// Emits `text` on `event` when the connection is open (else keeps it for the next sign-in) and
    /// keeps it until answered.
    static void Send(std::string id, std::string uid, std::string event, std::string text);
    /// The machine's reply handler (empty: none; replies are then only logged).
    static void SetListener(ReplyListener listener);
    /// Sends again every unanswered report of `uid`; drops those of another player (logged).
    static void ResendAfterSignIn(const std::string& uid);
    static std::size_t Unanswered();
    /// Tests: forgets every report, the listener and the subscription.
    static void Reset();
};

}  // namespace game
