// Test fixture of the slot scene: a runtime on the virtual clock with "MainGame" (empty) as build
// scene 0 and "2_Slot_3X5" built by BuildSlotScene, the layouts and data of the source tree, the
// shell's art, an in-process socket, a preferences store in a temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/fake_socket_connection.h"
#include "core/game_data.h"
#include "core/platform_services.h"
#include "core/recording_shell.h"
#include "core/slot_reports.h"
#include "core/socket_manager.h"
#include "engine/platform/preferences.h"
#include "engine/scene/layout.h"
#include "engine/scene/scene.h"
#include "engine/ui/runtime.h"
#include "shell/shell_art.h"
#include "slot/slot_controller.h"
#include "slot/slot_data.h"
#include "slot/slot_scene.h"
#include "slot/wheel_controller.h"

namespace game::slot::testing {

inline std::string SourceDir() {
    const char* root = std::getenv("CLIENT_SOURCE_DIR");
    return root ? root : CLIENT_SOURCE_DIR;
}

class SlotWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::SetDesignSize({1280, 720});
        engine::SetLayoutDirectory(SourceDir() + "/assets/layouts");
        runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.virtualClock = true});
        GameData::ResetToLaunchValues();
        SlotReports::Reset();
        GameData::PlayerUid = "demo01";
        GameData::PlayerCoin = 10000;
        auto fake = std::make_unique<FakeSocketConnection>();
        socket = fake.get();
        socket->SetOpen(true);
        GameData::socketProductionUrl = "https://127.0.0.1:7443/socket.io/";
        SocketManagerInstance::Start([&](const std::string&, const SocketOptions&) { return std::move(fake); });
        prefsDir = std::filesystem::path(::testing::TempDir()) /
                   ("slot_prefs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(prefsDir);
        prefs = std::make_unique<engine::Preferences>(prefsDir);
        platform =
            std::make_unique<ScopedPlatform>(PlatformServices{.preferences = prefs.get(), .runtime = runtime.get()});
        SetGameShell(&shell);
        RegisterShellArt();  // the machine's buttons and windows are the shell's pictures, as in the app
        SlotDataResult r = LoadSlotDataFile(SourceDir() + "/assets/slot/slot_3x5.json");
        ASSERT_TRUE(r) << r.error;
        data = std::make_shared<SlotData>(r.data);
    }
    void TearDown() override {
        runtime.reset();
        SetGameShell(nullptr);
        platform.reset();
        SlotReports::Reset();
        SocketManagerInstance::Shutdown();
        GameData::ResetToLaunchValues();
        std::filesystem::remove_all(prefsDir);
    }
    /// Builds build scene 0 (empty "MainGame") and the slot scene with `data`; returns the machine.
    SlotController* Open() {
        auto& scenes = runtime->Scenes();
        scenes.Register("MainGame", [](engine::Scene&) { return true; });
        scenes.Register("2_Slot_3X5", [this](engine::Scene& s) { return BuildSlotScene(s, {.data = data}); });
        EXPECT_TRUE(scenes.LoadSceneNow("2_Slot_3X5", engine::LoadMode::Single));
        runtime->RunFrame();
        slot = SlotController::Instance;
        EXPECT_NE(slot, nullptr);
        if (slot) slot->reports = {"spin_event", "wheel_event", "slot16", "wheel30"};
        return slot;
    }
    /// Reports emitted on `event` so far, without their last member "report_id" (ReportIds has them).
    std::vector<std::string> Reports(const std::string& event = "spin_event") const {
        std::vector<std::string> out;
        for (const auto& s : socket->Emitted())
            if (s.event == event) {
                const auto at = s.argument.rfind(R"(,"report_id":")");
                out.push_back(at == std::string::npos ? s.argument : s.argument.substr(0, at) + "}");
            }
        return out;
    }
    /// The "report_id" of every report emitted on `event` so far ("" for one without).
    std::vector<std::string> ReportIds(const std::string& event = "spin_event") const {
        std::vector<std::string> out;
        for (const auto& s : socket->Emitted())
            if (s.event == event) {
                const auto at = s.argument.rfind(R"(,"report_id":")");
                out.push_back(at == std::string::npos ? "" : s.argument.substr(at + 14, s.argument.size() - at - 16));
            }
        return out;
    }
    /// Advances until the count of spin reports reaches `n` (at most `limit` seconds).
    bool AdvanceUntilReports(std::size_t n, double limit = 30) {
        for (double t = 0; t < limit; t += 0.1) {
            if (Reports().size() >= n) return true;
            runtime->Advance(0.1);
        }
        return Reports().size() >= n;
    }
    /// Advances until no spin runs (at most `limit` seconds).
    bool AdvanceUntilIdle(double limit = 30) {
        for (double t = 0; t < limit; t += 0.1) {
            if (!slot->slotsRunned) return true;
            runtime->Advance(0.1);
        }
        return !slot->slotsRunned;
    }
    static int64_t Member(const std::string& json, const std::string& key) {
        const std::string k = "\"" + key + "\":";
        auto p = json.find(k);
        return p == std::string::npos ? INT64_MIN : std::stoll(json.substr(p + k.size()));
    }

    std::unique_ptr<engine::Runtime> runtime;
    FakeSocketConnection* socket = nullptr;
    game::testing::RecordingShell shell;
    std::unique_ptr<ScopedPlatform> platform;
    std::filesystem::path prefsDir;
    std::unique_ptr<engine::Preferences> prefs;
    std::shared_ptr<SlotData> data;
    SlotController* slot = nullptr;
};

}  // namespace game::slot::testing
