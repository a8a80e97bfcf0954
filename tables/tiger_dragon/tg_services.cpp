// The table's own rules of leaving and changing room.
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
    // Cleared before the request goes out, so that a change of room asked for earlier does not
    // turn this plain leave into one.
    GameData::IsChangeRoom = false;
    SocketManagerInstance::Send(rpc::PreLeave(Me()), "Pre Leave Room : ");
}

// Only the request is sent: IsChangeRoom keeps whatever the last leave or change click gave it.
void TGGame::OnClickCancelLeaveRoom() {
    SocketManagerInstance::Send(rpc::PreLeaveCancel(Me()));
    log::Info("Call Room Leave.");
}

void TGGame::OnClickChangeRoom() {
    GameData::IsChangeRoom = true;
    // The null test on myPlayer must come before its IsInGame is read. With two players and ours
    // in the game a PreLeave is sent; with curPlayers.size() at 1, or our player sitting out,
    // Leave goes at once.
    const bool preleave = curPlayers.size() >= 2 && myPlayer && myPlayer->IsInGame;
    if (preleave)
        SocketManagerInstance::Send(rpc::PreLeave(Me()), "Pre Leave Room : ");
    else
        SocketManagerInstance::Send(rpc::Leave(Me()), "Leave Room : ");
}

}  // namespace game::tiger_dragon
