// The HTTP API helper: every call to the game's HTTPS API and the private-room service goes
// through here, in one of the two styles the game uses, on the endpoint table of endpoints.h.
//
// Callback style (the completion runs from the frame's network pump):
//
//   api::ApiClient::Get(api::kMail, {uid}, [](const net::http::Response& r) {
//       if (r.state != net::http::RequestState::Finished) return;   // or r.success for 2xx only
//       auto list = JsonParser::ParseJObject(r.body); ...
//   });
//   api::ApiClient::PostJson(api::kDoTransaction, cashRequest, OnCashDone);
//   api::ApiClient::PostForm(api::kAccept, {{"user_id", uid}, {"mail_id", id}}, OnAccepted);
//
// Routine style (inside a timed routine):
//
//   net::http::Response r = co_await api::ApiClient::FetchJson(api::kAddRoom, body);
//
// JSON bodies are records written with every member present (UTF-8); the callback style sends
// "Content-Type: application/json; charset=UTF-8", the routine style "application/json". A call
// that does not match its endpoint (wrong number of path segments, other form fields, a body
// kind the endpoint does not take) logs an error and completes with state Error. Nothing is
// retried; bodies are never logged (they may hold passwords).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/endpoints.h"
#include "core/json_parser.h"
#include "net/http/http_client.h"

namespace game::api {

/// Where a session recording watches ApiClient's requests and answers, and where a replay answers
/// them instead of the network (core/session_recorder.h, core/session_replay.h).
class HttpSeam {
  public:
    virtual ~HttpSeam() = default;
    /// Sees every request before it goes; returns the completion to run in place of `completion`
    /// (the same, or one that wraps it).
    virtual net::http::Completion Watch(const net::http::Request& request, net::http::Completion completion) = 0;
    /// True when the seam answers requests itself: then nothing goes to the network.
    virtual bool TakesRequests() const { return false; }
    virtual void Take(net::http::Request request, net::http::Completion completion) {}
};

class ApiClient {
  public:
    ApiClient() = delete;

    /// The client every call uses (owned by the app, pumped each frame). Null: calls log an
    /// error and are dropped.
    static void SetHttpClient(net::http::HttpClient* client) { http_ = client; }
    static net::http::HttpClient* HttpClient() { return http_; }
    /// With a seam, every call passes it; the routine style then runs on a completion too, so a
    /// routine that goes away while it waits lets its request finish (the answer is dropped).
    static void SetSeam(HttpSeam* seam) { seam_ = seam; }

    // ---- callback style
    static net::http::RequestHandle Get(const Endpoint& endpoint, std::initializer_list<std::string_view> segments,
                                        net::http::Completion completion);
    template <net::json::Record T>
    static net::http::RequestHandle PostJson(const Endpoint& endpoint, const T& body,
                                             net::http::Completion completion) {
        return PostJsonText(endpoint, JsonParser::Write(body), std::move(completion));
    }
    /// A body written some other way (the anonymous bodies of the room service).
    static net::http::RequestHandle PostJsonText(const Endpoint& endpoint, std::string body,
                                                 net::http::Completion completion);
    static net::http::RequestHandle PostForm(const Endpoint& endpoint, std::vector<net::http::FormField> fields,
                                             net::http::Completion completion);

    // ---- routine style
    static net::http::HttpAwaitable FetchGet(const Endpoint& endpoint,
                                             std::initializer_list<std::string_view> segments);
    template <net::json::Record T>
    static net::http::HttpAwaitable FetchJson(const Endpoint& endpoint, const T& body) {
        return FetchJsonText(endpoint, JsonParser::Write(body));
    }
    static net::http::HttpAwaitable FetchJsonText(const Endpoint& endpoint, std::string body);

    /// The request each call makes, without sending it (what the tests check).
    static net::http::Request MakeGet(const Endpoint& endpoint, std::initializer_list<std::string_view> segments);
    static net::http::Request MakeJson(const Endpoint& endpoint, std::string body, CallStyle style);
    static net::http::Request MakeForm(const Endpoint& endpoint, std::vector<net::http::FormField> fields);

  private:
    static net::http::RequestHandle Send(net::http::Request request, net::http::Completion completion);
    static net::http::HttpAwaitable Fetch(net::http::Request request);

    static inline net::http::HttpClient* http_ = nullptr;
    static inline HttpSeam* seam_ = nullptr;
};

}  // namespace game::api
