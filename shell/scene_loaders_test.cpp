#include "shell/scene_loaders.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    auto count = [&](const char* name) {
        int n = 0;
        for (const engine::Scene* s : scenes.LoadedScenes()) n += s->name() == name;
        return n;
    };
    int mostMain = 0, mostSlot = 0;
    auto run = [&](double seconds) {  // frame by frame, keeping the most scenes of each name seen
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            w.runtime.RunFrame();
            mostMain = std::max(mostMain, count("MainGame"));
            mostSlot = std::max(mostSlot, count("2_Slot_3X5"));
        }
    };
    auto pressBack = [&] {
        engine::Node* back = scenes.FindByPath("2_Slot_3X5/SlotPlaceholder/LoadOrgSceneAdditively");
        ASSERT_NE(back, nullptr);
        back->GetComponent<engine::Button>()->onClick.Invoke();
    };
    auto toSlot = [&] {
        w.Find("MainGame/MainSceneController")->GetComponent<MainSceneController>()->LoadNewSceneAdditively();
    };
    engine::log::Capture capture;

    // The way back pressed in the second both scenes are open: it waits for the switch under way,
    // then runs. A second press and a second slot press meanwhile are ignored.
    toSlot();
    run(0.2);
    ASSERT_EQ(count("2_Slot_3X5"), 1);
    EXPECT_TRUE(MainSceneController::Switching());
    pressBack();
    EXPECT_TRUE(MainSceneController::SwitchWaiting());
    EXPECT_TRUE(capture.ContainsPart("Scene switch to MainGame waits for the switch to 2_Slot_3X5"));
    pressBack();
    toSlot();
    EXPECT_TRUE(capture.ContainsPart("Scene switch to MainGame ignored"));
    EXPECT_TRUE(capture.ContainsPart("Scene switch to 2_Slot_3X5 ignored"));
    run(3.5);
    EXPECT_EQ(mostMain, 1) << "never two main scenes";
    EXPECT_EQ(mostSlot, 1);
    EXPECT_EQ(count("MainGame"), 1);
    EXPECT_EQ(count("2_Slot_3X5"), 0) << "the early press took the player back";
    EXPECT_EQ(scenes.FindAllByName("UIManager").size(), 1u);
    EXPECT_FALSE(MainSceneController::Switching());
    EXPECT_FALSE(MainSceneController::SwitchWaiting());

    // Pressed twice once the slot scene is alone: one way back.
    toSlot();
    run(1.2);
    ASSERT_EQ(count("MainGame"), 0);
    pressBack();
    pressBack();
    run(0.3);
    // The slot pressed again from the new main scene before the slot scene is gone: it waits.
    toSlot();
    EXPECT_TRUE(MainSceneController::SwitchWaiting());
    run(3.5);
    EXPECT_EQ(mostMain, 1);
    EXPECT_EQ(mostSlot, 1);
    EXPECT_EQ(count("MainGame"), 0);
    EXPECT_EQ(count("2_Slot_3X5"), 1);
    EXPECT_EQ(scenes.ActiveScene()->name(), "2_Slot_3X5");

    // A switch whose scene goes away under it (a disconnect loads the first scene) lets the next
    // one run.
    pressBack();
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
