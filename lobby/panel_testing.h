// Test fixture of the panel tests: a UI runtime on the virtual clock with the layouts of the source
// tree, the avatar art, and a fake host that records what the panels asked of the popup and the
// lobby.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/resources/game_resources.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/layout.h"
#include "engine/ui/test_ui.h"
#include "engine/ui/ui_layout.h"
#include "lobby/panel_support.h"

namespace game::testing {

inline std::string SourceDir() {
    const char* env = std::getenv("CLIENT_SOURCE_DIR");
    return env ? env : CLIENT_SOURCE_DIR;
}

/// Records every call; popups with OK can be "pressed" to run their action.
class FakeHost : public PanelHost {
  public:
    std::vector<std::string> popups;  ///< ShowPopUpWithOk texts, in order
    std::vector<std::function<void()>> okActions;
    std::vector<std::string> loading;  ///< ShowLoading texts
    int hides = 0;                     ///< HideLoading + ClosePopUp
    std::vector<bool> friendNoti, mailNoti;
    int refreshes = 0;
    std::vector<int32_t> headerAvatars;
    int32_t sameSuitPrice = 0, diffSuitPrice = 0;
    std::vector<std::pair<std::string, int32_t>> entered;
    PanelScreen screen = PanelScreen::Lobby;
    bool balanceKnown = true;
    std::function<void()> waitingForBalance;  ///< the `go` kept while the balance is not known

    void ShowPopUpWithOk(const std::string& msg, std::function<void()> onOk) override {
        popups.push_back(msg);
        okActions.push_back(std::move(onOk));
    }
    void ShowLoading(const std::string& msg) override { loading.push_back(msg); }
    void HideLoading() override { ++hides; }
    void ClosePopUp() override { ++hides; }
    void SetFriendNoti(bool show) override { friendNoti.push_back(show); }
    void SetMailNoti(bool show) override { mailNoti.push_back(show); }
    void OnClickRefreshCoin() override { ++refreshes; }
    void ShowHeaderAvatar(int32_t id) override { headerAvatars.push_back(id); }
    int32_t SameSuitPrice() override { return sameSuitPrice; }
    int32_t DiffSuitPrice() override { return diffSuitPrice; }
    void EnterPrivateRoom(const std::string& roomType, int32_t roomId) override {
        entered.emplace_back(roomType, roomId);
    }
    void WhenBalanceKnown(std::function<void()> go) override {
        if (balanceKnown)
            go();
        else
            waitingForBalance = std::move(go);
    }
    PanelScreen CurrentScreen() override { return screen; }
};

/// The shared art is drawn once for the whole test program (it takes a moment).
inline GameResources& SharedArt() {
    static auto* art = [] {
        auto* r = new GameResources();
        r->RegisterWithEngine();
        return r;
    }();
    return *art;
}

class PanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::RegisterUiLayoutComponents();
        RegisterLobbyPanels();
        engine::SetLayoutDirectory(SourceDir() + "/assets/layouts");
        SharedArt();
        GameData::ResetToLaunchValues();
        GameData::PlayerUid = "demo01";
        SetPanelHost(&host);
        engine::ClearBindFailures();
    }
    void TearDown() override {
        SetPanelHost(nullptr);
        GameData::ResetToLaunchValues();
    }

    /// The named layout as a root of the test scene, shown (its root and the root's behaviours), with
    /// its labels converted as the lobby converts them.
    engine::Node* Show(const std::string& layout) {
        auto tree = engine::CloneLayout(layout);
        EXPECT_NE(tree, nullptr) << layout;
        if (!tree) return nullptr;
        ConvertLayoutLabels(*tree);
        tree->SetActive(true);
        engine::Node* root = world.scene->AddRoot(std::move(tree));
        world.runtime.RunFrame();
        return root;
    }
    template <class T>
    T* Find(engine::Node* root, const std::string& path) {
        engine::Node* n = root ? root->Find(path) : nullptr;
        EXPECT_NE(n, nullptr) << path;
        return n ? n->GetComponent<T>() : nullptr;
    }
    void Click(engine::Node* root, const std::string& path) {
        auto* b = Find<engine::Button>(root, path);
        ASSERT_NE(b, nullptr) << path;
        b->onClick.Invoke();
    }

    engine::testing::UiWorld world;
    FakeHost host;
};

}  // namespace game::testing
