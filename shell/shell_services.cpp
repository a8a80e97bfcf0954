/*
 * Forwards GameShell calls to the screen switcher, popup, music player or scene controller. The
 * object keeps no state and looks its target up at each call, through a static Instance or the
 * runtime, so it can be installed before the main scene exists. Without a target a call is logged,
 * ignored or, for music, changes whether playing is still awaited.
 */
#include "shell/shell_services.h"

#include "core/platform_services.h"
#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "engine/ui/runtime.h"
#include "shell/music_manager.h"
#include "shell/panel_popup.h"
#include "shell/scene_loaders.h"
#include "shell/ui_manager.h"

namespace game {

namespace {
// The controller of the main scene: the game's object name first, then the shell's own root.
MainSceneController* FindSceneController() {
    engine::Runtime* runtime = Platform().runtime;
    if (!runtime) return nullptr;
    // The order of the names sets the priority, and a node of the right name without the component
    // is passed over.
    for (const char* name : {"MainSceneControllerObject", "MainSceneController"})
        for (engine::Node* n : runtime->Scenes().FindAllByName(name))
            if (auto* c = n->GetComponent<MainSceneController>()) return c;
    return nullptr;
}
}  // namespace

void MainGameShell::ShowUi(UiType screen) {
    if (UIManager::Instance) return UIManager::Instance->ShowUi(screen);
    engine::log::Warning(std::string("No screen switcher to show ") + UiTypeName(screen));
}

void MainGameShell::ShowCover(bool show) {
    if (UIManager::Instance) UIManager::Instance->ShowCover(show);
}

// Without a popup the message is only logged and onOk is dropped uncalled; ShowPopUpYesNo treats
// its answer the same way.
void MainGameShell::ShowPopUpWithOk(const std::string& msg, std::function<void()> onOk) {
    if (PanelPopup::Instance) return PanelPopup::Instance->ShowPopUpWithOk(msg, std::move(onOk));
    engine::log::Info("Popup: " + msg);
}

void MainGameShell::ShowPopupAutoClose(const std::string& msg, float seconds) {
    if (PanelPopup::Instance) return PanelPopup::Instance->ShowPopupAutoClose(msg, seconds);
    engine::log::Info("Popup: " + msg);
}

void MainGameShell::ShowPopUpYesNo(const std::string& msg, std::function<void(bool)> answer) {
    if (PanelPopup::Instance) return PanelPopup::Instance->ShowPopUpYesNo(msg, std::move(answer));
    engine::log::Info("Popup: " + msg);
}

void MainGameShell::ShowLoading(const std::string& msg) {
    if (PanelPopup::Instance) return PanelPopup::Instance->ShowLoading(msg);
    engine::log::Info("Loading: " + msg);
}

void MainGameShell::ClosePopUp() {
    if (PanelPopup::Instance) PanelPopup::Instance->ClosePopUp();
}

// Stopping has two cases. If PlayMusic(true) came before the player existed, PlayMusic(false) has
// nothing to stop and withdraws the waiting request instead, so music does not start later.
void MainGameShell::PlayMusic(bool play) {
    if (play)
        MusicManager::PlayWhenReady();
    else if (MusicManager::Instance)
        MusicManager::Instance->StopAudio();
    else
        MusicManager::CancelPlayWhenReady();
}

void MainGameShell::PauseMusic() {
    if (MusicManager::Instance)
        MusicManager::Instance->PauseAudio();
    else
        MusicManager::CancelPlayWhenReady();
}

bool MainGameShell::IsMusicPlaying() const {
    return MusicManager::Instance && MusicManager::Instance->IsPlaying();
}

// Makes the same search as LoadSlotScene, so true means a call made right away finds its
// controller.
bool MainGameShell::CanLoadSlotScene() {
    return FindSceneController() != nullptr;
}

void MainGameShell::LoadSlotScene() {
    if (MainSceneController* c = FindSceneController()) return c->LoadNewSceneAdditively();
    engine::log::Error("MainSceneController not found or assigned!");
}

void MainGameShell::Quit() {
    if (engine::Application* app = Platform().application) app->RequestQuit();
}

// Created on first use and kept until the process ends, so the pointer given to InstallGameShell
// stays valid.
MainGameShell& TheMainGameShell() {
    static MainGameShell shell;
    return shell;
}

}  // namespace game
