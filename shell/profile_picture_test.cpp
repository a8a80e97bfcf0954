/*
 * Exercises the avatar picker on the registration screen inside a shell world, with the real
 * avatar art registered. The fixture opens the screen and finds the picker, and tests click its
 * nodes by path. They check which cells are marked, what the button shows and whether confirming
 * sends a request. Service answers are built by hand and passed to OnStored, so no server is
 * involved.
 */
#include "shell/profile_picture.h"

#include <gtest/gtest.h>

#include "core/resources/game_resources.h"
#include "engine/platform/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "net/http/http_client.h"
#include "shell/shell_test_world.h"

namespace game {
namespace {

/// The avatar art, drawn once for the test program.
const GameResources& Art() {
    // Created on first use and never deleted, so the registered art stays valid for each test and
    // through program exit.
    static auto* art = [] {
        auto* r = new GameResources();
        r->RegisterWithEngine();
        return r;
    }();
    return *art;
}

constexpr const char* kWindow = "MainGame/UiRegister/Window/";

struct RegisterAvatarTest : ::testing::Test {
    RegisterAvatarTest() {
        // The art is registered before the screen opens, because the grid makes one cell per
        // avatar picture.
        Art();
        // ProfileId is static and outlives each test, so it is reset here and again in the
        // destructor; otherwise one test's choice would be the next one's starting mark.
        ProfilePictureScript::ProfileId = 0;
        w.Connect();
        UIManager::Instance->ShowUi(UiType::UiRegister);
        // Lets the newly shown screen run a frame before the picker is looked up.
        w.runtime.RunFrame();
        picker = w.Find(std::string(kWindow))->GetComponent<ProfilePictureScript>();
    }
    ~RegisterAvatarTest() override { ProfilePictureScript::ProfileId = 0; }

    // Invokes the button's listeners directly, without pointer input, so it works whether or not
    // the node is visible. A failed ASSERT leaves only this helper, and the calling test goes on.
    void Click(const std::string& path) {
        engine::Node* n = w.Find(kWindow + path);
        ASSERT_NE(n, nullptr) << path;
        n->GetComponent<engine::Button>()->onClick.Invoke();
    }
    void PressCell(int i) { Click("panelSelectProfile/AvatarGrid/imgProfilePrefab_" + std::to_string(i)); }
    bool GridShown() { return w.Shown(kWindow + std::string("panelSelectProfile")); }
    engine::Image* Shown() { return w.Find(kWindow + std::string("btnProfile"))->GetComponent<engine::Image>(); }
    // Looks at the whole hierarchy, so a spinner inside a hidden window counts as not loading.
    bool Loading() { return PanelPopup::Instance->imgLoading->node()->activeInHierarchy(); }
    static net::http::Response Answer(bool success, std::string body) {
        net::http::Response r;
        r.state = net::http::RequestState::Finished;
        r.status = success ? 200 : 500;
        r.success = success;
        r.body = std::move(body);
        return r;
    }

    testing::ShellWorld w;
    ProfilePictureScript* picker = nullptr;
};

TEST_F(RegisterAvatarTest, TheGridHoldsEveryAvatarAndMarksOnlyTheLastPress) {
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(engine::BindFailures().empty());
    EXPECT_EQ(w.Find(kWindow + std::string("panelSelectProfile/AvatarGrid"))->ChildCount(),
              Art().gameRes.profileSprites.size());
    EXPECT_FALSE(GridShown()) << "each show hides the grid window";
    Click("btnProfile");
    EXPECT_TRUE(GridShown());
    // Cell 0 is marked because the fixture set the choice to 0.
    EXPECT_EQ(picker->MarkedCells(), std::vector<int32_t>{0});
    PressCell(3);
    PressCell(5);
    EXPECT_EQ(picker->MarkedCells(), std::vector<int32_t>{5});
    EXPECT_EQ(ProfilePictureScript::ProfileId, 5);
    // Pressing 3 and then 5 leaves 3 as the previous choice.
    EXPECT_EQ(picker->previousId, 3);
    EXPECT_EQ(Shown()->sprite(), Art().gameRes.profileSprites[5]) << "the choice shows at once";
    EXPECT_EQ(RegisterPanel::Instance->imgProfile, Shown()) << "the screen's picture is the picker's";
}

TEST_F(RegisterAvatarTest, OpeningAgainMarksExactlyTheCurrentChoice) {
    Click("btnProfile");
    PressCell(2);
    // Changed behind the picker's back: the grid last marked 2, so opening it must read the choice
    // afresh and clear the old mark.
    ProfilePictureScript::ProfileId = 7;  // changed since (a stored change, another show)
    Click("btnProfile");
    EXPECT_EQ(picker->MarkedCells(), std::vector<int32_t>{7});
}

TEST_F(RegisterAvatarTest, ConfirmingOnTheRegistrationScreenKeepsTheChoiceAndSendsNothing) {
    // A player signed in before: his id must not be the one whose avatar changes.
    GameData::PlayerUid = "demo01";
    GameData::IsLogin = true;
    // Starts before the clicks so that it would catch any request logged while confirming.
    engine::log::Capture capture;
    Click("btnProfile");
    PressCell(9);
    Click("panelSelectProfile/btnOk");
    EXPECT_FALSE(GridShown());
    EXPECT_FALSE(Loading());
    EXPECT_FALSE(capture.ContainsPart("HTTP request")) << "nothing was sent";
    EXPECT_EQ(ProfilePictureScript::ProfileId, 9);
    EXPECT_EQ(Shown()->sprite(), Art().gameRes.profileSprites[9]);

    // The choice outlives the screen: shown again, the screen and the grid show it.
    UIManager::Instance->ShowUi(UiType::UiLogin);
    UIManager::Instance->ShowUi(UiType::UiRegister);
    w.runtime.RunFrame();
    EXPECT_EQ(Shown()->spritePath(), "ProfilePic/9");
    Click("btnProfile");
    EXPECT_EQ(picker->MarkedCells(), std::vector<int32_t>{9});
}

TEST_F(RegisterAvatarTest, ElsewhereTheChoiceIsStoredAndTheServiceAnswerTaken) {
    GameData::PlayerUid = "demo01";
    GameData::AvatarId = 1;
    Click("btnProfile");
    PressCell(4);
    // Changes the current screen type, so OnConfirm passes its registration check and goes on to
    // post.
    UIManager::Instance->ShowUi(UiType::UiLogin);  // the picker on a screen that is not registration
    engine::log::Capture capture;
    // Called directly rather than through a click, as the picker's own screen is no longer the
    // current one.
    picker->OnConfirm();
    EXPECT_TRUE(Loading()) << "the request is under way";
    // The logged drop shows that a request was attempted; no answer follows, so the test supplies
    // its own below.
    EXPECT_TRUE(capture.ContainsPart("HTTP request dropped")) << "a request was made";

    // A failed request closes the loading popup and changes nothing else.
    picker->OnStored(Answer(false, ""));
    // Outlasts the 0.25 s closing tween, after which the window is hidden and the spinner inside
    // it with it.
    w.runtime.Advance(0.5);
    EXPECT_FALSE(Loading());
    // Still the 1 set at the start: a failed answer returns before the avatar is touched.
    EXPECT_EQ(GameData::AvatarId, 1);

    picker->OnStored(Answer(true, R"({"message":"saved","velmouser":{"avatar":4}})"));
    // Goes from 1 to 4, read from the reply body.
    EXPECT_EQ(GameData::AvatarId, 4) << "the number the service stored";
    EXPECT_EQ(PanelPopup::Instance->txtMsg->text(), "saved");
    EXPECT_EQ(Shown()->sprite(), Art().gameRes.profileSprites[4]);
}

}  // namespace
}  // namespace game
