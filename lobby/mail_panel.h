// The mail panel: the coin mails sent to the player, and the collection ("accept") of a pending
// one, after which the server credits the coins. The lobby shows the panel (`panelMail`, layout
// "panel_mail") and calls `GetMailList` on each of its own shows, so that its mail button carries
// a marker while pending mails exist (`PanelHost::SetMailNoti`).
//
//   Node* panel = InstantiateLobbyLayout("panel_mail", uiLobby);       // root "panelMail", hidden
//   MailPanelController::Instance->GetMailList();                  // marker without showing
//
// Rows come from "row_mail" (a `MailItem` with a button), named "MailItem_0", "MailItem_1", ...
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "net/json/json_value.h"

namespace game {

/// One element of the mail list reply, with what the row shows.
struct MailEntry {
    std::string id;
    std::string senderNickname;
    std::string coin;    ///< shown as text
    std::string status;  ///< "pending": not collected yet
    std::string senderType;
    std::string createdAt;  ///< as the service sent it (UTC)
};

/// The elements of "message" in reply order (missing members read as "").
std::vector<MailEntry> ReadMailList(const net::json::JsonValue& reply);
/// True when some mail is still "pending": the lobby's mail marker.
bool HasPendingMail(const std::vector<MailEntry>& mails);
/// The row's description: the coin text, cut to 20 characters and "..." when longer.
std::string MailDescription(const std::string& coinText);
/// The detail window's title: nickname + " (" + sender type + ")".
std::string MailDetailTitle(const MailEntry& mail);

/// One row of the list.
class MailItem : public engine::Behaviour {
  public:
    engine::Image* imgMail = nullptr;
    engine::Text* tmpTitle = nullptr;
    engine::Text* tmpDesc = nullptr;
    engine::Text* tmpDateTime = nullptr;
    std::string mailUnOpen = "Mail/unopened";  ///< sprite paths (drawn at start-up)
    std::string mailOpen = "Mail/opened";

    void Awake() override { BindOnce(); }
    void SetUp(const std::string& title, const std::string& desc, const std::string& status,
               const std::string& dateTime);
    /// The row was clicked: it now shows as opened.
    void MarkOpened();

  private:
    void BindOnce();
    bool bound_ = false;
};

class MailPanelController : public engine::Behaviour {
  public:
    static inline MailPanelController* Instance = nullptr;

    engine::Node* mailListContent = nullptr;
    std::string mailItemPrefab = "row_mail";
    engine::Node* mailOpenPanel = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void GetMailList();
    void ShowMailPanel(const std::string& title, const std::string& desc, const std::string& mailId,
                       const std::string& status);
    void OnClickAccept(const std::string& mailId);

  private:
    void BindOnce();
    bool bound_ = false;
    engine::Text* detailTitle_ = nullptr;
    engine::Text* detailDesc_ = nullptr;
    engine::Button* btnAccept_ = nullptr;
    engine::Button* btnCloseDetail_ = nullptr;
    engine::Button* btnClose_ = nullptr;
};

void RegisterMailBehaviours();

/// Draws the two mail pictures ("Mail/unopened", "Mail/opened") into the resource registry once.
void EnsureMailArt();

}  // namespace game
