// Rows of the lobby's lists that the hub owns: the private-room row (`PrivateRoomItem`), made
// from the template "row_private_room" by the private-room list.
//
//   auto* row = InstantiateLobbyLayout("row_private_room", scrollContentPrivateRoom)->GetComponent<PrivateRoomItem>();
//   row->SetUp(roomId);           // its button asks the lobby to open the password window
#pragma once

#include <cstdint>

#include "engine/scene/behaviour.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class PrivateRoomItem : public engine::Behaviour {
  public:
    PrivateRoomItem() { SetWantsUpdate(false); }
    void Awake() override;
    /// Shows `number` and keeps it as the room to enter.
    void SetUp(int32_t number);

    engine::Text* idNum = nullptr;
    engine::Button* btnEnterPrivateRoom = nullptr;
    int32_t room_id = 0;

  private:
    void BindOnce();
    bool bound_ = false;
};

void RegisterListItemBehaviours();

}  // namespace game
