/*
 * Builds the Shan table's test world and finds its recordings, its controller and its seats, the
 * controller looked up afresh on each call.
 */
#include "tables/shan/shan_test_support.h"

#include "tables/shan/shan_install.h"

namespace game::testing {

ShanTable::ShanTable()
    : TableTestWorld({.designSize = {720, 1280},
                      .module = shan::ShanTableModule(),
                      .screenLayout = "ui_game",
                      .canvasPath = "UiGame/CanvasGame/"}) {}

std::vector<std::string> ShanTable::Recording(std::string_view name) {
    return ReadRecording("tables/shan/testdata", name);
}

shan::Game& ShanTable::game() const {
    return *scene->Find("UiGame")->GetComponent<shan::Game>();
}

// Hidden seats are skipped even when their uid matches; with no match the result is null.
Player* ShanTable::Seat(std::string_view uid) const {
    for (Player* p : game().allPlayers)
        if (p && p->State().PlayerUid == uid && p->node()->activeInHierarchy()) return p;
    return nullptr;
}

}  // namespace game::testing
