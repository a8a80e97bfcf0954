/*
 * Gives the lobby one set of calls for popups, screen changes and quitting, and passes them to the
 * real shell; where that is absent, the Show calls write a log line instead. GetLobbyShell prefers
 * an installed shell to the built-in forwarder, and the preferences and audio getters likewise
 * prefer the pointer set here to the resource registry. These overrides are plain global pointers,
 * neither owned nor locked, so reset them to null before the object behind them is destroyed.
 */
#include "lobby/lobby_shell.h"

#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"

#if GAME_LOBBY_WITH_SHELL
#include "shell/panel_popup.h"
#include "shell/scene_loaders.h"
#include "shell/shell_host.h"
#include "shell/ui_manager.h"
#endif

namespace game {

namespace {

// Forwards to the shell's single instances. A build without the shell (a module built alone)
// logs what would have been shown, so the lobby still runs.
class ShellForwarder final : public LobbyShell {
  public:
    void ShowPopUpWithOk(const std::string& msg, std::function<void()> onOk) override {
#if GAME_LOBBY_WITH_SHELL
        // Returning here is what keeps the log line below for the case without a popup. In that
        // case `onOk` is dropped and does not run.
        if (PanelPopup::Instance) return PanelPopup::Instance->ShowPopUpWithOk(msg, std::move(onOk));
#endif
        engine::log::Info("Popup: " + msg);
    }
    void ShowPopupAutoClose(const std::string& msg, float seconds) override {
#if GAME_LOBBY_WITH_SHELL
        if (PanelPopup::Instance) return PanelPopup::Instance->ShowPopupAutoClose(msg, seconds);
#endif
        engine::log::Info("Popup: " + msg);
    }
    // With no popup to ask, `answer` is not called at all, neither with true nor with false, so
    // whatever depends on it does not go ahead.
    void ShowPopUpYesNo(const std::string& msg, std::function<void(bool)> answer) override {
#if GAME_LOBBY_WITH_SHELL
        if (PanelPopup::Instance) return PanelPopup::Instance->ShowPopUpYesNo(msg, std::move(answer));
#endif
        engine::log::Info("Popup: " + msg);
    }
    void ShowLoading(const std::string& msg) override {
#if GAME_LOBBY_WITH_SHELL
        if (PanelPopup::Instance) return PanelPopup::Instance->ShowLoading(msg);
#endif
        engine::log::Info("Loading: " + msg);
    }
    void ClosePopUp() override {
#if GAME_LOBBY_WITH_SHELL
        if (PanelPopup::Instance) PanelPopup::Instance->ClosePopUp();
#endif
    }
    void ShowUi(LobbyScreen screen) override {
#if GAME_LOBBY_WITH_SHELL
        // The number is carried over unchanged, so LobbyScreen and UiType have to give the same
        // screen the same value.
        if (UIManager::Instance) return UIManager::Instance->ShowUi(UiType(int32_t(screen)));
#endif
        engine::log::Warning("No screen switcher to show screen " + std::to_string(int(screen)));
    }
    engine::Behaviour* FindSceneController(engine::Node& from) override {
#if GAME_LOBBY_WITH_SHELL
        engine::Scene* scene = from.Root()->scene();
        if (!scene || !scene->manager()) return nullptr;
        // The game's object name first, then the shell's controller root.
        for (const char* name : {"MainSceneControllerObject", "MainSceneController"})
            for (engine::Node* n : scene->manager()->FindAllByName(name))
                if (auto* c = n->GetComponent<MainSceneController>()) return c;
#endif
        return nullptr;
    }
    void LoadSlotScene(engine::Behaviour& controller) override {
#if GAME_LOBBY_WITH_SHELL
        // A controller of another type is ignored, since the interface accepts any Behaviour.
        if (auto* c = dynamic_cast<MainSceneController*>(&controller)) c->LoadNewSceneAdditively();
#endif
    }
    void Quit() override {
#if GAME_LOBBY_WITH_SHELL
        if (engine::Application* app = Shell().application) return app->RequestQuit();
#endif
        // The registry holds a pointer to the application, so Find yields a pointer to that
        // pointer, hence the double dereference.
        if (auto* const* app = engine::Resources::Find<engine::Application*>("Runtime/Application"))
            (*app)->RequestQuit();
    }
};

ShellForwarder gForwarder;
LobbyShell* gShell = nullptr;
engine::Preferences* gPreferences = nullptr;
engine::AudioEngine* gAudio = nullptr;

}  // namespace

void SetLobbyShell(LobbyShell* shell) {
    gShell = shell;
}
LobbyShell& GetLobbyShell() {
    return gShell ? *gShell : gForwarder;
}

engine::Preferences* LobbyPreferences() {
    if (gPreferences) return gPreferences;
    // Looked up anew on each call and not cached, so a store registered later is still found.
    if (auto* const* p = engine::Resources::Find<engine::Preferences*>("Runtime/Preferences")) return *p;
    return nullptr;
}
void SetLobbyPreferences(engine::Preferences* preferences) {
    gPreferences = preferences;
}

engine::AudioEngine* LobbyAudio() {
    if (gAudio) return gAudio;
    if (auto* const* a = engine::Resources::Find<engine::AudioEngine*>("Runtime/Audio")) return *a;
    return nullptr;
}
void SetLobbyAudio(engine::AudioEngine* audio) {
    gAudio = audio;
}

}  // namespace game
