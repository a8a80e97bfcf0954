// ProfilePictureScript: the avatar grid of the registration screen. An avatar is a number indexing
// the avatar pictures (the `profileSprites` of the "GameData" bundle); the grid shows every
// picture, marks the current choice, and OK confirms. `ProfileId` is the avatar number that
// registration sends.
//
//   Window                      (ProfilePictureScript)
//     btnProfile                 image + button: shows the choice, opens the grid
//     panelSelectProfile         the grid window, hidden on each show
//       <grid>                   first child: the cells ("imgProfilePrefab_<n>", from "cell_avatar")
//       btnOk
//
// Confirming stores the choice on the service ("/velmo_edit_register") for the signed-in player.
// On the registration screen there is no account yet: the choice is only kept for the
// registration request. Posting there would name whoever signed in last (or nobody) and change
// that account's avatar, or show a refusal to a player who only picked a picture.
//
// The lobby's edit-profile picker (ProfileScript) is a unit of the lobby; this one lives with the
// screen that uses it.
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

namespace net::http {
struct Response;
}

namespace game {

/// Body of "/velmo_edit_register".
struct RequestChangeAvatarPic {
    std::string user_id;
    std::string avatar;  ///< decimal

    static constexpr auto JsonFields() {
        using R = RequestChangeAvatarPic;
        return std::tuple{F("user_id", &R::user_id), F("avatar", &R::avatar)};
    }
};

class ProfilePictureScript : public engine::Behaviour {
  public:
    /// The chosen avatar number; lives for the whole process.
    static inline int32_t ProfileId = 0;

    engine::Image* imgProfile = nullptr;
    engine::Button* btnProfile = nullptr;
    engine::Button* btnOk = nullptr;
    engine::Node* panelSelectProfile = nullptr;
    std::string imgProfilePrefab = "cell_avatar";
    std::vector<engine::SpritePtr> sprites;
    engine::Node* avatarGrid = nullptr;
    int32_t previousId = 0;

    void OnEnable() override;
    /// A grid cell was pressed: mark it and show its picture at once.
    void UpdateProfile(int32_t id);
    /// OK: hide the grid; store the choice unless the registration screen is showing.
    void OnConfirm();
    /// The completion of "/velmo_edit_register".
    void OnStored(const net::http::Response& response);
    /// Which cells show their marker.
    std::vector<int32_t> MarkedCells() const;

  private:
    void BuildGrid();
    void OpenGrid();
    void SetMarker(int32_t id, bool shown);
    void ShowPicture(int32_t id);
    std::vector<engine::Node*> cells_;
    bool built_ = false;
};

}  // namespace game
