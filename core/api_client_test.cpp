// Both call styles of the API helper through the real HTTP client. The server is a port on
// loopback with nobody listening, so every request ends with a transport failure: what is
// checked is that each style delivers exactly one outcome through the frame's pump (pumping a
// network takes real time; no assertion depends on how long).
#include "core/api_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "core/game_data.h"
#include "engine/time/routine.h"

namespace game::api {
namespace {

// A loopback port that was free a moment ago: connecting to it is refused at once.
int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

class ApiClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameData::ResetToLaunchValues();
        GameData::serverProductionUrl = "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/api/app/v1";
        ApiClient::SetHttpClient(&http);
    }
    void TearDown() override { ApiClient::SetHttpClient(nullptr); }

    template <class Done>
    void PumpUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            http.Pump();
            http.WaitForActivity(0.05);
        }
    }

    net::http::HttpClient http{net::http::ClientOptions{.connectTimeoutSeconds = 5}};
};

TEST_F(ApiClientTest, CallbackStyleDeliversOneFailureWithTheUrlItAsked) {
    int calls = 0;
    net::http::Response seen;
    auto done = [&](const net::http::Response& r) {
        ++calls;
        seen = r;
    };
    ASSERT_TRUE(ApiClient::Get(kFriendSearch, {"u1", "a/b"}, done).IsValid());
    PumpUntil([&] { return calls > 0; });
    ASSERT_EQ(calls, 1);
    EXPECT_NE(seen.state, net::http::RequestState::Finished);
    EXPECT_FALSE(seen.success);
    EXPECT_EQ(seen.url, GameData::ServerUrl() + "/velmo_friend_search/u1/a%2Fb");

    ApiClient::PostForm(kAccept, {{"user_id", "u1"}, {"mail_id", "9"}}, done);
    ApiClient::PostJson(kDoTransaction, CashRequest{"u1", "withdraw", "100"}, done);
    PumpUntil([&] { return calls == 3; });
    EXPECT_EQ(calls, 3);
    for (int i = 0; i < 5; ++i) http.Pump();
    EXPECT_EQ(calls, 3) << "each completion runs once";
}

TEST_F(ApiClientTest, AMisfitCallCompletesWithErrorThroughThePump) {
    int calls = 0;
    net::http::Response seen;
    ApiClient::Get(kMail, {}, [&](const net::http::Response& r) {
        ++calls;
        seen = r;
    });
    EXPECT_EQ(calls, 0) << "never synchronously";
    PumpUntil([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.state, net::http::RequestState::Error);
}

engine::Routine FetchJackpot(std::optional<net::http::Response>& out, bool& after) {
    // A local first: g++ 12 rejects a braced list inside a co_await expression.
    net::http::HttpAwaitable fetch = ApiClient::FetchGet(kGetUserJackpot, {"u1"});
    out = co_await fetch;
    co_await engine::NextFrame();  // the routine goes on as a normal timed routine afterwards
    after = true;
}

TEST_F(ApiClientTest, RoutineStyleResumesTheEnginesRoutineWithTheResponse) {
    engine::Scheduler scheduler;
    engine::FrameTime time;
    std::optional<net::http::Response> response;
    bool after = false;
    engine::RoutineHandle h = scheduler.Start(FetchJackpot(response, after));
    EXPECT_TRUE(scheduler.IsRunning(h));
    PumpUntil([&] { return response.has_value(); });
    ASSERT_TRUE(response);
    EXPECT_NE(response->state, net::http::RequestState::Finished);
    EXPECT_FALSE(after);
    time.Begin(1.0 / 60);
    scheduler.BeginFrame(time);
    scheduler.ResumeDue();
    EXPECT_TRUE(after);
    EXPECT_FALSE(scheduler.IsRunning(h));
}

TEST_F(ApiClientTest, StoppingTheRoutineAbortsItsRequest) {
    engine::Scheduler scheduler;
    std::optional<net::http::Response> response;
    bool after = false;
    engine::RoutineHandle h = scheduler.Start(FetchJackpot(response, after));
    EXPECT_EQ(http.ActiveCount(), 1u);
    scheduler.Stop(h);
    for (int i = 0; i < 3; ++i) http.Pump();
    EXPECT_EQ(http.ActiveCount(), 0u);
    EXPECT_FALSE(response);
}

}  // namespace
}  // namespace game::api
