// A table in its own folder, used only by its test: a screen that shows the seat it was given,
// its layouts here, its registry entry (a lobby button of its own, landscape, one room type).
//
//   RegisterTableModule(game::test_table::TestTableModule(folderOfThisFile));
#pragma once

#include <string>

#include "core/table_registry.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Text;
}

namespace game::test_table {

inline constexpr const char* kRoomType = "test_table";

/// The screen's controller: on each show, the seat the lobby was given.
class TestTableScreen : public engine::Behaviour {
  public:
    static inline TestTableScreen* Instance = nullptr;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    int shows = 0;
    engine::Text* txtRoom = nullptr;
};

/// The entry; `folder` is where this folder's layouts are.
TableModule TestTableModule(const std::string& folder);

}  // namespace game::test_table
