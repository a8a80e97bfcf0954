/*
 * Configures the shared test world for the BuGyi table and looks up its live game and seats on
 * demand.
 */
#include "tables/bugyi/bugyi_test_support.h"

#include "tables/bugyi/bugyi_install.h"

namespace game::testing {

BuGyiTable::BuGyiTable()
    : TableTestWorld({.designSize = {720, 1280},
                      .module = bugyi::BuGyiTableModule(),
                      .screenLayout = "ui_bugyi",
                      .canvasPath = "UiBuGyi/CanvasGame/",
                      .framesPerSecond = kFramesPerSecond}) {}

std::vector<std::string> BuGyiTable::Recording(std::string_view name) {
    return ReadRecording("tables/bugyi/testdata", name);
}

// Searches the scene anew on each call and dereferences the result, so UiBuGyi must already exist
// there.
bugyi::BuGyiGame& BuGyiTable::game() const {
    return *scene->Find("UiBuGyi")->GetComponent<bugyi::BuGyiGame>();
}

// A uid held only by a seat inactive in the hierarchy yields null, as does an unknown one.
bugyi::BuGyiPlayer* BuGyiTable::Seat(std::string_view uid) const {
    for (Player* p : game().allPlayers)
        if (p && p->State().PlayerUid == uid && p->node()->activeInHierarchy()) return dynamic_cast<bugyi::BuGyiPlayer*>(p);
    return nullptr;
}

}  // namespace game::testing
