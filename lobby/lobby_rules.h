// The lobby's rules that hold arithmetic: tier bands, room types, the refusal messages, the tier
// of a balance. Pure functions, so the hub and its tests share one statement of each rule.
//
//   if (auto check = CheckEntry(lvl, GameData::PlayerCoin); check.verdict == EntryVerdict::Refused)
//       shell.ShowPopUpWithOk(check.message);
//   Send(rpc::EnterGame(id, kShanRooms[lvl - 1]));
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/room_types.h"

namespace game {

/// The sixth tier button: the private rooms.
inline constexpr int kPrivateRoomTier = 6;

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

/// The refusal shown while a game is closed on the server.
inline constexpr const char* kMaintenanceMessage = "Cannot Play Now, Under Maintenance";
/// Loading texts of the entry and of the change-room routine.
inline constexpr const char* kEnteringText = "ဝင်ရောက်နေပါသည်...";
inline constexpr const char* kChangingRoomText = "အခန်းပြောင်း နေပါသည်";
/// "bye": another device signed in with this account.
/// A seating at a table this client does not have.
inline constexpr const char* kNoSuchTableMessage = "This game is not available in this version of the app.";
inline constexpr const char* kByeMessage = "သည်အကောင့်ကို တခြားတစ်ယောက်မှ ဝင်ရောက်ကစားနေပါသည်။";

}  // namespace game
