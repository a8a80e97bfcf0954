// The "rpc" envelope and the command vocabulary. Every request is one Socket.IO event "rpc"
// whose only argument is this envelope; "f" names the command. Written with every member
// present, in declaration order, unset texts as "":
//
//   {"uid":"u1","pin":42,"f":"bet","room_id":"","emoji":"","recipient_id":"","args":"500,0"}
//
// Build a command with the helpers in `rpc` and hand it to SocketManagerInstance::Send:
//
//   SocketManagerInstance::Send(rpc::Bet(rpc::Identity::FromGameData(), 500, 0));
//   SocketManagerInstance::Send(rpc::Leave(id), "Leave Room : ");   // logged with the pin masked
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/record_fields.h"

namespace game {

/// The rpc envelope.
struct CommonRequest {
    std::string uid;
    int64_t pin = 0;
    std::string f;
    std::string room_id;       ///< private room id in decimal; only "entergame" for a private room
    std::string emoji;         ///< only "sendallemoji"
    std::string recipient_id;  ///< never set by the client
    std::string args;          ///< the argument; "0" for commands without one
    AnyJson other;             ///< never set, never written

    static constexpr auto JsonFields() {
        using R = CommonRequest;
        return std::tuple{F("uid", &R::uid),         F("pin", &R::pin),     F("f", &R::f),
                          F("room_id", &R::room_id), F("emoji", &R::emoji), F("recipient_id", &R::recipient_id),
                          F("args", &R::args),       F("other", &R::other)};
    }
};

/// A CommonRequest with "is_draw" written after the other members.
struct DrawCardRequest : CommonRequest {
    bool is_draw = false;

    static constexpr auto JsonFields() {
        return net::json::Extend(CommonRequest::JsonFields(), F("is_draw", &DrawCardRequest::is_draw));
    }
};

/// The dispatch view of a "notify" payload; other members are ignored.
struct NotifyData {
    std::string uid;  ///< the user the event concerns
    std::string e;    ///< the event name, compared exactly

    static constexpr auto JsonFields() {
        using R = NotifyData;
        return std::tuple{F("uid", &R::uid), F("e", &R::e)};
    }
};

namespace rpc {

/// Who sends: the store's user id and pin, or a table's copy of the login token's.
struct Identity {
    std::string uid;
    int64_t pin = 0;
    static Identity FromGameData();  ///< GameData::PlayerUid (or "") and GameData::PlayerPin
};

/// The two-value argument: joined by a comma, integers in plain decimal ("500,0", "tiger,500").
std::string JoinArgs(std::string_view first, std::string_view second);
std::string JoinArgs(int64_t first, int64_t second);


CommonRequest EnterGame(const Identity& id, std::string_view roomType);
CommonRequest EnterPrivateRoom(const Identity& id, std::string_view roomText, int64_t roomId);
CommonRequest JackpotCoin(const Identity& id);
CommonRequest RefreshCoin(const Identity& id);
CommonRequest PreLeave(const Identity& id);
CommonRequest Leave(const Identity& id);
CommonRequest PreLeaveCancel(const Identity& id);
CommonRequest Look(const Identity& id);
CommonRequest Ready(const Identity& id);  ///< "args" present and empty
CommonRequest Bet(const Identity& id, int64_t amount, int64_t alreadyBet);
CommonRequest TigerDragonBet(const Identity& id, std::string_view betType, int64_t stake);
CommonRequest SeeCard(const Identity& id);
CommonRequest SeeThirdCard(const Identity& id);
CommonRequest SeeBankerThirdCard(const Identity& id);
CommonRequest BankerCatch(const Identity& id, std::string_view caughtUid);
CommonRequest SendAllEmoji(const Identity& id, std::string_view emoji);  ///< "args" ""
DrawCardRequest Draw(const Identity& id, bool isDraw);
DrawCardRequest BankerDraw(const Identity& id, bool isDraw);
DrawCardRequest BankerTawPi(const Identity& id);     ///< catches all players; "is_draw" false
DrawCardRequest BankerSwalMaal(const Identity& id);  ///< releases all players; "is_draw" false

}  // namespace rpc

}  // namespace game
