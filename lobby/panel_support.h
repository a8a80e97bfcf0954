// What the lobby's side panels (friends, mail, cashier, profile, jackpot, private rooms) share:
// the one seam through which they reach the popup and the lobby hub, the date and number formats
// of their rows, and small helpers for rebuilding row lists.
//
// The panels never include the popup or the hub directly. The screen that hosts them installs a
// `PanelHost` once (the lobby forwards to `PanelPopup::Instance` and to itself); tests install a
// fake that records what the panels asked for:
//
//   class LobbyPanelHost : public game::PanelHost {
//       void ShowPopUpWithOk(const std::string& msg, std::function<void()> onOk) override {
//           PanelPopup::Instance->ShowPopUpWithOk(msg, std::move(onOk));
//       }
//       ...
//   };
//   game::SetPanelHost(&lobbyHost);          // before the first panel is shown
//   game::Host().ShowLoading("");            // what a panel calls
//
// Without a host the panels still run: every message goes to the log (and an OK action runs at
// once, as if pressed), so a panel shown on its own (a tool, a layout check) tells what it would
// have shown.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/object.h"
#include "net/http/http_client.h"

namespace engine {
class Node;
}

namespace game {

/// The default text of the loading popup.
inline constexpr std::string_view kDefaultLoadingText = "လုပ်ဆောင်နေပါသည်...";

/// Which screen is showing, as the avatar pickers need to know (they behave differently on the
/// registration screen).
enum class PanelScreen { Lobby, Register, Other };

/// The popup and the lobby hub, as the panels see them. Texts are Unicode: the popup converts.
class PanelHost {
  public:
    virtual ~PanelHost() = default;

    // ---- the popup
    /// Shows `msg` with OK; OK closes the popup, then runs `onOk` (when given).
    virtual void ShowPopUpWithOk(const std::string& msg, std::function<void()> onOk = {}) = 0;
    /// The loading state; the empty text shows the default loading text.
    virtual void ShowLoading(const std::string& msg) = 0;
    virtual void HideLoading() = 0;
    virtual void ClosePopUp() = 0;

    // ---- the lobby hub
    /// The "ImgNoti" marker of the lobby's friend button (the friend panel sets its own tab's).
    virtual void SetFriendNoti(bool show) = 0;
    /// The "ImgNoti" marker of the lobby's mail button.
    virtual void SetMailNoti(bool show) = 0;
    /// Asks the server for the balance again ("refreshcoin").
    virtual void OnClickRefreshCoin() = 0;
    /// Shows avatar `id` in the lobby's header image (`LobbyManager.Instance.imgProfile`).
    virtual void ShowHeaderAvatar(int32_t id) = 0;
    /// The jackpot game's prices the lobby holds from the "jackpotcoin" push.
    virtual int32_t SameSuitPrice() = 0;
    virtual int32_t DiffSuitPrice() = 0;
    /// A private room was granted: show the loading popup with "ဝင်ရောက်နေပါသည်...", start the
    /// entry time-out and send "entergame" with `roomType` and `roomId`.
    virtual void EnterPrivateRoom(const std::string& roomType, int32_t roomId) = 0;
    /// Runs `go` once this show's balance answer has come (at once when it has), with the loading
    /// cover after a moment meanwhile: a request that sends the balance must not send a guess.
    virtual void WhenBalanceKnown(std::function<void()> go) = 0;
    virtual PanelScreen CurrentScreen() = 0;
};

/// Installs the host the panels use (null: back to the logging fallback). Not owned.
void SetPanelHost(PanelHost* host);
/// The installed host, or the fallback that logs every request.
PanelHost& Host();

/// Registers every panel behaviour with the layout reader (FriendPanelController, MailItem,
/// PanelDeposit, ProfileScript, PlayJackpotPanel, PrivateRoomPanel, ...) and draws the panels' own
/// pictures. Call once at start-up, before the lobby's layouts load. Safe to call again.
void RegisterLobbyPanels();

// ---- formats ------------------------------------------------------------------------------

/// A date-time text of the service, read as UTC: "2026-12-23T09:01:34.123Z", with or without the
/// fraction, "Z", a "+hh:mm" offset or the "T" ("2026-12-23 09:01:34"). None when unreadable.
std::optional<std::time_t> ParseUtcDateTime(std::string_view text);

enum class DateStyle {
    Full24,   ///< "yyyy-M-d HH:mm:ss": friends' history, cashier history
    Short12,  ///< "yyyy-M-d hh:mm": mail rows (12-hour hour field, no day-half marker)
};
/// `utc` in the local time zone of the device, in `style`.
std::string FormatLocalDateTime(std::time_t utc, DateStyle style);
/// A service date-time text converted from UTC to local time in `style`; an unreadable text is
/// returned as it came (the row still shows what the server sent).
std::string LocalDateText(std::string_view serviceText, DateStyle style);

/// `text` converted from Unicode to Zawgyi for display.
std::string Zg(std::string_view text);

// ---- layout labels ------------------------------------------------------------------------
//
// Layout files hold Burmese in Unicode, so that they stay readable and match the game's texts;
// what the "zawgyi" font draws must be Zawgyi. Every tree the lobby builds from a layout (the hub,
// each panel, each row and cell) goes through `ConvertLayoutLabels` once, here and nowhere else:
//
//   engine::Node* row = InstantiateLobbyLayout(friendItemPrefab, content);   // labels converted
//   row->Find("tmpName")->GetComponent<engine::Text>()->SetText(Zg(name));  // code converts its own
//
// Each label converted is marked, so a later pass over a tree that already holds converted parts
// (the hub's own tree once its panels have joined it, a name set by code) leaves them alone:
// converting a Zawgyi text again would garble it.

/// Converts every not yet converted text of `root`'s subtree (hidden nodes included) drawn with the
/// "zawgyi" font from Unicode to Zawgyi, and marks it converted.
void ConvertLayoutLabels(engine::Node& root);
/// `engine::InstantiateLayout(name, parent)` with the copy's labels converted; null when the layout
/// does not load (the engine has logged why).
engine::Node* InstantiateLobbyLayout(std::string_view name, engine::Node* parent);

// ---- row lists ----------------------------------------------------------------------------

/// Destroys every child of `content` (a list container); null is ignored.
void ClearRows(engine::Node* content);
/// The first node named `name` in the subtree of `root` (depth first, `root` included), or null.
engine::Node* FindDescendant(engine::Node* root, std::string_view name);
/// Shows or hides `node` when it is there.
void SetShown(engine::Node* node, bool shown);

/// An HTTP completion that runs `handler(owner, response)` only while `owner` (a panel) is alive:
/// a reply that arrives after the lobby went away is dropped instead of touching freed widgets.
template <class T, class F>
net::http::Completion WhileAlive(T* owner, F handler) {
    engine::Weak<T> weak(owner);
    return [weak, handler = std::move(handler)](const net::http::Response& r) mutable {
        if (T* o = weak.Get()) handler(*o, r);
    };
}

}  // namespace game
