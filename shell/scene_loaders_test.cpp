#include "shell/scene_loaders.h"

#include <gtest/gtest.h>

#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "shell/shell_services.h"
#include "shell/shell_test_world.h"

namespace game {
namespace {

TEST(SceneLoaderTest, ProgressIsLoggedAsAShareOfNinetyPercent) {
    const struct { float progress, percent; } cases[] = {{0, 0}, {0.45f, 50}, {0.9f, 100}, {1, 100}, {-1, 0}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(SceneLoader::ProgressPercent(c.progress), c.percent) << c.progress;
}

TEST(SceneSwitchTest, TheSlotSceneReplacesTheMainSceneAfterOneSecondAndTheWayBackRebuildsIt) {
    testing::ShellWorld w;
    auto& scenes = w.runtime.Scenes();
    auto* controller = w.Find("MainGame/MainSceneController")->GetComponent<MainSceneController>();
    MusicManager* music = MusicManager::Instance;
    ASSERT_NE(music, nullptr);
    TheMainGameShell().PlayMusic(true);
    controller->LoadNewSceneAdditively();
    EXPECT_EQ(w.screen.Orientation(), engine::ScreenOrientation::LandscapeLeft);
    w.runtime.Advance(0.9);
    EXPECT_NE(scenes.GetSceneByName("MainGame"), nullptr);  // still there during the second
    EXPECT_NE(scenes.GetSceneByName("2_Slot_3X5"), nullptr);
    w.runtime.Advance(0.3);
    EXPECT_EQ(scenes.GetSceneByName("MainGame"), nullptr);
    ASSERT_NE(scenes.ActiveScene(), nullptr);
    EXPECT_EQ(scenes.ActiveScene()->name(), "2_Slot_3X5");
    EXPECT_EQ(UIManager::Instance, nullptr);

    // The way back: the slot scene's button; the new main scene starts at the cover and, the
    // connection being open, goes on to the login screen.
    w.socket->SetOpen(true);
    auto* back = scenes.FindByPath("2_Slot_3X5/SlotPlaceholder/LoadOrgSceneAdditively");
    ASSERT_NE(back, nullptr);
    back->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(w.screen.Orientation(), engine::ScreenOrientation::Portrait);
    w.runtime.Advance(1.2);
    EXPECT_EQ(scenes.GetSceneByName("2_Slot_3X5"), nullptr);
    ASSERT_NE(UIManager::Instance, nullptr);
    EXPECT_TRUE(w.Shown("MainGame/UiLogin"));
    // One socket object survives: the second main scene's copy destroyed itself. So does the one
    // music player, and it kept its state over the slot scene.
    EXPECT_EQ(scenes.FindAllByName("SocketIO").size(), 1u);
    EXPECT_EQ(scenes.FindAllByName("MusicManager").size(), 1u);
    EXPECT_EQ(MusicManager::Instance, music);
    EXPECT_TRUE(TheMainGameShell().IsMusicPlaying());
}

TEST(SceneSwitchTest, OneSwitchAtATimeSoTheWayBackNeverLoadsASecondMainScene) {
    testing::ShellWorld w;
    auto& scenes = w.runtime.Scenes();
    w.socket->SetOpen(true);
    auto* controller = w.Find("MainGame/MainSceneController")->GetComponent<MainSceneController>();
    auto pressBack = [&] {
        engine::Node* back = scenes.FindByPath("2_Slot_3X5/SlotPlaceholder/LoadOrgSceneAdditively");
        ASSERT_NE(back, nullptr);
        back->GetComponent<engine::Button>()->onClick.Invoke();
    };
    auto mainScenes = [&] {
        int n = 0;
        for (const engine::Scene* s : scenes.LoadedScenes()) n += s->name() == "MainGame";
        return n;
    };
    controller->LoadNewSceneAdditively();
    w.runtime.Advance(0.2);
    ASSERT_NE(scenes.GetSceneByName("2_Slot_3X5"), nullptr);
    EXPECT_TRUE(MainSceneController::Switching());
    // The way back while the old main scene is still open: ignored, and so is a second press
    // on the lobby's side.
    engine::log::Capture capture;
    pressBack();
    controller->LoadNewSceneAdditively();
    EXPECT_TRUE(capture.ContainsPart("Scene switch to MainGame ignored"));
    w.runtime.Advance(1.2);
    EXPECT_EQ(mainScenes(), 0);
    EXPECT_EQ(scenes.ActiveScene()->name(), "2_Slot_3X5");
    EXPECT_FALSE(MainSceneController::Switching()) << "done once the old scene is gone";

    // Pressed twice on the way back: one main scene, and the slot scene goes.
    pressBack();
    w.runtime.RunFrame();
    pressBack();
    w.runtime.Advance(0.5);
    EXPECT_EQ(mainScenes(), 1);
    w.runtime.Advance(0.7);
    EXPECT_EQ(mainScenes(), 1);
    EXPECT_EQ(scenes.GetSceneByName("2_Slot_3X5"), nullptr);
    EXPECT_EQ(scenes.FindAllByName("UIManager").size(), 1u);
    EXPECT_FALSE(MainSceneController::Switching());

    // A switch whose scene goes away under it (a disconnect loads the first scene) lets the next
    // one run.
    w.Find("MainGame/MainSceneController")->GetComponent<MainSceneController>()->LoadNewSceneAdditively();
    EXPECT_TRUE(MainSceneController::Switching());
    scenes.LoadSceneNow("MainGame");
    EXPECT_FALSE(MainSceneController::Switching());
}

TEST(SceneLoaderTest, LoadSceneFadesShowsLoadingAndMakesAnAdditiveSceneActive) {
    testing::ShellWorld w;
    engine::Node* root = w.Find("MainGame/UIManager");
    engine::Node* fader = root->AddChild("Fader");
    fader->AddComponent<engine::FadeGroup>();
    auto* loader = fader->AddComponent<SceneLoader>();
    w.runtime.RunFrame();
    engine::log::Capture capture;
    loader->LoadScene("2_Slot_3X5", true);
    EXPECT_EQ(GameData::PreviousSceneName, "MainGame");
    w.runtime.Advance(1.0);
    EXPECT_TRUE(PanelPopup::Instance->isShowing);  // loading
    w.runtime.Advance(0.2);
    EXPECT_TRUE(capture.Contains("Loading progress: 0%"));
    EXPECT_TRUE(capture.Contains("Scene loaded successfully"));
    EXPECT_FALSE(PanelPopup::Instance->isShowing);
    EXPECT_EQ(w.runtime.Scenes().ActiveScene()->name(), "2_Slot_3X5");
    EXPECT_NE(w.runtime.Scenes().GetSceneByName("MainGame"), nullptr);
}

}  // namespace
}  // namespace game
