// The slot scene "2_Slot_3X5": the machine's layout (assets/layouts/slot_3x5.json), its numbers
// (assets/slot/slot_3x5.json, checked when read), its art and sounds, the fortune wheel, the
// connectivity watcher and the way back to the lobby.
//
//   game::InstallSlot();                  // after InstallShell: the scene's builder and behaviours
//   BuildSlotScene(scene);                // what the scene manager calls when the scene loads
//
// A data file or a win picture layout (assets/slot/win_symbol.json: the picture on a winning
// symbol and its blink and pulse counts) with errors does not open the machine: the scene shows
// the error (file and place) with the way back, and logs it.
#pragma once

#include <memory>
#include <string>

namespace engine {
class Scene;
class Node;
}  // namespace engine

namespace game {

void InstallSlot();

namespace slot {

struct SlotData;

struct SlotSceneOptions {
    std::string dataPath;            ///< empty: the default data file
    std::string winPicturePath;      ///< empty: win_symbol.json beside the default data file
    std::shared_ptr<SlotData> data;  ///< tests: these numbers instead of a file
};

bool BuildSlotScene(engine::Scene& scene, const SlotSceneOptions& options = {});

}  // namespace slot
}  // namespace game
