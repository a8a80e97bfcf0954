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
// Grid cells come from the template "cell_avatar" (an image with a button; its first child is the
// selection marker) and are named "imgProfilePrefab_<n>".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/record_fields.h"
#include "engine/render/draw_list.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "net/http/http_client.h"

namespace game {

/// Body of "/velmo_edit_register".
struct RequestChangeAvatar {
    std::string user_id;
    std::string avatar;  ///< decimal

    static constexpr auto JsonFields() {
        using R = RequestChangeAvatar;
        return std::tuple{F("user_id", &R::user_id), F("avatar", &R::avatar)};
    }
};

/// The grid, its markers and the server call (the base keeps the picker's parts apart).
class AvatarPicker : public engine::Behaviour {
  public:
    engine::Image* imgProfile = nullptr;
    engine::Button* btnProfile = nullptr;
    engine::Button* btnOk = nullptr;
    engine::Node* panelSelectProfile = nullptr;
    std::string imgProfilePrefab = "cell_avatar";
    std::vector<engine::SpritePtr> sprites;
    engine::Node* avatarGrid = nullptr;
    int32_t previousId = 0;

    void OnEnable() override;
    /// A grid cell was pressed.
    void UpdateProfile(int32_t id);
    /// Which cells show their marker (for tests and the automation tree).
    std::vector<int32_t> MarkedCells() const;

  protected:
    /// The process-wide choice of the concrete picker.
    virtual int32_t& Choice() = 0;
    /// Binds the picker's own references; called on each show before the grid is used.
    virtual void BindPicker() = 0;
    /// Run once before the grid is built (ProfileScript reads the logged-in avatar there).
    virtual void BeforeBuild() {}
    /// Whether a pressed cell is shown in `imgProfile` at once.
    virtual bool ShowsChoiceAtOnce() = 0;
    virtual void OnConfirm() = 0;

    void ShowPicture(engine::Image* image, int32_t id) const;
    /// POSTs the choice; on a successful reply shows it (and, with `toHeader`, in the lobby header).
    void StoreOnServer(bool toHeader);

  private:
    void BuildGrid();
    void OpenGrid();
    void SetMarker(int32_t id, bool shown);
    std::vector<engine::Node*> cells_;
    bool built_ = false;
};

class ProfileScript : public AvatarPicker {
  public:
    static inline int32_t ProfileId = 0;

    void Awake() override;

  protected:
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
