// Test support: "MainGame" as the client builds it, on the virtual clock, with an in-process
// socket and a preferences store in a temporary folder.
//
//   ShellWorld w;                          // scene loaded, one frame run
//   w.socket->SetOpen(true); w.socket->Raise("connect");
//   w.runtime.Advance(0.25);
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/fake_socket_connection.h"
#include "core/game_data.h"
#include "core/platform_services.h"
#include "core/socket_manager.h"
#include "core/table_stand_ins.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/platform/reachability.h"
#include "engine/platform/screen.h"
#include "engine/scene/layout.h"
#include "engine/ui/runtime.h"
#include "shell/app_start_manager.h"
#include "shell/log_console.h"
#include "shell/login_panel.h"
#include "shell/music_manager.h"
#include "shell/panel_popup.h"
#include "shell/register_panel.h"
#include "shell/scene_loaders.h"
#include "shell/shell_host.h"
#include "shell/ui_manager.h"

namespace game::testing {

// The environment variable wins over the path compiled in, so a built test can run against a
// source tree elsewhere.
inline std::string SourceDir() {
    const char* env = std::getenv("CLIENT_SOURCE_DIR");
    return env ? env : CLIENT_SOURCE_DIR;
}

// Member order matters: members die in reverse, so the runtime and its scenes go before the
// reachability, application, screen and preferences they point to.
struct ShellWorld {
    // With `load` false the scenes are registered but none is loaded, so a test can change the
    // state before MainGame wakes.
    explicit ShellWorld(bool load = true) {
        // These statics outlive a test, so what the previous case left must go before the new
        // scene's objects wake.
        GameData::ResetToLaunchValues();
        AppStartManager::ResetForTests();
        UIManager::ForgetSubscription();
        LoginPanel::ForgetSubscription();
        UIManager::Instance = nullptr;
        LoginPanel::Instance = nullptr;
        RegisterPanel::Instance = nullptr;
        PanelPopup::Instance = nullptr;
        AppStartManager::Instance = nullptr;
        DDOL::Instance = nullptr;
        LogConsole::Instance = nullptr;
        // The world's address in the name keeps two worlds alive at the same time in separate
        // folders.
        dir = std::filesystem::temp_directory_path() /
              ("shell-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        prefs = std::make_unique<engine::Preferences>(dir);
        // Records the command and reports success, so a test can inspect a launch without starting
        // a program.
        app.SetLauncher([this](const std::vector<std::string>& argv) {
            launched = argv;
            return true;
        });
        SetShellHost({.screen = &screen, .application = &app, .preferences = prefs.get(), .buildNumber = 3});
        platform = std::make_unique<ScopedPlatform>(PlatformServices{.preferences = prefs.get(),
                                                                     .screen = &screen,
                                                                     .application = &app,
                                                                     .reachability = &reachability,
                                                                     .runtime = &runtime});
        MusicManager::Instance = nullptr;
        engine::SetLayoutDirectory(SourceDir() + "/assets/layouts");
        // The raw pointer is kept before ownership moves to the manager. The factory captures the
        // local by reference and moves it out, so it can serve one call, made before this
        // constructor returns.
        auto fake = std::make_unique<FakeSocketConnection>();
        socket = fake.get();
        SocketManagerInstance::Start([&fake](const std::string&, const SocketOptions&) { return std::move(fake); });
        RegisterGameScenes(runtime.Scenes());
        // The shell sees the tables only through the registry.
        ClearTableModules();
        // Must come before the scene loads: UIManager::Awake lists the registered screens once and
        // keeps that list.
        RegisterTableStandIns();
        if (load) {
            // EXPECT, since a fatal gtest assertion cannot be used in a constructor.
            EXPECT_TRUE(runtime.Scenes().LoadSceneNow(kMainSceneName));
            runtime.RunFrame();
        }
    }
    // Withdraws the socket, tables, host and platform while the members they point to still exist.
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~ShellWorld() {
        SocketManagerInstance::Shutdown();
        ClearTableModules();
        SetShellHost({});
        platform.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    engine::Node* Find(const std::string& path) { return runtime.Scenes().FindByPath(path); }
    bool Shown(const std::string& path) {
        engine::Node* n = Find(path);
        return n && n->activeInHierarchy();
    }
    // Opens the socket before raising the event, so a handler that asks IsOpen() sees true, then
    // runs a frame for what the handlers started.
    void Connect() {
        socket->SetOpen(true);
        socket->Raise("connect");
        runtime.RunFrame();
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Preferences> prefs;
    engine::Screen screen;
    engine::Application app;
    std::vector<std::string> launched;
    engine::NetworkState network;                                   ///< what the reachability probe answers
    engine::Reachability reachability{[this] { return network; }};  ///< outlives the scene's checker
    engine::Runtime runtime{engine::RuntimeOptions{.virtualClock = true}};
    std::unique_ptr<ScopedPlatform> platform;
    // Owned by the socket manager, so it must not be used after Shutdown().
    FakeSocketConnection* socket = nullptr;
};

}  // namespace game::testing
