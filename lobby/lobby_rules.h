// The lobby's rules that hold arithmetic: tier bands, room types, the refusal messages, the tier
// of a balance and the table screen a room type opens. Pure functions, so the hub and its tests
// share one statement of each rule.
//
//   if (auto check = CheckEntry(lvl, GameData::PlayerCoin); check.verdict == EntryVerdict::Refused)
//       shell.ShowPopUpWithOk(check.message);
//   Send(rpc::EnterGame(id, ShanRoomType(lvl)));
//   if (auto screen = TableScreenFor(seat.Room_type)) shell.ShowUi(*screen);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

/// The screens of the main scene, in the switcher's `UiType` order and values.
enum class LobbyScreen : int32_t {
    Cover = 0,
    Login = 1,
    Register = 2,
    Lobby = 3,
    Game = 4,
    TigerAndDragon = 5,
    BuGyi = 6
};

inline constexpr int kTierCount = 5;
/// The sixth tier button: the private rooms.
inline constexpr int kPrivateRoomTier = 6;

/// "entergame" room types by tier 1..5; "" outside. The fourth BuGyi tier is "bugyi5000", the room
/// type the service runs and the one the seating reply names.
std::string ShanRoomType(int lvl);
std::string BuGyiRoomType(int lvl);
inline constexpr const char* kTigerAndDragonRoom = "tiger_and_dragon";

enum class EntryVerdict {
    Allowed,
    Refused,       ///< show `message` with OK
    PrivateRooms,  ///< tier 6: no message; the private-room form is reset and its list opens
};
struct EntryCheck {
    EntryVerdict verdict = EntryVerdict::Allowed;
    std::string message;  ///< Unicode; the popup converts
};
/// `IsCanEnter(lvl)` for `balance`: the inclusive band of each tier 1..5; any other tier but 6 is
/// allowed.
EntryCheck CheckEntry(int lvl, int32_t balance);

/// `GetCurrentLevelByCoin`: 1..5 by the bands (20,000 is tier 2, 75,000 tier 3, ...).
int GetCurrentLevelByCoin(int32_t coin);
/// The highlighted tier button's index 0..4 for `coin` (the same bands counted from 0).
int LevelButtonIndex(int32_t coin);

/// The table screen a seating reply's room type opens: the five Shan room types, also with
/// "_private" appended -> Game; the five BuGyi room types -> BuGyi; "tiger_and_dragon" ->
/// TigerAndDragon; none for anything else.
std::optional<LobbyScreen> TableScreenFor(std::string_view roomType);

/// The refusal shown while a game is closed on the server.
inline constexpr const char* kMaintenanceMessage = "Cannot Play Now, Under Maintenance";
/// Loading texts of the entry and of the change-room routine.
inline constexpr const char* kEnteringText = "ဝင်ရောက်နေပါသည်...";
inline constexpr const char* kChangingRoomText = "အခန်းပြောင်း နေပါသည်";
/// "bye": another device signed in with this account.
inline constexpr const char* kByeMessage = "သည်အကောင့်ကို တခြားတစ်ယောက်မှ ဝင်ရောက်ကစားနေပါသည်။";

}  // namespace game
