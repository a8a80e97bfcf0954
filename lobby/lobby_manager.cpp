/*
 * Runs the lobby screen: binds its widgets, turns taps into entry requests, and turns server
 * pushes into balances, prices and open or closed flags. Each show subscribes first and then asks
 * for the jackpot figures and the balance. A tap that needs an answer not yet here is held by
 * Answered and replayed by RunWaitingTap once the push arrives. An entry request starts a timeout
 * routine, and its handle doubles as the mark that a seat was asked for: the notify handlers show
 * a table only while it is set. Panels call back through the nested PanelHost.
 */
#include "lobby/lobby_manager.h"

#include <charconv>
#include <filesystem>

#include "core/game_data.h"
#include "core/game_shell.h"
#include "core/json_parser.h"
#include "core/notify_router.h"
#include "core/platform_services.h"
#include "core/push_records.h"
#include "core/socket_manager.h"
#include "core/table_registry.h"
#include "effects/scroll_info.h"
#include "engine/platform/keyboard.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/scene/layout.h"
#include "engine/scene/resources.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "lobby/friends_panel.h"
#include "lobby/mail_panel.h"
#include "lobby/panel_support.h"
#include "lobby/private_room_panel.h"
#include "text/converter.h"

namespace game {

namespace {

constexpr engine::Color kTierDim{128, 128, 128, 255};  // (0.5, 0.5, 0.5, 1)
constexpr engine::Color kTierLit{255, 255, 255, 255};

// Unsubscribe takes off exactly these, so the list must match the events Subscribe adds on each
// show; one left out would keep its handler while the lobby is hidden. The "rpc_ret" event is
// absent on purpose, as that handler stays on the connection.
const char* const kPushEvents[] = {events::kAddedCoins,  events::kWinJackpot,  events::kJackpot,
                                   events::kJackpotCoin, events::kRefreshCoin, events::kNotify};

// The result is a view of the first argument, so it must not outlive `args`; a push without
// arguments gives an empty view.
std::string_view Payload(const SocketArgs& args) {
    return args.empty() ? std::string_view() : std::string_view(args[0]);
}

// Built from GameData at each call, so a request carries the identity of the current sign-in.
rpc::Identity Me() {
    return rpc::Identity::FromGameData();
}

SocketConnection* gRpcRetSocket = nullptr;  // the connection "rpc_ret" is subscribed on (once)

}  // namespace

// The lobby's side of the panels' seam: the popup through the shell, the rest through the hub.
class LobbyManager::Host final : public PanelHost {
  public:
    explicit Host(LobbyManager& lobby) : lobby_(lobby) {}
    void ShowPopUpWithOk(const std::string& msg, std::function<void()> onOk) override {
        GetGameShell().ShowPopUpWithOk(msg, std::move(onOk));
    }
    void ShowLoading(const std::string& msg) override { GetGameShell().ShowLoading(msg); }
    // Loading and pop-ups are closed by the same shell call, so hiding the one and closing the
    // other are the same act here.
    void HideLoading() override { GetGameShell().ClosePopUp(); }
    void ClosePopUp() override { GetGameShell().ClosePopUp(); }
    void SetFriendNoti(bool show) override { lobby_.SetFriendNoti(show); }
    void SetMailNoti(bool show) override { lobby_.SetMailNoti(show); }
    void OnClickRefreshCoin() override { lobby_.OnClickRefreshCoin(); }
    // Changes the picture only. FillHeader draws GameData::AvatarId again on the next show, so a
    // lasting change must be stored there too.
    void ShowHeaderAvatar(int32_t id) override {
        if (lobby_.imgProfile) lobby_.imgProfile->SetSpritePath("ProfilePic/" + std::to_string(id));
    }
    int32_t SameSuitPrice() override { return lobby_.SameSuitPrice(); }
    int32_t DiffSuitPrice() override { return lobby_.DiffSuitPrice(); }
    void EnterPrivateRoom(const std::string& roomType, int32_t roomId) override {
        lobby_.EnterPrivateRoom(roomType, roomId);
    }
    // A null status means the balance alone decides. Answered gets its own copy of `go`, so
    // exactly one of two things happens: it runs here at once, or the copy is held for the balance
    // push. A held one is lost if another tap replaces it or the lobby is hidden first.
    void WhenBalanceKnown(std::function<void()> go) override {
        if (lobby_.Answered(nullptr, true, go)) go();
    }
    // Asks for the state in the whole tree, so a lobby hidden through a parent node also counts as
    // not on screen.
    PanelScreen CurrentScreen() override {
        return lobby_.node()->activeInHierarchy() ? PanelScreen::Lobby : PanelScreen::Other;
    }

  private:
    // Not owned: the lobby holds this host in `host_`, so the reference is good for as long as the
    // host exists.
    LobbyManager& lobby_;
};

LobbyManager::LobbyManager() = default;
LobbyManager::~LobbyManager() {
    // Repeats the reset in OnDestroy so that the pointer cannot outlast the object; the test
    // leaves it alone when another lobby holds it.
    if (Instance == this) Instance = nullptr;
}

// ---- lifecycle ----------------------------------------------------------------------------------

void LobbyManager::Awake() {
    // The first lobby to awake keeps the pointer, and the socket handlers reach the lobby only
    // through it.
    if (!Instance) Instance = this;
    // This has to precede BindScene and LoadPanels: the table buttons and panels they add convert
    // their own labels, and a later walk over the tree would convert those a second time.
    ConvertLayoutLabels(*node());  // the hub's own labels; each panel converts as it is loaded
    BindScene();
    LoadPanels();
    // The host is in place before WakeDataPanels can wake the mail and friend panels, which
    // happens no earlier than Start.
    host_ = std::make_unique<Host>(*this);
    SetPanelHost(host_.get());
}

void LobbyManager::BindScene() {
    imgProfile = Bind<engine::Image>("Header/OnClickEditProfile/imgProfile");
    tmpPlayerName = Bind<engine::Text>("Header/tmpPlayerName");
    tmpPlayerUid = Bind<engine::Text>("Header/tmpPlayerUid");
    tmpPlayerCoin = Bind<engine::Text>("Header/CoinBar/tmpPlayerCoin");
    tmpJackPotCoin = Bind<engine::Text>("Jackpot/tmpJackPotCoin");
    tmpSameSuitPrice = Bind<engine::Text>("Jackpot/SameSuit/tmpSameSuitPrice");
    tmpDiffSuitPrice = Bind<engine::Text>("Jackpot/DiffSuit/tmpDiffSuitPrice");
    scrollInfo = Bind<ScrollInfo>("scrollInfo");
    btnSlot3x3 = Bind<engine::Button>("Games/btnSlot3x3");
    btnFriend = BindNode("BottomBar/OnClickFriend");
    btnMail = BindNode("BottomBar/OnClickMail");
    // Figures reach the screen through these label objects, so they need their text controls
    // before OnEnable makes the first SetPlayerCoin call through FillHeader.
    coinLabel_.Attach(tmpPlayerCoin);
    jackpotLabel_.Attach(tmpJackPotCoin);
    sameSuitLabel_.Attach(tmpSameSuitPrice);
    diffSuitLabel_.Attach(tmpDiffSuitPrice);

    BindTables();
    // A button the layout does not have is passed over, so a reduced layout still binds.
    auto wire = [this](const char* path, std::function<void()> action) {
        if (auto* b = Bind<engine::Button>(path)) b->onClick.AddListener(std::move(action));
    };
    if (btnSlot3x3) btnSlot3x3->onClick.AddListener([this] { OnClickSlot(); });
    wire("Header/CoinBar/OnClickRefreshCoin", [this] { OnClickRefreshCoin(); });
    wire("Header/OnClickEditProfile", [this] { OnClickEditProfile(); });
    wire("Jackpot/OnClickJackpot", [this] { OnClickJackpot(); });
    wire("BottomBar/OnClickSetting", [this] { OnClickSetting(); });
    wire("BottomBar/OnClickMail", [this] { OnClickMail(); });
    wire("BottomBar/OnClickFriend", [this] { OnClickFriend(); });
    wire("BottomBar/OnClickDeposit", [this] { OnClickDeposit(); });
    wire("BottomBar/OnClickWithdraw", [this] { OnClickWithdraw(); });
}

// Builds one entry for each table module that names a lobby button, then binds its button and tier
// row. A module without a button gets no entry and EnterTable refuses it, yet ShowTableFor can
// still show its screen, since that looks in the module registry.
void LobbyManager::BindTables() {
    tables_.clear();
    for (const TableModule& m : TableModules())
        if (!m.lobby.button.empty()) tables_.push_back({.table = m.name, .lobby = m.lobby, .rooms = m.rooms});
    engine::Node* games = BindNode("Games");
    for (TableEntry& t : tables_) {
        const std::string path = "Games/" + t.lobby.button;
        if (games && !games->Find(t.lobby.button) && !t.lobby.buttonLayout.empty()) {
            // A table the lobby's own layout does not know brings its button.
            engine::LayoutResult r = engine::LoadLayoutFile(TableLayoutFile(t.lobby.buttonLayout));
            if (r) {
                // The loaded root takes the name that `path` is built from, so the Bind below
                // finds it just as it finds a button from the lobby's own layout.
                r.root->SetName(t.lobby.button);
                ConvertLayoutLabels(*games->AddChild(std::move(r.root)));
            } else {
                engine::log::Error("Lobby: the button of table " + t.table + ": " + r.error.ToString());
            }
        }
        t.button = Bind<engine::Button>(path);
        // The listener keeps the table's name and looks the entry up at the tap, because an
        // address into `tables_` would go stale if the vector were rebuilt.
        if (t.button)
            t.button->onClick.AddListener([this, name = t.table] {
                if (TableEntry* e = EntryOf(name)) OnClickTableButton(*e);
            });
        if (t.lobby.tierRow.empty()) continue;
        t.tierRow = BindNode("Levels/" + t.lobby.tierRow);
        // Levels count from 1 and the private rooms come last: three rooms plus private rooms make
        // four buttons, and level 4 is the private one.
        const int buttons = int(t.rooms.size()) + (t.lobby.privateRooms ? 1 : 0);
        for (int lvl = 1; lvl <= buttons; ++lvl) {
            // The number in a button's name need not equal its level. With a firstTierIndex of 5,
            // levels 1, 2 and 3 are bound to the buttons ending in 5, 6 and 7, but a tap still
            // enters level 1, 2 or 3.
            const int index = t.lobby.firstTierIndex + lvl - 1;
            engine::Button* b =
                Bind<engine::Button>("Levels/" + t.lobby.tierRow + "/" + t.lobby.tierButton + std::to_string(index));
            // A button that was not found is stored as null so that position lvl - 1 keeps
            // standing for its level; UpdateLevelButtons relies on that position.
            t.tiers.push_back(b);
            if (b) b->onClick.AddListener([this, name = t.table, lvl] { EnterTable(name, lvl); });
        }
    }
}

void LobbyManager::OnClickTableButton(TableEntry& entry) {
    // Without a tier row there is nothing to choose, so the tap enters at once; the 1 is a filler,
    // as EnterUntiered takes no level.
    if (entry.lobby.tierRow.empty()) {
        EnterTable(entry.table, 1);
        return;
    }
    // One tier row shows at a time: the one of the game tapped.
    for (TableEntry& t : tables_)
        if (&t != &entry && t.tierRow) t.tierRow->SetActive(false);
    // Tapping the same game again leaves its row open, since the loop above skips the tapped entry
    // and nothing here toggles.
    if (entry.tierRow) entry.tierRow->SetActive(true);
}

// Returns null for an unknown name. The pointer is good only until `tables_` is rebuilt, so
// delayed actions keep the name and call this again.
LobbyManager::TableEntry* LobbyManager::EntryOf(std::string_view table) {
    for (TableEntry& t : tables_)
        if (t.table == table) return &t;
    return nullptr;
}

const LobbyManager::TableEntry* LobbyManager::EntryOf(std::string_view table) const {
    for (const TableEntry& t : tables_)
        if (t.table == table) return &t;
    return nullptr;
}

int32_t LobbyManager::TableStatus(std::string_view table) const {
    const TableEntry* t = EntryOf(table);
    // A name without an entry reads the same as a table whose status has not been reported yet.
    return t ? t->status : kStatusUnknown;
}

engine::Button* LobbyManager::TableButton(std::string_view table) const {
    const TableEntry* t = EntryOf(table);
    return t ? t->button : nullptr;
}

const std::vector<engine::Button*>& LobbyManager::TierButtons(std::string_view table) const {
    // The result is a reference, so an unknown table needs an empty list that outlives the call.
    // The lists themselves may hold null for buttons the layout lacks.
    static const std::vector<engine::Button*> kNone;
    const TableEntry* t = EntryOf(table);
    return t ? t->tiers : kNone;
}

void LobbyManager::LoadPanels() {
    engine::Node* panels = BindNode("Panels");
    // Without this node the panel fields stay unset, and a tap on their buttons only logs a
    // warning in ShowPanel.
    if (!panels) return;
    for (const char* file : kPanelFiles) {
        const std::filesystem::path path =
            std::filesystem::path(engine::LayoutDirectory()) / (std::string(file) + ".json");
        // With an error code the check does not throw: a path that cannot be examined counts as
        // missing, and that panel alone is skipped.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            engine::log::Warning(std::string("Lobby panel layout ") + file + ".json not found; the panel is left out.");
            continue;
        }
        InstantiateLobbyLayout(file, panels);
    }
    // Panels are found by node name, not by file name, and only after all the files are in. One
    // that was left out stays null, which ShowPanel and WakeDataPanels both accept.
    panelSetting = FindDescendant(panels, "panelSetting");
    panelMail = FindDescendant(panels, "panelMail");
    panelFriend = FindDescendant(panels, "panelFriend");
    panelDeposit = FindDescendant(panels, "panelDeposit");
    panelWithdraw = FindDescendant(panels, "panelWithdraw");
    panelPlayJackpot = FindDescendant(panels, "panelPlayJackpot");
    panelEditProfile = FindDescendant(panels, "panelEditProfile");
    panelPrivateRoom = FindDescendant(panels, "panelPrivateRoom");
}

void LobbyManager::WakeDataPanels() {
    // The two panels the lobby asks for data on each show must have woken (their Instance set).
    // That can only happen once the lobby's tree is shown: during the lobby's own Awake and
    // OnEnable its children are not active yet, so waking them there does nothing.
    for (engine::Node* p : {panelMail, panelFriend}) {
        // A panel already switched on is skipped, because the off step below would hide it.
        if (!p || p->activeSelf()) continue;
        p->SetActive(true);
        p->SetActive(false);
    }
}

void LobbyManager::OnEnable() {
    // Taken anew on each show and before Subscribe, which uses it; Unsubscribe later takes the
    // handlers off this same connection.
    socketManager = SocketManagerInstance::SocketManager;
    // On the very first show these two panels may not have woken yet; Start then makes up for the
    // requests skipped here.
    if (MailPanelController::Instance) MailPanelController::Instance->GetMailList();
    if (FriendPanelController::Instance) FriendPanelController::Instance->GetFriendRequestList();
    // The handlers go on before the jackpot and balance requests below, so that no answer can
    // arrive with nobody listening.
    Subscribe();
    FillHeader();
    GetJackPot();
    // Cleared before the request goes out, so a tap that needs the balance waits for this show's
    // answer. The open or closed flags are not cleared: those from an earlier push still count.
    balanceAnswered = false;
    SocketManagerInstance::Send(rpc::RefreshCoin(Me()), "Refresh Coin : ");
    if (scrollInfo && GameData::NotiHall) scrollInfo->ShowText(*GameData::NotiHall);
    if (GameData::IsFirstTimeLogin) {
        // Cleared at once so that coming back from a table does not show the welcome pop-up again.
        GameData::IsFirstTimeLogin = false;
        GetGameShell().ShowPopUpWithOk(GameData::NotiPopup.value_or(""));
    }
    if (GameData::IsChangeRoom) {
        // The request is moved from GameData into this lobby's own flag, so it is acted on once
        // and OnDisable can cancel it.
        GameData::IsChangeRoom = false;
        changeRoomPending_ = true;  // decided on this show's balance answer (OnBalanceAnswered)
    }
    if (engine::Preferences* p = Platform().preferences) {
        // A setting never stored counts as on and is written as 1. With no key the music starts
        // and 1 is saved; with 0 stored nothing is written or played.
        if (!p->HasKey(prefs::kMusic) || p->GetInt(prefs::kMusic) == 1) {
            p->SetInt(prefs::kMusic, 1);
            GetGameShell().PlayMusic(true);
            engine::log::Info("Play Audio in Lobby");
        }
        if (!p->HasKey(prefs::kSoundEffect) || p->GetInt(prefs::kSoundEffect) == 1) p->SetInt(prefs::kSoundEffect, 1);
    }
}

void LobbyManager::Start() {
    engine::log::Info("Lobby is Start.");
    // The first show's OnEnable ran before the panels could wake: ask for their data now.
    const bool mailMissing = !MailPanelController::Instance, friendMissing = !FriendPanelController::Instance;
    WakeDataPanels();
    // Only a panel that was missing before the wake-up is asked now; one that OnEnable already
    // reached has its request out, and asking again would double it.
    if (mailMissing && MailPanelController::Instance) MailPanelController::Instance->GetMailList();
    if (friendMissing && FriendPanelController::Instance) FriendPanelController::Instance->GetFriendRequestList();
    if (!GetGameShell().CanLoadSlotScene()) engine::log::Error("MainSceneControllerObject not found!");
    // Tappable until a jackpot push sets it by the slot's flag; a tap before that is held by
    // Answered.
    if (btnSlot3x3) btnSlot3x3->interactable = true;
}

void LobbyManager::OnDisable() {
    // A hidden lobby must not act on late answers: a held tap replayed now could start an entry
    // from behind another screen. Dropping the tap also closes the wait cover if it is up.
    changeRoomPending_ = false;
    DropWaitingTap();
    Unsubscribe();
}

void LobbyManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    // The panels were given a plain pointer to `host_`, so it is withdrawn before the host is
    // freed along with this object.
    SetPanelHost(nullptr);
}

void LobbyManager::Update() {
    engine::Keyboard* keyboard = Platform().keyboard;
    // The platform may offer no keyboard; the shortcuts below are then simply absent.
    if (!keyboard) return;
    if (keyboard->WasPressed("A")) PreLeaveRoom();
    if (keyboard->WasPressed("Escape"))
        GetGameShell().ShowPopUpYesNo("Do you want to exit?", [](bool yes) {
            if (yes)
                GetGameShell().Quit();
            else
                GetGameShell().ClosePopUp();
        });
}

// ---- subscriptions ------------------------------------------------------------------------------

void LobbyManager::Subscribe() {
    SocketConnection* s = socketManager;
    // The flag keeps a repeated call from adding every handler twice. With no connection it stays
    // false, so the next show tries again.
    if (!s || subscribed_) return;
    subscribed_ = true;
    // The handlers go through Instance instead of capturing `this`, so a push that arrives after
    // the lobby is gone finds null and does nothing.
    s->On(events::kAddedCoins, [](const SocketArgs& a) {
        if (Instance) Instance->OnAddedCoins(a);
    });
    s->On(events::kWinJackpot, [](const SocketArgs& a) {
        if (Instance) Instance->OnWinJackpot(a);
    });
    s->On(events::kJackpot, [](const SocketArgs& a) {
        if (Instance) Instance->OnJackpot(a);
    });
    s->On(events::kJackpotCoin, [](const SocketArgs& a) {
        if (Instance) Instance->OnJackpotCoin(a);
    });
    s->On(events::kRefreshCoin, [](const SocketArgs& a) {
        if (Instance) Instance->OnRefreshCoin(a);
    });
    s->On(events::kNotify, [](const SocketArgs& a) {
        if (Instance) Instance->OnNotify(Payload(a), a.ParsedPayload());
    });
    if (gRpcRetSocket != s) {  // once per connection: it outlives the screen
        gRpcRetSocket = s;
        s->On(events::kRpcRet, [](const SocketArgs& a) { OnRpcRet(Payload(a)); });
    }
}

void LobbyManager::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    if (SocketConnection* s = socketManager)
        for (const char* e : kPushEvents) s->Off(e);
}

// ---- header and properties ----------------------------------------------------------------------

void LobbyManager::FillHeader() {
    const auto& login = GameData::LoginResult;
    // The sign-in result, its Ret and the token can each be absent; the name or uid is then
    // blanked instead of keeping an earlier player's text.
    const bool hasRet = login && login->Ret;
    // The login put its profile's balance here, and a table writes its own back on leaving: the
    // profile itself may be older than both (a change of room re-checks the tier on this figure).
    SetPlayerCoin(GameData::PlayerCoin);
    if (imgProfile) imgProfile->SetSpritePath("ProfilePic/" + std::to_string(GameData::AvatarId));
    if (tmpPlayerName) tmpPlayerName->SetText(hasRet ? text::Converter::Uni2ZG(login->Ret->Profile.Name) : "");
    if (tmpPlayerUid) tmpPlayerUid->SetText(hasRet && login->Ret->Token ? login->Ret->Token->Uid : "");
}

// The one path for a new balance, keeping the label, the field, GameData and the tier tints in
// step. Only GameData is held at zero or above: for -50 the label, the field and the tints get -50
// while GameData gets 0.
void LobbyManager::SetPlayerCoin(int32_t v) {
    coinLabel_.Set(v);
    playerCoin = v;
    GameData::PlayerCoin = v < 0 ? 0 : v;
    UpdateLevelButtons(v);
}

void LobbyManager::SetJackpotCoin(int32_t v) {
    jackpotLabel_.Set(v);
    jackpotCoin = v;
}

void LobbyManager::SetSameSuitPrice(int32_t v) {
    sameSuitLabel_.Set(v);
    sameSuitPrice = v;
}

void LobbyManager::SetDiffSuitPrice(int32_t v) {
    diffSuitLabel_.Set(v);
    diffSuitPrice = v;
}

void LobbyManager::UpdateLevelButtons(int32_t pCoin) {
    // `lit` is a position counted from 0, like those in `tiers`. With three rooms and `lit` at 1,
    // the level 2 button is white, and so is a fourth, private one at position 3; the others are
    // dimmed. Only the colour changes: a dimmed button can still be tapped, and IsCanEnter decides
    // then.
    const int lit = LevelButtonIndex(pCoin);
    for (const TableEntry& t : tables_) {
        if (!t.lobby.tintTiers) continue;
        for (std::size_t i = 0; i < t.tiers.size(); ++i) {
            engine::Button* b = t.tiers[i];
            auto* img = b ? b->node()->GetComponent<engine::Image>() : nullptr;
            if (!img) continue;
            const bool white = int(i) == lit || i == t.rooms.size();  // the private rooms' button is always lit
            img->SetColor(white ? kTierLit : kTierDim);
        }
    }
}

// ---- entering tables ----------------------------------------------------------------------------

bool LobbyManager::IsCanEnter(int lvl) {
    // Tables write their balance to GameData, so the field is brought in line with the figure the
    // check uses.
    playerCoin = GameData::PlayerCoin;
    EntryCheck check = CheckEntry(lvl, GameData::PlayerCoin);
    switch (check.verdict) {
        case EntryVerdict::Allowed:
            return true;
        case EntryVerdict::Refused:
            GetGameShell().ShowPopUpWithOk(check.message);
            return false;
        // Returning false here is no refusal: the private rooms take over, and the entry comes
        // later through EnterPrivateRoom.
        case EntryVerdict::PrivateRooms:
            if (PrivateRoomPanel::Instance)
                PrivateRoomPanel::Instance->Open();
            else
                ShowPanel(panelPrivateRoom, "panelPrivateRoom");
            return false;
    }
    // Reached only by a value outside the three verdicts, which counts as a refusal.
    return false;
}

void LobbyManager::EnterTable(const std::string& table, int lvl) {
    TableEntry* entry = EntryOf(table);
    if (!entry) {
        engine::log::Warning("The lobby has no entry for table " + table);
        return;
    }
    // The tap is logged here, not in the two methods below, because a held tap is replayed
    // straight into them and would be logged twice.
    if (entry->lobby.tierRow.empty()) {
        engine::log::Info("Clicked enter " + (entry->lobby.clickLogName.empty() ? table : entry->lobby.clickLogName) +
                          " game.");
        EnterUntiered(*entry);
    } else {
        engine::log::Info("Clicked enter game.");
        EnterTier(*entry, lvl);
    }
}

void LobbyManager::EnterTier(TableEntry& entry, int lvl) {
    // The held tap may run much later, so it carries its own copy of the name.
    const std::string table = entry.table;
    // The private rooms are the level just past the last room, level 4 for three rooms. They do
    // not wait for the balance, because opening their list spends nothing.
    const bool privateRooms = entry.lobby.privateRooms && lvl == int(entry.rooms.size()) + 1;
    if (!Answered(&entry.status, !privateRooms, [this, table, lvl] {
            if (TableEntry* e = EntryOf(table)) EnterTier(*e, lvl);
        }))
        return;
    // Only 1 means open. The status is known by now, since Answered would otherwise have held the
    // tap.
    if (entry.status != 1) {
        GetGameShell().ShowPopUpWithOk(kMaintenanceMessage);
        return;
    }
    if (!IsCanEnter(lvl)) return;
    // A level outside the room list is not an index: it sends an empty room name and is remembered
    // as level 1. Within the list, level 2 sends rooms[1].
    const bool tier = lvl >= 1 && lvl <= int(entry.rooms.size());
    GetGameShell().ShowLoading(kEnteringText);
    // Has to run before any seat can arrive: OnNotify leaves a seat that comes while no timeout is
    // running.
    StartEntryTimeout();
    // Kept for a later change of room, where OnBalanceAnswered compares it with the level the new
    // balance allows.
    GameData::CurPlayerLevel = tier ? lvl : 1;
    SocketManagerInstance::Send(rpc::EnterGame(Me(), tier ? entry.rooms[std::size_t(lvl - 1)] : ""), "Enter Game : ");
}

void LobbyManager::EnterUntiered(TableEntry& entry) {
    const std::string table = entry.table;
    // Only the open flag is awaited; the balance is neither waited for nor checked on this path.
    if (!Answered(&entry.status, false, [this, table] {
            if (TableEntry* e = EntryOf(table)) EnterUntiered(*e);
        }))
        return;
    if (entry.status != 1) {
        GetGameShell().ShowPopUpWithOk(kMaintenanceMessage);
        return;
    }
    GetGameShell().ShowLoading(kEnteringText);
    StartEntryTimeout();
    GameData::CurPlayerLevel = 1;
    SocketManagerInstance::Send(rpc::EnterGame(Me(), entry.rooms.empty() ? "" : entry.rooms.front()), "Enter Game : ");
}

bool LobbyManager::Known(Status status, bool needsBalance) const {
    if (!status) return balanceAnswered;  // a decision on the balance alone
    // A game reported closed refuses at once, whatever else is still to come.
    const int32_t known = *status;
    // With the balance still out, a status of 0 is enough to decide, a status of 1 is enough only
    // if the tap does not need the balance, and an unknown status never is.
    return known != kStatusUnknown && (known != 1 || !needsBalance || balanceAnswered);
}

bool LobbyManager::Answered(Status status, bool needsBalance, std::function<void()> tap) {
    if (Known(status, needsBalance)) return true;
    engine::log::Info("Waiting for the server's answer before going on.");
    // One tap is held at a time, and a newer one replaces it. The status is kept as a pointer and
    // read again when a push arrives, so `tables_` must not be rebuilt while a tap waits.
    waiting_ = {status, needsBalance, std::move(tap)};
    // A second tap during the same wait neither restarts the delay nor puts up a second cover.
    if (!waitCover_ && !waitCoverShown_) waitCover_ = StartRoutine(WaitCover());
    return false;
}

engine::Routine LobbyManager::WaitCover() {
    // The cover comes only after a delay, so a quick answer does not make it flash; DropWaitingTap
    // stops this routine if the wait ends first.
    co_await engine::Wait(kWaitCoverSeconds);
    // The routine is about to end, so its handle is dropped; from here on the flag records that
    // there is a cover to close.
    waitCover_ = {};
    waitCoverShown_ = true;
    GetGameShell().ShowLoading("");
}

void LobbyManager::RunWaitingTap() {
    // A push may bring only half of what is needed: an open flag without the balance leaves a
    // balance-bound tap waiting.
    if (!waiting_.tap || !Known(waiting_.status, waiting_.needsBalance)) return;
    // The tap is moved out and the wait cleared before it runs. It may call Answered and store a
    // new wait, which a later clearing would wipe, and closing the cover afterwards could close
    // the pop-up the tap has just opened.
    std::function<void()> tap = std::move(waiting_.tap);
    DropWaitingTap();
    tap();
}

void LobbyManager::DropWaitingTap() {
    waiting_ = {};
    if (waitCover_) StopRoutine(waitCover_);
    waitCover_ = {};
    // Closes only a cover this wait put up, so a pop-up opened by something else is not taken
    // away.
    if (waitCoverShown_) {
        waitCoverShown_ = false;
        GetGameShell().ClosePopUp();
    }
}

void LobbyManager::EnterPrivateRoom(const std::string& roomType, int32_t roomId) {
    GetGameShell().ShowLoading(kEnteringText);
    // A private seat is announced through the same notify handler as a public one, so it needs the
    // running timeout as well.
    StartEntryTimeout();
    enterRoomId = roomId;
    SocketManagerInstance::Send(rpc::EnterPrivateRoom(Me(), roomType, roomId), "Enter Private Room : ");
}

void LobbyManager::StartEntryTimeout() {
    // The earlier clock is stopped so that it cannot leave the room in the middle of a newer
    // attempt, which gets the full time.
    if (roomEnterCorotine) StopRoutine(roomEnterCorotine);
    roomEnterCorotine = StartRoutine(EntryTimeout());
}

engine::Routine LobbyManager::EntryTimeout() {
    co_await engine::Wait(kEntryTimeoutSeconds);
    // Clearing the handle ends the attempt: a seat that still arrives after this counts as one the
    // lobby did not ask for and is left.
    roomEnterCorotine = {};
    LeaveRoom();
    GetGameShell().ClosePopUp();
    GetGameShell().ShowCover(false);  // a change room's cover, which only a table built would hide
}

void LobbyManager::OnChangeRoomDelay(float delay) {
    StartRoutine(ChangeRoom(delay));
}

engine::Routine LobbyManager::ChangeRoom(float delay) {
    GetGameShell().ShowLoading(kChangingRoomText);
    co_await engine::Wait(delay);
    // Closed before EnterTable, which puts up its own loading text or a refusal that this call
    // would otherwise remove.
    GetGameShell().ClosePopUp();
    for (const TableEntry& t : tables_)
        if (t.lobby.changeRoom) {
            // Goes the same way as a tap, with the remembered level, so the open flag and the
            // entry check apply again. Only the first table marked for changing rooms is entered.
            EnterTable(t.table, GameData::CurPlayerLevel);
            break;
        }
}

void LobbyManager::PreLeaveRoom() {
    SocketManagerInstance::Send(rpc::PreLeave(Me()), "Pre Leave Room : ");
}
void LobbyManager::LeaveRoom() {
    SocketManagerInstance::Send(rpc::Leave(Me()), "Leave Room : ");
}
void LobbyManager::GetJackPot() {
    SocketManagerInstance::Send(rpc::JackpotCoin(Me()), "Get Jackpot : ");
}
void LobbyManager::OnClickRefreshCoin() {
    SocketManagerInstance::Send(rpc::RefreshCoin(Me()), "Refresh Coin : ");
}

// ---- panels and the slot ------------------------------------------------------------------------

void LobbyManager::ShowPanel(engine::Node* panel, const char* name) {
    // Null when LoadPanels skipped the panel's file or found no node of that name; `name` serves
    // only the log line.
    if (!panel) {
        engine::log::Warning(std::string("The lobby has no panel ") + name + " yet.");
        return;
    }
    panel->SetActive(true);
}

void LobbyManager::OnClickSetting() {
    ShowPanel(panelSetting, "panelSetting");
}
void LobbyManager::OnClickMail() {
    ShowPanel(panelMail, "panelMail");
}
void LobbyManager::OnClickFriend() {
    ShowPanel(panelFriend, "panelFriend");
}
void LobbyManager::OnClickDeposit() {
    ShowPanel(panelDeposit, "panelDeposit");
}
void LobbyManager::OnClickWithdraw() {
    ShowPanel(panelWithdraw, "panelWithdraw");
}
void LobbyManager::OnClickJackpot() {
    ShowPanel(panelPlayJackpot, "panelPlayJackpot");
}

void LobbyManager::OnClickEditProfile() {
    ShowPanel(panelEditProfile, "panelEditProfile");
    // Showing the panel leaves its children's own switches as they were, so the avatar picker is
    // switched on separately each time.
    if (panelEditProfile)
        if (engine::Node* pick = FindDescendant(panelEditProfile, "PanelSelectAvatar")) pick->SetActive(true);
}

void LobbyManager::OnClickSlot() {
    // The machine starts from GameData::PlayerCoin: this show's balance answer first.
    if (!Answered(&slotStatus, true, [this] { OnClickSlot(); })) return;
    if (slotStatus != 1) {
        GetGameShell().ShowPopUpWithOk(kMaintenanceMessage);
        return;
    }
    // Off while the scene loads, so that a second tap cannot start it twice; the next jackpot push
    // sets it again by the slot's flag.
    if (btnSlot3x3) btnSlot3x3->interactable = false;
    GetGameShell().PlayMusic(false);
    if (!GetGameShell().CanLoadSlotScene()) {
        engine::log::Error("MainSceneController not found or assigned!");
        return;
    }
    GetGameShell().LoadSlotScene();
}

void LobbyManager::SetFriendNoti(bool show) {
    // The same news is marked in two places, on the bottom bar and on the request tab inside the
    // panel, and either may be absent from the layout.
    if (btnFriend) SetShown(btnFriend->Find("ImgNoti"), show);
    // The tab row sits wherever the panel's layout puts it (today under "Window").
    if (engine::Node* buttons = panelFriend ? FindDescendant(panelFriend, "Buttons") : nullptr)
        SetShown(buttons->Find("BtnFriendRequest/ImgNoti"), show);
}

void LobbyManager::SetMailNoti(bool show) {
    if (btnMail) SetShown(btnMail->Find("ImgNoti"), show);
}

void LobbyManager::OnClickPrivateRoomEnter(int32_t roomId) {
    // Nothing is sent to the server from here: the room is noted and the panel takes over. The
    // entry itself comes back through the host's EnterPrivateRoom.
    enterRoomId = roomId;
    if (PrivateRoomPanel::Instance)
        PrivateRoomPanel::Instance->OnClickPrivateRoomEnter(roomId);
    else
        engine::log::Warning("Private room " + std::to_string(roomId) +
                             " tapped, but the private rooms are not loaded.");
}

void LobbyManager::OnSubmitChangePassword() {
    if (ChangePasswordWindow::Instance)
        ChangePasswordWindow::Instance->OnSubmitChangePassword();
    else
        engine::log::Warning("The password change window is not loaded.");
}

// ---- server events ------------------------------------------------------------------------------

void LobbyManager::ShowTableFor(const std::string& roomType) {
    const TableModule* table = TableForRoom(roomType);
    if (!table) {
        // Seated at a game this build has no table for: an empty screen would strand the player in
        // the seat, so he is told and leaves it.
        engine::log::Warning("No table for room type " + roomType);
        // The loading text is closed before the message opens; in the other order this call would
        // close the message.
        GetGameShell().ClosePopUp();
        GetGameShell().ShowPopUpWithOk(kNoSuchTableMessage);
        LeaveRoom();
        return;
    }
    const std::string& logName = table->lobby.seatingLogName.empty() ? table->name : table->lobby.seatingLogName;
    engine::log::Info(logName + " room type is - " + roomType);
    GetGameShell().ShowUi(table->screen);
}

void LobbyManager::OnNotify(std::string_view payload, const net::json::DomValue& parsed) {
    // Built on the first notification and shared by all later ones, so its handlers capture
    // nothing and look up Instance each time they run.
    static const NotifyRouter router = [] {
        NotifyRouter r("Notify callback ");
        r.On<CommonResult>(notify::kTakeSeat, [](const CommonResult& seat) {
            engine::log::Error("gamer is take seat");
            if (!Instance) return;
            LobbyManager& self = *Instance;
            if (!self.roomEnterCorotine) {
                // A seat the lobby did not ask for (an entry given up, or one kept from before a
                // lost connection): the player stays in the lobby, and the seat is left.
                engine::log::Warning("A seat the lobby did not ask for; leaving it.");
                self.LeaveRoom();
                return;
            }
            GameData::MySeatId = int32_t(seat.Args.Seat);
            // The timeout has to end here, or it would later leave the seat just taken.
            if (self.roomEnterCorotine) self.StopRoutine(self.roomEnterCorotine);
            self.roomEnterCorotine = {};
            self.ShowTableFor(seat.Args.Room_type);
            engine::log::Info("Take a seat. My Seat number is : " + std::to_string(seat.Args.Seat));
        });
        r.On<RoomLook>(notify::kLook, [](const RoomLook& look) {
            engine::log::Error("gamer is look");
            if (!Instance) return;
            // The server re-sends the room of a seat kept from before a lost connection right after
            // the sign-in: the player is back in the lobby, where "relogin" has left that seat.
            if (!Instance->roomEnterCorotine) {
                engine::log::Warning("A room the lobby did not ask for; not shown.");
                return;
            }
            // Stored before ShowTableFor, so that the table's screen can already read the room
            // when it is shown.
            GameData::RoomLookData = look;
            GameData::RoomOptions = look.Args.Options;
            engine::log::Error("Look : " + look.Args.CurrentGameState);
            engine::log::Error("Look : " + look.Args.Type);
            Instance->ShowTableFor(look.Args.Type);
        });
        r.On<RoomLook>(notify::kReLogin, [](const RoomLook&) {
            engine::log::Info("Relogin.");
            // Signed in again (after a lost connection) while the server still holds a seat: the
            // way back from a drop leads to the lobby, so the seat is left (the server lets a
            // round the player is in end first) and the balance is asked for again once the
            // server reports the seat gone ("room_leave"). Nothing of that room is kept.
            engine::log::Warning("Leaving the seat kept from before the sign-in.");
            if (Instance) Instance->LeaveRoom();
        });
        r.On<PlayerPush>(notify::kRoomLeave, [](const PlayerPush& left) {
            if (!Instance || !GameData::PlayerUid) return;
            // The seat left from the lobby is gone, its round settled: the balance has changed.
            if (left.Args.Uid == *GameData::PlayerUid) Instance->OnClickRefreshCoin();
        });
        r.Handle(notify::kBye, [](std::string_view, const NotifyData&) {
            // The login screen opens only once the player presses OK, so the message is not swept
            // away by the change of screen.
            GetGameShell().ShowPopUpWithOk(kByeMessage, [] { GetGameShell().ShowUi(UiType::UiLogin); });
        });
        r.Ignore(notify::kReady).Ignore(notify::kGameStart).Ignore(notify::kEnter).Ignore(notify::kPrompt);
        return r;
    }();
    router.Dispatch(payload, parsed);
}

void LobbyManager::OnJackpotCoin(const SocketArgs& a) {
    engine::log::Info("Get Jackpot value ..." + JsonParser::ForLog(Payload(a)));
    auto push = ReadJackpotCoin(a);
    // A push that cannot be read changes nothing, and a held tap goes on waiting for the next one.
    if (!push) return;
    GameData::CurJackPotCoin = push->jackpot;
    SetJackpotCoin(push->jackpot);
    SetSameSuitPrice(push->same_suit_price);
    SetDiffSuitPrice(push->different_suit_price);
    // A flag the push leaves out reads as closed, as any figure it leaves out reads as 0.
    slotStatus = push->Status("slot_status").value_or(0);
    for (TableEntry& t : tables_) {
        // Each table gets a definite answer from every readable push, so none is left unknown
        // afterwards. A closed one only loses its button; a tap already held still runs and shows
        // the maintenance message.
        t.status = push->Status(t.lobby.statusKey).value_or(0);
        if (t.button) t.button->interactable = t.status == 1;
    }
    // The line log readers know: these three games by these words, whichever tables are built.
    auto status = [&](const char* key) { return std::to_string(push->Status(key).value_or(0)); };
    engine::log::Info("shan = " + status("shan_status") + " slot = " + std::to_string(slotStatus) +
                      " tigerDragon = " + status("tiger_dragon_status"));
    if (btnSlot3x3) btnSlot3x3->interactable = slotStatus == 1;
    // Comes last because the held tap reads its status through a pointer and must see the values
    // just set.
    RunWaitingTap();
}

void LobbyManager::OnJackpot(const SocketArgs& a) {
    engine::log::Info("Jack pot is calling..." + JsonParser::ForLog(Payload(a)));
    if (auto push = ReadPush<JackpotPush>(a)) SetJackpotCoin(push->jackpot);
}

void LobbyManager::OnWinJackpot(const SocketArgs& a) {
    engine::log::Info("Win Jackpot: " + JsonParser::ForLog(Payload(a)));
    auto win = ReadPush<WinJackpotPush>(a);
    // Wins of other players, and any win that comes before this player's uid is known, are only
    // logged.
    if (!win || !GameData::PlayerUid || win->uid != *GameData::PlayerUid) return;
    // Here `coins` is the amount won and is added: 1000 and a win of 250 give 1250. In the two
    // handlers below it is the whole new balance.
    SetPlayerCoin(PlayerCoin() + win->coins);
    GetGameShell().ShowPopupAutoClose("Congratulations!\nYou Won the Jackpot\n" + std::to_string(win->coins),
                                      kJackpotWinPopupSeconds);
}

void LobbyManager::OnRefreshCoin(const SocketArgs& a) {
    auto push = ReadPush<CoinsPush>(a);
    if (!push) return;
    // Stored before the balance is declared answered, since the checks that follow read
    // GameData::PlayerCoin.
    SetPlayerCoin(push->coins);
    OnBalanceAnswered();
}

void LobbyManager::OnAddedCoins(const SocketArgs& a) {
    engine::log::Info("Add coins from server : " + JsonParser::ForLog(Payload(a)));
    auto push = ReadPush<CoinsPush>(a);
    if (!push) return;
    // Despite the event's name, the figure replaces the balance and is not added to it.
    SetPlayerCoin(push->coins);
    OnBalanceAnswered();
}

void LobbyManager::OnBalanceAnswered() {
    balanceAnswered = true;
    // The table's written-back balance may be a round behind: the tier is checked on the server's.
    if (changeRoomPending_) {
        // Cleared first, so that a second balance push cannot start another change of room.
        changeRoomPending_ = false;
        // The change goes ahead only if the server's balance still belongs to the level just
        // played: a player from level 2 whose coins now fit level 1 or 3 stays in the lobby.
        if (GetCurrentLevelByCoin(GameData::PlayerCoin) == GameData::CurPlayerLevel)
            OnChangeRoomDelay(kChangeRoomDelaySeconds);
        else
            GetGameShell().ShowCover(false);  // the table's change-room cover: no table will hide it
    }
    RunWaitingTap();
}

void LobbyManager::OnRpcRet(std::string_view payload) {
    engine::log::Info("Rpc Rect Callback : " + JsonParser::ForLog(payload));
    auto err = ReadErrCallBack(payload);
    // Only this one code is shown to the player; other results are just logged. No lobby object is
    // needed, as the subscription outlives the screen.
    if (err && err->Err == 444) GetGameShell().ShowPopupAutoClose(err->Ret, kErrorPopupSeconds);
}

}  // namespace game
