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

// ---- AvatarPicker ---------------------------------------------------------------------------

void AvatarPicker::OnEnable() {
    if (auto data = engine::Resources::Load<std::shared_ptr<GameDataSO>>("GameData")) sprites = data->profileSprites;
    BindPicker();
    SetShown(panelSelectProfile, false);
    if (!built_) {
        built_ = true;
        BeforeBuild();
        BuildGrid();
        if (btnProfile) btnProfile->onClick.AddListener([this] { OpenGrid(); });
        if (btnOk) {
            btnOk->onClick.RemoveAllListeners();
            btnOk->onClick.AddListener([this] { OnConfirm(); });
        }
    }
}

void AvatarPicker::BuildGrid() {
    if (!avatarGrid) return;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        engine::Node* cell = InstantiateLobbyLayout(imgProfilePrefab, avatarGrid);
        if (!cell) return;
        cell->SetName("imgProfilePrefab_" + std::to_string(i));
        if (auto* img = cell->GetComponent<engine::Image>()) img->SetSprite(sprites[i]);
        if (cell->ChildCount() > 0) cell->Child(0)->SetActive(false);
        if (auto* button = cell->GetComponent<engine::Button>())
            button->onClick.AddListener([this, id = int32_t(i)] { UpdateProfile(id); });
        cells_.push_back(cell);
    }
    SetMarker(Choice(), true);
}

void AvatarPicker::OpenGrid() {
    SetShown(panelSelectProfile, true);
    for (std::size_t i = 0; i < cells_.size(); ++i) SetMarker(int32_t(i), false);
    SetMarker(Choice(), true);
}

void AvatarPicker::SetMarker(int32_t id, bool shown) {
    if (id < 0 || std::size_t(id) >= cells_.size()) return;
    if (engine::Node* marker = cells_[std::size_t(id)]->Child(0)) marker->SetActive(shown);
}

std::vector<int32_t> AvatarPicker::MarkedCells() const {
    std::vector<int32_t> out;
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (engine::Node* marker = cells_[i]->Child(0); marker && marker->activeSelf()) out.push_back(int32_t(i));
    return out;
}

void AvatarPicker::UpdateProfile(int32_t id) {
    previousId = Choice();
    Choice() = id;
    SetMarker(previousId, false);
    SetMarker(id, true);
    if (ShowsChoiceAtOnce()) ShowPicture(imgProfile, id);
}

void AvatarPicker::ShowPicture(engine::Image* image, int32_t id) const {
    if (!image) return;
    if (id >= 0 && std::size_t(id) < sprites.size())
        image->SetSprite(sprites[std::size_t(id)]);
    else
        image->SetSpritePath("ProfilePic/" + std::to_string(id));
}

void AvatarPicker::StoreOnServer(bool toHeader) {
    Host().ShowLoading("");
    RequestChangeAvatar request{GameData::PlayerUid.value_or(""), std::to_string(Choice())};
    api::ApiClient::PostJson(api::kEditRegister, request,
                             WhileAlive(this, [toHeader](AvatarPicker& self, const net::http::Response& r) {
                                 Host().ClosePopUp();
                                 if (!r.success) return;
                                 int32_t id = self.Choice();
                                 self.ShowPicture(self.imgProfile, id);
                                 if (toHeader) Host().ShowHeaderAvatar(id);
                                 auto reply = JsonParser::ParseJObject(r.body);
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
    if (name.empty() && GameData::LoginResult && GameData::LoginResult->Ret)
        name = GameData::LoginResult->Ret->Profile.Name;
    if (tmpName_) tmpName_->SetText(Zg(name));
    if (tmpUid_) tmpUid_->SetText(GameData::PlayerUid.value_or(""));
    ShowPicture(imgProfile, GameData::AvatarId);
}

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
    StoreOnServer(true);
}

void RegisterProfileBehaviours() {
    engine::RegisterBehaviour<ProfileScript>("ProfileScript");
}

}  // namespace game
