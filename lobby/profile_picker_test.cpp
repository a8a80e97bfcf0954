/*
 * Shows the profile panel on a test host and follows a choice from the pressed cell to the
 * confirmation. The cases cover the marks in the grid, the starting choice, and the difference
 * between the lobby, where OK starts a request, and the registration screen, where it does not. No
 * case feeds in a server reply, so the lobby tests stop at the request under way. The last test
 * pins the request's text by itself.
 */
#include "lobby/profile_picker.h"

#include <gtest/gtest.h>

#include "core/json_parser.h"
#include "lobby/panel_testing.h"

namespace game {
namespace {

class ProfilePickerTest : public testing::PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        // The choice is static and would otherwise carry over from the test before.
        ProfileScript::ProfileId = 0;
    }
    engine::Node* panel = nullptr;
    ProfileScript* picker = nullptr;
    void Open() {
        panel = Show("panel_profile");
        picker = panel->GetComponent<ProfileScript>();
        ASSERT_NE(picker, nullptr);
    }
    void PressCell(int i) { Click(panel, "PanelSelectAvatar/AvatarGrid/imgProfilePrefab_" + std::to_string(i)); }
};

TEST_F(ProfilePickerTest, TheGridHoldsEveryAvatarAndMarksOnlyTheLastPress) {
    Open();
    EXPECT_EQ(panel->Find("PanelSelectAvatar/AvatarGrid")->ChildCount(),
              testing::SharedArt().gameRes.profileSprites.size());
    EXPECT_FALSE(panel->Find("PanelSelectAvatar")->activeSelf()) << "each show hides the grid window";
    Click(panel, "Window/btnProfile");
    EXPECT_TRUE(panel->Find("PanelSelectAvatar")->activeSelf());
    PressCell(3);
    PressCell(5);
    // Cell 3 must lose its mark when 5 is pressed, while previousId still remembers 3.
    EXPECT_EQ(picker->MarkedCells(), std::vector<int32_t>{5});
    EXPECT_EQ(ProfileScript::ProfileId, 5);
    EXPECT_EQ(picker->previousId, 3);
}

TEST_F(ProfilePickerTest, OpeningAgainMarksExactlyTheCurrentChoice) {
    Open();
    PressCell(2);
    ProfileScript::ProfileId = 7;  // changed elsewhere (the other picker, a stored change)
    // The mark on cell 2 is out of date by now; opening the grid must rebuild the marks from
    // ProfileId.
    Click(panel, "Window/btnProfile");
    EXPECT_EQ(picker->MarkedCells(), std::vector<int32_t>{7});
}

TEST_F(ProfilePickerTest, InTheLobbyTheLoggedInAvatarIsTheStartingChoice) {
    LoginResult login;
    // Ret is optional and has to be created before its profile can be filled.
    login.Ret.emplace();
    login.Ret->Profile.Avatar = "4";
    // Must be set before Open, because the picker takes its starting choice from the login while
    // it is being set up.
    GameData::LoginResult = login;
    Open();
    EXPECT_EQ(ProfileScript::ProfileId, 4);
    EXPECT_EQ(picker->MarkedCells(), std::vector<int32_t>{4});
}

TEST_F(ProfilePickerTest, InTheLobbyConfirmingStoresTheChoice) {
    Open();
    Click(panel, "Window/btnProfile");
    PressCell(6);
    EXPECT_NE(picker->imgProfile->sprite(), testing::SharedArt().gameRes.profileSprites[6])
        << "in the lobby the picture changes only once the server stored it";
    Click(panel, "PanelSelectAvatar/btnOk");
    EXPECT_EQ(host.loading.size(), 1u) << "the request is under way";
    EXPECT_TRUE(host.headerAvatars.empty()) << "the header changes only on the server's reply";
}

TEST_F(ProfilePickerTest, OnTheRegistrationScreenConfirmingSendsNothingAndKeepsTheChoice) {
    // The screen is switched before Open because the picker asks the host for it, both for the
    // starting choice and for when to show a picture.
    host.screen = PanelScreen::Register;
    Open();
    Click(panel, "Window/btnProfile");
    PressCell(9);
    EXPECT_EQ(picker->imgProfile->sprite(), testing::SharedArt().gameRes.profileSprites[9]) << "shown at once";
    Click(panel, "PanelSelectAvatar/btnOk");
    EXPECT_TRUE(host.loading.empty());
    EXPECT_FALSE(panel->Find("PanelSelectAvatar")->activeSelf());
    EXPECT_EQ(ProfileScript::ProfileId, 9);
}

TEST(ProfileRequests, ThePickerSendsTheAvatarAsDecimalText) {
    // The avatar number travels as quoted text: 11 becomes "11".
    RequestChangeAvatar r{"demo01", std::to_string(11)};
    EXPECT_EQ(JsonParser::Write(r), R"({"user_id":"demo01","avatar":"11"})");
}

}  // namespace
}  // namespace game
