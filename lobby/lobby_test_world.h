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
#include "core/platform_services.h"
#include "core/recording_shell.h"
#include "core/room_types.h"
#include "core/socket_manager.h"
#include "core/table_registry.h"
#include "core/table_stand_ins.h"
#include "engine/audio/audio.h"
#include "engine/platform/preferences.h"
#include "engine/scene/layout.h"
#include "engine/ui/runtime.h"
#include "engine/ui/test_ui.h"
#include "lobby/lobby_install.h"

namespace game::testing {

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
        // The lobby sees the tables only through the registry: stand-ins for the three.
        ClearTableModules();
        RegisterTableStandIns();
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
        platform.reset();  // a case that calls SetUp again restores the outer services first
        platform = std::make_unique<ScopedPlatform>(
            PlatformServices{.preferences = prefs.get(), .audio = &audio, .runtime = runtime.get()});
        shell.Clear();
        SetGameShell(&shell);
    }
    void TearDown() override {
        scene = nullptr;
        runtime.reset();
        SetGameShell(nullptr);
        platform.reset();
        ClearTableModules();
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
    std::unique_ptr<ScopedPlatform> platform;
    std::filesystem::path prefsDir;
    std::unique_ptr<engine::Preferences> prefs;
};

}  // namespace game::testing
