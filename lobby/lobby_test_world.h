// Test fixture of the lobby's units: a runtime on the virtual clock with a "MainGame" scene, the
// layouts of the source tree, an in-process socket connection, a silent audio engine, a
// preferences store in a temporary directory and a shell that records what the lobby asked for.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/fake_socket_connection.h"
#include "core/game_data.h"
#include "core/socket_manager.h"
#include "engine/audio/audio.h"
#include "engine/platform/preferences.h"
#include "engine/scene/layout.h"
#include "engine/ui/runtime.h"
#include "engine/ui/test_ui.h"
#include "lobby/lobby_install.h"
#include "lobby/lobby_shell.h"

namespace game::testing {

/// Records every popup and screen the lobby asked for.
class RecordingShell : public LobbyShell {
  public:
    struct Popup {
        std::string kind;  ///< "ok", "auto", "yesno", "loading"
        std::string text;
        float seconds = 0;
    };
    std::vector<Popup> popups;
    std::vector<LobbyScreen> screens;
    int closes = 0;
    int slotLoads = 0;
    std::function<void()> lastOk;

    void ShowPopUpWithOk(const std::string& msg, std::function<void()> onOk) override {
        popups.push_back({"ok", msg});
        lastOk = std::move(onOk);
    }
    void ShowPopupAutoClose(const std::string& msg, float seconds) override {
        popups.push_back({"auto", msg, seconds});
    }
    void ShowPopUpYesNo(const std::string& msg, std::function<void(bool)>) override {
        popups.push_back({"yesno", msg});
    }
    void ShowLoading(const std::string& msg) override { popups.push_back({"loading", msg}); }
    void ClosePopUp() override { ++closes; }
    void ShowUi(LobbyScreen screen) override { screens.push_back(screen); }
    engine::Behaviour* FindSceneController(engine::Node&) override { return nullptr; }
    void LoadSlotScene(engine::Behaviour&) override { ++slotLoads; }
    void Quit() override {}
    const Popup* Last() const { return popups.empty() ? nullptr : &popups.back(); }
};

inline std::string SourceDir() {
    const char* root = std::getenv("CLIENT_SOURCE_DIR");
    return root ? root : CLIENT_SOURCE_DIR;
}

class LobbyWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::SetDesignSize({720, 1280});
        runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.virtualClock = true});
        scene = runtime->Scenes().CreateScene("MainGame");
        engine::SetLayoutDirectory(SourceDir() + "/assets/layouts");
        InstallLobby();
        GameData::ResetToLaunchValues();
        auto fake = std::make_unique<FakeSocketConnection>();
        socket = fake.get();
        socket->SetOpen(true);
        GameData::socketProductionUrl = "https://127.0.0.1:7443/socket.io/";
        SocketManagerInstance::Start([&](const std::string&, const SocketOptions&) { return std::move(fake); });
        prefsDir = std::filesystem::path(::testing::TempDir()) /
                   ("lobby_prefs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(prefsDir);
        prefs = std::make_unique<engine::Preferences>(prefsDir);
        SetLobbyPreferences(prefs.get());
        SetLobbyAudio(&audio);
        shell.popups.clear();
        shell.screens.clear();
        shell.closes = shell.slotLoads = 0;
        SetLobbyShell(&shell);
    }
    void TearDown() override {
        scene = nullptr;
        runtime.reset();
        SetLobbyShell(nullptr);
        SetLobbyAudio(nullptr);
        SetLobbyPreferences(nullptr);
        SocketManagerInstance::Shutdown();
        GameData::ResetToLaunchValues();
        std::filesystem::remove_all(prefsDir);
    }
    /// Signs "demo01" in as the login would, with `coins`.
    void SignIn(int32_t coins) {
        GameData::PlayerUid = "demo01";
        GameData::PlayerPin = 42;
        GameData::PlayerCoin = coins;
        GameData::AvatarId = 3;
        game::LoginResult r;
        r.Ret.emplace();
        r.Ret->Token = Token{"demo01", 42};
        r.Ret->Profile.Name = "Mg Mg";
        r.Ret->Profile.Coins = std::to_string(coins);
        GameData::LoginResult = r;
    }
    /// Instantiates a layout as a root of "MainGame" (shown at once).
    engine::Node* Show(const char* layout) {
        engine::Node* root = scene->AddRoot(engine::CloneLayout(layout));
        runtime->RunFrame();
        return root;
    }
    /// The "f" and "args" of every "rpc" emitted so far, as "f:args".
    std::vector<std::string> Commands() const {
        std::vector<std::string> out;
        for (const auto& s : socket->Emitted()) {
            if (s.event != "rpc") continue;
            out.push_back(Member(s.argument, "f") + ":" + Member(s.argument, "args"));
        }
        return out;
    }
    static std::string Member(const std::string& json, const std::string& key) {
        const std::string k = "\"" + key + "\":\"";
        auto p = json.find(k);
        if (p == std::string::npos) return "?";
        p += k.size();
        return json.substr(p, json.find('"', p) - p);
    }
    void Push(const char* event, const std::string& payload) { socket->Raise(event, payload); }

    engine::AudioEngine audio{engine::AudioBackendKind::Silent};
    std::unique_ptr<engine::Runtime> runtime;
    engine::Scene* scene = nullptr;
    FakeSocketConnection* socket = nullptr;
    RecordingShell shell;
    std::filesystem::path prefsDir;
    std::unique_ptr<engine::Preferences> prefs;
};

}  // namespace game::testing
