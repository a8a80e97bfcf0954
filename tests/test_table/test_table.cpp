/*
 * Shows the seat number held in GameData on a label bound at wake-up, and builds the registry
 * entry whose install step registers the screen's behaviour class.
 */
#include "tests/test_table/test_table.h"

#include "core/game_data.h"
#include "engine/ui/graphics.h"

namespace game::test_table {

void TestTableScreen::Awake() {
    Instance = this;
    txtRoom = Bind<engine::Text>("txtRoom");
}

void TestTableScreen::OnEnable() {
    ++shows;
    if (txtRoom) txtRoom->SetText("Seat " + std::to_string(GameData::MySeatId));
}

void TestTableScreen::OnDestroy() {
    // A newer screen may have taken Instance over, so only the current holder clears it.
    if (Instance == this) Instance = nullptr;
}

TableModule TestTableModule(const std::string& folder) {
    return {.name = "test_table",
            .screenName = "UiTestTable",
            .layout = folder + "/ui_test_table",
            .orientation = ScreenOrientation::Landscape,
            .rooms = {kRoomType},
            .lobby = {.button = "btnTestTable",
                      .statusKey = "test_table_status",
                      .buttonLayout = folder + "/btn_test_table"},
            .install = [] { engine::RegisterBehaviour<TestTableScreen>("TestTableScreen"); }};
}

}  // namespace game::test_table
