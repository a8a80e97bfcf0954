/*
 * Builds the request objects for the table commands; nothing is sent here. Each builder passes the
 * player's identity, a command name and an argument string to Make, and the draw family goes
 * through MakeDraw to add its flag. A few builders then fill one extra field on the result. Values
 * are copied into the request as text without being checked, so callers must pass valid ones.
 */
#include "core/rpc_requests.h"

#include "core/game_data.h"

namespace game::rpc {

namespace {

// Commands without an argument carry "0"; "ready" and "sendallemoji" leave it empty.
constexpr const char* kNoArgs = "0";

// Sets just the four common fields; room_id and emoji keep their defaults unless the builder
// assigns them afterwards.
CommonRequest Make(const Identity& id, std::string_view f, std::string args) {
    CommonRequest r;
    r.uid = id.uid;
    r.pin = id.pin;
    r.f = std::string(f);
    r.args = std::move(args);
    return r;
}

DrawCardRequest MakeDraw(const Identity& id, std::string_view f, bool isDraw) {
    DrawCardRequest r;
    // Assigns only the base part of the derived request, so the common fields are filled in one
    // place and is_draw is set separately.
    static_cast<CommonRequest&>(r) = Make(id, f, kNoArgs);
    r.is_draw = isDraw;
    return r;
}

}  // namespace

Identity Identity::FromGameData() {
    // With no player uid set, the identity carries an empty uid instead of failing.
    return Identity{GameData::PlayerUid.value_or(""), GameData::PlayerPin};
}

std::string JoinArgs(std::string_view first, std::string_view second) {
    std::string s(first);
    // The comma is not escaped, so a value that contains one would blur the boundary between the
    // two.
    s += ',';
    s += second;
    return s;
}

std::string JoinArgs(int64_t first, int64_t second) {
    // The temporary strings live until the call returns, which is long enough for the views passed
    // to the other overload.
    return JoinArgs(std::to_string(first), std::to_string(second));
}

CommonRequest EnterGame(const Identity& id, std::string_view roomType) {
    return Make(id, "entergame", std::string(roomType));
}

CommonRequest EnterPrivateRoom(const Identity& id, std::string_view roomText, int64_t roomId) {
    CommonRequest r = Make(id, "entergame", std::string(roomText));
    // The room number travels in its own field as decimal text, while args still holds the room
    // type.
    r.room_id = std::to_string(roomId);
    return r;
}

CommonRequest JackpotCoin(const Identity& id) {
    return Make(id, "jackpotcoin", kNoArgs);
}
CommonRequest RefreshCoin(const Identity& id) {
    return Make(id, "refreshcoin", kNoArgs);
}
CommonRequest PreLeave(const Identity& id) {
    return Make(id, "preleave", kNoArgs);
}
CommonRequest Leave(const Identity& id) {
    return Make(id, "leave", kNoArgs);
}
CommonRequest PreLeaveCancel(const Identity& id) {
    return Make(id, "preleave_cancel", kNoArgs);
}
CommonRequest Look(const Identity& id) {
    return Make(id, "look", kNoArgs);
}
CommonRequest Ready(const Identity& id) {
    return Make(id, "ready", "");
}

CommonRequest Bet(const Identity& id, int64_t amount, int64_t alreadyBet) {
    // Order matters: a new amount of 500 on top of 200 already bet is sent as "500,200".
    return Make(id, "bet", JoinArgs(amount, alreadyBet));
}

CommonRequest TigerDragonBet(const Identity& id, std::string_view betType, int64_t stake) {
    return Make(id, "tigerdragonbet", JoinArgs(betType, std::to_string(stake)));
}

CommonRequest SeeCard(const Identity& id) {
    return Make(id, "seecard", kNoArgs);
}
CommonRequest SeeThirdCard(const Identity& id) {
    return Make(id, "seethirdcard", kNoArgs);
}
CommonRequest SeeBankerThirdCard(const Identity& id) {
    return Make(id, "seebankerthirdcard", kNoArgs);
}

CommonRequest BankerCatch(const Identity& id, std::string_view caughtUid) {
    return Make(id, "bankercatch", std::string(caughtUid));
}

CommonRequest SendAllEmoji(const Identity& id, std::string_view emoji) {
    CommonRequest r = Make(id, "sendallemoji", "");
    // The emoji name goes in its own field, leaving args empty.
    r.emoji = std::string(emoji);
    return r;
}

DrawCardRequest Draw(const Identity& id, bool isDraw) {
    return MakeDraw(id, "draw", isDraw);
}
DrawCardRequest BankerDraw(const Identity& id, bool isDraw) {
    return MakeDraw(id, "bankerdraw", isDraw);
}
DrawCardRequest BankerTawPi(const Identity& id) {
    // The command name alone carries the choice here, so is_draw is fixed at false; BankerSwalMaal
    // does the same.
    return MakeDraw(id, "bankertawpi", false);
}
DrawCardRequest BankerSwalMaal(const Identity& id) {
    return MakeDraw(id, "bankerswalmaal", false);
}

}  // namespace game::rpc
