/*
 * Tests registration at two levels. The form checks and the JSON of the request are tested as
 * plain functions, without a scene. The screen tests build a whole shell world, fill in the
 * panel's fields and fire its events by hand. Server answers are made up locally and passed
 * straight to OnRegisterDone, and a sign-in is recognised by what the world's socket has emitted.
 */
#include "shell/register_panel.h"

#include <gtest/gtest.h>

#include "core/json_parser.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "net/http/http_client.h"
#include "shell/shell_test_world.h"
#include "text/converter.h"

namespace game {
namespace {

// A form that passes each check, for the tests to spoil one field at a time. The values follow the
// member order of RegisterForm, and "Nick" sits exactly on the lower limit of 4 units.
RegisterForm Valid() {
    return {"Player1", "secret1", "secret1", "demo01", "09123", "Nick"};
}

TEST(RegisterChecksTest, TheFirstFailingCheckGivesItsMessage) {
    using P = RegisterPanel;
    // Each row changes a valid form and names the message expected, with nullopt meaning the form
    // may be sent. Rows that break several fields at once fix the order of the checks; the rows at
    // 3, 4, 12 and 13 letters fix both ends of the nickname range.
    const struct {
        const char* name;
        std::function<void(RegisterForm&)> change;
        std::optional<std::string_view> expected;
    } cases[] = {
        {"valid", [](RegisterForm&) {}, std::nullopt},
        {"nickname empty", [](RegisterForm& f) { f.nickName = ""; }, P::kMsgNickEmpty},
        {"nickname empty wins over the rest", [](RegisterForm& f) { f = {}; }, P::kMsgNickEmpty},
        {"introducer empty, all else valid", [](RegisterForm& f) { f.agentId = ""; }, P::kMsgAgentEmpty},
        {"introducer before nickname length", [](RegisterForm& f) { f.agentId = "", f.nickName = "abc"; },
         P::kMsgAgentEmpty},
        {"nickname of 3", [](RegisterForm& f) { f.nickName = "abc"; }, P::kMsgNickLength},
        {"nickname of 4", [](RegisterForm& f) { f.nickName = "abcd"; }, std::nullopt},
        {"nickname of 12", [](RegisterForm& f) { f.nickName = "abcdefghijkl"; }, std::nullopt},
        {"nickname of 13", [](RegisterForm& f) { f.nickName = "abcdefghijklm"; }, P::kMsgNickLength},
        // Burmese letters are one 16-bit unit each, however many UTF-8 bytes they take.
        {"burmese nickname of 4", [](RegisterForm& f) { f.nickName = "မောင်"; }, std::nullopt},
        // A character past the BMP (an emoji) is a surrogate pair: two units.
        {"nickname of 2 emoji is 4", [](RegisterForm& f) { f.nickName = "\xF0\x9F\x98\x80\xF0\x9F\x98\x81"; },
         std::nullopt},
        {"nickname of 6 emoji is 12", [](RegisterForm& f) { f.nickName = ""; for (int i = 0; i < 6; ++i) f.nickName += "\xF0\x9F\x98\x80"; },
         std::nullopt},
        {"nickname of 7 emoji is 14", [](RegisterForm& f) { f.nickName = ""; for (int i = 0; i < 7; ++i) f.nickName += "\xF0\x9F\x98\x80"; },
         P::kMsgNickLength},
        {"user id of an emoji and 1 is 3", [](RegisterForm& f) { f.userId = "\xF0\x9F\x98\x80" "a"; }, P::kMsgUserIdShort},
        {"user id empty", [](RegisterForm& f) { f.userId = ""; }, P::kMsgUserIdEmpty},
        {"user id of 3", [](RegisterForm& f) { f.userId = "abc"; }, P::kMsgUserIdShort},
        {"user id of 30", [](RegisterForm& f) { f.userId = std::string(30, 'a'); }, std::nullopt},
        {"password empty", [](RegisterForm& f) { f.password = f.conformPassword = ""; }, P::kMsgPasswordEmpty},
        {"password of 5", [](RegisterForm& f) { f.password = f.conformPassword = "12345"; }, P::kMsgPasswordShort},
        {"confirmation differs", [](RegisterForm& f) { f.conformPassword = "secret2"; }, P::kMsgPasswordMismatch},
        {"confirmation differs in case", [](RegisterForm& f) { f.conformPassword = "Secret1"; },
         P::kMsgPasswordMismatch},
    };
    for (const auto& c : cases) {
        // A fresh form for each row, so one row's change can't leak into the next.
        RegisterForm f = Valid();
        c.change(f);
        EXPECT_EQ(RegisterPanel::CheckForm(f), c.expected) << c.name;
    }
}


TEST(RegisterChecksTest, TheRequestLowerCasesTheUserIdAndSendsThePlaceholders) {
    RegisterForm f = Valid();
    f.userId = "NewGuy";
    // Compares the whole text, so a renamed, missing, added or reordered key fails here, as does
    // an avatar written as a number instead of "4".
    EXPECT_EQ(JsonParser::Write(RegisterPanel::MakeRequest(f, 4)),
              R"({"user_id":"newguy","avatar":"4","nickname":"Nick","password":"secret1","agent_id":"demo01",)"
              R"("phone":"09123","bank_name":"velmo","bank_account_name":"velmo user","bank_account_no":"velmo"})");
}

// Opens the registration screen in a connected shell world. The world is a member, so it is fully
// built before the constructor body runs and UIManager::Instance can be used there.
struct RegisterScreenTest : ::testing::Test {
    RegisterScreenTest() {
        w.Connect();
        UIManager::Instance->ShowUi(UiType::UiRegister);
    }
    testing::ShellWorld w;
    RegisterPanel& reg() { return *RegisterPanel::Instance; }
    std::string PopupText() { return PanelPopup::Instance->txtMsg->text(); }
    // A finished, successful HTTP answer with the given body. Refusals use it too, since the
    // service reports those in the JSON and not through the HTTP status.
    static net::http::Response Answer(std::string body) {
        net::http::Response r;
        r.state = net::http::RequestState::Finished;
        r.status = 200;
        r.success = true;
        r.body = std::move(body);
        return r;
    }
};

TEST_F(RegisterScreenTest, AFailedCheckShowsItsMessageAndSendsNothing) {
    ASSERT_NE(RegisterPanel::Instance, nullptr);
    // With the nickname filled in, the empty introducer is the first check to fail, although the
    // user id and password are empty as well.
    reg().nickName->SetText("Nick");
    reg().btnOk->onClick.Invoke();
    // The popup shows its text converted, so the expected message goes through the same converter
    // before the comparison.
    EXPECT_EQ(PopupText(), text::Converter::Uni2ZG(RegisterPanel::kMsgAgentEmpty));
    EXPECT_TRUE(PanelPopup::Instance->btnOk->node()->activeSelf());
}

TEST_F(RegisterScreenTest, ARefusalShowsTheServerMessageAndAnAcceptanceSignsIn) {
    // Both fields are filled because OnRegisterDone reads the controls again for the sign-in; no
    // request is posted in this test.
    reg().userId->SetText("NewGuy");
    reg().password->SetText("secret1");
    reg().OnRegisterDone(Answer(R"({"status":"false","message":"taken","velmouser":{}})"));
    EXPECT_EQ(PopupText(), "taken");
    EXPECT_EQ(reg().userId->text(), "NewGuy");  // the form keeps its contents

    // Drops whatever was emitted earlier, so the count of 1 below belongs to this answer alone.
    w.socket->ClearEmitted();
    reg().OnRegisterDone(Answer(R"({"status":"true","message":"ok","velmouser":{}})"));
    EXPECT_EQ(PopupText(), text::Converter::Uni2ZG(RegisterPanel::kMsgRegistered));
    // Stops the test when nothing was emitted, as the next line reads the first element.
    ASSERT_EQ(w.socket->Emitted().size(), 1u);
    // The id typed as "NewGuy" must reach the login as "newguy", the form in which it is
    // registered.
    EXPECT_NE(w.socket->Emitted()[0].argument.find(R"("uid":"newguy","passwd":"secret1")"), std::string::npos);

    // "Status" is not "status": the exact reader sees no refusal.
    w.socket->ClearEmitted();
    reg().OnRegisterDone(Answer(R"({"Status":"false","message":"x"})"));
    // One new emission after the clear shows that this answer, too, led to a sign-in.
    EXPECT_EQ(w.socket->Emitted().size(), 1u);
}

TEST_F(RegisterScreenTest, TheNicknameIsConvertedToZawgyiWhenItsEditEnds) {
    const std::string uni = "မောင်မောင်";
    reg().nickName->SetText(uni);
    // SetText only places the raw text; the listener hangs on the end of the edit, so the test
    // raises that event itself.
    reg().nickName->onEndEdit.Invoke(uni);
    EXPECT_EQ(reg().nickName->text(), text::Converter::Uni2ZG(uni));
}

TEST_F(RegisterScreenTest, CloseGoesBackToTheLogin) {
    reg().btnClose->onClick.Invoke();
    EXPECT_EQ(UIManager::Instance->CurrentType(), UiType::UiLogin);
}

}  // namespace
}  // namespace game
