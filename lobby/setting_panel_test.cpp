/*
 * Drives the settings panel inside a simulated lobby and checks what it leaves behind in the
 * preferences, the shell's music flag, its screens and its popups. Each test signs in, stores the
 * two switches and activates the panel through Open, then acts by clicking widgets or setting
 * toggles. Some tests write the preferences directly to stand in for a change made elsewhere,
 * which shows whether the panel reads the store again or writes over it.
 */
#include "lobby/setting_panel.h"

#include <gtest/gtest.h>

#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "lobby/lobby_test_world.h"

namespace game {
namespace {

class SettingPanelTest : public testing::LobbyWorld {
  protected:
    // The lobby with its settings panel, opened with the switches stored as given (-1: missing).
    SettingPanel& Open(int music, int sound) {
        // Signing in comes before the panel is shown, since the name, id and avatar are read from
        // the login only on the first show.
        SignIn(16500);
        root = Show("ui_lobby");
        // The switches are set before the panel is activated because its first show reads them. A
        // negative argument removes the key, so that the panel's own default is what gets tested.
        if (music >= 0)
            prefs->SetInt("STR_MUSIC", music);
        else
            prefs->DeleteKey("STR_MUSIC");
        if (sound >= 0)
            prefs->SetInt("STR_SoundEffect", sound);
        else
            prefs->DeleteKey("STR_SoundEffect");
        engine::Node* panel = nullptr;
        for (engine::Node* n : runtime->Scenes().FindAllByName("panelSetting")) panel = n;
        EXPECT_NE(panel, nullptr);
        panel->SetActive(true);
        // One frame lets Start run, which wires the buttons and selects the toggles; before it a
        // click on the panel would find no listeners.
        runtime->RunFrame();
        return *SettingPanel::Instance;
    }
    // Searches all scenes and takes the first node of that name, so the toggle names must be
    // unique in the lobby; null when there is none.
    engine::Toggle* ToggleNamed(const char* name) {
        for (engine::Node* n : runtime->Scenes().FindAllByName(name)) return n->GetComponent<engine::Toggle>();
        return nullptr;
    }
    engine::Node* root = nullptr;
};

TEST_F(SettingPanelTest, TheTogglesShowTheStoredSwitchesAndTheMusicFollowsThem) {
    struct Case {
        int music, sound;  // stored
        const char* musicOn;
        const char* soundOn;
        bool playing;
    } cases[] = {{0, 1, "MusicOff", "SoundEffectOn", false},
                 {1, 0, "MusicOn", "SoundEffectOff", true},
                 {-1, -1, "MusicOff", "SoundEffectOff", false}};  // a missing key reads as off here
    for (const Case& c : cases) {
        // Every case needs a new panel, because only a new one goes through the first show; the
        // same panel opened again would take the OnEnable path. The test framework also calls
        // SetUp and TearDown around the whole test, so both have to bear repeating.
        SetUp();
        SettingPanel& panel = Open(c.music, c.sound);
        EXPECT_EQ(panel.musicToggleGroup->ActiveToggle()->node()->name(), c.musicOn);
        EXPECT_EQ(panel.soundEffectToggleGroup->ActiveToggle()->node()->name(), c.soundOn);
        // In the second case the stored 1 selects MusicOn, whose handler asks the shell to play,
        // so the flag is true without any click.
        EXPECT_EQ(shell.music, c.playing) << c.musicOn;
        TearDown();
    }
}

TEST_F(SettingPanelTest, ChoosingMusicOnStartsTheMusicAtOnceAndStoresIt) {
    Open(0, 1);
    EXPECT_FALSE(shell.music);
    EXPECT_EQ(runtime->Events().Click(ToggleNamed("MusicOn")->node()), "");
    EXPECT_TRUE(shell.music);
    // The default of -1 tells a missing key from a stored 0, so the check proves that something
    // was written.
    EXPECT_EQ(prefs->GetInt("STR_MUSIC", -1), 1);
    // MusicOff has no handler of its own: its group turns MusicOn off, and that toggle's handler
    // stores 0 and stops the music.
    EXPECT_EQ(runtime->Events().Click(ToggleNamed("MusicOff")->node()), "");
    EXPECT_FALSE(shell.music);
    EXPECT_EQ(prefs->GetInt("STR_MUSIC", -1), 0);
}

TEST_F(SettingPanelTest, ClosingStoresTheActiveToggles) {
    SettingPanel& panel = Open(1, 1);
    // Setting a toggle from code runs the same handlers as a click, so the store already changes
    // from 1 to 0 here, before the close.
    ToggleNamed("SoundEffectOff")->SetIsOn(true);
    EXPECT_EQ(prefs->GetInt("STR_SoundEffect", -1), 0);
    prefs->SetInt("STR_SoundEffect", 1);  // closing writes it again from the toggles
    EXPECT_EQ(runtime->Events().Click(panel.btnClose->node()), "");
    // The store held 1 just before the click while SoundEffectOff was active, so a 0 can only come
    // from the close reading the toggles.
    EXPECT_EQ(prefs->GetInt("STR_SoundEffect", -1), 0);
    // The switch nobody touched is written too, and keeps its 1 because MusicOn is still the
    // active toggle.
    EXPECT_EQ(prefs->GetInt("STR_MUSIC", -1), 1);
    EXPECT_FALSE(panel.node()->activeSelf());
}

// A table's sound button changes the switches while the panel is hidden; showing the panel again
// and closing it keeps what the table stored instead of writing the old toggles back.
TEST_F(SettingPanelTest, ASoundChangeMadeAtATableSurvivesTheNextShowAndClose) {
    SettingPanel& panel = Open(1, 1);
    ASSERT_TRUE(shell.music);
    EXPECT_EQ(runtime->Events().Click(panel.btnClose->node()), "");
    // These writes bypass the toggles, so the hidden panel still has MusicOn and SoundEffectOn
    // active and disagrees with the store.
    prefs->SetInt("STR_MUSIC", 0);  // the table's sound button
    shell.music = false;
    prefs->SetInt("STR_SoundEffect", 0);
    // This second activation goes through OnEnable, which reads the two zeros and moves both
    // groups to their "Off" toggles.
    panel.node()->SetActive(true);
    runtime->RunFrame();
    EXPECT_EQ(panel.musicToggleGroup->ActiveToggle()->node()->name(), "MusicOff");
    EXPECT_EQ(panel.soundEffectToggleGroup->ActiveToggle()->node()->name(), "SoundEffectOff");
    EXPECT_EQ(runtime->Events().Click(panel.btnClose->node()), "");
    // Had the old toggles stayed active, the close would have stored 1 for both switches and
    // started the music again.
    EXPECT_EQ(prefs->GetInt("STR_MUSIC", -1), 0);
    EXPECT_EQ(prefs->GetInt("STR_SoundEffect", -1), 0);
    EXPECT_FALSE(shell.music) << "the music the table stopped stays off";
}

TEST_F(SettingPanelTest, TheHeaderIsFilledFromTheLogin) {
    SettingPanel& panel = Open(1, 1);
    EXPECT_EQ(panel.tmpPlayerName->text(), "Mg Mg");
    EXPECT_EQ(panel.tmpPlayerUid->text(), "User Id : demo01");
    // The path is the fixed prefix followed by the signed-in player's avatar number, here 3.
    EXPECT_EQ(panel.imgProfile->spritePath(), "ProfilePic/3");
    EXPECT_FALSE(panel.panelChangePassword->activeSelf());
    EXPECT_EQ(runtime->Events().Click(panel.btnChangePassword->node()), "");
    // Checks the whole parent chain, so the window must really be showing; the checks around it
    // look only at the window's own flag.
    EXPECT_TRUE(panel.panelChangePassword->activeInHierarchy());
    EXPECT_EQ(runtime->Events().Click(panel.btnCloseChangePassword->node()), "");
    EXPECT_FALSE(panel.panelChangePassword->activeSelf());
}

TEST_F(SettingPanelTest, LogoutClearsTheSignInShowsLoginAndLeavesTheMusicOff) {
    SettingPanel& panel = Open(1, 1);
    EXPECT_TRUE(shell.music);
    EXPECT_EQ(runtime->Events().Click(panel.btnLogout->node()), "");
    // MusicOn is still active at logout, so storing the switches starts the music again; the flag
    // is false only because the panel stops it once more afterwards.
    EXPECT_FALSE(shell.music);
    EXPECT_EQ(GameData::PlayerPin, 0);
    EXPECT_EQ(GameData::PlayerUid, std::string());
    // Compares the whole list, so an extra screen change would fail as well as a missing one.
    EXPECT_EQ(shell.screens, std::vector<UiType>{UiType::UiLogin});
    EXPECT_EQ(prefs->GetInt("STR_MUSIC", -1), 1) << "the switch itself stays as chosen";
}

TEST_F(SettingPanelTest, TheSaveSessionKeySavesTheBufferAndSaysWhere) {
    struct Case {
        std::string file, error;
        std::string popup;
    } cases[] = {{"/data/session-1.jsonl", "", "Session saved to /data/session-1.jsonl"},
                 {"", "the disk is full", "Session not saved: the disk is full"}};
    for (const Case& c : cases) {
        SetUp();
        SettingPanel& panel = Open(1, 1);
        int saves = 0;
        // Replaces the platform services only after the panel is open, and passes the same
        // preferences, audio and runtime, so the saver is the part that changes. The lambda
        // captures by reference and relies on the counter and the case outliving the click.
        ScopedPlatform withSaver(PlatformServices{.preferences = prefs.get(),
                                                  .audio = &audio,
                                                  .runtime = runtime.get(),
                                                  .saveSession = [&](std::string& error) {
                                                      ++saves;
                                                      error = c.error;
                                                      return c.file;
                                                  }});
        EXPECT_EQ(runtime->Events().Click(panel.btnSaveSession->node()), "");
        // Exactly one save per click also shows that the button was wired once.
        EXPECT_EQ(saves, 1);
        // Stops the test when no popup came, because calling back() on an empty vector is
        // undefined.
        ASSERT_FALSE(shell.popups.empty());
        EXPECT_EQ(shell.popups.back().text, c.popup);
        TearDown();
    }
}

}  // namespace
}  // namespace game
