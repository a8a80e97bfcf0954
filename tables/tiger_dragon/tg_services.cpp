// The table's own rules of leaving and changing room, what the shared services (table_services.h)
// ask of it, pause and the test keys.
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

// ---- Leaving -----------------------------------------------------------------------------------------

void TGGame::OnClickLeaveRoom() {
    // Cleared before the request goes out, because an earlier OnClickChangeRoom may have left it
    // true and this leave would then still be marked as a room change.
    GameData::IsChangeRoom = false;
    SocketManagerInstance::Send(rpc::PreLeave(Me()), "Pre Leave Room : ");
}

void TGGame::OnClickCancelLeaveRoom() {
    SocketManagerInstance::Send(rpc::PreLeaveCancel(Me()));
    log::Info("Call Room Leave.");
}

// Both branches set the flag before sending. The request is PreLeave only when at least two
// players are in curPlayers and the own player is in the game; otherwise it is Leave. For example,
// with one entry in curPlayers the size test fails, so Leave is sent even if IsInGame is true.
void TGGame::OnClickChangeRoom() {
    GameData::IsChangeRoom = true;
    const bool preleave = curPlayers.size() >= 2 && myPlayer && myPlayer->IsInGame;
    if (preleave)
        SocketManagerInstance::Send(rpc::PreLeave(Me()), "Pre Leave Room : ");
    else
        SocketManagerInstance::Send(rpc::Leave(Me()), "Leave Room : ");
}

// ---- What the services ask of the table ------------------------------------------------------------

int32_t TGGame::MyCoins() const {
    // Until the own seat exists, the balance held in GameData stands in for it.
    return myPlayer ? myPlayer->PlayerCoin() : GameData::PlayerCoin;
}

// A uid that matches no seat is ignored, so a message about a player who has gone does nothing.
void TGGame::ShowSeatEmoji(std::string_view uid, const std::string& emoji) {
    if (TGPlayer* p = GetPlayerByUid(uid)) p->ShowEmoji(emoji);
}

void TGGame::ShowSeatPreLeave(std::string_view uid, bool shown) {
    if (TGPlayer* p = GetPlayerByUid(uid)) p->ShowPreLeave(shown);
}

// Hides the seat's node and does not destroy it, so pointers to the player held elsewhere stay
// valid. Erasing from curPlayers also lowers the count that OnClickChangeRoom tests. The result is
// true for a player found but absent from curPlayers, and false only when no player has this uid.
bool TGGame::RemoveSeat(std::string_view uid) {
    TGPlayer* p = GetPlayerFromAllPlayer(uid);
    if (!p) return false;
    std::erase(curPlayers, p);
    p->node()->SetActive(false);
    return true;
}

void TGGame::BeginResync() {
    isOnAppFocus = true;
    IsGameSetupFinish = false;
}

// ---- Pause, keys -------------------------------------------------------------------------------------

void TGGame::OnApplicationPause(bool paused) {
    services_.OnApplicationPause(paused, "Look data : ");
}

void TGGame::Update() {
    HandleKeys();
}

void TGGame::HandleKeys() {
    engine::Keyboard* kb = Platform().keyboard;
    if (!kb) return;
    engine::Keyboard& keys = *kb;
    // With IsInGame false, OnClickChangeRoom takes its Leave branch, whatever the number of
    // players.
    if (keys.WasPressed("A") && myPlayer) myPlayer->IsInGame = false;
    const bool more = keys.WasPressed("F"), less = keys.WasPressed("B");
    if (!more && !less) return;
    // A copy, so that adding the own seat does not grow the table's own list. myPlayer may be null
    // here, which the loop's check covers.
    std::vector<TGPlayer*> seats(players);
    seats.push_back(myPlayer);
    for (TGPlayer* p : seats) {
        if (!p || !p->node()->activeInHierarchy()) continue;
        // If both keys were pressed, F wins and each active seat gains 1000.
        p->SetPlayerCoin(p->PlayerCoin() + (more ? 1000 : -1000));
    }
}

}  // namespace game::tiger_dragon
