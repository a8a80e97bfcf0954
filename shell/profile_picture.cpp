/*
 * Connects the shared avatar picker to this screen's nodes and stores a confirmed choice on the
 * service. BindPicker finds the nodes; OnConfirm hides the grid and, away from registration, posts
 * the choice behind a loading popup. OnStored then takes the answer, updating the picture and the
 * player's avatar only on success.
 */
#include "shell/profile_picture.h"

#include <memory>

#include "core/api_client.h"
#include "core/game_data.h"
#include "core/json_parser.h"
#include "core/resources/game_resources.h"
#include "engine/scene/layout.h"
#include "engine/scene/resources.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "shell/panel_popup.h"
#include "shell/ui_manager.h"

namespace game {

void ProfilePictureScript::BindPicker() {
    btnProfile = Bind<engine::Button>("btnProfile");
    panelSelectProfile = BindNode("panelSelectProfile");
    btnOk = Bind<engine::Button>("panelSelectProfile/btnOk");
    imgProfile = btnProfile ? btnProfile->node()->GetComponent<engine::Image>() : nullptr;
    // The grid is taken by position, so it must stay the panel's first child; an empty panel gives
    // null.
    avatarGrid = panelSelectProfile && panelSelectProfile->ChildCount() > 0 ? panelSelectProfile->Child(0) : nullptr;
}

void ProfilePictureScript::OnConfirm() {
    ShowGrid(false);
    if (UIManager::Instance && UIManager::Instance->CurrentType() == UiType::UiRegister) return;
    if (PanelPopup::Instance) PanelPopup::Instance->ShowLoading();
    RequestChangeAvatar request{GameData::PlayerUid.value_or(""), std::to_string(ProfileId)};
    // The answer may arrive after the picker is gone, so the callback holds it weakly.
    engine::Weak<ProfilePictureScript> self(this);
    api::ApiClient::PostJson(api::kEditRegister, request, [self](const net::http::Response& r) {
        if (ProfilePictureScript* picker = self.Get()) picker->OnStored(r);
    });
}

void ProfilePictureScript::OnStored(const net::http::Response& response) {
    // Closes the loading popup on failure too, before the early return.
    if (PanelPopup::Instance) PanelPopup::Instance->ClosePopUp();
    if (!response.success) return;
    ShowPicture(imgProfile, ProfileId);
    auto reply = JsonParser::ParseJObject(response.body);
    // The current avatar is the fallback when the reply has no usable number.
    if (reply) GameData::AvatarId = (*reply)["velmouser"]["avatar"].AsInt(GameData::AvatarId);
    if (PanelPopup::Instance) PanelPopup::Instance->ShowPopUpWithOk(JsonParser::ParseString(reply, "message"));
}

}  // namespace game
