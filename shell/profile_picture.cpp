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

void ProfilePictureScript::OnEnable() {
    if (auto data = engine::Resources::Load<std::shared_ptr<GameDataSO>>("GameData")) sprites = data->profileSprites;
    btnProfile = Bind<engine::Button>("btnProfile");
    panelSelectProfile = BindNode("panelSelectProfile");
    btnOk = Bind<engine::Button>("panelSelectProfile/btnOk");
    imgProfile = btnProfile ? btnProfile->node()->GetComponent<engine::Image>() : nullptr;
    avatarGrid = panelSelectProfile && panelSelectProfile->ChildCount() > 0 ? panelSelectProfile->Child(0) : nullptr;
    if (panelSelectProfile) panelSelectProfile->SetActive(false);
    if (built_) return;
    built_ = true;
    BuildGrid();
    if (btnProfile) btnProfile->onClick.AddListener([this] { OpenGrid(); });
    if (btnOk) {
        btnOk->onClick.RemoveAllListeners();
        btnOk->onClick.AddListener([this] { OnConfirm(); });
    }
}

void ProfilePictureScript::BuildGrid() {
    if (!avatarGrid) return;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        engine::Node* cell = engine::InstantiateLayout(imgProfilePrefab, avatarGrid);
        if (!cell) return;
        cell->SetName("imgProfilePrefab_" + std::to_string(i));
        if (auto* img = cell->GetComponent<engine::Image>()) img->SetSprite(sprites[i]);
        if (cell->ChildCount() > 0) cell->Child(0)->SetActive(false);
        if (auto* button = cell->GetComponent<engine::Button>())
            button->onClick.AddListener([this, id = int32_t(i)] { UpdateProfile(id); });
        cells_.push_back(cell);
    }
    SetMarker(ProfileId, true);
}

void ProfilePictureScript::OpenGrid() {
    if (panelSelectProfile) panelSelectProfile->SetActive(true);
    for (std::size_t i = 0; i < cells_.size(); ++i) SetMarker(int32_t(i), false);
    SetMarker(ProfileId, true);
}

void ProfilePictureScript::SetMarker(int32_t id, bool shown) {
    if (id < 0 || std::size_t(id) >= cells_.size()) return;
    if (engine::Node* marker = cells_[std::size_t(id)]->Child(0)) marker->SetActive(shown);
}

std::vector<int32_t> ProfilePictureScript::MarkedCells() const {
    std::vector<int32_t> out;
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (engine::Node* marker = cells_[i]->Child(0); marker && marker->activeSelf()) out.push_back(int32_t(i));
    return out;
}

void ProfilePictureScript::UpdateProfile(int32_t id) {
    previousId = ProfileId;
    ProfileId = id;
    SetMarker(previousId, false);
    SetMarker(id, true);
    ShowPicture(id);
}

void ProfilePictureScript::ShowPicture(int32_t id) {
    if (!imgProfile) return;
    if (id >= 0 && std::size_t(id) < sprites.size())
        imgProfile->SetSprite(sprites[std::size_t(id)]);
    else
        imgProfile->SetSpritePath("ProfilePic/" + std::to_string(id));
}

void ProfilePictureScript::OnConfirm() {
    if (panelSelectProfile) panelSelectProfile->SetActive(false);
    if (UIManager::Instance && UIManager::Instance->CurrentType() == UiType::UiRegister) return;
    if (PanelPopup::Instance) PanelPopup::Instance->ShowLoading();
    RequestChangeAvatarPic request{GameData::PlayerUid.value_or(""), std::to_string(ProfileId)};
    engine::Weak<ProfilePictureScript> self(this);
    api::ApiClient::PostJson(api::kEditRegister, request, [self](const net::http::Response& r) {
        if (ProfilePictureScript* picker = self.Get()) picker->OnStored(r);
    });
}

void ProfilePictureScript::OnStored(const net::http::Response& response) {
    if (PanelPopup::Instance) PanelPopup::Instance->ClosePopUp();
    if (!response.success) return;
    ShowPicture(ProfileId);
    auto reply = JsonParser::ParseJObject(response.body);
    if (reply) GameData::AvatarId = (*reply)["velmouser"]["avatar"].AsInt(GameData::AvatarId);
    if (PanelPopup::Instance) PanelPopup::Instance->ShowPopUpWithOk(JsonParser::ParseString(reply, "message"));
}

}  // namespace game
