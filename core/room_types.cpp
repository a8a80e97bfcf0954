/*
 * Classifies room type names by exact, case-sensitive comparison with the header's lists.
 */
#include "core/room_types.h"

namespace game {

bool IsShanRoom(std::string_view roomType) {
    constexpr std::string_view kPrivate = "_private";
    // "shan5000_private" is compared as "shan5000"; only this local view shrinks, not the caller's
    // string.
    if (roomType.ends_with(kPrivate)) roomType.remove_suffix(kPrivate.size());
    for (std::string_view s : kShanRooms)
        if (roomType == s) return true;
    return false;
}

bool IsBuGyiRoom(std::string_view roomType) {
    for (std::string_view s : kBuGyiRooms)
        if (roomType == s) return true;
    return false;
}

bool IsTigerAndDragonRoom(std::string_view roomType) {
    return roomType == kTigerAndDragonRoom;
}

}  // namespace game
