#include "lobby/list_items.h"

#include <string>

#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "lobby/lobby_manager.h"

namespace game {

void PrivateRoomItem::Awake() {
    BindOnce();
}

// A row may be set up before it is first shown (it awakes only then), so binding runs on demand.
void PrivateRoomItem::BindOnce() {
    if (bound_) return;
    bound_ = true;
    idNum = Bind<engine::Text>("idNum");
    btnEnterPrivateRoom = Bind<engine::Button>("btnEnterPrivateRoom");
    if (btnEnterPrivateRoom)
        btnEnterPrivateRoom->onClick.AddListener([this] {
            if (LobbyManager::Instance) LobbyManager::Instance->OnClickPrivateRoomEnter(room_id);
        });
}

void PrivateRoomItem::SetUp(int32_t number) {
    BindOnce();
    room_id = number;
    if (idNum) idNum->SetText(std::to_string(number));
}

void RegisterListItemBehaviours() {
    engine::RegisterBehaviour<PrivateRoomItem>("PrivateRoomItem");
}

}  // namespace game
