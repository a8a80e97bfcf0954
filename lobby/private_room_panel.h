// Private rooms and the password change: two duties of the lobby that live here as their own
// behaviours so the hub only forwards to them.
//
// Private rooms are password-protected Shan rooms on the room service: the player creates one for
// a stake, others pick it from the list and join with its password; playing then goes over the
// socket like any table (`PanelHost::EnterPrivateRoom` sends "entergame" with the room id).
//
//   Node* rooms = InstantiateLobbyLayout("panel_private_room", uiLobby);   // root "PrivateRooms"
//   PrivateRoomPanel::Instance->Open();          // the sixth tier button: form reset, list shown
//
// The password change sits in the settings panel: put `ChangePasswordWindow` on the window that
// holds `oldPasswordField`, `newPasswordField`, `confirmNewPasswordField` and
// `btnSubmitChangePassword` (found by name anywhere below it; "window_change_password" is such a
// window ready to instantiate).
//
// The checks are plain functions, tested apart from the widgets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/record_fields.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace game {

// ---- room service bodies ------------------------------------------------------------------

struct CreatePrivateRoomBody {
    std::string game_type;
    std::string password;

    static constexpr auto JsonFields() {
        using R = CreatePrivateRoomBody;
        return std::tuple{F("game_type", &R::game_type), F("password", &R::password)};
    }
};

struct EnterPrivateRoomBody {
    int32_t room_id = 0;
    std::string password;
    int32_t player_coin = 0;

    static constexpr auto JsonFields() {
        using R = EnterPrivateRoomBody;
        return std::tuple{F("room_id", &R::room_id), F("password", &R::password), F("player_coin", &R::player_coin)};
    }
};

// ---- rules --------------------------------------------------------------------------------

inline constexpr int32_t kLowestPrivateLevel = 0;
inline constexpr int32_t kHighestPrivateLevel = 4;

/// The "game_type" of a stake 0..4 ("shan_private" ... "shan100000_private"); "" outside.
std::string_view PrivateRoomGameType(int32_t levelSelected);
/// A stake one up or down, kept within 0..4.
int32_t PrivateLevelPlus(int32_t level);
int32_t PrivateLevelMinus(int32_t level);

/// The refusal of a create password ("" when accepted: more than 5 characters).
std::string_view CheckCreatePassword(std::string_view password);
/// The text shown after a create answer: success with the room number, or the failure text.
std::string CreateAnswerText(int32_t status, int32_t roomId);

/// The refusal of a password change form ("" when it may be sent).
std::string_view CheckPasswordChange(std::string_view oldPassword, std::string_view newPassword,
                                     std::string_view confirmation);
/// The change succeeded: the answer's "status" as text, lower-cased, is "true".
bool IsPasswordChangeAccepted(std::string_view statusText);

// ---- the private-room windows -------------------------------------------------------------

class PrivateRoomPanel : public engine::Behaviour {
  public:
    static inline PrivateRoomPanel* Instance = nullptr;

    int32_t levelSelected = 1;
    int32_t enterRoomId = -1;

    engine::Node* panelPrivateRoom = nullptr;
    engine::Node* scrollContentPrivateRoom = nullptr;
    std::string privateRoomPrefab = "row_private_room";
    engine::Node* panelCreatePrivateRoom = nullptr;
    engine::InputField* privateRoomPasswordField = nullptr;
    engine::Button* btnShowCreatePrivateBox = nullptr;
    engine::Button* btnCreatePrivateRoom = nullptr;
    engine::Button* btnPrivateLevelPlus = nullptr;
    engine::Button* btnPrivateLevelMinus = nullptr;
    std::array<engine::Node*, 5> privateLevelSelect{};
    engine::Node* panelEnterPrivateRoom = nullptr;
    engine::InputField* enterPrivateRoomPassword = nullptr;
    engine::Button* btnEnterPrivateRoom = nullptr;

    void Awake() override;
    void OnDestroy() override;

    /// The sixth tier button: stake 1, no room chosen, empty password, markers hidden, list shown.
    void Open();
    void OnClickPrivateRoom();
    void OnClickGetListPrivateRoom();
    void OnClickShowPrivateRoomBox();
    void OnSelectLevel(int32_t lvl);
    void OnLevelPlus() { OnSelectLevel(PrivateLevelPlus(levelSelected)); }
    void OnLevelMinus() { OnSelectLevel(PrivateLevelMinus(levelSelected)); }
    void OnCreatePrivateRoom();
    /// A list row's button.
    void OnClickPrivateRoomEnter(int32_t room_id);
    void OnEnterPrivateRoom();

  private:
    engine::Routine CreateRoom(std::string body);
    engine::Routine EnterRoom(std::string body);
    void HideMarkers();
    /// Runs `request` owned by requestOwner_.
    void StartRequest(engine::Routine request);
    engine::Text* enterTitle_ = nullptr;
    // Create and join belong to this tag, not to the behaviour: hiding the lobby (and this panel
    // with it) must not stop a request under way, which closes the loading popup when it ends.
    char requestOwner_ = 0;
};

/// The change-password window of the settings panel.
class ChangePasswordWindow : public engine::Behaviour {
  public:
    static inline ChangePasswordWindow* Instance = nullptr;

    engine::InputField* oldPasswordField = nullptr;
    engine::InputField* newPasswordField = nullptr;
    engine::InputField* confirmNewPasswordField = nullptr;
    engine::Button* btnSubmitChangePassword = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void OnSubmitChangePassword();
};

void RegisterPrivateRoomBehaviours();

}  // namespace game
