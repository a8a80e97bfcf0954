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
// The grid is core's AvatarPicker, which the lobby's edit-profile picker shares.
#pragma once

#include <cstdint>

#include "core/avatar_picker.h"

namespace net::http {
struct Response;
}

namespace game {

class ProfilePictureScript : public AvatarPicker {
  public:
    /// The chosen avatar number; lives for the whole process.
    static inline int32_t ProfileId = 0;

    /// OK: hide the grid; store the choice unless the registration screen is showing.
    void OnConfirm() override;
    /// The completion of "/velmo_edit_register".
    void OnStored(const net::http::Response& response);

  protected:
    int32_t& Choice() override { return ProfileId; }
    void BindPicker() override;
    bool ShowsChoiceAtOnce() override { return true; }
};

}  // namespace game
