/*
 * Runs the login screen against the shell world's fake socket and checks what is sent, what
 * GameData holds and which screen is shown. The fixture connects first, which brings up the login
 * screen. Tests then fill fields or set GameData, press a button or switch screens, and raise
 * "rpc_ret" by hand in place of the server, checking the effects right after. Tests that count
 * sent requests clear the list first, because connecting or earlier steps may have added to it.
 */
#include "shell/login_panel.h"

#include <gtest/gtest.h>

#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "shell/log_console.h"
#include "shell/shell_test_world.h"
#include "text/converter.h"

namespace game {
namespace {

// The whole text has to match once it is lower-cased: "TrampLex" switches the console on, but the
// same word with a trailing blank does nothing.
TEST(ConsoleWordTest, TheLowerCasedTextSwitchesTheConsole) {
    const struct {
        const char* typed;
        ConsoleWord expected;
    } cases[] = {
        {"tramplex", ConsoleWord::On},     {"TrampLex", ConsoleWord::On},    {"TRAMPLEXOFF", ConsoleWord::Off},
        {"tramplexoff", ConsoleWord::Off}, {"tramplex ", ConsoleWord::None}, {"demo01", ConsoleWord::None},
        {"", ConsoleWord::None},
    };
    for (const auto& c : cases) EXPECT_EQ(ConsoleWordOf(c.typed), c.expected) << c.typed;
}

struct LoginTest : ::testing::Test {
    // Members are built before this body runs, so the world is ready here although it is declared
    // further down.
    LoginTest() {
        // Saved before Connect, because the login screen reads the preference at the moment it is
        // shown.
        w.prefs->SetString("UserId", "saved01");
        w.Connect();  // the login screen is shown
    }
    testing::ShellWorld w;
    // Looked up on each call instead of being stored, so it follows whichever login screen is
    // current.
    LoginPanel& login() { return *LoginPanel::Instance; }
    std::string PopupText() { return PanelPopup::Instance->txtMsg->text(); }

    // "%s" is a plain marker that Reply swaps out, not a printf format. The coins are text while
    // the pin is a number, so the two take different paths into GameData.
    static constexpr const char* kReply =
        R"({"seq":1,"err":0,"ret":{"token":{"uid":"demo01","pin":987654},)"
        R"("profile":{"uid":"demo01","name":"x","avatar":"%s","coins":"15000"},"cmds":{},"room":null}})";
    static std::string Reply(const std::string& avatar) {
        // The 2 is the length of the marker: Reply("3") yields "avatar":"3".
        std::string s = kReply;
        return s.replace(s.find("%s"), 2, avatar);
    }
};

TEST_F(LoginTest, ShowingTheScreenFillsTheUserIdFromPreferencesAndEmptiesThePassword) {
    ASSERT_NE(LoginPanel::Instance, nullptr);
    EXPECT_EQ(login().fieldUserId->text(), "saved01");
    EXPECT_EQ(login().fieldPassword->text(), "");
    EXPECT_TRUE(login().btnLogin->node()->activeInHierarchy());
}

TEST_F(LoginTest, TheLoginButtonSendsTheUserIdLowerCasedAndNeverLogsThePassword) {
    engine::log::Capture capture;
    login().fieldUserId->SetText("Demo01");
    login().fieldPassword->SetText("Secret99");
    // Drops what was sent before the click, so that the one entry left is the login request.
    w.socket->ClearEmitted();
    login().btnLogin->onClick.Invoke();
    ASSERT_EQ(w.socket->Emitted().size(), 1u);
    EXPECT_EQ(w.socket->Emitted()[0].event, "rpc");
    // Compares the complete text, which also fixes the field order and the empty extra arguments.
    // The user id is lower-cased, while the password keeps its capital.
    EXPECT_EQ(w.socket->Emitted()[0].argument,
              R"({"seq":0,"f":"login","args":{"uid":"demo01","passwd":"Secret99","game_id":"","args":""}})");
    EXPECT_TRUE(capture.Contains("Clicked login."));
    EXPECT_TRUE(capture.Contains("Attempt login."));
    for (const auto& line : capture.Lines()) EXPECT_EQ(line.text.find("Secret99"), std::string::npos) << line.text;
}

TEST_F(LoginTest, ASuccessfulReplyFillsTheLoginStateAndOpensTheLobby) {
    const struct {
        const char* avatar;
        int32_t expected;
    } cases[] = {{"3", 3}, {"x7", 0}, {"", 0}, {"12", 12}};
    for (const auto& c : cases) {
        // Each pass must prove that its own reply filled the state. A password left from the pass
        // before would be kept instead of the new one, and IsLogin would already be true.
        GameData::ResetToLaunchValues();
        // The pass before ended in the lobby, so the login screen has to be brought back.
        UIManager::Instance->ShowUi(UiType::UiLogin);
        // The saved preference is taken from this field, not from the reply, so the mixed case
        // shows that it is lower-cased before it is stored.
        login().fieldUserId->SetText("Demo01");
        login().fieldPassword->SetText("demo1234");
        int calls = 0;
        // A bool adds 1 for true and 0 for false, so a final count of 1 means a single call that
        // reported success.
        login().AttemptLogin("demo01", "demo1234", [&](bool ok) { calls += ok; });
        w.socket->Raise("rpc_ret", Reply(c.avatar));
        EXPECT_TRUE(GameData::IsLogin) << c.avatar;
        EXPECT_EQ(GameData::PlayerUid, "demo01");
        EXPECT_EQ(GameData::PlayerPin, 987654);
        EXPECT_EQ(GameData::PlayerPassword, "demo1234");
        EXPECT_EQ(GameData::AvatarId, c.expected) << c.avatar;
        EXPECT_EQ(GameData::PlayerCoin, 15000) << c.avatar;  // the profile's balance is the one of record
        EXPECT_TRUE(GameData::LoginResult.has_value());
        EXPECT_EQ(w.prefs->GetString("UserId"), "demo01");
        EXPECT_EQ(UIManager::Instance->CurrentType(), UiType::UiLobby);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(LoginTest, ASignInByRegistrationKeepsTheRegisteredPasswordForTheNextAutomaticSignIn) {
    // The field is emptied so that the password found in GameData can only have come from the
    // attempt.
    login().fieldPassword->SetText("");  // registration never fills the login form
    login().AttemptLogin("newplayer", "secret99", nullptr);
    w.socket->Raise("rpc_ret", Reply("1"));
    EXPECT_EQ(GameData::PlayerPassword, "secret99");
}

TEST_F(LoginTest, AKnownPasswordIsKeptWhenTheReplyComes) {
    GameData::PlayerPassword = "earlier";
    // No attempt is made here. The typed text is there to show that a reply does not replace the
    // known password with the field's content.
    login().fieldPassword->SetText("typed");
    w.socket->Raise("rpc_ret", Reply("1"));
    EXPECT_EQ(GameData::PlayerPassword, "earlier");
}

TEST_F(LoginTest, ARefusalShowsTheServerTextAndAReplyWithoutTokenIsOnlyLogged) {
    w.socket->Raise("rpc_ret", std::string(R"({"seq":1,"err":1,"ret":"wrong password"})"));
    EXPECT_EQ(PopupText(), "wrong password");
    EXPECT_TRUE(PanelPopup::Instance->btnOk->node()->activeSelf());
    EXPECT_FALSE(GameData::IsLogin);

    engine::log::Capture capture;
    // The error is 0 and there is a profile, but without a token the reply must not count as a
    // sign-in.
    const std::string noToken = R"({"seq":2,"err":0,"ret":{"profile":{"uid":"u"}}})";
    w.socket->Raise("rpc_ret", noToken);
    EXPECT_TRUE(capture.Contains("RPC_RET : " + noToken));
    EXPECT_FALSE(GameData::IsLogin);

    w.socket->Raise("rpc_ret", std::string("not json"));  // the parser logs it; nothing else
    EXPECT_FALSE(GameData::IsLogin);
}

TEST_F(LoginTest, TheReplyHandlerIsSubscribedOnceHoweverOftenTheScreenIsShown) {
    // Going to the lobby and back enables the screen anew, so the subscription step runs on each
    // round. With the show made by the fixture, that is four runs for one handler.
    for (int i = 0; i < 3; ++i) {
        UIManager::Instance->ShowUi(UiType::UiLobby);
        UIManager::Instance->ShowUi(UiType::UiLogin);
    }
    EXPECT_EQ(w.socket->HandlerCount("rpc_ret"), 1u);
}

TEST_F(LoginTest, ReturningFromTheSlotSceneSignsInWithTheStoredCredentials) {
    // The flag and the credentials are set before the switch to the login screen, because OnEnable
    // reads them as the screen appears.
    GameData::ExitFromSlot = true;
    GameData::PlayerUid = "demo02";
    GameData::PlayerPassword = "demo1234";
    // The fixture already shows the login screen, so it has to be left first for the next call to
    // enable it again.
    UIManager::Instance->ShowUi(UiType::UiLobby);
    w.socket->ClearEmitted();
    engine::log::Capture capture;
    UIManager::Instance->ShowUi(UiType::UiLogin);
    EXPECT_TRUE(capture.Contains("Clicked auto login."));
    ASSERT_EQ(w.socket->Emitted().size(), 1u);
    EXPECT_NE(w.socket->Emitted()[0].argument.find(R"("uid":"demo02")"), std::string::npos);
    EXPECT_FALSE(login().fieldUserId->node()->activeSelf());
    EXPECT_FALSE(login().btnLogin->node()->activeSelf());
    // The sign-in is still open until this reply, and it is the success that clears the flag and
    // opens the lobby.
    w.socket->Raise("rpc_ret", Reply("2"));
    EXPECT_FALSE(GameData::ExitFromSlot);
    EXPECT_EQ(UIManager::Instance->CurrentType(), UiType::UiLobby);
}

TEST_F(LoginTest, ARefusedAutomaticSignInGivesThePlayerTheFormBack) {
    GameData::ExitFromSlot = true;
    GameData::PlayerUid = "demo02";
    GameData::PlayerPassword = "changed-elsewhere";
    UIManager::Instance->ShowUi(UiType::UiLobby);
    UIManager::Instance->ShowUi(UiType::UiLogin);
    // Confirms that the form was hidden to begin with, otherwise the checks after the refusal
    // would prove nothing.
    ASSERT_FALSE(login().fieldUserId->node()->activeSelf());
    w.socket->Raise("rpc_ret", std::string(R"({"seq":1,"err":1,"ret":"wrong password"})"));
    EXPECT_EQ(PopupText(), "wrong password");
    // Active in the hierarchy is stricter than active itself: the login screen around these nodes
    // has to be shown as well.
    for (engine::Node* n : {login().fieldUserId->node(), login().fieldPassword->node(), login().btnLogin->node(),
                            login().btnRegister->node()})
        EXPECT_TRUE(n->activeInHierarchy()) << n->name();
    EXPECT_FALSE(GameData::ExitFromSlot);
    // Shown again later (the popup's OK, a reconnect cover and back), it stays a form to type in.
    UIManager::Instance->ShowUi(UiType::UiCover);
    // Emptied just before the screen returns, so the final check sees only what this show sends.
    // Nothing sent means the refused sign-in was not tried again.
    w.socket->ClearEmitted();
    UIManager::Instance->ShowUi(UiType::UiLogin);
    EXPECT_TRUE(login().fieldPassword->node()->activeInHierarchy());
    EXPECT_TRUE(w.socket->Emitted().empty());
}

TEST_F(LoginTest, TheConsoleWordOnTheUserIdFieldSwitchesTheLogConsole) {
    ASSERT_NE(LogConsole::Instance, nullptr);
    engine::Node* panel = w.Find("MainGame/LogConsole/consolePanel");
    ASSERT_NE(panel, nullptr);
    login().fieldUserId->SetText("TrampLex");
    login().fieldUserId->DeactivateInputField();  // not focused: no end of edit
    login().fieldUserId->onEndEdit.Invoke("TrampLex");
    EXPECT_TRUE(panel->activeInHierarchy());
    // Advances past the half-second refresh interval, so Update redraws and the text takes in the
    // line logged when the console was switched on.
    w.runtime.Advance(0.6);
    auto* txt = w.Find("MainGame/LogConsole/consolePanel/txtLog")->GetComponent<engine::Text>();
    EXPECT_NE(txt->text().find("Log console on"), std::string::npos);
    login().fieldUserId->onEndEdit.Invoke("tramplexoff");
    EXPECT_FALSE(panel->activeInHierarchy());
    // The flag is static and outlives this world, so it is left off for the tests that follow.
    LogConsole::SetPopupEnabled(false);
}

}  // namespace
}  // namespace game
