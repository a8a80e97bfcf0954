// AvatarPicker: the avatar grid that the registration screen and the lobby's edit-profile panel
// share. An avatar is a number indexing the avatar pictures (the `profileSprites` of the
// "GameData" bundle); the grid shows every picture from the cell template "cell_avatar" (an image
// with a button; its first child is the selection marker), marks the current choice, and OK
// confirms. Each screen's picker derives from it: where its nodes are, which process-wide number
// holds the choice, and what confirming does.
//
//   class ProfileScript : public AvatarPicker { ... };   // lobby: stores the choice on the server
//   picker->UpdateProfile(5);                             // a grid cell was pressed
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "core/record_fields.h"
#include "engine/render/draw_list.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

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
    /// Run once before the grid is built (the lobby's picker reads the logged-in avatar there).
    virtual void BeforeBuild() {}
    /// Whether a pressed cell is shown in `imgProfile` at once.
    virtual bool ShowsChoiceAtOnce() = 0;
    virtual void OnConfirm() = 0;

    void ShowPicture(engine::Image* image, int32_t id) const;
    void ShowGrid(bool shown);

  private:
    void BuildGrid();
    void OpenGrid();
    void SetMarker(int32_t id, bool shown);
    std::vector<engine::Node*> cells_;
    bool built_ = false;
};

}  // namespace game
