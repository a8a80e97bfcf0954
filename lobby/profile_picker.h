// The lobby's avatar picker. An avatar is a number indexing the avatar pictures ("ProfilePic/<n>",
// the `profileSprites` of the "GameData" bundle). The picker opens a grid of every picture, marks
// the current choice and confirms with OK. `ProfileScript` keeps the choice locally on the
// registration screen and, anywhere else, stores it on the server and shows it in the lobby's
// header (`PanelHost::ShowHeaderAvatar`). The registration screen's own picker,
// ProfilePictureScript, lives with that screen in the shell.
//
//   Node* panel = InstantiateLobbyLayout("panel_profile", uiLobby);   // root "panelEditProfile" (ProfileScript)
//   panel->SetActive(true);
//   panel->Find("PanelSelectAvatar")->SetActive(true);           // the lobby's edit-profile button
//
// The grid itself is core's AvatarPicker (cells "imgProfilePrefab_<n>" from "cell_avatar").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/avatar_picker.h"
#include "engine/render/draw_list.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "net/http/http_client.h"

namespace game {

class ProfileScript : public AvatarPicker {
  public:
    static inline int32_t ProfileId = 0;

    void Awake() override;

  protected:
    /// POSTs the choice; on a successful reply shows it, also in the lobby header.
    void StoreOnServer();

    int32_t& Choice() override { return ProfileId; }
    void BindPicker() override;
    void BeforeBuild() override;
    bool ShowsChoiceAtOnce() override;
    void OnConfirm() override;

  private:
    engine::Text* tmpName_ = nullptr;
    engine::Text* tmpUid_ = nullptr;
    engine::Button* btnClose_ = nullptr;
};

void RegisterProfileBehaviours();

}  // namespace game
