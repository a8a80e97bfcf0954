/*
 * Feeds hand-built HTTP responses straight to the start-up completions and checks what they leave
 * behind: a log line, the popup's state, a stored notice or a quit request. The fixture builds the
 * shell world first, because the version and maintenance answers act through the live manager and
 * popup instances. The notice and build-number functions are static and are called on the class.
 * No reply is awaited, so results are checked right after the call.
 */
#include "shell/app_start_manager.h"

#include <gtest/gtest.h>

#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "net/http/http_client.h"
#include "shell/shell_test_world.h"

namespace game {
namespace {

// Success needs both a finished request and a status from 200 to 299, so a finished answer with
// status 500 is not a success. The notice test depends on that difference.
net::http::Response Answer(std::string body, long status = 200,
                           net::http::RequestState state = net::http::RequestState::Finished) {
    net::http::Response r;
    r.state = state;
    r.status = status;
    r.success = state == net::http::RequestState::Finished && status >= 200 && status < 300;
    r.body = std::move(body);
    return r;
}

// The build goes in as a quoted JSON string, so Version("12a") is still valid JSON and fails at
// the number check rather than at the JSON parse.
std::string Version(const std::string& build) {
    return R"({"message":{"_id":"1","file_url":"https://example.com/c.apk","version":"9.9","build_number":")" + build +
           R"("}})";
}

// The world has to stay the first member: members are initialised in declaration order, and the
// two references below dereference instances that must exist by then.
struct StartupTest : ::testing::Test {
    testing::ShellWorld w;
    AppStartManager& start = *AppStartManager::Instance;
    PanelPopup& popup = *PanelPopup::Instance;
};

TEST_F(StartupTest, TheVersionGateComparesOnlyBuildNumbers) {
    // The cases turn on this value: server builds 2, 3 and 4 lie below, at and above it. A
    // different host build would need a different table.
    ASSERT_EQ(start.buildNumber, 3);  // from the host
    const struct {
        const char* name;
        net::http::Response answer;
        const char* line;  ///< a line the answer must log
        bool popup;
    } cases[] = {
        {"equal", Answer(Version("3")), "No update needed.", false},
        {"older server", Answer(Version("2")), "No update needed.", false},
        {"newer server", Answer(Version("4")), "Update Available!", true},
        {"not a number", Answer(Version("12a")), "Invalid build number from server.", false},
        {"not json", Answer("<html>"), "Failed to parse JSON response.", false},
        {"no message", Answer(R"({"msg":{}})"), "Failed to parse GetAppVersionResult.", false},
        {"timed out", Answer("", 0, net::http::RequestState::TimedOut), "Request Failed: TimedOut", false},
    };
    for (const auto& c : cases) {
        // Closes what the case before may have left open. Without this, "not a number" would still
        // find the popup raised by "newer server".
        popup.ClosePopUpInstant();
        engine::log::Capture capture;
        start.OnVersionAnswer(c.answer);
        EXPECT_TRUE(capture.Contains(c.line)) << c.name;
        EXPECT_EQ(popup.isShowing, c.popup) << c.name;
    }
}

TEST_F(StartupTest, TheUpdatePopupOffersOnlyUpdateWhichOpensTheDownloadAddress) {
    engine::log::Capture capture;
    // 10 against 3 also tells a numeric comparison from a textual one, since the text "10" sorts
    // before "3".
    start.OnVersionAnswer(Answer(Version("10")));
    EXPECT_TRUE(capture.Contains("Server build number: 10"));
    EXPECT_TRUE(capture.Contains("Current build number: 3"));
    EXPECT_EQ(popup.txtMsg->text(), "Update available");
    EXPECT_TRUE(popup.btnUpdate->node()->activeSelf());
    EXPECT_FALSE(popup.btnOk->node()->activeSelf());
    EXPECT_EQ(start.updateUrl, "https://example.com/c.apk");
    popup.btnUpdate->onClick.Invoke();
    // Asserted rather than expected, because back() on an empty container is undefined.
    ASSERT_FALSE(w.launched.empty());
    EXPECT_EQ(w.launched.back(), "https://example.com/c.apk");
    EXPECT_TRUE(popup.isShowing);  // it stays up
}

TEST_F(StartupTest, MaintenanceIsOnlyTheExactTextTrueAndEitherAnswerQuits) {
    const struct {
        const char* status;
        bool popup;
    } cases[] = {{"true", true}, {"True", false}, {"false", false}, {"", false}};
    for (const auto& c : cases) {
        popup.ClosePopUpInstant();
        start.OnServerModeAnswer(
            Answer(std::string(R"({"message":{"status":")") + c.status + R"(","description":"Back soon"}})"));
        EXPECT_EQ(popup.isShowing, c.popup) << c.status;
    }
    // The last row above leaves the popup closed, so maintenance is raised again before its text
    // and its answer are checked.
    start.OnServerModeAnswer(Answer(R"({"message":{"status":"true","description":"Back soon"}})"));
    EXPECT_EQ(popup.txtMsg->text(), "Back soon");
    // Checked before the click, to show that the quit comes from the answer and not from the popup
    // appearing.
    EXPECT_FALSE(w.app.QuitRequested());
    popup.btnNo->onClick.Invoke();
    EXPECT_TRUE(w.app.QuitRequested());
}

TEST_F(StartupTest, NoticesAreEachTextFollowedByOneSpace) {
    EXPECT_EQ(AppStartManager::JoinNotices({}), "");
    EXPECT_EQ(AppStartManager::JoinNotices({"x"}), "x ");
    EXPECT_EQ(AppStartManager::JoinNotices({"a", "b"}), "a b ");

    using N = AppStartManager::Notice;
    AppStartManager::OnNoticeAnswer(N::Hall, Answer(R"({"message":["hall one","hall two"]})"));
    EXPECT_EQ(GameData::NotiHall, "hall one hall two ");
    AppStartManager::OnNoticeAnswer(N::Game, Answer(R"({"message":[]})"));
    // An empty list is a valid answer and gives an empty text.
    EXPECT_EQ(GameData::NotiGame, "");
    // The popup notice needs a success status; the others only a finished request.
    AppStartManager::OnNoticeAnswer(N::Popup, Answer(R"({"message":["p"]})", 500));
    EXPECT_FALSE(GameData::NotiPopup.has_value());
    AppStartManager::OnNoticeAnswer(N::All, Answer(R"({"message":["all"]})", 500));
    EXPECT_EQ(GameData::NotiAll, "all ");
    AppStartManager::OnNoticeAnswer(N::Hall, Answer("", 0, net::http::RequestState::Error));
    // A request that did not finish keeps the text stored by the first Hall answer instead of
    // clearing it.
    EXPECT_EQ(GameData::NotiHall, "hall one hall two ");

    engine::log::Capture capture;
    AppStartManager::OnNoticeAnswer(N::All, Answer("oops"));
    EXPECT_TRUE(capture.ContainsPart("Unable to parse json string. "));
    // Unparsable text keeps the value stored by the status 500 answer above, so these steps depend
    // on their order.
    EXPECT_EQ(GameData::NotiAll, "all ");
}

// The last row is above 2147483647, the largest 32-bit value, and must give none rather than a
// clamped number. A sign is part of the number, so "-1" is accepted.
TEST(BuildNumberTest, OnlyWholeDecimalNumbersAreAccepted) {
    const struct {
        const char* text;
        std::optional<int32_t> expected;
    } cases[] = {{"12", 12},
                 {" 7 ", 7},
                 {"+3", 3},
                 {"-1", -1},
                 {"12a", std::nullopt},
                 {"", std::nullopt},
                 {"1.5", std::nullopt},
                 {"99999999999", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(AppStartManager::ParseBuildNumber(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace game
