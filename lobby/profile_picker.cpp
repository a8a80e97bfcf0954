/*
 * Binds the avatar picker to the profile panel and decides, by the current screen, what a
 * confirmed choice leads to. In the lobby the choice starts from the login's avatar, and OK posts
 * it; the picture and the header change when a successful reply arrives. On the registration
 * screen the picture follows each press and OK just hides the grid. The choice itself is the
 * static `ProfileId`, so it is shared by every instance and outlives the panel.
 */
#include "lobby/profile_picker.h"

#include <memory>

#include "core/api_client.h"
#include "core/game_data.h"
#include "core/json_parser.h"
#include "core/resources/game_resources.h"
#include "engine/platform/log.h"
#include "engine/scene/resources.h"
#include "lobby/panel_support.h"

namespace game {

void ProfileScript::StoreOnServer() {
    Host().ShowLoading("");
    RequestChangeAvatar request{GameData::PlayerUid.value_or(""), std::to_string(Choice())};
    api::ApiClient::PostJson(api::kEditRegister, request,
                             WhileAlive(this, [](ProfileScript& self, const net::http::Response& r) {
                                 // The loading popup is closed before the result is looked at,
                                 // otherwise a failed request would leave it standing.
                                 Host().ClosePopUp();
                                 if (!r.success) return;
                                 int32_t id = self.Choice();
                                 self.ShowPicture(self.imgProfile, id);
                                 Host().ShowHeaderAvatar(id);
                                 auto reply = JsonParser::ParseJObject(r.body);
                                 // The current id is passed as the fallback, so a reply without a
                                 // usable avatar number leaves AvatarId as it was.
                                 if (reply)
                                     GameData::AvatarId = (*reply)["velmouser"]["avatar"].AsInt(GameData::AvatarId);
                                 Host().ShowPopUpWithOk(JsonParser::ParseString(reply, "message"));
                             }));
}

// ---- ProfileScript --------------------------------------------------------------------------

void ProfileScript::Awake() {
    tmpName_ = Bind<engine::Text>("Window/tmpName");
    tmpUid_ = Bind<engine::Text>("Window/tmpUid");
    btnClose_ = Bind<engine::Button>("Window/btnClose");
    // Closing only hides the panel, so the pointers bound here stay usable for the next show.
    if (btnClose_) btnClose_->onClick.AddListener([this] { node()->SetActive(false); });
}

void ProfileScript::BindPicker() {
    imgProfile = Bind<engine::Image>("Window/imgProfile");
    btnProfile = Bind<engine::Button>("Window/btnProfile");
    panelSelectProfile = BindNode("PanelSelectAvatar");
    btnOk = Bind<engine::Button>("PanelSelectAvatar/btnOk");
    avatarGrid = BindNode("PanelSelectAvatar/AvatarGrid");
    // The header of the edit panel follows the signed-in account.
    std::string name = GameData::PlayerName.value_or("");
    // The separately stored name wins; the login's profile name is used only when that one is
    // missing or empty.
    if (name.empty() && GameData::LoginResult && GameData::LoginResult->Ret)
        name = GameData::LoginResult->Ret->Profile.Name;
    if (tmpName_) tmpName_->SetText(Zg(name));
    if (tmpUid_) tmpUid_->SetText(GameData::PlayerUid.value_or(""));
    ShowPicture(imgProfile, GameData::AvatarId);
}

// Sets the starting choice in the lobby: avatar text "4" gives 4, and text that is not an integer
// gives 0. On other screens, or without a login, the earlier choice stays.
void ProfileScript::BeforeBuild() {
    if (Host().CurrentScreen() != PanelScreen::Lobby) return;
    if (GameData::LoginResult && GameData::LoginResult->Ret)
        ProfileId = int32_t(net::json::ParseIntegerText(GameData::LoginResult->Ret->Profile.Avatar).value_or(0));
}

bool ProfileScript::ShowsChoiceAtOnce() {
    return Host().CurrentScreen() == PanelScreen::Register;
}

void ProfileScript::OnConfirm() {
    if (Host().CurrentScreen() == PanelScreen::Register) {
        SetShown(panelSelectProfile, false);
        return;
    }
    // In the lobby the scene closes the grid with the confirmation.
    SetShown(panelSelectProfile, false);
    StoreOnServer();
}

void RegisterProfileBehaviours() {
    engine::RegisterBehaviour<ProfileScript>("ProfileScript");
}

}  // namespace game
