// The friends panel: friend list, waiting requests, the history of coins sent, player search with
// friend requests, and the coin present window. Everything goes over the HTTP API; the lobby shows
// the panel (`panelFriend`, layout "panel_friends") and learns of waiting requests through the
// marker the panel sets (`PanelHost::SetFriendNoti`).
//
//   Node* panel = InstantiateLobbyLayout("panel_friends", uiLobby);   // root "panelFriend", hidden
//   panel->SetActive(true);          // every show reloads the three lists
//   FriendPanelController::Instance->GetFriendRequestList();      // the lobby, on its own show
//
// Rows come from the template "row_friend" (a `FriendItem`) and are named after their list and
// index ("FriendItem_0", ...), so a test or a script can address one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/record_fields.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "net/http/http_client.h"

namespace game {

// ---- wire records ---------------------------------------------------------------------------

/// One friendship or friend request. The two sides come in no fixed order.
struct FriendData {
    std::string _id;  ///< request or friendship id
    std::string MyId;
    std::string FriendId;
    std::string MyNickName;
    std::string FriendNickName;
    int32_t MyAvatar = 0;
    int32_t FriendAvatar = 0;
    std::string status;

    static constexpr auto JsonFields() {
        using R = FriendData;
        return std::tuple{F("_id", &R::_id),
                          F("user2_id", &R::MyId),
                          F("user1_id", &R::FriendId),
                          F("user2_nickname", &R::MyNickName),
                          F("user1_nickname", &R::FriendNickName),
                          F("user2_avatar", &R::MyAvatar),
                          F("user1_avatar", &R::FriendAvatar),
                          F("status", &R::status)};
    }
};

struct GetFriendResult {
    std::string status;
    std::vector<FriendData> message;

    static constexpr auto JsonFields() {
        using R = GetFriendResult;
        return std::tuple{F("status", &R::status), F("message", &R::message)};
    }
};

// ---- rules ----------------------------------------------------------------------------------

/// The side of a record that is not the player.
struct FriendSide {
    std::string id;
    std::string nickname;
    int32_t avatar = 0;
    bool operator==(const FriendSide&) const = default;
};
/// When "user2_id" is not the player, the friend is the user2 side; otherwise the user1 side.
FriendSide PickFriendSide(const FriendData& record, std::string_view playerUid);

/// What the present window's OK does with the typed amount.
enum class PresentCheck { Empty, ExceedCoin, Send };
PresentCheck CheckPresent(std::string_view amountText, int32_t windowBalance);

/// The amount text read as a whole number (digits only; anything else reads as 0).
int32_t ReadAmount(std::string_view amountText);

// ---- views ----------------------------------------------------------------------------------

enum class FriendItemType { FriendAdd = 0, FriendRequest = 1, FriendResult = 2 };

/// One row of any of the four lists.
class FriendItem : public engine::Behaviour {
  public:
    FriendItemType friendItemType = FriendItemType::FriendResult;
    engine::Image* imgProfile = nullptr;
    engine::Text* tmpName = nullptr;
    engine::Text* tmpStatus = nullptr;
    engine::Text* tmpCoinAmount = nullptr;
    engine::Text* tmpDateTime = nullptr;
    engine::Button* btnDelete = nullptr;
    engine::Button* btnTransfer = nullptr;
    engine::Button* btnAddFriend = nullptr;
    engine::Button* btnAccept = nullptr;

    void Awake() override;
    /// Avatar "ProfilePic/<profileId>", the name in Zawgyi, and the buttons of `type`.
    void SetUpFriendItem(int32_t profileId, const std::string& friendName, FriendItemType type);
    /// A history row: coin text "-" + amount with separators, the date as given, no buttons.
    void SetUpTransferItem(int32_t profileId, const std::string& friendName, int32_t coinAmount,
                           const std::string& dateTime);

  private:
    void BindOnce();
    bool bound_ = false;
};

class FriendPanelController : public engine::Behaviour {
  public:
    static inline FriendPanelController* Instance = nullptr;

    engine::Node* panelFriendList = nullptr;
    engine::Node* panelFriendRequest = nullptr;
    engine::Node* panelTransferHistory = nullptr;
    engine::Node* panelAddFriend = nullptr;
    engine::Node* panelTransfer = nullptr;
    engine::Text* tmpMyCoin = nullptr;
    engine::InputField* transferCoinField = nullptr;
    engine::InputField* searchField = nullptr;
    engine::Button* btnSearch = nullptr;
    engine::Button* btnAddFriend = nullptr;
    engine::Node* searchResultContent = nullptr;
    engine::Node* friendContent = nullptr;
    engine::Node* friendRequestContent = nullptr;
    engine::Node* transferListContent = nullptr;
    std::string friendItemPrefab = "row_friend";  ///< row template (layout name)

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Tabs.
    void OnClickFriendList();
    void OnClickFriendRequest();
    void OnClickTransferHistory();
    void OnClickAddFriend();

    void GetFriendList();
    void GetFriendRequestList();
    void GetTransferList();
    void OnClickSearchFriends();
    void SendFriendRequest(const std::optional<std::string>& friendId);
    void AcceptFriendRequest(const std::string& requestId, bool isAccept);
    void OnClickTransfer(const std::string& friendId);

    int32_t TransferBalance() const { return transferBalance_; }  ///< the present window's balance

  private:
    void ShowPage(engine::Node* page);
    void SetRequestMarker(bool show);
    FriendItem* AddRow(engine::Node* content, std::string_view baseName);
    void SendPresent(const std::string& friendId);
    void OnPresentReply(const net::http::Response& r, int32_t amount);

    engine::Button* btnOkay_ = nullptr;    // panelTransfer "Window/BtnOkay"
    engine::Button* btnCancel_ = nullptr;  // panelTransfer "Window/BtnCancel"
    engine::Button* btnClose_ = nullptr;
    engine::Node* requestMarker_ = nullptr;  // "Buttons/BtnFriendRequest/ImgNoti"
    std::vector<engine::Button*> tabs_;      // the four tab buttons, in page order
    bool wired_ = false;
    int okListener_ = 0;
    int32_t transferBalance_ = 0;
};

void RegisterFriendBehaviours();

}  // namespace game
