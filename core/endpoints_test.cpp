/*
 * Checks the path from an endpoint's table entry to a finished request. The first tests cover URL
 * building alone, then the table's own consistency, then the requests ApiClient makes from it.
 * Refused calls are recognised by an empty URL together with a captured log line. No request is
 * sent: the tests inspect request objects, and the last one removes the HTTP client first.
 */
#include "core/endpoints.h"

#include <gtest/gtest.h>

#include <set>

#include "core/account_records.h"
#include "core/api_client.h"
#include "core/game_data.h"
#include "engine/platform/log.h"

namespace game::api {
namespace {

// Resets the process-wide GameData before each test, so a base changed by one test does not reach
// the next, and sets a known API base for the literal URLs below.
class EndpointsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameData::ResetToLaunchValues();
        GameData::serverProductionUrl = "https://api.test/api/app/v1";
    }
};

TEST_F(EndpointsTest, UrlsJoinBasePathAndEncodedSegments) {
    // The fixture sets only the API base, so the room-service base is read here instead of being
    // written out.
    std::string room = GameData::RoomServiceUrl();
    struct Case {
        std::string url;
        // The cases cover a slash inside a segment, reserved characters, a non-ASCII letter
        // encoded as its three UTF-8 bytes, and an empty segment, which still adds its "/".
        std::string want;
    } cases[] = {
        {Url(kGetApkVersion), "https://api.test/api/app/v1/velmo_get_apk_version"},
        {Url(kFriendsList, {"u1"}), "https://api.test/api/app/v1/velmo_friends_list/u1"},
        {Url(kFriendSearch, {"u1", "ko/ko"}), "https://api.test/api/app/v1/velmo_friend_search/u1/ko%2Fko"},
        {Url(kFriendSearch, {"u 1", "a?b#c%"}), "https://api.test/api/app/v1/velmo_friend_search/u%201/a%3Fb%23c%25"},
        {Url(kGetTransaction, {"u1", "withdraw"}), "https://api.test/api/app/v1/velmo_get_transaction/u1/withdraw"},
        {Url(kMail, {"\u1000"}), "https://api.test/api/app/v1/velmo_mail/%E1%80%80"},
        {Url(kFriendsList, {""}), "https://api.test/api/app/v1/velmo_friends_list/"},
        {Url(kGetUserJackpot, {".."}), "https://api.test/api/app/v1/velmo_get_user_jackpot/.."},
        {Url(kAddRoom), room + "/add_room"},
        {Url(kPrivateRooms), room + "/api/private_rooms"},
        {Url(kEnterPrivateRoom), room + "/enter_private_room"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.url, c.want);
}

TEST_F(EndpointsTest, ATrailingSlashOnTheBaseIsNotDoubled) {
    GameData::serverProductionUrl = "https://api.test/api/app/v1/";
    EXPECT_EQ(Url(kGetNoti), "https://api.test/api/app/v1/velmo_get_noti");
}

TEST_F(EndpointsTest, AWrongNumberOfSegmentsMakesNoUrl) {
    engine::log::Capture capture;
    EXPECT_EQ(Url(kFriendSearch, {"only-one"}), "");
    EXPECT_EQ(Url(kGetNoti, {"extra"}), "");
    // One line for each refused call, so a refusal is neither silent nor reported twice.
    EXPECT_EQ(capture.Lines().size(), 2u);
    EXPECT_TRUE(capture.ContainsPart("/velmo_friend_search takes 2 path segment(s), 1 given"));
}

// Guards the rules a new entry must follow; the conditions of the form "not A, or B" read as "if
// A, then B".
TEST_F(EndpointsTest, TheTableHoldsEveryEndpointOnce) {
    std::set<std::string_view> paths;
    for (const Endpoint* e : kAll) {
        // insert reports false when the path is already in the set, which exposes a duplicate.
        EXPECT_TRUE(paths.insert(e->path).second) << e->path;
        EXPECT_TRUE(e->base != Base::Api || e->path.starts_with("/velmo_")) << e->path;
        EXPECT_TRUE(e->body != BodyKind::Form || !e->formFields.empty()) << e->path;
        EXPECT_TRUE(e->method != Method::Get || e->body == BodyKind::None) << e->path;
    }
    // Must be raised when an endpoint is added; it also catches an entry lost from kAll.
    EXPECT_EQ(paths.size(), 25u);
}

TEST_F(EndpointsTest, CallsCarryTheirStylesHeadersAndBodies) {
    CashRequest cash{"u1", "deposit", "5000"};
    net::http::Request post = ApiClient::MakeJson(kDoTransaction, JsonParser::Write(cash), CallStyle::Callback);
    EXPECT_EQ(post.method, net::http::Method::Post);
    EXPECT_EQ(post.url, "https://api.test/api/app/v1/velmo_do_transaction");
    EXPECT_EQ(post.body, R"({"user_id":"u1","type":"deposit","amount":"5000"})");
    ASSERT_EQ(post.headers.size(), 1u);
    EXPECT_EQ(post.headers[0].name, "Content-Type");
    EXPECT_EQ(post.headers[0].value, "application/json; charset=UTF-8");

    // The routine style sends the content type without the charset part.
    net::http::Request routine =
        ApiClient::MakeJson(kAddRoom, R"({"game_type":"shan","password":"1"})", CallStyle::Routine);
    EXPECT_EQ(routine.headers[0].value, "application/json");

    net::http::Request form =
        ApiClient::MakeForm(kFriendPresent, {{"user_id", "u1"}, {"friend_id", "u2"}, {"coin", "500"}});
    EXPECT_EQ(form.url, "https://api.test/api/app/v1/velmo_friend_present");
    EXPECT_EQ(form.form.size(), 3u);
    // MakeForm leaves the headers empty and keeps the fields as a list, not as an encoded body.
    EXPECT_TRUE(form.headers.empty());

    net::http::Request get = ApiClient::MakeGet(kFriendSearch, {"u1", "a/b"});
    EXPECT_EQ(get.method, net::http::Method::Get);
    EXPECT_EQ(get.url, "https://api.test/api/app/v1/velmo_friend_search/u1/a%2Fb");
    EXPECT_TRUE(get.body.empty());
}

TEST_F(EndpointsTest, CallsThatDoNotFitTheirEndpointAreRefused) {
    // Declared before the cases because the requests, and so the log lines, are made while the
    // array is initialised.
    engine::log::Capture capture;
    struct Case {
        const char* name;
        net::http::Request request;
    } cases[] = {
        {"form with other fields", ApiClient::MakeForm(kAccept, {{"user_id", "u"}, {"mailid", "3"}})},
        {"form fields out of order", ApiClient::MakeForm(kFriendRequest, {{"friend_id", "f"}, {"user_id", "u"}})},
        {"form on a JSON endpoint", ApiClient::MakeForm(kDoRegister, {})},
        {"JSON on a form endpoint", ApiClient::MakeJson(kAccept, "{}", CallStyle::Callback)},
        {"GET on a POST endpoint", ApiClient::MakeGet(kDoTransaction, {})},
        {"missing segment", ApiClient::MakeGet(kMail, {})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.request.url, "") << c.name;
    // Each misuse logs exactly once.
    EXPECT_EQ(capture.Lines().size(), std::size(cases));
}

TEST_F(EndpointsTest, WithoutAnHttpClientCallsAreDroppedAndAwaitsEndAtOnce) {
    ApiClient::SetHttpClient(nullptr);
    engine::log::Capture capture;
    bool called = false;
    // The handle is invalid and the callback never runs, so a caller cannot rely on its callback
    // to learn of the dropped call.
    EXPECT_FALSE(ApiClient::Get(kGetNoti, {}, [&](const net::http::Response&) { called = true; }).IsValid());
    EXPECT_FALSE(called);
    net::http::HttpAwaitable awaitable = ApiClient::FetchGet(kGetUserJackpot, {"u1"});
    // Being ready at once means a co_await does not suspend, so a routine goes straight on with
    // the Error result instead of waiting for a reply that cannot come.
    EXPECT_TRUE(awaitable.await_ready());
    EXPECT_EQ(awaitable.await_resume().state, net::http::RequestState::Error);
    EXPECT_EQ(capture.Lines().size(), 2u);
}

}  // namespace
}  // namespace game::api
