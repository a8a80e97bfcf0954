// The HTTP client against a real HTTPS server on loopback (testdata/https_test_server.mjs, with its
// own throw-away CA), trusted through a CA file or a hashed CA directory. Pumping a network needs
// real time: requests are pumped until they end or a generous deadline passes; no assertion depends
// on how long anything took.
#include "net/http/http_client.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <coroutine>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/testing/child_process.h"
#include "engine/base/testing/peers.h"
#include "net/json/json_value.h"

namespace net::http {
namespace {

using json::JsonValue;

// The node server, started once for the suite; ended by closing its standard input.
class TestServer {
  public:
    // The server announces its ports and CA file paths as one JSON object on a line of its output.
    // A process that launches but gives no such line within 30 seconds, or one that does not
    // parse, leaves skip unchanged, so SetUp's assertion reports it with the text in why.
    static std::unique_ptr<TestServer> Start(std::string* why, bool* skip) {
        const std::string script = std::string(NET_HTTP_TESTDATA_DIR) + "/https_test_server.mjs";
        // The constructor is private, which rules out make_unique; new works here because Start is
        // a member.
        auto server = std::unique_ptr<TestServer>(new TestServer);
        server->process_ = engine::testing::ChildProcess::Start({"node", script}, why, {.pipeInput = true});
        if (!server->process_) {
            *skip = true;  // no node here
            return nullptr;
        }
        const auto line = server->process_->WaitForLine("", std::chrono::seconds(30), why);
        if (!line) {
            *why = "the test server did not start: " + *why;
            return nullptr;
        }
        auto info = JsonValue::ParseObject(*line);
        if (!info) {
            *why = "the test server did not start: " + *line;
            return nullptr;
        }
        server->port_ = (*info)["port"].AsInt();
        server->silentPort_ = (*info)["silentPort"].AsInt();
        server->closedPort_ = (*info)["closedPort"].AsInt();
        server->ca_ = (*info)["ca"].AsText();
        server->otherCa_ = (*info)["otherCa"].AsText();
        return server;
    }

    ~TestServer() {
        // It exits when its input closes; only a server that hangs is sent SIGTERM.
        process_->CloseInput();
        process_->WaitForExit(std::chrono::seconds(1));
    }

    std::string Url(std::string_view path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    // Reaches the same server and port by name, so the certificate has to match a host name
    // instead of the IP address Url uses.
    std::string LocalhostUrl(std::string_view path) const {
        return "https://localhost:" + std::to_string(port_) + std::string(path);
    }
    int SilentPort() const { return silentPort_; }
    int ClosedPort() const { return closedPort_; }
    const std::string& Ca() const { return ca_; }
    const std::string& OtherCa() const { return otherCa_; }

  private:
    TestServer() = default;
    std::unique_ptr<engine::testing::ChildProcess> process_;
    int port_ = 0, silentPort_ = 0, closedPort_ = 0;
    std::string ca_, otherCa_;
};

// Pumps until nothing is open or the deadline passes.
void PumpUntilIdle(HttpClient& http) {
    // ActiveCount includes requests that have ended but are undelivered, so the loop stops at zero
    // only once the completions have run. Each wait is capped at 50 ms to keep checking the
    // 20-second deadline, which is shorter than the client's default 30-second request time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (http.ActiveCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        http.Pump();
        http.WaitForActivity(0.05);
    }
    // One more pump after the count reaches zero gives a completion delivered twice the chance to
    // show up in the caller's counters.
    http.Pump();
}

// Sends one request, pumps it to its end and returns a copy of the response, since the completion
// only gets a reference to it.
Response RunOne(HttpClient& http, Request request) {
    std::optional<Response> result;
    int calls = 0;
    http.Send(std::move(request), [&](const Response& r) {
        result = r;
        ++calls;
    });
    PumpUntilIdle(http);
    // This check also covers tests that expect an Error: the fallback response below has that
    // state too, so without the count a completion that never ran could pass for the expected
    // failure.
    EXPECT_EQ(calls, 1) << "a completion runs exactly once";
    return result.value_or(Response{RequestState::Error, 0, false, {}, "no completion", {}});
}

// The server is shared by a whole suite, while each test gets a new client and so starts with no
// requests or connections left by another. A fixture derived from this one is a suite of its own
// to gtest, so these static functions run again for it and start another server.
class HttpClientTest : public ::testing::Test {
  protected:
    // The statics outlive the individual fixture objects, so ownership is released into a raw
    // pointer that TearDownTestSuite deletes. Setting it back to null there keeps a later suite
    // from seeing a deleted server.
    static void SetUpTestSuite() { server_ = TestServer::Start(&why_, &skip_).release(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!server_ && skip_) CLIENT_SKIP_OR_FAIL(why_);
        ASSERT_TRUE(server_) << why_;
        http_ = std::make_unique<HttpClient>(ClientOptions{.caFile = server_->Ca()});
    }

    static TestServer* server_;
    static std::string why_;
    static bool skip_;
    std::unique_ptr<HttpClient> http_;
};
TestServer* HttpClientTest::server_ = nullptr;
std::string HttpClientTest::why_;
bool HttpClientTest::skip_ = false;

TEST_F(HttpClientTest, GetCarriesHeadersAndReadsTheBody) {
    const Response r =
        RunOne(*http_, {.url = server_->Url("/echo?q=1"), .headers = {{"X-Test", "a b"}, {"X-Empty", ""}}});
    ASSERT_EQ(r.state, RequestState::Finished) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.success);
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(r.url, server_->Url("/echo?q=1"));
    auto echo = JsonValue::ParseObject(r.body);
    ASSERT_TRUE(echo) << r.body;
    EXPECT_EQ((*echo)["method"].AsText(), "GET");
    EXPECT_EQ((*echo)["url"].AsText(), "/echo?q=1");
    // The echo lists header names in lower case, so X-Test is looked up as x-test.
    EXPECT_EQ((*echo)["headers"]["x-test"].AsText(), "a b");
    // libcurl drops a custom header written as a name and colon with nothing after it; an empty
    // one must be passed as "X-Empty;" to be sent. This check fails if the client builds the line
    // the plain way.
    EXPECT_TRUE((*echo)["headers"].Has("x-empty"));
    EXPECT_EQ((*echo)["body"].AsText(), "");
}

TEST_F(HttpClientTest, PostSendsARawBodyUnchanged) {
    // The quotes and the bytes above 0x7F would reveal any escaping or re-encoding on the way, as
    // the echoed body is compared with this string whole.
    const std::string body = "{\"nickname\":\"\xe1\x80\x99\xe1\x80\x84\xe1\x80\xba\",\"n\":1}";
    const Response r = RunOne(*http_, {.method = Method::Post,
                                       .url = server_->Url("/echo"),
                                       .headers = {{"Content-Type", "application/json; charset=UTF-8"}},
                                       .body = body});
    ASSERT_EQ(r.state, RequestState::Finished) << r.error;
    auto echo = JsonValue::ParseObject(r.body);
    ASSERT_TRUE(echo);
    EXPECT_EQ((*echo)["method"].AsText(), "POST");
    EXPECT_EQ((*echo)["body"].AsText(), body);
    EXPECT_EQ((*echo)["headers"]["content-type"].AsText(), "application/json; charset=UTF-8");
    // libcurl can add "Expect: 100-continue" to a POST and then hold the body back until the
    // server answers, which would delay the request.
    EXPECT_FALSE((*echo)["headers"].Has("expect"));
}

TEST_F(HttpClientTest, PostSendsFormFieldsUrlEncoded) {
    // By the form rules the body is user_id=u+1%26x%3D2&coin=500&note=%E1%80%99%2B%25. A bare & in
    // the first value would start a fourth field named x, which the size check would catch, and a
    // bare + in the last would be read back as a space.
    const Response r = RunOne(*http_, {.method = Method::Post,
                                       .url = server_->Url("/echo"),
                                       .form = {{"user_id", "u 1&x=2"}, {"coin", "500"}, {"note", "\xe1\x80\x99+%"}}});
    ASSERT_EQ(r.state, RequestState::Finished) << r.error;
    auto echo = JsonValue::ParseObject(r.body);
    ASSERT_TRUE(echo);
    EXPECT_EQ((*echo)["headers"]["content-type"].AsText(), "application/x-www-form-urlencoded");
    const JsonValue& form = (*echo)["form"];
    EXPECT_EQ(form.Size(), 3u);
    EXPECT_EQ(form["user_id"].AsText(), "u 1&x=2");
    EXPECT_EQ(form["coin"].AsText(), "500");
    EXPECT_EQ(form["note"].AsText(), "\xe1\x80\x99+%");
}

TEST_F(HttpClientTest, StatusDecidesTheSuccessFlagOnly) {
    struct Case {
        const char* path;
        long status;
        bool success;
        const char* body;
    };
    // 299 is the top of the success range and 302 lies beyond it. An HTTP failure status is still
    // a finished request with its body kept, so callers have to look at success or status and not
    // at state alone.
    const Case cases[] = {
        {"/status/200", 200, true, "status 200"},    {"/status/201", 201, true, "status 201"},
        {"/status/299", 299, true, "status 299"},    {"/status/302", 302, false, "status 302"},
        {"/status/404", 404, false, "status 404"},   {"/status/500", 500, false, "status 500"},
        {"/no/such/route", 404, false, "not found"},
    };
    for (const Case& c : cases) {
        const Response r = RunOne(*http_, {.url = server_->Url(c.path)});
        EXPECT_EQ(r.state, RequestState::Finished) << c.path << ": " << r.error;
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.success, c.success) << c.path;
        EXPECT_EQ(r.body, c.body) << c.path;
    }
}

TEST_F(HttpClientTest, EncodedPathSegmentArrivesAsOneSegment) {
    const std::string search = "a/b c?#%";
    const Response r = RunOne(*http_, {.url = server_->Url("/path/u1/" + EncodePathSegment(search))});
    ASSERT_EQ(r.state, RequestState::Finished) << r.error;
    auto echo = JsonValue::ParseObject(r.body);
    ASSERT_TRUE(echo);
    // Traced byte by byte, "/" becomes %2F, the space %20, "?" %3F, "#" %23 and "%" %25, while the
    // letters stay. Left bare, "/" would add a segment, "?" would start the query and "#" would
    // cut off the rest as a fragment.
    EXPECT_EQ((*echo)["url"].AsText(), "/path/u1/a%2Fb%20c%3F%23%25");
}

TEST_F(HttpClientTest, FailuresEndInTheirOwnStates) {
    const std::string silent = "https://127.0.0.1:" + std::to_string(server_->SilentPort()) + "/";
    const std::string closed = "https://127.0.0.1:" + std::to_string(server_->ClosedPort()) + "/";
    struct Case {
        const char* name;
        Request request;
        RequestState state;
    };
    // libcurl reports both kinds of time-out with one error code, so the client must tell them
    // apart by whether the connection was made. The silent port uses up its 0.3 seconds before TLS
    // is done; /slow connects and then exceeds 0.5 seconds in total, although that is well under
    // the 10-second connect limit.
    const Case cases[] = {
        {"connection refused", {.url = closed}, RequestState::Error},
        {"no TLS handshake within the connect time-out",
         {.url = silent, .connectTimeoutSeconds = 0.3},
         RequestState::ConnectionTimedOut},
        {"no answer within the request time-out",
         {.url = server_->Url("/slow"), .timeoutSeconds = 0.5},
         RequestState::TimedOut},
    };
    for (const Case& c : cases) {
        const Response r = RunOne(*http_, c.request);
        EXPECT_EQ(r.state, c.state) << c.name << ": " << RequestStateName(r.state) << " " << r.error;
        EXPECT_FALSE(r.success) << c.name;
        EXPECT_FALSE(r.error.empty()) << c.name;
    }
}

TEST_F(HttpClientTest, CertificateFromAnotherCaIsRefused) {
    struct Case {
        const char* name;
        ClientOptions options;
    };
    const Case cases[] = {
        {"a CA file that did not sign it", {.caFile = server_->OtherCa()}},
        {"the system's CAs", {}},
    };
    // CA settings belong to the client and not to the request, so each case builds its own instead
    // of using the fixture's.
    for (const Case& c : cases) {
        HttpClient http(c.options);
        const Response r = RunOne(http, {.url = server_->Url("/echo")});
        EXPECT_EQ(r.state, RequestState::Error) << c.name;
        EXPECT_EQ(r.status, 0) << c.name;
        // A refused connection would also give Error with status 0; the word in the message ties
        // the failure to certificate verification.
        EXPECT_NE(r.error.find("certificate"), std::string::npos) << c.name << ": " << r.error;
    }
    // The right CA with a host name the certificate names works too.
    EXPECT_EQ(RunOne(*http_, {.url = server_->LocalhostUrl("/echo")}).state, RequestState::Finished);
}

// A client given a hashed CA directory as its only CA path, as it gives the system's directory in
// place of libcurl's bundle. Needs the server: fails, rather than skips, without it.
class HttpClientCaDirectoryTest : public HttpClientTest {
  protected:
    // Does not call the base SetUp, so http_ stays null in this suite and the test creates its own
    // clients.
    void SetUp() override {
        ASSERT_TRUE(server_) << why_;
        std::string pattern = (std::filesystem::temp_directory_path() / "http-ca-dir-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer and pattern holds
        // the real path afterwards. dir_ is set only after success; gtest runs TearDown even when
        // SetUp fails, and an empty dir_ then tells it to remove nothing.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // TearDown.
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    // A folder holding a copy of `pem`, with the name the rehash gives it when `hashed`.
    std::string Folder(const char* name, const std::string& pem, bool hashed) {
        const std::filesystem::path folder = dir_ / name;
        std::filesystem::create_directory(folder);
        // copy_file throws when the target exists, so each name can be used for one call per test.
        std::filesystem::copy_file(pem, folder / "ca.pem");
        if (hashed) {
            // OpenSSL finds a CA in a directory by a file name derived from the hash of the
            // certificate's subject. The rehash adds a link of that name beside ca.pem; without it
            // the certificate is present but not found.
            EXPECT_EQ(engine::testing::ChildProcess::Run({"openssl", "rehash", folder.string()}), 0);
        }
        return folder.string();
    }

    std::filesystem::path dir_;
};

TEST_F(HttpClientCaDirectoryTest, ServerIsAcceptedOnlyWhenTheDirectoryHoldsItsCaUnderItsHashedName) {
    struct Case {
        const char* name;
        ClientOptions options;
        bool accepted;
    };
    // Entries of a braced list are evaluated in order, so the "ca" folder made by the first case
    // exists when the last one names it by path. That last case sets both options to show that
    // caFile takes precedence.
    const Case cases[] = {
        {"the directory holds the CA", {.caDirectoryForTests = Folder("ca", server_->Ca(), true)}, true},
        {"the directory holds another CA", {.caDirectoryForTests = Folder("other", server_->OtherCa(), true)}, false},
        {"the CA is there but not under its hashed name",
         {.caDirectoryForTests = Folder("unhashed", server_->Ca(), false)},
         false},
        {"a CA file that did not sign it wins over a directory with the CA",
         {.caFile = server_->OtherCa(), .caDirectoryForTests = dir_ / "ca"},
         false},
    };
    for (const Case& c : cases) {
        HttpClient http(c.options);
        const Response r = RunOne(http, {.url = server_->Url("/echo")});
        if (c.accepted) {
            EXPECT_EQ(r.state, RequestState::Finished) << c.name << ": " << r.error;
            EXPECT_EQ(r.status, 200) << c.name;
        } else {
            EXPECT_EQ(r.state, RequestState::Error) << c.name;
            EXPECT_EQ(r.status, 0) << c.name;
            EXPECT_NE(r.error.find("certificate"), std::string::npos) << c.name << ": " << r.error;
        }
    }
}

TEST_F(HttpClientTest, BodyBeyondTheLimitEndsInError) {
    struct Case {
        const char* path;
        std::size_t limit;
        bool fits;
    };
    // The limit is inclusive: 1000 bytes fit a limit of 1000 and 1001 do not. The larger pair puts
    // the same edge at 300000 bytes on a second route, a size that reaches the client in several
    // pieces.
    const Case cases[] = {
        {"/big?bytes=1000", 1000, true},
        {"/big?bytes=1001", 1000, false},
        {"/stream?bytes=300000", 300000, true},
        {"/stream?bytes=300001", 300000, false},
    };
    for (const Case& c : cases) {
        const Response r = RunOne(*http_, {.url = server_->Url(c.path), .maxBodyBytes = c.limit});
        if (c.fits) {
            EXPECT_EQ(r.state, RequestState::Finished) << c.path << ": " << r.error;
            EXPECT_EQ(r.body.size(), c.limit) << c.path;
        } else {
            EXPECT_EQ(r.state, RequestState::Error) << c.path;
            // Bytes received before the limit was passed are not handed over, so a caller cannot
            // mistake a cut-off body for a whole one.
            EXPECT_TRUE(r.body.empty()) << c.path;
            EXPECT_NE(r.error.find("exceeds the limit"), std::string::npos) << c.path << ": " << r.error;
        }
    }
    HttpClient small({.caFile = server_->Ca(), .maxBodyBytes = 10});
    EXPECT_EQ(RunOne(small, {.url = server_->Url("/big?bytes=11")}).state, RequestState::Error)
        << "the client's limit applies when the request sets none";
}

TEST_F(HttpClientTest, ManyRequestsAtOnceAllComplete) {
    std::vector<std::string> done;
    for (int i = 0; i < 6; ++i) {
        const std::string path = "/path/" + std::to_string(i);
        // path is captured by value because the completion runs after its loop iteration has
        // ended. Only successes are recorded, so a failed request shows as a missing entry; the
        // order of completion is not checked.
        http_->Send({.url = server_->Url(path)}, [&done, path](const Response& r) {
            if (r.success) done.push_back(path);
        });
    }
    // Requests count from Send on, before any pump has run.
    EXPECT_EQ(http_->ActiveCount(), 6u);
    PumpUntilIdle(*http_);
    EXPECT_EQ(done.size(), 6u);
}

TEST_F(HttpClientTest, AbortDeliversAbortedOnceOnTheNextPump) {
    std::vector<RequestState> states;
    const RequestHandle h =
        http_->Send({.url = server_->Url("/slow")}, [&](const Response& r) { states.push_back(r.state); });
    // This pump gets the transfer going, so the abort below hits a request in progress and not one
    // still waiting to start.
    http_->Pump();
    EXPECT_TRUE(http_->Abort(h));
    EXPECT_TRUE(states.empty()) << "never called from inside Abort";
    EXPECT_FALSE(http_->Abort(h)) << "a second abort has nothing left to end";
    http_->Pump();
    // Comparing the whole vector checks both the state and that the completion ran just once.
    EXPECT_EQ(states, std::vector<RequestState>{RequestState::Aborted});
    EXPECT_EQ(http_->ActiveCount(), 0u);
    EXPECT_FALSE(http_->Abort(h));
    EXPECT_FALSE(http_->Abort(RequestHandle{}));
}

TEST_F(HttpClientTest, DestroyingTheClientCallsNoCompletion) {
    // Declared outside the block so that it outlives the client and can still be read after the
    // destructor has run.
    int calls = 0;
    {
        HttpClient http({.caFile = server_->Ca()});
        http.Send({.url = server_->Url("/slow")}, [&](const Response&) { ++calls; });
        http.Send({.url = "ftp://example.invalid/"}, [&](const Response&) { ++calls; });
        http.Pump();
        // The second pump shows that the refused request is not delivered again.
        http.Pump();
        EXPECT_EQ(calls, 1) << "the refused URL is delivered";
        // This request has failed but is still undelivered when the client is destroyed, and /slow
        // is still running. The count staying at 1 covers both kinds.
        http.Send({.url = "ftp://example.invalid/"}, [&](const Response&) { ++calls; });
    }
    EXPECT_EQ(calls, 1);
}

// A minimal coroutine type, standing in for the engine's routines: starts at once, and its frame
// is destroyed with the object.
struct Task {
    struct promise_type {
        Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // With no initial suspension the body runs inside the call that creates the Task, up to
        // its first co_await that has to wait, so the first request is started by then.
        std::suspend_never initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the frame alive, which Done() and the destructor
        // need. If the frame freed itself here, handle.destroy() would free it a second time.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    explicit Task(std::coroutine_handle<promise_type> h) : handle(h) {}
    // Emptying the source handle leaves one owner, so the frame is destroyed once.
    Task(Task&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    ~Task() {
        if (handle) handle.destroy();
    }
    bool Done() const { return handle.done(); }
    std::coroutine_handle<promise_type> handle;
};

// Each request is started in its own statement: see the note on g++ 12 in http_client.h.
Task FetchTwice(HttpClient& http, std::string first, std::string second, std::vector<Response>* out) {
    // The URLs are taken by value and so live in the coroutine frame, while http is a reference
    // that must stay valid for as long as the coroutine can be resumed. The awaitable lives in the
    // frame too, which is why destroying a suspended Task runs its destructor.
    auto one = http.Fetch({.url = std::move(first)});
    out->push_back(co_await one);
    Request post{.method = Method::Post, .url = std::move(second), .body = "x"};
    // The second request starts only after the first response has been stored. Its awaitable is a
    // temporary that lasts until the whole expression ends, so it survives the suspension.
    out->push_back(co_await http.Fetch(std::move(post)));
}

TEST_F(HttpClientTest, AwaitingCoroutineIsResumedFromPumpWithTheResponse) {
    std::vector<Response> responses;
    Task task = FetchTwice(*http_, server_->Url("/status/404"), server_->Url("/echo"), &responses);
    EXPECT_FALSE(task.Done());
    EXPECT_TRUE(responses.empty()) << "suspended until the pump delivers";
    // The second Fetch is called from inside the Pump that resumes the coroutine. It is counted
    // before that Pump returns, so the loop does not see zero between the two requests.
    PumpUntilIdle(*http_);
    ASSERT_TRUE(task.Done());
    ASSERT_EQ(responses.size(), 2u);
    EXPECT_EQ(responses[0].status, 404);
    EXPECT_EQ(responses[1].state, RequestState::Finished);
    EXPECT_EQ((*JsonValue::Parse(responses[1].body))["body"].AsText(), "x");
}

TEST_F(HttpClientTest, DestroyedCoroutineAbortsItsRequest) {
    std::vector<Response> responses;
    {
        Task task = FetchTwice(*http_, server_->Url("/slow"), server_->Url("/echo"), &responses);
        http_->Pump();
        // One and not two: the coroutine is still waiting for /slow and has not reached its second
        // Fetch.
        EXPECT_EQ(http_->ActiveCount(), 1u);
    }
    // The count drops without another pump, as there is no completion left to deliver, unlike
    // after a call to Abort.
    EXPECT_EQ(http_->ActiveCount(), 0u) << "the awaitable's destructor ended the request";
    http_->Pump();
    EXPECT_TRUE(responses.empty());
}

TEST_F(HttpClientTest, CoroutineOutlivingTheClientIsNotResumed) {
    std::vector<Response> responses;
    auto http = std::make_unique<HttpClient>(ClientOptions{.caFile = server_->Ca()});
    Task task = FetchTwice(*http, server_->Url("/slow"), server_->Url("/echo"), &responses);
    // Destroying the client must also clear the client pointer in the shared AwaitState; the
    // awaitable in the still suspended frame is destroyed later, at the end of the test, and would
    // otherwise reach for a client that is gone.
    http.reset();
    EXPECT_FALSE(task.Done());
    EXPECT_TRUE(responses.empty());
    // Destroying the task afterwards must not touch the client that is gone (checked by ASan).
}

// These need no server: what is refused before anything is sent.
TEST(HttpClientRefusal, BadRequestsEndInErrorOnTheNextPump) {
    struct Case {
        const char* name;
        Request request;
    };
    // Sent as they stand, "1\r\nX-B: 2" would add a second header line X-B, and the name "X-A: b"
    // would be read as X-A with the value "b: 1". The file URL needs a refusal by the client
    // because libcurl itself can handle that scheme.
    const Case cases[] = {
        {"no scheme", {.url = "127.0.0.1/x"}},
        {"other scheme", {.url = "file:///etc/passwd"}},
        {"line break in a header value", {.url = "https://127.0.0.1:1/", .headers = {{"X-A", "1\r\nX-B: 2"}}}},
        {"line break in a header name", {.url = "https://127.0.0.1:1/", .headers = {{"X-A\n", "1"}}}},
        {"colon in a header name", {.url = "https://127.0.0.1:1/", .headers = {{"X-A: b", "1"}}}},
        {"empty header name", {.url = "https://127.0.0.1:1/", .headers = {{"", "1"}}}},
    };
    for (const Case& c : cases) {
        HttpClient http;
        std::optional<Response> result;
        http.Send(c.request, [&](const Response& r) { result = r; });
        EXPECT_FALSE(result) << c.name << ": delivered only by the pump";
        // A single pump with no waiting has to be enough, since the outcome depends on no network
        // activity.
        http.Pump();
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->state, RequestState::Error) << c.name;
        EXPECT_FALSE(result->error.empty()) << c.name;
    }
}

TEST(HttpClientRefusal, AbortBeforeAnyPumpWins) {
    HttpClient http;
    std::vector<RequestState> states;
    const RequestHandle bad = http.Send({.url = "gopher://x/"}, [&](const Response& r) { states.push_back(r.state); });
    EXPECT_TRUE(http.Abort(bad)) << "ended but not yet delivered: delivered as aborted";
    http.Pump();
    // The refusal was already known at Send, yet the one delivered state is Aborted: until
    // delivery an abort replaces the earlier outcome and does not add a second call.
    EXPECT_EQ(states, std::vector<RequestState>{RequestState::Aborted});
}

}  // namespace
}  // namespace net::http
