// The slot scene as a whole: its layout binds, the wheel, a broken data file, and a frame of
// spinning reels drawn into a picture.
#include "slot/slot_scene.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/offscreen_renderer.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "shell/shell_services.h"
#include "shell/shell_test_world.h"
#include "slot/slot_reels.h"
#include "slot/slot_test_world.h"
#include "slot/win_symbol.h"
#include "text/number_format.h"

namespace game::slot {
namespace {

using testing::SlotWorld;
using testing::SourceDir;

// Loads the slot scene through the scene manager on a virtual clock and checks what the player
// sees and what goes out on the socket. The fixture supplies a fresh preferences directory, a fake
// socket and the parsed data; Open() builds the scene from that data, while tests that need a file
// of their own register the scene themselves. Wins are made repeatable by drawing stops from a
// fixed seed until the evaluator reports a suitable result, then forcing those stops before the
// click. The music test uses a shell world instead, because it starts in the lobby and goes back
// there.
class SlotScene : public SlotWorld {};

TEST_F(SlotScene, TheLayoutBindsEveryNodeAndShowsTheBalanceFromGameData) {
    // Drops failures recorded before this test, so the ones listed after Open() come from this
    // scene's load.
    engine::ClearBindFailures();
    // Set before Open() and different from the fixture's 10000, so the figure on screen must have
    // come from GameData while the scene was built.
    GameData::PlayerCoin = 123456;
    Open();
    for (const auto& f : engine::BindFailures()) ADD_FAILURE() << f.message;
    EXPECT_EQ(slot->player->Coins, 123456);
    engine::Node* balance = runtime->Scenes().FindByPath("2_Slot_3X5/SlotMachine/Controls/tmpBalance");
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->GetComponent<engine::Text>()->text(), "123,456");
    EXPECT_EQ(slot->slotGroupsBeh.size(), 5u);
    EXPECT_EQ(slot->controls->SelectedLinesCount, data->defaultLines);
    // The figures are shown from the first frame, before any press.
    auto label = [&](const std::string& path) {
        // A missing node yields a readable string instead of a null access, so the comparison
        // fails and names the path.
        engine::Node* n = runtime->Scenes().FindByPath("2_Slot_3X5/SlotMachine/Controls/" + path);
        return n ? n->GetComponent<engine::Text>()->text() : "(missing " + path + ")";
    };
    EXPECT_EQ(label("txtLines"), std::to_string(data->defaultLines));
    EXPECT_EQ(label("txtLineBet"), text::FormatMoney(data->defaultLineBet));
    // Widened to 64 bits before the multiplication, so the product is not limited to the range of
    // a 32-bit int.
    EXPECT_EQ(label("txtTotalBet"), text::FormatMoney(int64_t(data->defaultLineBet) * data->defaultLines));
    EXPECT_EQ(label("JackPots/txtMiniJackPot"), text::FormatMoney(data->mini.start));
    EXPECT_EQ(label("JackPots/txtMegaJackPot"), text::FormatMoney(data->mega.start));
}

TEST_F(SlotScene, ADataFileWithErrorsShowsTheErrorInsteadOfTheMachine) {
    const std::string path = (prefsDir / "broken.json").string();
    std::filesystem::create_directories(prefsDir);
    std::ifstream in(SourceDir() + "/assets/slot/slot_3x5.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Only the first six characters of the match, "bell" with its quotes, are replaced, which
    // leaves the JSON well formed with an unknown symbol name in it. The match is the first stop
    // of the first reel, hence the place /reels/0/0 expected below. If the data no longer held
    // this pair, find would return npos and replace would throw.
    text.replace(text.find("\"bell\", \"lemon\""), 6, "\"plom\"");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the scene reads it.
    std::ofstream(path) << text;
    auto& scenes = runtime->Scenes();
    scenes.Register("MainGame", [](engine::Scene&) { return true; });
    scenes.Register("2_Slot_3X5", [&](engine::Scene& s) { return BuildSlotScene(s, {.dataPath = path}); });
    ASSERT_TRUE(scenes.LoadSceneNow("2_Slot_3X5", engine::LoadMode::Single));
    runtime->RunFrame();
    engine::Node* error = scenes.FindByPath("2_Slot_3X5/SlotMachine/txtError");
    ASSERT_NE(error, nullptr);
    const std::string shown = error->GetComponent<engine::Text>()->text();
    EXPECT_NE(shown.find("/reels/0/0"), std::string::npos) << shown;
    EXPECT_NE(shown.find("plom"), std::string::npos) << shown;
    EXPECT_NE(scenes.FindByPath("2_Slot_3X5/SlotMachine/LoadOrgSceneAdditively"), nullptr) << "a way back";
    // The error scene must not leave a half-built machine behind: no controller has registered
    // itself.
    EXPECT_EQ(SlotController::Instance, nullptr);
}

TEST_F(SlotScene, AWinPictureLayoutWithErrorsShowsTheErrorInsteadOfTheMachine) {
    const std::string path = (prefsDir / "win_symbol.json").string();
    std::filesystem::create_directories(prefsDir);
    // 1e9 is a whole number, so it is the upper limit of 100 in LayoutCount that rejects it, not
    // the check for fractions.
    std::ofstream(path) << R"({"name": "win", "components": {"winSpriteBlink": {"count": 1e9}}})";
    auto& scenes = runtime->Scenes();
    scenes.Register("MainGame", [](engine::Scene&) { return true; });
    // The data path stays empty, so the default numbers load and the error can only come from the
    // win picture.
    scenes.Register("2_Slot_3X5", [&](engine::Scene& s) { return BuildSlotScene(s, {.winPicturePath = path}); });
    ASSERT_TRUE(scenes.LoadSceneNow("2_Slot_3X5", engine::LoadMode::Single));
    runtime->RunFrame();
    engine::Node* error = scenes.FindByPath("2_Slot_3X5/SlotMachine/txtError");
    ASSERT_NE(error, nullptr);
    const std::string shown = error->GetComponent<engine::Text>()->text();
    EXPECT_NE(shown.find("win_symbol.json"), std::string::npos) << shown;
    EXPECT_NE(shown.find("/components/winSpriteBlink/count"), std::string::npos) << shown;
    EXPECT_EQ(SlotController::Instance, nullptr);
}

TEST_F(SlotScene, TheWinShowTakesItsPictureAndCountsFromTheWinPictureLayout) {
    const std::string path = (prefsDir / "win_symbol.json").string();
    std::filesystem::create_directories(prefsDir);
    // Name, sprite and both counts are given here so that the pictures shown later can be traced
    // back to this file.
    std::ofstream(path) << R"({"name": "winGlow", "rect": {"stretch": true},
        "components": {"image": {"sprite": "Slot/winFrame"}, "winSpriteBlink": {"count": 2},
                       "winSpriteScale": {"count": 6}}})";
    auto& scenes = runtime->Scenes();
    scenes.Register("MainGame", [](engine::Scene&) { return true; });
    scenes.Register("2_Slot_3X5",
                    [&](engine::Scene& s) { return BuildSlotScene(s, {.winPicturePath = path, .data = data}); });
    ASSERT_TRUE(scenes.LoadSceneNow("2_Slot_3X5", engine::LoadMode::Single));
    runtime->RunFrame();
    slot = SlotController::Instance;
    ASSERT_NE(slot, nullptr);
    Evaluator eval(*data);
    engine::Random random(5);
    Stops win{};
    // Draws until the window pays on at least one selected line; without a line win no win picture
    // would appear. The fixed seed gives the same stops on every run.
    do win = DrawStops(*data, random);
    while (eval.Evaluate(MakeWindow(*data, win), slot->controls->SelectedLinesCount).WinLinesCount() == 0);
    // The stops have to be forced before the click, which starts the spin that uses them.
    slot->ForceNextStops(win);
    slot->controls->Spin_Click();
    // At most 300 steps of 0.1 s, 30 virtual seconds, so a machine that shows no picture fails the
    // next check instead of hanging.
    for (int i = 0; i < 300 && slot->winPictures().empty(); ++i) runtime->Advance(0.1);
    ASSERT_FALSE(slot->winPictures().empty());
    for (WinSymbolBehavior* b : slot->winPictures()) {
        EXPECT_EQ(b->node()->name(), "winGlow");
        if (auto* blink = dynamic_cast<WinSpriteBlinkBehavior*>(b)) {
            EXPECT_EQ(blink->count, 2);
        }
        if (auto* pulse = dynamic_cast<WinSpriteScaleBehavior*>(b)) {
            EXPECT_EQ(pulse->count, 6);
        }
    }
    // The show lasts as long as its longest highlight: six pulses at 0.3 s each make 1.8 s.
    EXPECT_FLOAT_EQ(slot->winShowSeconds, 6 * 0.3f) << "six pulses outlast two blinks";
}

TEST_F(SlotScene, TheWheelPaysReportsAndStaysBlockedForItsPeriodAcrossARestart) {
    int64_t now = 1'700'000'000;
    Open();
    auto* wheel = runtime->Scenes().FindByPath("2_Slot_3X5/SlotMachine/WheelPanel")->GetComponent<WheelController>();
    ASSERT_NE(wheel, nullptr);
    // Awake keeps a clock that is already set. This one moves only when the test changes the
    // variable, not with runtime->Advance, so the waits below are exact.
    wheel->now = [&] { return now; };
    wheel->node()->SetActive(true);
    runtime->RunFrame();
    wheel->OnClickSpin();
    // A little more than the 4 s turn, so the tween has completed and CheckResult has run.
    runtime->Advance(WheelController::kSpinSeconds + 0.1);
    ASSERT_EQ(Reports("wheel_event").size(), 1u);
    const int32_t prize = data->wheelSectors[std::size_t(wheel->lastSector())];
    // The balance in the report is the 10000 from before the prize, while the player's coins
    // checked next include it. Comparing the whole string also fixes the order of the members.
    EXPECT_EQ(Reports("wheel_event")[0],
              R"({"uid":"demo01","slot_id":"wheel30","player_coin":10000,"win_amount":)" + std::to_string(prize) +
                  R"(,"bet_amount":0,"auto_spin":false,"jackpot_win":0,"free_spin":0,"type":"wheel"})");
    EXPECT_EQ(slot->player->Coins, 10000 + prize);
    EXPECT_EQ(wheel->SecondsLeft(), data->wheelPeriodSeconds);
    // This click returns at once because a wait is stored. A full turn is still played out, so
    // that a late report would be noticed.
    wheel->OnClickSpin();
    runtime->Advance(WheelController::kSpinSeconds + 0.1);
    EXPECT_EQ(Reports("wheel_event").size(), 1u) << "blocked";

    // A restart: the scene is built anew and reads the wait from the preferences.
    runtime->Scenes().LoadSceneNow("2_Slot_3X5", engine::LoadMode::Single);
    runtime->RunFrame();
    // Loading the scene replaced its nodes, so the old pointer must not be used again; the new
    // wheel also needs the test's clock.
    wheel = runtime->Scenes().FindByPath("2_Slot_3X5/SlotMachine/WheelPanel")->GetComponent<WheelController>();
    wheel->now = [&] { return now; };
    wheel->node()->SetActive(true);
    // The wait was stored as the old time plus one period, so moving on by a period less one
    // second leaves exactly 1.
    now += data->wheelPeriodSeconds - 1;
    EXPECT_EQ(wheel->SecondsLeft(), 1);
    wheel->OnClickSpin();
    EXPECT_FALSE(wheel->spinning());
    now += 1;
    wheel->OnClickSpin();
    EXPECT_TRUE(wheel->spinning()) << "the period has passed";
}

TEST_F(SlotScene, ScreenshotsOfTheMachineIdleSpinningAndShowingALineWin) {
    Open();
    engine::OffscreenRenderer renderer;
    const std::string dir = SourceDir() + "/build/slot-screenshots";
    std::filesystem::create_directories(dir);
    auto shot = [&](const char* name) { EXPECT_TRUE(renderer.SavePng(runtime->Frame(), dir + "/" + name)) << name; };
    shot("slot_idle.png");
    Evaluator eval(*data);
    engine::Random random(3);
    Stops win{};
    for (;;) {
        win = DrawStops(*data, random);
        const SpinResult r = eval.Evaluate(MakeWindow(*data, win), 20);
        // Looks for a plain line win: two or more lines, no jackpot, no scatter entry, and fewer
        // than 200 coins, since both sides are scaled by ten (199 passes, 200 does not).
        if (r.WinLinesCount() >= 2 && r.jackpot.type == JackPotType::None && r.scatterEntry < 0 &&
            r.WinCoins() * 10 < 10 * 200)
            break;
    }
    slot->ForceNextStops(win);
    slot->controls->Spin_Click();
    // Long enough for the reels to be moving, too short for them to have stopped.
    runtime->Advance(0.8);
    shot("slot_spinning.png");
    ASSERT_TRUE(AdvanceUntilReports(1));
    // The picture is taken a little after the report, when the line win is on show.
    runtime->Advance(0.6);
    shot("slot_line_win.png");
}

// The machine reaches the process's one music player (the shell's, which outlives the main
// scene), from the lobby's stop to the way back.
TEST(SlotSceneMusic, TheMachinePlaysHoldsAndResumesTheOneMusicPlayerOfTheProcess) {
    game::testing::ShellWorld w;
    // The shell is installed for the whole process; the last line of the test takes it out again
    // so later tests do not find it.
    InstallGameShell(&TheMainGameShell());
    w.runtime.Scenes().Register("2_Slot_3X5", [](engine::Scene& s) { return BuildSlotScene(s); });
    w.prefs->SetInt(prefs::kMusic, 1);
    GameData::PlayerUid = "demo01";
    GameData::PlayerCoin = 10000;
    w.socket->SetOpen(true);
    MusicManager* music = MusicManager::Instance;
    ASSERT_NE(music, nullptr);
    // The lobby's slot button: its music stops, the slot scene replaces the main scene.
    GetGameShell().PlayMusic(true);
    // The music is started and then stopped, so when it plays later the machine must have started
    // it.
    GetGameShell().PlayMusic(false);
    w.Find("MainGame/MainSceneController")->GetComponent<MainSceneController>()->LoadNewSceneAdditively();
    // Gives the scene change time to finish; the main scene must be gone before the machine is
    // examined.
    w.runtime.Advance(1.3);
    ASSERT_EQ(w.runtime.Scenes().GetSceneByName("MainGame"), nullptr);
    ASSERT_NE(SlotController::Instance, nullptr);
    EXPECT_EQ(MusicManager::Instance, music);
    EXPECT_TRUE(music->IsPlaying()) << "the machine's music, by the player's switch";

    SlotController* slot = SlotController::Instance;
    slot->controls->Spin_Click();
    w.runtime.Advance(0.5);
    EXPECT_FALSE(music->IsPlaying()) << "held while the reels turn";
    for (int i = 0; i < 300 && slot->slotsRunned; ++i) w.runtime.Advance(0.1);
    EXPECT_TRUE(music->IsPlaying()) << "resumed after the spin";

    // Switched off (the lobby's settings, say) before the next spin: it stays quiet.
    w.prefs->SetInt(prefs::kMusic, 0);
    // The switch is read again for this spin: had the earlier state been remembered, the music
    // would resume at its end.
    slot->controls->Spin_Click();
    for (int i = 0; i < 300 && slot->slotsRunned; ++i) w.runtime.Advance(0.1);
    EXPECT_FALSE(music->IsPlaying());

    // The way back: the one player is still the one.
    w.runtime.Scenes().FindByPath("2_Slot_3X5/SlotMachine/Controls/LoadOrgSceneAdditively")
        ->GetComponent<engine::Button>()
        ->onClick.Invoke();
    w.runtime.Advance(1.3);
    EXPECT_EQ(w.runtime.Scenes().GetSceneByName("2_Slot_3X5"), nullptr);
    // Coming back loads the main scene again, which must not add a second player beside the
    // surviving one.
    EXPECT_EQ(w.runtime.Scenes().FindAllByName("MusicManager").size(), 1u);
    EXPECT_EQ(MusicManager::Instance, music);
    InstallGameShell(nullptr);
}

}  // namespace
}  // namespace game::slot
