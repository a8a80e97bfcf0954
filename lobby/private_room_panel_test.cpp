/*
 * Checks the rules for stakes, passwords and answer texts as plain functions, then drives the two
 * windows through their widgets. The rule tests walk tables of inputs with the exact text expected
 * for each. The fixture instantiates the layout, presses buttons by their path and reads back the
 * panel's public fields and the stake markers. What the player would be told is read from the test
 * host, where `popups` holds the refusals and an empty `loading` list is taken as the sign that no
 * request began.
 */
#include "lobby/private_room_panel.h"

#include <gtest/gtest.h>

#include "core/json_parser.h"
#include "lobby/panel_testing.h"

namespace game {
namespace {

TEST(PrivateRoomRules, StakesStayWithinTheirFiveSteps) {
    struct Case {
        int32_t from, plus, minus;
    };
    // The ends clamp instead of wrapping round: 0 minus one stays 0 and 4 plus one stays 4.
    const Case cases[] = {{0, 1, 0}, {1, 2, 0}, {3, 4, 2}, {4, 4, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(PrivateLevelPlus(c.from), c.plus) << c.from;
        EXPECT_EQ(PrivateLevelMinus(c.from), c.minus) << c.from;
    }
    const char* types[] = {"shan_private", "shan5000_private", "shan10000_private", "shan30000_private",
                           "shan100000_private"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(PrivateRoomGameType(i), types[i]);
    // The first value past either end gives empty text, so a caller can tell a bad stake from a
    // real one.
    EXPECT_EQ(PrivateRoomGameType(5), "");
    EXPECT_EQ(PrivateRoomGameType(-1), "");
}

TEST(PrivateRoomRules, CreatePasswordsNeedSixCharacters) {
    struct Case {
        const char* password;
        const char* refusal;
    };
    // Length is counted in characters, not bytes. The last row's five letters take three bytes
    // each in UTF-8, so a byte count would accept them. An empty field gets its own text instead
    // of the length refusal.
    const Case cases[] = {
        {"", "လျှို့ဝှက်နံပါတ်ဖြည့်ပါ။"},
        {"12345", "လျှို့ဝှက်နံပါတ် ၆ လုံးမှ ၁၂ လုံးကြား ဖြည့်ပေးပါ။"},
        {"123456", ""},
        {"ကခဂဃင", "လျှို့ဝှက်နံပါတ် ၆ လုံးမှ ၁၂ လုံးကြား ဖြည့်ပေးပါ။"},  // five characters, fifteen bytes
    };
    for (const Case& c : cases) EXPECT_EQ(CheckCreatePassword(c.password), c.refusal) << c.password;
}

TEST(PrivateRoomRules, CreateAnswersNameTheRoomOrAskToRetry) {
    EXPECT_EQ(CreateAnswerText(200, 12), "အောင်မြင်ပါသည်\nကိုယ်ပိုင်အခန်းနံပါတ် - 12\n10မိနစ်အတွင်ဝင်ရောက်သူမရှိပါက အခန်းသည် auto ပျက်မည်");
    EXPECT_EQ(CreateAnswerText(400, 0), "တစ်ခုခုမှားယွင်းနေပါသည်\nပြန်လည်ကြိုးစား\u200cကြည့်ပါ");
}

TEST(PrivateRoomRules, BodiesAreWrittenInMemberOrder) {
    // The whole text is compared, so renaming a key or moving an entry in JsonFields breaks this
    // test. The coins are written as a number, without quotes.
    EXPECT_EQ(JsonParser::Write(CreatePrivateRoomBody{"shan5000_private", "secret1"}),
              R"({"game_type":"shan5000_private","password":"secret1"})");
    EXPECT_EQ(JsonParser::Write(EnterPrivateRoomBody{3, "secret1", 16500}),
              R"({"room_id":3,"password":"secret1","player_coin":16500})");
}

TEST(PasswordChangeRules, TheFormIsCheckedInOrder) {
    struct Case {
        const char *oldPw, *newPw, *confirm, *refusal;
    };
    // The first problem found decides the text: the old password, then the length of the new one,
    // then the confirmation. An old password of five characters is refused with the same words as
    // an empty one. The confirmation is compared with regard to case, so abcdef and abcdeF differ.
    const Case cases[] = {
        {"12345", "abcdef", "abcdef", "လျှို့ဝှက်နံပါတ် အဟောင်းဖြည့်ပါ။"},
        {"123456", "abcde", "abcde", "လျှို့ဝှက်နံပါတ် အသစ် ၆ လုံးမှ ၁၂ လုံးကြား ဖြည့်ပေးပါ။"},
        {"123456", "abcdef", "abcdeF", "လျှို့ဝှက်နံပါတ် အသစ်နှင့် ပြန်ဖြည့်သော နံပါတ် မတူညီပါ။"},
        {"123456", "abcdef", "abcdef", ""},
        {"", "", "", "လျှို့ဝှက်နံပါတ် အဟောင်းဖြည့်ပါ။"},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckPasswordChange(c.oldPw, c.newPw, c.confirm), c.refusal) << c.newPw;
}

TEST(PasswordChangeRules, SuccessIsTheStatusTextInAnyCase) {
    for (const char* s : {"true", "TRUE", "True"}) EXPECT_TRUE(IsPasswordChangeAccepted(s)) << s;
    // Spaces are not trimmed and "1" does not count as true, so both are taken as a failed change.
    for (const char* s : {"false", "", "1", "true "}) EXPECT_FALSE(IsPasswordChangeAccepted(s)) << s;
}

class PrivateRoomPanelTest : public testing::PanelTest {
  protected:
    engine::Node* rooms = nullptr;
    PrivateRoomPanel* panel = nullptr;
    void Open() {
        rooms = Show("panel_private_room");
        panel = rooms->GetComponent<PrivateRoomPanel>();
        // A fatal assertion needs a function returning void, so Open hands over the panel through
        // the members.
        ASSERT_NE(panel, nullptr);
    }
    // Returns the indices of the visible stake markers. Comparing the whole list proves both that
    // the right marker shows and that no other one does.
    std::vector<int> Markers() {
        std::vector<int> out;
        for (int i = 0; i < 5; ++i)
            if (panel->privateLevelSelect[i]->activeSelf()) out.push_back(i);
        return out;
    }
};

TEST_F(PrivateRoomPanelTest, OpeningResetsTheFormAndShowsTheList) {
    Open();
    // These values differ from the member defaults of 1 and -1, so the checks below can pass only
    // if Open really resets them.
    panel->levelSelected = 3;
    panel->enterRoomId = 9;
    panel->privateRoomPasswordField->SetText("abcdef");
    panel->Open();
    EXPECT_EQ(panel->levelSelected, 1);
    EXPECT_EQ(panel->enterRoomId, -1);
    EXPECT_EQ(panel->privateRoomPasswordField->text(), "");
    EXPECT_TRUE(Markers().empty());
    EXPECT_TRUE(panel->panelPrivateRoom->activeSelf());
    EXPECT_FALSE(panel->panelCreatePrivateRoom->activeSelf());
}

TEST_F(PrivateRoomPanelTest, StakeButtonsMoveOneMarker) {
    Open();
    panel->Open();
    Click(rooms, "panelPrivateRoom/Window/btnShowCreatePrivateBox");
    EXPECT_TRUE(panel->panelCreatePrivateRoom->activeSelf());
    EXPECT_EQ(Markers(), std::vector<int>{1});
    // From stake 1 the first three presses reach 4, and the remaining two must leave it there.
    for (int i = 0; i < 5; ++i) Click(rooms, "panelCreatePrivateRoom/Window/btnPrivateLevelPlus");
    EXPECT_EQ(Markers(), std::vector<int>{4});
    EXPECT_EQ(panel->levelSelected, 4);
    Click(rooms, "panelCreatePrivateRoom/Window/Levels/OnSelectLevel_0");
    // Stake 0 is already the lowest, so this press must keep marker 0.
    Click(rooms, "panelCreatePrivateRoom/Window/btnPrivateLevelMinus");
    EXPECT_EQ(Markers(), std::vector<int>{0});
}

TEST_F(PrivateRoomPanelTest, ShortPasswordsAreRefusedBeforeAnythingIsSent) {
    Open();
    panel->privateRoomPasswordField->SetText("12345");
    Click(rooms, "panelCreatePrivateRoom/Window/btnCreatePrivateRoom");
    // Calls the handler of a list row directly, so no room list has to be loaded first. The chosen
    // id is kept until the password is confirmed.
    panel->OnClickPrivateRoomEnter(7);
    EXPECT_TRUE(panel->panelEnterPrivateRoom->activeSelf());
    EXPECT_EQ(panel->enterRoomId, 7);
    // The join password was never filled in, so this press gives the text for an empty field, not
    // the length refusal of the create form.
    Click(rooms, "panelEnterPrivateRoom/Window/btnEnterPrivateRoom");
    ASSERT_EQ(host.popups.size(), 2u);
    EXPECT_EQ(host.popups[0], "လျှို့ဝှက်နံပါတ် ၆ လုံးမှ ၁၂ လုံးကြား ဖြည့်ပေးပါ။");
    EXPECT_EQ(host.popups[1], "လျှို့ဝှက်နံပါတ်ဖြည့်ပါ။");
    EXPECT_TRUE(host.loading.empty());
}

TEST_F(PrivateRoomPanelTest, ThePasswordWindowRefusesAMismatchAndKeepsTheFields) {
    engine::Node* window = Show("window_change_password");
    auto* form = window->GetComponent<ChangePasswordWindow>();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->oldPasswordField, nullptr);
    // The old password and both new entries are long enough, which leaves the mismatch as the only
    // possible refusal.
    form->oldPasswordField->SetText("demo1234");
    form->newPasswordField->SetText("newpass1");
    form->confirmNewPasswordField->SetText("newpass2");
    Click(window, "Window/btnSubmitChangePassword");
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0], "လျှို့ဝှက်နံပါတ် အသစ်နှင့် ပြန်ဖြည့်သော နံပါတ် မတူညီပါ။");
    EXPECT_EQ(form->newPasswordField->text(), "newpass1");
    EXPECT_TRUE(host.loading.empty());
}

}  // namespace
}  // namespace game
