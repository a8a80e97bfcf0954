// The banker table's own rules of leaving and changing room, and a seat that leaves the round.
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
#include "tables/common/banker_table.h"
#include "tables/common/seat.h"
#include "tables/common/table_support.h"
#include "effects/scroll_info.h"
#include "core/game_shell.h"
#include "core/platform_services.h"

namespace game {

namespace tw = engine::tween;
namespace log = engine::log;

// ---- Leaving -----------------------------------------------------------------------------------------

void BankerTable::OnClickLeaveRoom() {
    // Clears the flag that OnClickChangeRoom sets, so a change of room asked for earlier turns
    // into a plain leave. This happens even when the banker is then refused.
    GameData::IsChangeRoom = false;
    // A banker may go only when he is alone: with two in curPlayers the notice is shown and
    // nothing is sent.
    if (myPlayer && myPlayer->State().IsBanker && curPlayers.size() > 1) {
        ShowExitNotice(LegacyText(spec_.bankerCannotLeave));
        return;
    }
    // Alone, or sitting out the round, the player leaves at once. In a round with others only
    // PreLeave goes out, which OnClickCancelLeaveRoom can take back.
    if (curPlayers.size() <= 1) {
        Send(rpc::Leave(Me()), "Leave Room : ");
    } else if (myPlayer && myPlayer->State().IsInGame) {
        Send(rpc::PreLeave(Me()), "Pre Leave Room : ");
    } else {
        log::Info("Game is start and I'm not in game.");
        Send(rpc::Leave(Me()), "Leave Room : ");
    }
    if (txtLeaveRoomInfo) txtLeaveRoomInfo->SetText(LegacyText(spec_.leaveText));
}

void BankerTable::ShowExitNotice(const std::string& text) {
    if (!exitPanel) return;
    exitPanel->SetActive(true);
    // The text goes to the window's first child; if a step of the lookup fails, the panel still
    // opens and closes with its old text.
    if (engine::Node* window = exitPanel->Find("Window"))
        if (engine::Node* first = window->Child(0))
            if (auto* t = first->GetComponent<engine::Text>()) t->SetText(text);
    StartRoutine(HideExitPanelAfter());
}

engine::Routine BankerTable::HideExitPanelAfter() {
    co_await engine::Wait(1.8);
    // Tested again, because the routine resumes 1.8 s after the panel was shown.
    if (exitPanel) exitPanel->SetActive(false);
}

void BankerTable::OnClickCancelLeaveRoom() {
    Send(rpc::PreLeaveCancel(Me()));
    if (txtLeaveRoomInfo) txtLeaveRoomInfo->SetText("");
    log::Info("Call Room Leave.");
}

void BankerTable::OnClickChangeRoom() {
    if (myPlayer && myPlayer->State().IsBanker && curPlayers.size() > 1) {
        GetGameShell().ShowPopupAutoClose("ဒိုင်ဖြစ်နေပါသဖြင့် အခန်းပြောင်း၍ မရပါ", 2.f);
        return;
    }
    // Set only after the banker check, so a refused change leaves the flag alone, and before the
    // send. Both kinds of departure use the same messages, and this flag tells them apart.
    GameData::IsChangeRoom = true;
    if (curPlayers.size() > 1 && myPlayer && myPlayer->State().IsInGame) {
        GetGameShell().ShowPopupAutoClose("ယခုအလှည့်ပြီးလျှင် အခန်းပြောင်းပါမည်", 2.f);
        Send(rpc::PreLeave(Me()), "Pre Leave Room : ");
    } else {
        Send(rpc::Leave(Me()), "Leave Room : ");
    }
    if (txtLeaveRoomInfo) txtLeaveRoomInfo->SetText(LegacyText(spec_.changeRoomText));
}

// ---- What the services ask of the table ------------------------------------------------------------

bool BankerTable::RemoveSeat(std::string_view uid) {
    // The seat must be looked up before the base class removes it; an unknown uid skips the flag
    // and still reaches the base.
    if (Player* p = GetPlayerFromAllPlayer(uid)) StateOf(p).inRound = false;
    return TableScreen::RemoveSeat(uid);
}

}  // namespace game
