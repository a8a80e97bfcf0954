// LobbyManager: the lobby hub. It shows the player's header (avatar, name, id, coins), the jackpot
// and its two prices, one entry button per game and the tables' tier buttons; it checks the
// balance against a tier, asks the server for a seat ("entergame"), gives up after 5 s ("leave"),
// and shows the table screen the seating reply names. It follows the server's coin and jackpot
// pushes while shown, re-enters the change-room table (Shan) 3 s after a table's "change room",
// opens the side panels and switches to the slot scene.
//
// The tables' entries come from the table registry (core/table_registry.h), one per registered
// table with a lobby entry: its game button under "Games" (made from the entry's button layout
// when the lobby's layout has none), its open flag from "jackpotcoin", its row of tier buttons
// under "Levels". The lobby has no code of its own for any table.
//
//   LobbyManager::Instance->EnterTable("shan", 2);    // "shan5000" if 20,000..75,000 coins
//   LobbyManager::Instance->SetPlayerCoin(51000);     // the label counts there over 1.5 s
//
// Sections: how a panel plugs in; the hub; registration.
//
// ---- How a panel plugs in -------------------------------------------------------------------
//
// 1. Layout. A panel is its own layout file. At Awake the lobby instantiates, in this order, the
//    files of `kPanelFiles` under its node "Panels" (a file that does not exist yet is skipped with
//    a warning). The file's root keeps the activity it has in the file: either the root is the
//    panel itself, hidden ("panelFriend"), or an always-shown container holding hidden panels
//    ("panel_cashier" holds "panelDeposit" and "panelWithdraw"). Its Burmese labels are written
//    in Unicode and converted as it is loaded (`InstantiateLobbyLayout`, panel_support.h), as are
//    the rows and cells the panels instantiate.
// 2. Opening. The lobby finds each panel it opens by the member's name anywhere under "Panels"
//    (`panelSetting`, `panelMail`, `panelFriend`, `panelDeposit`, `panelWithdraw`,
//    `panelPlayJackpot`, `panelEditProfile`, `panelPrivateRoom`) and opens it by showing that node
//    (SetActive(true)); the panel does its work in OnEnable and hides its own node to close.
//    `panelMail` and `panelFriend` are woken once at the lobby's Awake (shown and hidden at once)
//    so that their `Instance` exists: the lobby calls `MailPanelController::Instance->GetMailList()`
//    and `FriendPanelController::Instance->GetFriendRequestList()` each time it is shown.
// 3. Back to the hub. Panels reach the popup and the hub through `PanelHost` (panel_support.h),
//    which the lobby installs at Awake (`SetPanelHost`): markers, refresh coin, header avatar,
//    jackpot prices, entering a granted private room (loading popup, the 5 s entry time-out,
//    "entergame" with the room id).
// 4. Operations of the hub written by a panel's unit go to that unit's Instance: the sixth tier
//    button and a private-room row to `PrivateRoomPanel` (Open, OnClickPrivateRoomEnter), the
//    settings panel's password submit to `ChangePasswordWindow` (private_room_panel.h).
// 5. Registration. Every `void Register<Name>Behaviours();` declared at the start of a line in a
//    lobby/*.h header is called by InstallLobby() (lobby_install.h); the build collects them, so a
//    new unit needs no edit elsewhere.
//
// ---- Layout names (ui_lobby.json) -------------------------------------------------------------
// Members carry their names (`imgProfile`, `tmpPlayerCoin`, `btnShan`, `roomLevelButtons_0` ...
// `roomLevelButtons_5`, `scrollInfo`); buttons no member names are named after the operation they
// call and its argument (`OnClickBuGyiGame_1` ... `_5`, `OnClickSetting`, `OnClickMail`,
// `OnClickFriend`, `OnClickDeposit`, `OnClickWithdraw`, `OnClickJackpot`, `OnClickRefreshCoin`,
// `OnClickEditProfile`). The tables' buttons and tier rows are named by their registry entries
// (`btnShan` and `btnBugyi` show the Shan or the BuGyi tier row, `btnTigerDragon` seats at once).
//
// ---- Answers not come yet ---------------------------------------------------------------------
// A game's status is unknown (`kStatusUnknown`) until the first "jackpotcoin" answer, and the
// balance is the login's or a table's figure until this show's "refreshcoin" answer. A tap that
// decides on either (a tier's status and balance band, Tiger and Dragon's status, the slot's
// status and the balance it starts from) waits for what it needs instead of deciding on a guess:
// after `kWaitCoverSeconds` the loading cover shows, and the answer closes it and runs the tap
// (the latest tap only). Only a status the server reported as closed gives the maintenance
// message; a game button is clickable unless its game is reported closed. Hiding the lobby drops
// a waiting tap. A private-room join (it sends the balance) waits the same way, through
// `PanelHost::WhenBalanceKnown`; the re-entry after a table's "change room" is decided on this
// show's balance answer, and its 3 s start there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/socket_connection.h"
#include "core/table_registry.h"
#include "effects/counting_label.h"
#include "engine/scene/behaviour.h"
#include "lobby/lobby_rules.h"
#include "net/json/json_dom.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class ScrollInfo;
class SocketConnection;

/// The panel layout files the lobby instantiates, in order.
inline constexpr const char* kPanelFiles[] = {"panel_setting", "panel_mail",    "panel_friends",     "panel_cashier",
                                              "panel_jackpot", "panel_profile", "panel_private_room"};

class LobbyManager : public engine::Behaviour {
  public:
    static inline LobbyManager* Instance = nullptr;

    static constexpr double kEntryTimeoutSeconds = 5;
    static constexpr float kChangeRoomDelaySeconds = 3;
    static constexpr float kErrorPopupSeconds = 1.5f;  ///< an "rpc_ret" 444 message
    static constexpr float kJackpotWinPopupSeconds = 3.f;
    static constexpr int32_t kStatusUnknown = -1;     ///< no "jackpotcoin" answer yet
    static constexpr double kWaitCoverSeconds = 0.5;  ///< a waiting tap shows the loading cover after this

    LobbyManager();
    ~LobbyManager() override;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- properties with display
    int32_t PlayerCoin() const { return playerCoin; }
    /// Counts the coin label to v over 1.5 s; playerCoin and GameData::PlayerCoin become v; the
    /// tier buttons are recoloured.
    void SetPlayerCoin(int32_t v);
    int32_t JackpotCoin() const { return jackpotCoin; }
    void SetJackpotCoin(int32_t v);
    int32_t SameSuitPrice() const { return sameSuitPrice; }
    void SetSameSuitPrice(int32_t v);
    int32_t DiffSuitPrice() const { return diffSuitPrice; }
    void SetDiffSuitPrice(int32_t v);

    // ---- button actions
    /// Tier `lvl` of the table named `table` (the first room for a table without tiers): the
    /// game open, the balance in the tier's band (tier 6 of a table with private rooms opens
    /// them), then "entergame".
    void EnterTable(const std::string& table, int lvl);
    void OnClickSlot();
    void OnClickJackpot();
    void OnClickSetting();
    void OnClickMail();
    void OnClickFriend();
    void OnClickDeposit();
    void OnClickWithdraw();
    void OnClickEditProfile();
    void OnClickRefreshCoin();

    // ---- for other units
    /// `IsCanEnter(lvl)`: shows the refusal (or opens the private rooms for tier 6) and says no.
    bool IsCanEnter(int lvl);
    void SetFriendNoti(bool show);
    void SetMailNoti(bool show);
    void PreLeaveRoom();
    void LeaveRoom();
    void GetJackPot();
    void UpdateLevelButtons(int32_t pCoin);
    /// The change-room routine: loading popup, `delay` s, then the change-room table of the
    /// current tier.
    void OnChangeRoomDelay(float delay);
    /// A granted private room: loading popup, entry time-out, "entergame" with the room id.
    void EnterPrivateRoom(const std::string& roomType, int32_t roomId);
    /// Forwarded to the private-room and password units (see "How a panel plugs in", 4).
    void OnClickPrivateRoomEnter(int32_t roomId);
    void OnSubmitChangePassword();

    // ---- state
    int32_t playerCoin = 0;
    int32_t jackpotCoin = 0;
    int32_t sameSuitPrice = 0;
    int32_t diffSuitPrice = 0;
    int32_t slotStatus = kStatusUnknown;  ///< 1 open; any other reported value is closed
    /// A table's open flag (kStatusUnknown also for a table the lobby has no entry for).
    int32_t TableStatus(std::string_view table) const;
    bool balanceAnswered = false;  ///< this show's "refreshcoin" (or an "added_coins") has come
    engine::RoutineHandle roomEnterCorotine;
    SocketConnection* socketManager = nullptr;
    int32_t levelSelected = 0;
    int32_t enterRoomId = 0;

    // ---- scene-bound parts
    engine::Image* imgProfile = nullptr;
    engine::Text* tmpPlayerName = nullptr;
    engine::Text* tmpPlayerUid = nullptr;
    engine::Text* tmpPlayerCoin = nullptr;
    engine::Text* tmpJackPotCoin = nullptr;
    engine::Text* tmpSameSuitPrice = nullptr;
    engine::Text* tmpDiffSuitPrice = nullptr;
    ScrollInfo* scrollInfo = nullptr;
    engine::Button* btnSlot3x3 = nullptr;
    /// A table's game button; null when the lobby has none for it.
    engine::Button* TableButton(std::string_view table) const;
    /// A table's tier buttons in tier order (then the private rooms' when it has them); empty
    /// for a table without tiers.
    const std::vector<engine::Button*>& TierButtons(std::string_view table) const;
    engine::Node* btnFriend = nullptr;
    engine::Node* btnMail = nullptr;
    engine::Node* panelSetting = nullptr;
    engine::Node* panelMail = nullptr;
    engine::Node* panelFriend = nullptr;
    engine::Node* panelDeposit = nullptr;
    engine::Node* panelWithdraw = nullptr;
    engine::Node* panelPlayJackpot = nullptr;
    engine::Node* panelEditProfile = nullptr;
    engine::Node* panelPrivateRoom = nullptr;

  private:
    class Host;
    /// One table's entry in the lobby, from its registry entry.
    struct TableEntry {
        std::string table;
        LobbyEntry lobby;
        std::vector<std::string> rooms;
        engine::Button* button = nullptr;
        engine::Node* tierRow = nullptr;
        std::vector<engine::Button*> tiers;
        int32_t status = kStatusUnknown;
    };
    TableEntry* EntryOf(std::string_view table);
    const TableEntry* EntryOf(std::string_view table) const;
    void BindTables();
    void OnClickTableButton(TableEntry& entry);
    void BindScene();
    void LoadPanels();
    void WakeDataPanels();
    void Subscribe();
    void Unsubscribe();
    void FillHeader();
    using Status = const int32_t*;
    void EnterTier(TableEntry& entry, int lvl);
    void EnterUntiered(TableEntry& entry);
    /// True when `status` (and the balance, when `needsBalance`; a null `status` asks for the
    /// balance alone) are known; otherwise keeps `tap`
    /// to run when they are (the loading cover after a moment) and says false.
    bool Answered(Status status, bool needsBalance, std::function<void()> tap);
    bool Known(Status status, bool needsBalance) const;
    /// Runs the waiting tap once what it needs has come.
    void RunWaitingTap();
    void DropWaitingTap();
    engine::Routine WaitCover();
    void StartEntryTimeout();
    engine::Routine EntryTimeout();
    engine::Routine ChangeRoom(float delay);
    void ShowPanel(engine::Node* panel, const char* name);

    void OnNotify(std::string_view payload, const net::json::DomValue& parsed = {});
    void OnJackpotCoin(const SocketArgs& push);
    void OnJackpot(const SocketArgs& push);
    void OnWinJackpot(const SocketArgs& push);
    void OnRefreshCoin(const SocketArgs& push);
    void OnAddedCoins(const SocketArgs& push);
    /// This show's balance has come: a change room pending since the show is decided on it.
    void OnBalanceAnswered();
    static void OnRpcRet(std::string_view payload);
    void ShowTableFor(const std::string& roomType);

    std::vector<TableEntry> tables_;  ///< filled at Awake, never resized after
    CountingLabel coinLabel_{kLobbyCoinCounter};
    CountingLabel jackpotLabel_{kJackpotCounter};
    CountingLabel sameSuitLabel_{kJackpotCounter};
    CountingLabel diffSuitLabel_{kJackpotCounter};
    std::unique_ptr<Host> host_;
    bool subscribed_ = false;
    struct WaitingTap {
        Status status = nullptr;
        bool needsBalance = false;
        std::function<void()> tap;
    };
    WaitingTap waiting_;
    engine::RoutineHandle waitCover_;
    bool waitCoverShown_ = false;
    bool changeRoomPending_ = false;  ///< shown after a table's "change room", balance not answered yet
};

/// Registers LobbyManager and ScrollInfo (the tabs, rows and settings register in their own units).
void RegisterLobbyHubBehaviours();

}  // namespace game
