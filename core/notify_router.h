// Dispatch of "notify" payloads by their event name "e", compared exactly (case-sensitive). A
// screen fills one router with the events it handles and feeds it the payload of every "notify";
// an "e" it does not name does nothing. The payload is parsed once, in Dispatch, into a reused
// document read in place: a typed handler (On) gets its record read from it, a parsed handler
// (HandleParsed) a tree built from it, and a plain handler (Handle) the payload text to read itself.
//
//   NotifyRouter router("Notify callback ");          // the lobby logs every payload first
//   router.Handle(notify::kTakeSeat, [](std::string_view payload, const NotifyData&) {
//       auto seat = JsonParser::ParseObject<CommonResult>(payload); ...
//   });
//   socket.On(events::kNotify, [&](const SocketArgs& a) {
//       router.Dispatch(a.empty() ? "" : a[0], a.ParsedPayload());   // the connection's parse, when it has one
//   });
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/json_parser.h"
#include "core/rpc_requests.h"

namespace game {

/// The "e" values of "notify" that some screen handles.
namespace notify {
inline constexpr const char* kTakeSeat = "takeseat";
inline constexpr const char* kLook = "look";
inline constexpr const char* kReLogin = "relogin";
inline constexpr const char* kBye = "bye";
inline constexpr const char* kEnter = "enter";
inline constexpr const char* kGameStart = "gamestart";
inline constexpr const char* kReady = "ready";
inline constexpr const char* kPrompt = "prompt";
inline constexpr const char* kStateCountdown = "state_countdown";
inline constexpr const char* kBet = "bet";
inline constexpr const char* kTigerDragonBet = "tigerdragonbet";
inline constexpr const char* kDealCards = "deal_cards";
inline constexpr const char* kSeeCard = "seecard";
inline constexpr const char* kDealThirdCard = "deal_third_card";
inline constexpr const char* kSeeThirdCard = "seethirdcard";
inline constexpr const char* kPushBankerThirdCard = "push_banker_third_card";
inline constexpr const char* kPushCard = "push_card";
inline constexpr const char* kGamerAuto = "gamer_auto";
inline constexpr const char* kBankerCatch = "banker_catch";
inline constexpr const char* kResult = "result";
inline constexpr const char* kWinnerResult = "winner_result";
inline constexpr const char* kGameOver = "gameover";
inline constexpr const char* kTein = "tein";
inline constexpr const char* kRoomLeave = "room_leave";
inline constexpr const char* kPreLeave = "preleave";
inline constexpr const char* kPreLeaveCancel = "preleave_cancel";
inline constexpr const char* kSendAllEmoji = "send_all_emoji";
inline constexpr const char* kJackpot = "jackpot";
}  // namespace notify

class NotifyRouter {
  public:
    using Handler = std::function<void(std::string_view payload, const NotifyData& notify)>;
    using ParsedHandler = std::function<void(const net::json::JsonValue& payload, const NotifyData& notify)>;

    /// With a `logPrefix`, every payload is logged as prefix + payload before it is dispatched.
    explicit NotifyRouter(std::string logPrefix = {}) : logPrefix_(std::move(logPrefix)) {}

    /// Handles `e` with `handler`; a second handler for the same name replaces the first.
    NotifyRouter& Handle(std::string_view e, Handler handler);
    /// The same with the payload as parsed by Dispatch, for handlers that read several records or
    /// single members of it without parsing the text again.
    NotifyRouter& HandleParsed(std::string_view e, ParsedHandler handler);
    /// Handles `e` with a handler of its record, read (leniently) from Dispatch's one parse of the
    /// payload; a payload that does not parse is logged once and not handed on. A handler that
    /// logs the push takes its text too, to write in the log only.
    ///
    ///   router.On<CardData>(notify::kDealCards, [this](const CardData& d) { ... });
    ///   router.On<RoomLook>(notify::kLook, [this](const RoomLook& r, std::string_view text) { ... });
    template <class Record, class F>
    NotifyRouter& On(std::string_view e, F handler) {
        Entry& entry = EntryFor(e);
        entry.handler = nullptr;
        entry.parsed = nullptr;
        entry.record = [handler = std::move(handler)](const net::json::DomValue& payload, std::string_view text) {
            Record r{};
            net::json::ReadFrom(payload, r);
            if constexpr (std::is_invocable_v<F&, const Record&, std::string_view>)
                handler(r, text);
            else
                handler(r);
        };
        return *this;
    }

    /// Handles `e` by doing nothing on purpose ("ready", "prompt" ...): same as not naming it,
    /// but written down.
    NotifyRouter& Ignore(std::string_view e);

    /// Reads "e" from `payload` and runs the handler named exactly so. Returns true when one ran.
    /// A payload that is not a JSON object is logged by JsonParser and ignored. `parsed`, when it
    /// exists, is `payload` as the connection already parsed it (SocketArgs::ParsedPayload), read
    /// instead of parsing the text again.
    bool Dispatch(std::string_view payload, const net::json::DomValue& parsed = {}) const;

  private:
    // A record handler reads its record from the document and is done with it before the
    // handler it wraps runs, so a handler may dispatch again (reusing the document) or parse.
    using RecordHandler = std::function<void(const net::json::DomValue& payload, std::string_view text)>;
    struct Entry {
        std::string e;
        Handler handler;  ///< one of the three is set
        ParsedHandler parsed;
        RecordHandler record;
    };
    Entry& EntryFor(std::string_view e);
    std::string logPrefix_;
    std::vector<Entry> entries_;
};

}  // namespace game
