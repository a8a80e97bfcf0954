/*
 * Fetches the player's coin mails, builds one row for each and lets a pending mail be collected.
 * GetMailList replaces the rows and updates the lobby's marker; a click on a row leads to
 * ShowMailPanel, which arms the accept button for that mail, and OnClickAccept posts the request
 * and then loads the list again. Replies arrive through callbacks tied to the panel's lifetime.
 * Since the list may be requested before the panel was ever shown, the work starts with BindOnce,
 * not with Awake alone.
 */
#include "lobby/mail_panel.h"

#include <memory>

#include "core/api_client.h"
#include "core/game_data.h"
#include "core/json_parser.h"
#include "engine/base/utf8.h"
#include "engine/paint/canvas.h"
#include "engine/platform/log.h"
#include "engine/scene/resources.h"
#include "lobby/panel_support.h"

namespace game {

namespace {

constexpr std::string_view kProcessing = "လုပ်ဆောင်နေပါသည်...";
constexpr std::size_t kDescriptionLimit = 20;

std::string PlayerUid() {
    return GameData::PlayerUid.value_or("");
}

// Paints back to front on a 96 by 96 sprite: the open flap and the paper come first, so that the
// body, starting at y 38, covers their lower part, and the fold lines and the seal end up on top.
engine::SpritePtr DrawEnvelope(bool opened) {
    using engine::Color;
    using engine::paint::Brush;
    auto sprite =
        std::make_shared<engine::Sprite>(engine::paint::MakeSprite(opened ? "mailOpen" : "mailUnOpen", 96, 96));
    engine::paint::Canvas c(*sprite);
    Color body = opened ? Color{214, 204, 186, 255} : Color{246, 196, 70, 255};
    Color edge = opened ? Color{150, 140, 120, 255} : Color{178, 110, 20, 255};
    if (opened) {
        engine::Vec2 flap[] = {{8, 40}, {48, 8}, {88, 40}};
        c.FillPolygon(flap, Brush::Solid(Color{190, 180, 160, 255}));
        c.FillRect({20, 22, 56, 40}, Brush::Solid(Color{255, 255, 255, 255}));
    }
    c.FillRoundRect({8, 38, 80, 48}, 6, Brush::Solid(body));
    c.StrokeRoundRect({8, 38, 80, 48}, 6, 3, Brush::Solid(edge));
    if (!opened) {
        engine::Vec2 fold[] = {{10, 40}, {48, 68}, {86, 40}};
        c.StrokePolyline(fold, 3, Brush::Solid(edge));
        c.FillCircle({48, 66}, 7, Brush::Solid(Color{200, 40, 40, 255}));
    } else {
        engine::Vec2 fold[] = {{10, 84}, {48, 58}, {86, 84}};
        c.StrokePolyline(fold, 3, Brush::Solid(edge));
    }
    return sprite;
}

}  // namespace

// Each text is copied into its entry, so the list stays valid after the JSON reply is gone.
std::vector<MailEntry> ReadMailList(const net::json::JsonValue& reply) {
    std::vector<MailEntry> out;
    for (const net::json::JsonValue& e : reply["message"].Items()) {
        MailEntry m;
        m.id = e["_id"].AsText();
        m.senderNickname = e["sender_id_nickname"].AsText();
        m.coin = e["coin"].AsText();
        m.status = e["status"].AsText();
        m.senderType = e["sender_type"].AsText();
        m.createdAt = e["created_at"].AsText();
        out.push_back(std::move(m));
    }
    return out;
}

bool HasPendingMail(const std::vector<MailEntry>& mails) {
    for (const MailEntry& m : mails)
        if (m.status == "pending") return true;
    return false;
}

std::string MailDescription(const std::string& coinText) {
    // The limit counts characters while `cut` is in bytes, so a multi-byte character is not split.
    // For 25 ASCII digits `cut` is 20 and the result is 20 digits plus "..."; for "1000" it is 4,
    // the full size, and the text comes back unchanged.
    std::size_t cut = engine::utf8::PrefixBytes(coinText, kDescriptionLimit);
    if (cut >= coinText.size()) return coinText;
    return coinText.substr(0, cut) + "...";
}

std::string MailDetailTitle(const MailEntry& mail) {
    return mail.senderNickname + " (" + mail.senderType + ")";
}

void EnsureMailArt() {
    // A picture already registered under the name is kept, which makes repeated calls harmless.
    if (!engine::Resources::Exists("Mail/unopened")) engine::Resources::Register("Mail/unopened", DrawEnvelope(false));
    if (!engine::Resources::Exists("Mail/opened")) engine::Resources::Register("Mail/opened", DrawEnvelope(true));
}

// ---- MailItem -------------------------------------------------------------------------------

void MailItem::BindOnce() {
    if (bound_) return;
    // Set before the lookups, so a child that is missing now is not searched for again; the null
    // checks in SetUp and MarkOpened cover that.
    bound_ = true;
    imgMail = Bind<engine::Image>("imgMail");
    tmpTitle = Bind<engine::Text>("tmpTitle");
    tmpDesc = Bind<engine::Text>("tmpDesc");
    tmpDateTime = Bind<engine::Text>("tmpDateTime");
}

void MailItem::SetUp(const std::string& title, const std::string& desc, const std::string& status,
                     const std::string& dateTime) {
    BindOnce();
    if (tmpTitle) tmpTitle->SetText(Zg(title));
    if (tmpDateTime) tmpDateTime->SetText(dateTime);
    if (tmpDesc) tmpDesc->SetText(MailDescription(desc));
    // Any status other than "pending", an empty one included, gets the opened envelope.
    if (imgMail) imgMail->SetSpritePath(status == "pending" ? mailUnOpen : mailOpen);
}

void MailItem::MarkOpened() {
    BindOnce();
    if (imgMail) imgMail->SetSpritePath(mailOpen);
}

// ---- MailPanelController --------------------------------------------------------------------

void MailPanelController::Awake() {
    // The first panel to wake keeps the slot; a second one leaves it alone.
    if (!Instance) Instance = this;
    BindOnce();
}

// The lobby asks for the list (for its marker) before the panel was ever shown: bind then.
void MailPanelController::BindOnce() {
    if (bound_) return;
    // The guard matters for more than speed: a second pass would add the close listeners again.
    bound_ = true;
    EnsureMailArt();
    mailListContent = BindNode("Window/Scroll/Viewport/mailListContent");
    mailOpenPanel = BindNode("mailOpenPanel");
    detailTitle_ = Bind<engine::Text>("mailOpenPanel/MailPanel/TmpTitle");
    detailDesc_ = Bind<engine::Text>("mailOpenPanel/MailPanel/TmpDesc");
    btnAccept_ = Bind<engine::Button>("mailOpenPanel/MailPanel/BtnAccept");
    btnCloseDetail_ = Bind<engine::Button>("mailOpenPanel/MailPanel/BtnClose");
    btnClose_ = Bind<engine::Button>("Window/btnClose");
    if (btnCloseDetail_) btnCloseDetail_->onClick.AddListener([this] { SetShown(mailOpenPanel, false); });
    if (btnClose_) btnClose_->onClick.AddListener([this] { node()->SetActive(false); });
}

void MailPanelController::OnDestroy() {
    // Only the panel that holds the slot may clear it; otherwise destroying a second panel would
    // unset the live one.
    if (Instance == this) Instance = nullptr;
}

void MailPanelController::OnEnable() {
    // Hides a detail window left open last time, so the panel starts at the list.
    SetShown(mailOpenPanel, false);
    GetMailList();
}

void MailPanelController::GetMailList() {
    BindOnce();
    api::ApiClient::Get(
        api::kMail, {PlayerUid()}, WhileAlive(this, [](MailPanelController& self, const net::http::Response& r) {
            if (!r.success) return;
            // Rows are cleared when a reply arrives, not when it is requested: a failed request
            // keeps the old list, and two overlapping requests do not append their rows twice. A
            // body that cannot be parsed leaves the list empty and the marker as it was.
            ClearRows(self.mailListContent);
            auto reply = JsonParser::ParseJObject(r.body);
            if (!reply) return;
            std::vector<MailEntry> mails = ReadMailList(*reply);
            int index = 0;
            for (const MailEntry& mail : mails) {
                std::string date = LocalDateText(mail.createdAt, DateStyle::Short12);
                engine::Node* row =
                    self.mailListContent ? InstantiateLobbyLayout(self.mailItemPrefab, self.mailListContent) : nullptr;
                // All rows come from the same template, so one failure would repeat for the rest
                // and the loop stops. The marker below is still updated.
                if (!row) break;
                row->SetName("MailItem_" + std::to_string(index++));
                auto* item = row->GetComponent<MailItem>();
                if (!item) {
                    engine::log::Error("Mail row template \"" + self.mailItemPrefab + "\" carries no MailItem.");
                    break;
                }
                item->SetUp(mail.senderNickname, mail.coin, mail.status, date);
                if (auto* button = row->GetComponent<engine::Button>()) {
                    // The title and the mail are captured by value because `mails` ends with this
                    // callback, long before a click. `item` is a raw pointer, but it sits on the
                    // same row as the button that holds the listener.
                    button->onClick.AddListener([&self, item, title = MailDetailTitle(mail), mail] {
                        item->MarkOpened();
                        self.ShowMailPanel(title, mail.coin, mail.id, mail.status);
                    });
                }
            }
            // Computed from the whole reply, not from the rows built, so it also works while the
            // panel is hidden. An empty list turns the marker off.
            Host().SetMailNoti(HasPendingMail(mails));
        }));
}

void MailPanelController::ShowMailPanel(const std::string& title, const std::string& desc, const std::string& mailId,
                                        const std::string& status) {
    SetShown(mailOpenPanel, true);
    if (!btnAccept_) return;
    // The one accept button serves every mail, and its listener carries a mail id. Without this,
    // opening mail A and then mail B would make one click send both ids.
    btnAccept_->onClick.RemoveAllListeners();
    if (detailTitle_) detailTitle_->SetText(Zg(title));
    if (detailDesc_) detailDesc_->SetText(desc);
    bool pending = status == "pending";
    btnAccept_->node()->SetActive(pending);
    if (pending) btnAccept_->onClick.AddListener([this, mailId] { OnClickAccept(mailId); });
}

void MailPanelController::OnClickAccept(const std::string& mailId) {
    Host().ShowLoading(std::string(kProcessing));
    api::ApiClient::PostForm(api::kAccept, {{"user_id", PlayerUid()}, {"mail_id", mailId}},
                             WhileAlive(this, [](MailPanelController& self, const net::http::Response& r) {
                                 // Done ahead of the checks, so a failed or unreadable reply also
                                 // takes the loading text down.
                                 Host().HideLoading();
                                 if (!r.success) return;
                                 auto reply = JsonParser::ParseJObject(r.body);
                                 if (!reply) return;
                                 std::string message = (*reply)["message"].AsText();
                                 // On a refusal the detail window and its accept button stay as
                                 // they are, so the player can try again.
                                 if (!(*reply)["status"].AsBool()) {
                                     Host().ShowPopUpWithOk(message);
                                     return;
                                 }
                                 // The popup may outlive the panel, so its OK handler holds a weak
                                 // reference and does nothing once the panel is gone.
                                 Host().ShowPopUpWithOk(message, [weak = engine::Weak<MailPanelController>(&self)] {
                                     if (auto* p = weak.Get()) SetShown(p->mailOpenPanel, false);
                                 });
                                 // Hidden at once, without waiting for OK, so that a mail already
                                 // collected is not sent a second time.
                                 if (self.btnAccept_) self.btnAccept_->node()->SetActive(false);
                                 // Loads the list again so that the row's status and the lobby's
                                 // marker follow the server.
                                 self.GetMailList();
                             }));
}

void RegisterMailBehaviours() {
    engine::RegisterBehaviour<MailItem>("MailItem");
    engine::RegisterBehaviour<MailPanelController>("MailPanelController");
}

}  // namespace game
