/*
 * Switches the main scene between its full-screen panels and ties that to the socket's state.
 * Awake collects the panels by name and leaves just the cover active; Start subscribes to the
 * connection and shows the cover; a connect then leads to the login screen and a disconnect back
 * to the cover. ShowUi does the switching, with curUi as the record of the panel to hide next. The
 * socket handlers are bound to no object: they look up Instance when they fire, so one
 * subscription serves successive scenes.
 */
#include "shell/ui_manager.h"

#include "core/game_data.h"
#include "core/socket_manager.h"
#include "core/table_registry.h"
#include "engine/platform/log.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene.h"
#include "shell/shell_host.h"

namespace game {

namespace {
// Compared by address only and never dereferenced, so it may outlast the connection it names.
SocketConnection* gSubscribed = nullptr;

// The shell's own screens, by their UiType value.
constexpr engine::Node* UIManager::*kShellPanels[kShellScreenCount] = {&UIManager::uiCanvasCover, &UIManager::uiLogin,
                                                                       &UIManager::uiRegister, &UIManager::uiLobby};
}  // namespace

void UIManager::Awake() {
    Instance = this;
    engine::Scene* scene = node()->scene();
    // The table list is taken here once; a table registered later has no panel until another
    // switcher wakes.
    tables_.clear();
    for (UiType type : ScreenValues()) {
        const std::string name = UiTypeName(type);
        engine::Node* panel = scene ? scene->Find(name) : nullptr;
        if (!panel) engine::log::Error("UIManager: the scene has no panel " + name);
        // A panel that was not found is stored as null, which ShowUi reports and refuses.
        if (int(type) < kShellScreenCount)
            this->*kShellPanels[int(type)] = panel;
        else
            tables_.push_back({type, panel});
        if (panel && type != UiType::UiCover) panel->SetActive(false);
    }
}

// Needs Awake to have found the cover. The orientation and cover are set before the socket check,
// so they hold without a connection too.
void UIManager::Start() {
    SetPortrait(true);
    socketManager = SocketManagerInstance::SocketManager;
    ShowCover(true);
    curUi = uiCanvasCover;
    if (!socketManager) {
        engine::log::Warning("UIManager: no socket connection; the cover stays until one connects");
        return;
    }
    EnsureSubscribed(socketManager);
    // The connection outlives the main scene: a switcher made after it opened never hears its
    // connect, so it takes the open state for one.
    if (socketManager->IsOpen()) OnConnect();
}

void UIManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void UIManager::ForgetSubscription() {
    gSubscribed = nullptr;
}

// Handlers are added once per connection; a second set would run each connect and disconnect
// twice.
void UIManager::EnsureSubscribed(SocketConnection* socket) {
    if (!socket || gSubscribed == socket) return;
    gSubscribed = socket;
    socket->On(socket_events::kConnect, [](const SocketArgs&) {
        if (Instance) Instance->OnConnect();
    });
    socket->On(socket_events::kDisconnect, [](const SocketArgs&) {
        if (Instance) Instance->OnDisconnect();
    });
}

// An unknown or missing panel leaves the current one visible and the orientation unchanged.
void UIManager::ShowUi(UiType uiType) {
    engine::Node* next = GetUi(int(uiType));
    if (!next) {
        engine::log::Error("UIManager: no panel for " + UiTypeName(uiType) + " (" + std::to_string(int(uiType)) + ")");
        return;
    }
    if (curUi && curUi != next) curUi->SetActive(false);  // its hide actions run before the new show
    next->SetActive(true);
    curUi = next;
    const TableModule* table = TableForScreen(uiType);
    SetPortrait(!table || table->orientation == ScreenOrientation::Portrait);
}

// Leaves curUi alone, so a cover laid over a panel has to be taken away with ShowCover(false).
void UIManager::ShowCover(bool show) {
    if (uiCanvasCover) uiCanvasCover->SetActive(show);
}

engine::Node* UIManager::GetUi(int value) const {
    if (value >= 0 && value < kShellScreenCount) return this->*kShellPanels[value];
    for (const auto& [type, panel] : tables_)
        if (int(type) == value) return panel;
    return nullptr;
}

std::optional<UiType> UIManager::CurrentType() const {
    for (UiType type : ScreenValues())
        if (curUi && GetUi(type) == curUi) return type;
    return std::nullopt;
}

// The flag is set before the login screen is shown, so it is in place when that screen becomes
// active.
void UIManager::OnConnect() {
    if (GameData::IsLogin && GameData::PlayerUid && GameData::PlayerPassword) GameData::ExitFromSlot = true;
    ShowUi(UiType::UiLogin);
}

// If the cover is already current, it is hidden and shown again; any other panel is hidden for it.
void UIManager::OnDisconnect() {
    if (curUi) curUi->SetActive(false);
    ShowCover(true);
    curUi = uiCanvasCover;
    isDisconnected = true;
    SetPortrait(true);
}

void UIManager::SetPortrait(bool portrait) {
    if (engine::Screen* screen = Shell().screen)
        screen->SetOrientation(portrait ? engine::ScreenOrientation::Portrait
                                        : engine::ScreenOrientation::LandscapeLeft);
}

}  // namespace game
