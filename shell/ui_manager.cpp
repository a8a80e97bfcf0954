/*
 * Resolves the main scene's panels by name and switches between them as the socket connects and
 * drops. Awake fills the panel pointers and hides those other than the cover, Start shows the
 * cover and subscribes, and afterwards OnConnect leads to the login panel while OnDisconnect
 * returns to the cover. curUi holds the panel that the next ShowUi has to hide, so code that
 * changes panels must keep it up to date.
 */
#include "shell/ui_manager.h"

#include "core/game_data.h"
#include "core/socket_manager.h"
#include "engine/platform/log.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene.h"
#include "shell/shell_host.h"

namespace game {

namespace {
// Kept outside the class because it must outlive one UIManager: a second switcher on the same
// connection would otherwise register both handlers again.
SocketConnection* gSubscribed = nullptr;
}  // namespace

void UIManager::Awake() {
    Instance = this;
    engine::Scene* scene = node()->scene();
    // Index i picks both the name and the field, so the order must match UiType and GetUi: i = 3
    // looks up UiTypeName(3) and fills uiLobby.
    engine::Node** panels[kUiTypeCount] = {&uiCanvasCover, &uiLogin,          &uiRegister, &uiLobby,
                                           &uiGame,        &uiTigerAndDragon, &uiBuGyi};
    for (int i = 0; i < kUiTypeCount; ++i) {
        *panels[i] = scene ? scene->Find(UiTypeName(i)) : nullptr;
        if (!*panels[i]) engine::log::Error(std::string("UIManager: the scene has no panel ") + UiTypeName(i));
    }
    for (engine::Node* n : {uiLogin, uiRegister, uiLobby, uiGame, uiTigerAndDragon, uiBuGyi})
        if (n) n->SetActive(false);
}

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
    // When a newer switcher has already run Awake, Instance is its pointer and must survive the
    // old one's end.
    if (Instance == this) Instance = nullptr;
}

void UIManager::ForgetSubscription() {
    gSubscribed = nullptr;
}

void UIManager::EnsureSubscribed(SocketConnection* socket) {
    if (!socket || gSubscribed == socket) return;
    gSubscribed = socket;
    // The handlers capture no switcher and read Instance when the event fires, so they reach the
    // current one or do nothing.
    socket->On(socket_events::kConnect, [](const SocketArgs&) {
        if (Instance) Instance->OnConnect();
    });
    socket->On(socket_events::kDisconnect, [](const SocketArgs&) {
        if (Instance) Instance->OnDisconnect();
    });
}

void UIManager::ShowUi(UiType uiType) {
    engine::Node* next = GetUi(int(uiType));
    // A missing panel leaves curUi shown and the orientation as it was.
    if (!next) {
        engine::log::Error(std::string("UIManager: no panel for ") + UiTypeName(int(uiType)));
        return;
    }
    if (curUi && curUi != next) curUi->SetActive(false);  // its hide actions run before the new show
    next->SetActive(true);
    curUi = next;
    SetPortrait(uiType != UiType::UiTigerAndDragon);
}

// curUi stays as it is, so a cover raised over another panel is not hidden by ShowUi;
// ShowCover(false) has to lower it.
void UIManager::ShowCover(bool show) {
    if (uiCanvasCover) uiCanvasCover->SetActive(show);
}

engine::Node* UIManager::GetUi(int value) const {
    switch (value) {
        case 0:
            return uiCanvasCover;
        case 1:
            return uiLogin;
        case 2:
            return uiRegister;
        case 3:
            return uiLobby;
        case 4:
            return uiGame;
        case 5:
            return uiTigerAndDragon;
        case 6:
            return uiBuGyi;
        default:
            return nullptr;
    }
}

std::optional<UiType> UIManager::CurrentType() const {
    for (int i = 0; i < kUiTypeCount; ++i)
        if (curUi && GetUi(i) == curUi) return UiType(i);
    return std::nullopt;
}

void UIManager::OnConnect() {
    // Set before ShowUi, so the login panel finds the flag when it becomes active.
    if (GameData::IsLogin && GameData::PlayerUid && GameData::PlayerPassword) GameData::ExitFromSlot = true;
    ShowUi(UiType::UiLogin);
}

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
